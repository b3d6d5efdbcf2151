#pragma once
// The engine's file system: every file the engine reads (scripts, descriptions, vertices, height
// maps) comes through the one crv::FileSystemManager that crvMain owns. The application normally
// hands over two callbacks that read and list through its resource manager; without a read
// callback the engine reads the disk itself (FileSystemManager_Win.h).
// Rules: made and initialised once by crvMain on the main thread; getFile may then run on any
// thread (the index no longer changes). Buffers handed out are new[] arrays the caller delete[]s.
#include <cstdint>
#include <string>
#include <vector>

// The application's reader: (name, buffer address or null, size address or null) gives the size
// when the file was found, 0 when it does not exist and -1 when it exists but cannot be read.
// With a buffer address it stores a new[] array with the whole file there, and the size.
using GetFileCallback = int32_t (*)(const char16_t* name, uint8_t** buffer, int32_t* size);
// The application's lister: appends the name of every file under `path` that matches `filter`
// ("*" wildcard), descending into sub-folders when `recursive` is set. Its result is not used.
using FindFilesCallback = void (*)(const char16_t* path, const char16_t* filter,
                                   std::vector<std::u16string>& list, bool recursive);

// The index's hash of a file name: h = h * 37 + lower(c) for every character, wrapping around.
uint32_t crvFileNameHash(const char16_t* name);

namespace crv {

// The failure result of FileSystemManager::getFile.
inline constexpr int32_t kFileSystemFailed = static_cast<int32_t>(0x80004005u);
// Longest name, and longest joined folder and name, that the engine's own disk road finds.
inline constexpr size_t kMaxEnginePathLength = 259;

class FileSystemManager {
 public:
  FileSystemManager() = default;
  virtual ~FileSystemManager() = default;
  FileSystemManager(const FileSystemManager&) = delete;
  FileSystemManager& operator=(const FileSystemManager&) = delete;

  // Reads the whole file into a new[] buffer stored at `buffer`, or only measures it when
  // `buffer` is null; the size goes to `size`. 0 on success, kFileSystemFailed otherwise (the
  // buffer then stays null and the size 0). Logs nothing: callers log their own texts.
  virtual int32_t getFile(const char16_t* name, uint8_t** buffer, int32_t* size) = 0;
  // Appends the files under `path` that match `filter`; nothing without a listing callback.
  virtual void findFiles(const char16_t* path, const char16_t* filter,
                         std::vector<std::u16string>& list, bool recursive) = 0;
  // Keeps both callbacks; either may be null. Called once, right after construction.
  virtual void init(GetFileCallback getFile, FindFilesCallback findFiles);

 protected:
  GetFileCallback m_getFileCallback = nullptr;
  FindFilesCallback m_findFilesCallback = nullptr;
};

}  // namespace crv
