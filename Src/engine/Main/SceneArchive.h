#pragma once
// The engine scene file: one binary archive ("\r\nSL.02\r\n") whose root is the engine main
// object as an identified value, its content crvMain::serialize. crvMain::save and crvMain::load
// (engine/Main/crvMain.h) write and read "scene.dat" through these; tests and the fuzz target
// take the bytes directly.
// Rules: main thread; the scene must not be updated or drawn meanwhile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zorez/Archive/Archive.h"

class crvMain;

namespace crv {

// The scene file's name, in the process's current folder.
inline constexpr const char* kSceneFileName = "scene.dat";

// The whole scene as the file's bytes; false (bytes empty) when the archive failed.
bool writeScene(crvMain& main, std::string& bytes);
// Reads the file's bytes into the running engine. False when the archive failed (what was read
// before the fault stays, and the steps that run whatever the archive's state have run).
bool readScene(crvMain& main, const uint8_t* data, size_t size);

}  // namespace crv

// The framework's hook for the root: crvMain::serialize.
void ArchiveSerialize(kv::Archive& ar, crvMain& main);
