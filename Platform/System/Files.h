#pragma once
// Files and folders of the local file system. Paths are UTF-8 at this boundary. Listings are
// sorted by name (byte order) so that "the later file wins" means the same on every machine.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DirectoryEntry {
  std::string name;  // the entry's own name, no folder part
  bool isDirectory = false;
  uint64_t size = 0;
  int64_t modifiedUnixTime = 0;
};

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
std::optional<uint64_t> FileSize(const std::string& path);

// The entries of a folder, without "." and "..", sorted by name; empty when it cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& path);

// Creates the folder and every missing parent. True when the folder exists afterwards.
bool CreateDirectories(const std::string& path);
bool RemoveFile(const std::string& path);
// Renames over an existing target in one step.
bool RenameFile(const std::string& from, const std::string& to);

// The most damaged copies of one file kept beside it, and the name the next one takes: the first
// of "<file>.damaged", "<file>.damaged.2", ... "<file>.damaged.100" that nothing on disk has;
// empty when every one is taken, so that a copy kept before is never renamed over.
constexpr int32_t kMaxDamagedCopies = 100;
std::string DamagedCopyName(const std::string& file);

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Writes a whole file through a temporary name in the same folder and renames it into place, so a
// reader never sees a half-written file. False (and the old file untouched) on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, uint32_t mode = 0644);

// The running executable's full path, and its folder (no trailing slash).
std::string ExecutablePath();
std::string ExecutableDirectory();
// The file name of the executable without folder and extension ("fieldrun").
std::string ExecutableBaseName();

std::string CurrentDirectory();
bool SetCurrentDirectory(const std::string& path);

// True when the calling process may create files in the folder.
bool IsDirectoryWritable(const std::string& path);

// Joins two path parts with exactly one "/".
std::string JoinPath(std::string_view a, std::string_view b);

// The last error of the operating system as text (for log records).
std::string LastErrorText();

}  // namespace platform
