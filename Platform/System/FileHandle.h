#pragma once
// An open file of the local file system, in the shape the framework's file users expect: open
// flags 0x1 read, 0x2 write, 0x10 create (an existing file is emptied), 0x20 open or create;
// with neither 0x10 nor 0x20 the file must exist. Paths are UTF-8. Positions are 64-bit here;
// callers that keep 32-bit positions check the range themselves.
// Rules: one thread at a time per object; failures return false and keep the operating system's
// error code for LastError(); nothing throws. Folders are never opened as files.
#include <cstdint>
#include <string>

namespace platform {

class FileHandle {
 public:
  enum OpenFlags : uint32_t {
    kRead = 0x1,
    kWrite = 0x2,
    kCreate = 0x10,
    kOpenOrCreate = 0x20,
  };
  enum Origin : int { kBegin = 0, kCurrent = 1, kEnd = 2 };

  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Closes any open file, then opens the path with the flags. False when no file was opened.
  bool Open(const std::string& path, uint32_t flags);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Reads up to count bytes at the position; a short read at the end of the file succeeds.
  bool Read(void* buffer, uint32_t count, uint32_t* done);
  // Writes all count bytes at the position (false and the count written on any failure).
  bool Write(const void* buffer, uint32_t count, uint32_t* done);
  // Moves the position; origin 0 begin, 1 current, 2 end; a negative result position fails.
  bool Seek(int64_t offset, int origin, uint64_t* newPosition);
  bool Tell(uint64_t* position);
  bool Size(uint64_t* size);
  bool Flush();
  // Cuts the file off at the current position.
  bool TruncateHere();

  // The operating system's error code of the last failure (0 when none), and its text.
  int LastError() const { return m_lastError; }
  static std::string ErrorText(int code);

 private:
  bool Fail();
  int m_fd = -1;
  int m_lastError = 0;
};

}  // namespace platform
