#pragma once
// The files the Direct3D 9 renderer's loaders read: a whole file through the engine file system,
// and the disk path a loader falls back to when the engine file system does not have a file (effects,
// raw textures, copied rectangles). Names come from content, so only a relative path inside the
// game folder (the program's current folder) is taken: "..", empty components, drive and absolute
// forms are refused with one log record naming the caller. "\\" separates like "/", and each
// component is matched on disk ignoring case, as the engine file system does.
// Rules: any thread; no state.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crv {

// The whole file through the engine's file system; false (nothing logged) when there is no engine,
// no such file or an empty one.
bool readEngineFile(const char16_t* name, std::vector<uint8_t>& bytes);

// The UTF-8 path below the game folder, or nullopt (logged as "<caller>: refused the path <name>").
std::optional<std::string> gameFolderPath(const char16_t* name, const char16_t* caller);

}  // namespace crv
