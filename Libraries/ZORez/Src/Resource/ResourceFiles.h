#pragma once
// Whole-file reads and committed whole-file writes for formats that keep their files in memory
// (compressed streams, binary node files). A path that begins with "/" is a file of the local
// file system (the user's own files, such as the settings under %USERDATA%); any other path is a
// resource path, read through the resource manager and written into its folder mount.
// Rules: writes go to a temporary name in the target's folder and are renamed into place, so a
// failed write leaves the previous file and is reported. Failures log one record naming the
// caller. Any thread (the resource manager locks itself).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zorez/Text/kvString.h"

namespace kv {

// Reads the whole file; false when it cannot be opened or read or is larger than maxBytes.
// A missing file logs nothing.
bool ReadWholeResource(const kvString& path, std::string& bytes, uint32_t maxBytes);
// Reads a resource whole (a resource path only, never a file of the local file system), for the
// platform layers' file readers: false with the reason in `error` when there is no resource
// manager, no such resource, or it does not read within maxBytes.
bool ReadResourceBytes(std::string_view name, std::vector<uint8_t>& bytes, std::string& error, uint32_t maxBytes);
// Writes the whole file through a temporary name with the file mode; false (logged with `caller`)
// on any failure.
bool WriteWholeResource(const kvString& path, std::string_view bytes, const char* caller, uint32_t mode = 0644);

// The file on disk behind "mount/folder/name" of a folder mount: the folder through the resource
// manager (created when missing), the name as it already exists there in any case, else lower
// case. False without a resource manager, for a mount that is no folder mount, or a name that
// would leave its folder.
bool DiskPathOfResource(const kvString& path, std::string& out);
// The player's files (saves, replays, screenshots) by their mounts' names ("save/<name>"): the
// file or folder inside its folder mount, which the resource configuration places in the user's
// data folder (%USERDATA%); the path as given, from the current folder, where the program has no
// such mount (tools and tests without a resource configuration). Empty for a path that would
// leave its folder ("..", empty parts, absolute forms).
std::string UserFilePath(const kvString& path);
std::string UserFolderPath(const kvString& mount);

}  // namespace kv
