#pragma once
// crv::FileBlob: a particle file (effect description, shader, texture, include) read whole through
// the engine file system, with a read cursor for the description readers.
// Rules: main thread. The bytes belong to the blob unless the caller asked to keep them.
#include <cstdint>
#include <memory>

namespace crv {

class FileBlob {
 public:
  // Load flags.
  static constexpr uint32_t kReadNow = 0x2;
  static constexpr uint32_t kCallerKeepsBytes = 0x4;

  FileBlob() = default;
  ~FileBlob() { Release(); }
  FileBlob(const FileBlob&) = delete;
  FileBlob& operator=(const FileBlob&) = delete;

  // With kReadNow reads the file (a missing one leaves no bytes and size 0); without it holds no
  // record. A blob loaded before is released first.
  void Load(const char16_t* fileName, uint32_t flags);
  // Copies n bytes from the cursor and moves it on: n, or 0 (nothing copied) when fewer remain.
  int32_t Read(void* destination, int32_t n);
  int32_t Size() const { return m_record ? m_record->size : 0; }
  const uint8_t* Data() const { return m_record ? m_record->bytes : nullptr; }
  bool IsLoaded() const { return m_record && m_record->bytes != nullptr; }
  int32_t Cursor() const { return m_record ? m_record->cursor : 0; }
  // Frees the record and, unless kCallerKeepsBytes was given, the bytes (delete[]).
  void Release();

 private:
  struct Record {
    uint8_t* bytes = nullptr;
    int32_t cursor = 0;
    int32_t size = 0;
  };
  uint32_t m_flags = 0;
  std::unique_ptr<Record> m_record;
};

}  // namespace crv
