#pragma once
// The interface's writes of user files (replay macros, the picture cache) into folder mounts of
// the resource manager: a file named inside one folder of a mount is written whole to a temporary
// name beside it and renamed into place, so a reader never finds half a file.
// Rules: any thread (the resource manager and the file system lock for themselves).
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "zorez/Text/kvString.h"

namespace logic {
class ReplayData;
}

namespace ui {

// Writes the bytes to "<folder>/<name>", folder a resource path of a folder mount ("replay",
// "user/cache"), created when missing. False, with nothing left behind and any earlier file
// untouched, when the name is no plain file name (empty, ".", "..", a separator or a drive), the
// folder is no folder of a mount, or a step of the write fails.
bool WriteResourceFileAtomically(const kv::kvString& folder, const kv::kvString& name, std::string_view bytes);

// Saves recorded orders as the macro "replay/<name>" (the replay file's version, then the records
// in the map's order); on any failure the error "UICombatantHuman: Can't save the replay channel
// to '%s' file!" with that path, and false.
bool SaveReplayMacro(const kv::kvString& name, const std::multimap<int32_t, std::unique_ptr<logic::ReplayData>>& records);

}  // namespace ui
