#pragma once
// crv::FileSystemManager_Win: the engine's file system. With the application's read callback it
// reads through it; without one it reads the disk: a name is first tried as a path below the
// working directory, then looked up by its bare name in an index of every file under "./data",
// built once by init. Linux has no share modes and case-sensitive names, so: folder and file
// names are matched per component ignoring letter case, "\\" and "/" both separate, entries whose
// name starts with a dot count as hidden, and every folder is scanned in name order so that "the
// first one indexed" is the same on every machine.
// Rules: main thread for init; getFile on any thread afterwards (the index is read only). A name
// or joined path of more than 259 characters is not found; absolute paths and ".." components
// are refused, so a name never reaches outside the working directory.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/FileSystemManager.h"

namespace crv {

// One file found under the root while indexing.
struct FileIndexEntry {
  std::u16string directory;  // the folder as the scan reached it: the root, then "/" and each name
  std::u16string name;       // the file's own name, lower-cased
};

class FileSystemManager_Win : public FileSystemManager {
 public:
  static constexpr size_t kBucketCount = 2048;

  FileSystemManager_Win() = default;
  ~FileSystemManager_Win() override;

  int32_t getFile(const char16_t* name, uint8_t** buffer, int32_t* size) override;
  void findFiles(const char16_t* path, const char16_t* filter, std::vector<std::u16string>& list,
                 bool recursive) override;
  // Keeps the callbacks; without a read callback it indexes the root folder at once.
  void init(GetFileCallback getFile, FindFilesCallback findFiles) override;

  // The entries of one bucket in insertion order (for tests and diagnostics).
  const std::vector<std::unique_ptr<FileIndexEntry>>& bucket(size_t number) const {
    return m_index[number % kBucketCount];
  }
  const std::u16string& root() const { return m_root; }

 private:
  // Indexes the files of `folder` and, depth-first as each is met, of its sub-folders.
  void indexDirectory(const std::u16string& folder);
  // The index entry of a lower-cased bare name, or null.
  const FileIndexEntry* lookUp(const std::u16string& lowerName) const;

  std::u16string m_root = u"./data";
  std::array<std::vector<std::unique_ptr<FileIndexEntry>>, kBucketCount> m_index;
};

namespace detail {

// The real path of `path` below the working directory, each component matched ignoring letter
// case (the exact spelling first, else the first match in name order); empty when a component
// is missing, the path is absolute or longer than 259 characters, or a component is "..".
std::filesystem::path resolveEnginePath(const std::u16string& path);
// The name with every run of "/" and "\\" reduced to its first separator.
std::u16string collapseSeparators(std::u16string_view name);
// Opens a regular file and measures it, reading it whole into a new[] buffer when `buffer` is
// given. False when it cannot be opened or read, or holds 2 GB or more.
bool readDiskFile(const std::filesystem::path& path, uint8_t** buffer, int32_t* size);

}  // namespace detail

}  // namespace crv
