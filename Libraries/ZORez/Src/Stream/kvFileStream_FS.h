#pragma once
// kv::kvFileStream_FS: a stream on a file of the local file system. Reads go through a 4096-byte
// buffer so that archives can read field by field; writes go straight to the file. Tell, Seek and
// Write act at the position of the next byte the caller reads, whatever was read ahead.
// Single-threaded; closed after construction and after Close or destruction.
#include <cstdint>
#include <memory>
#include <string>

#include "zorez/Stream/kvStream.h"

namespace kv {

class kvFileStream_FS : public kvStream {
 public:
  kvFileStream_FS();
  ~kvFileStream_FS() override;
  kvFileStream_FS(const kvFileStream_FS&) = delete;
  kvFileStream_FS& operator=(const kvFileStream_FS&) = delete;

  // Closes any open file, then opens the path with the kvOpenFlags. False (and closed) when the
  // file is missing without kvOpenCreate/kvOpenAlways, access is denied or the path is bad.
  bool Open(const char16_t* path, uint32_t flags);
  // As Open, for narrow text in the framework's code page.
  bool OpenA(const char* path, uint32_t flags);
  // As Open, for a UTF-8 path of the local file system.
  bool OpenUtf8(const std::string& path, uint32_t flags);
  void Close();
  bool IsOpen() const;

  bool Read(void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Write(const void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Flush() override;
  bool Tell(uint32_t& position) override;
  bool Seek(int32_t offset, int32_t origin, uint32_t* newPosition = nullptr) override;
  bool GetSize(uint32_t& size) override;

 private:
  struct Buffer;
  bool DropReadAhead();
  std::unique_ptr<Buffer> m_buffer;
};

}  // namespace kv
