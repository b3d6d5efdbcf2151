#pragma once
// How the engine reads its files: through the resource manager, so that package files and mounts
// serve the engine as they serve the rest of the game.
// Rules: any thread (the resource manager locks itself); a crv::crvFile is used by one thread at
// a time. Every function fails (false, -1 or null) while there is no resource manager.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace crv {

// Open flags of the engine's reads: read, plus the provider bit 0x40.
inline constexpr uint32_t kEngineOpenFlags = 65;

// An open resource; closes its handle when destroyed.
class crvFile {
 public:
  explicit crvFile(int32_t handle) : m_handle(handle) {}
  ~crvFile();
  crvFile(const crvFile&) = delete;
  crvFile& operator=(const crvFile&) = delete;

  // True only when all `count` bytes were read.
  bool Read(void* buffer, uint32_t count);
  // The size in bytes, -1 on failure.
  int64_t Size() const;
  // Moves the position (origin 0 start, 1 current, 2 end).
  bool Seek(int32_t offset, int32_t origin);

 private:
  int32_t m_handle;
};

// Opens a resource by name for reading; null when it is missing or cannot be opened.
std::unique_ptr<crvFile> OpenResourceFile(const char16_t* name);

}  // namespace crv

// The engine's file reader (GetFileCallback in engine/Core/FileSystemManager.h): a missing resource
// gives 0 with size 0 and buffer null; a size or read failure gives -1 with both outputs 0;
// otherwise the size, with the whole content in a new[] buffer when one is wanted.
int32_t ReadResourceFile(const char16_t* name, uint8_t** buffer, int32_t* size);
// The engine's file lister (FindFilesCallback): appends the names of the resources in `folder`
// that match `pattern`, and of its sub-folders when `recursive` is set.
void ListResourceFiles(const char16_t* folder, const char16_t* pattern,
                       std::vector<std::u16string>& list, bool recursive);
