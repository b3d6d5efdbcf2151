#pragma once
// BinaryArchive: the self-describing tagged archive of saved games, replays, state dumps and
// binary data files. Every value and object part carries a 4-byte tag {kind, ordinal, width or
// version}; objects end with an end marker; a header names the format version ("SL.02", older
// data "SL.01"). Readers leave out members that older data lacks, skip members that newer data
// adds at the end of an object, and convert between integer and floating values. With debug
// flag bit 0, readable text records describe each value (state dumps).
// Rules: as kv::BasicStreamArchive. Damaged data fails the pass with one log record.
#include <cstdint>
#include <string>

#include "zorez/Archive/BasicStreamArchive.h"

class BinaryArchive : public kv::BasicStreamArchive {
 public:
  // The marker that follows the signature text of version-2 data, and the older one.
  static constexpr const char* kMarkerV2 = "\r\nSL.02\r\n";
  static constexpr const char* kMarkerV1 = "\r\nSL.01\r\n";
  // Longest header accepted when loading.
  static constexpr uint32_t kMaxHeaderBytes = 4096;

  explicit BinaryArchive(const std::string& signature = "", int32_t debugFlags = 0, bool namedMembers = true);

  // Binds archive to stream for a pass when it is a BinaryArchive; any other archive is left alone.
  static void Rebind(kv::Archive* archive, kv::kvStream* stream, bool load);

  void Write(char16_t v) override { WriteValue(v, 6); }
  void Write(const std::u16string& v) override;
  void Write(const std::string& v) override;
  void Write(uint64_t v) override { WriteValue(v, 6); }
  void Write(uint32_t v) override { WriteValue(v, 6); }
  void Write(uint16_t v) override { WriteValue(v, 6); }
  void Write(uint8_t v) override { WriteValue(v, 6); }
  void Write(int64_t v) override { WriteValue(v, 6); }
  void Write(int32_t v) override { WriteValue(v, 6); }
  void Write(int16_t v) override { WriteValue(v, 6); }
  void Write(int8_t v) override { WriteValue(v, 6); }
  void Write(char v) override { WriteValue(v, 6); }
  void Write(double v) override { WriteValue(v, 7); }
  void Write(float v) override { WriteValue(v, 7); }
  void Write(bool v) override { WriteValue(v, 6); }
  void WriteBinary(const void* data, uint32_t length) override;

  void Read(std::u16string& v) override { ReadText(v); }
  void Read(std::string& v) override { ReadText(v); }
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
  void Read(bool& v) override { ReadValue(v); }
  void Read(char16_t& v) override { ReadValue(v); }
  uint32_t ReadBinary(void* buffer, uint32_t count) override;

  bool BeginObject(kv::ArchiveNode& node) override;
  void SkipItem() override;
  void EndObject(kv::ArchiveNode& node) override;
  void ProcessHeader() override;
  uint32_t MinItemBytes(kv::Chunk kind, uint32_t valueWidth) const override;
  bool CanSkipItems() const override { return true; }
  bool Attach(kv::kvStream* stream, bool load, bool reset) override;

  // Loading: the kind of the next item (a Chunk value: a value node, an integer, ...) without
  // taking it; -1 while saving, after a failure or at the end of the data. For readers of older
  // layouts that stored one field in either of two kinds.
  int32_t PeekItemKind();

  const std::string& Signature() const { return m_signature; }
  int32_t DebugFlags() const { return m_debugFlags; }

 private:
  struct Tag {
    uint8_t kind = 0;
    uint8_t ordinal = 0;
    uint16_t width = 0;
  };
  uint8_t& Counter();
  bool TakeTag(Tag& tag);
  void PushBack(const Tag& tag);
  // True when the tag carries the object's next ordinal, which it then counts; otherwise the
  // member is absent here (older data) and the tag is put back for the member it belongs to.
  bool TakeOrdinal(uint8_t& counter, const Tag& tag);
  void WriteTag(uint8_t kind, uint8_t ordinal, uint16_t width);
  bool SkipTextRecord();
  void WriteTextRecord(const std::string& text, uint8_t& counter);
  void WriteValueRecord(const char* valueText, const char* typeName);
  void WriteNodeRecord(kv::ArchiveNode& node);

  template <class T>
  void WriteValue(T v, uint8_t kind);
  template <class T>
  void ReadValue(T& v);
  template <class S>
  void ReadText(S& v);
  template <class S>
  void WriteText(const S& v);
  void Skip(int32_t depth);
  bool ReadChunkLength(const Tag& tag, uint32_t& length);

  std::string m_signature;
  int32_t m_debugFlags = 0;
  Tag m_pushed;
  bool m_hasPushed = false;
  uint32_t m_pending = 0;
  bool m_chunkOpen = false;
};
