#pragma once
// SimpleArchive: the raw values of a pass in order, with no header, tags, names or ordinals; all
// numbers little-endian in the width of their type (format version 1). Network messages, the
// battle checksum and in-memory snapshots use it. Reading cannot tell a value from another, so
// both sides must run the same serialise functions.
#include <cstdint>

#include "zorez/Archive/BasicStreamArchive.h"

class SimpleArchive : public kv::BasicStreamArchive {
 public:
  SimpleArchive();

  // Binds archive to stream for a pass when it is a SimpleArchive; any other archive is left alone.
  static void Rebind(kv::Archive* archive, kv::kvStream* stream, bool load);

  void Write(char16_t v) override { WriteLE(v); }
  void Write(const std::u16string& v) override;
  void Write(const std::string& v) override;
  void Write(uint64_t v) override { WriteLE(v); }
  void Write(uint32_t v) override { WriteLE(v); }
  void Write(uint16_t v) override { WriteLE(v); }
  void Write(uint8_t v) override { WriteLE(v); }
  void Write(int64_t v) override { WriteLE(v); }
  void Write(int32_t v) override { WriteLE(v); }
  void Write(int16_t v) override { WriteLE(v); }
  void Write(int8_t v) override { WriteLE(v); }
  void Write(char v) override { WriteLE(v); }
  void Write(double v) override { WriteLE(v); }
  void Write(float v) override { WriteLE(v); }
  void Write(bool v) override { WriteLE(static_cast<uint8_t>(v ? 1 : 0)); }
  void WriteBinary(const void* data, uint32_t length) override;
  bool SavesBareValues() const override { return IsSaving(); }
  void WriteBareValues(const void* data, uint32_t length) override { WriteBytes(data, length); }

  void Read(std::u16string& v) override;
  void Read(std::string& v) override;
  void Read(uint64_t& v) override { ReadValue(v); }
  void Read(uint32_t& v) override { ReadValue(v); }
  void Read(uint16_t& v) override { ReadValue(v); }
  void Read(uint8_t& v) override { ReadValue(v); }
  void Read(int64_t& v) override { ReadValue(v); }
  void Read(int32_t& v) override { ReadValue(v); }
  void Read(int16_t& v) override { ReadValue(v); }
  void Read(int8_t& v) override { ReadValue(v); }
  void Read(char& v) override { ReadValue(v); }
  void Read(double& v) override { ReadValue(v); }
  void Read(float& v) override { ReadValue(v); }
  void Read(bool& v) override;
  void Read(char16_t& v) override { ReadValue(v); }
  uint32_t ReadBinary(void* buffer, uint32_t count) override;

  bool BeginObject(kv::ArchiveNode& node) override;
  void SkipItem() override {}
  void EndObject(kv::ArchiveNode&) override {}
  void ProcessHeader() override;
  uint32_t MinItemBytes(kv::Chunk kind, uint32_t valueWidth) const override;
  bool CanSkipItems() const override { return false; }
  bool Attach(kv::kvStream* stream, bool load, bool reset) override;

 private:
  template <class T>
  void ReadValue(T& v) {
    T tmp;
    if (Failed() || TakeValue(v)) return;
    if (ReadLE(tmp)) v = tmp;
  }
  template <class S>
  void ReadText(S& v, uint32_t unitBytes);
  void WriteHeader(const kv::ArchiveNode& node);
  bool ReadHeader(kv::ArchiveNode& node);
  static void SetHeader(kv::ArchiveNode& node, uint32_t header);

  uint32_t m_pending = 0;       // binary-content bytes not yet delivered
  bool m_chunkOpen = false;     // a chunk's count has been read
};
