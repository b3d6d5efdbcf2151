#pragma once
// TextArchive: a saving-only archive that writes an object graph as readable lines, one record per
// line, "name = value", each nested object indented two spaces below the line that opens it. The
// names are the member names the serialise functions give (named members are on); an item without
// a name (a container's count and elements, a root) is named by its ordinal in the enclosing
// object, "[n]", and the second and later items of one member by the member's name and their
// ordinal, "name[n]". Records come in the order the graph's serialise functions write them, so two
// graphs of one structure give the same lines wherever their values agree, and `diff` shows only
// the values that differ.
//
//   [1] = class logic::CombatState #1
//     m_units = object
//       [1] = 2
//       [2] = 0
//       [3] = class logic::Unit #10
//         m_position = struct logic::Position
//           x = 10.5
//         Cross(m_pPrototype) = null
//     m_nextUnitID = 2
//
// Values: integers in decimal, floating values in the shortest form that reads back bit for bit,
// bool as true/false, strings quoted with \", \\, \n, \r, \t and \xNN (narrow bytes outside
// printable ASCII) or \uNNNN (wide units outside it) escaped, binary content as its length and
// lines of 32 hexadecimal bytes. Objects: their class name ("object" for one without a fixed
// name, such as a library container), with " #<id>" for owned and shared objects and cross-pointer
// targets held by value (the archive's object numbering, as the binary archive gives it); "-> #<id>"
// for a cross pointer and a shared object met again, "null" for a null pointer.
// Rules: as kv::BasicStreamArchive; loading is refused (the pass fails with one log record).
#include <cstdint>
#include <string>
#include <vector>

#include "zorez/Archive/BasicStreamArchive.h"

class TextArchive : public kv::BasicStreamArchive {
 public:
  // Bytes of binary content shown on one line.
  static constexpr uint32_t kBytesPerLine = 32;

  TextArchive();

  void Write(char16_t v) override;
  void Write(const std::u16string& v) override;
  void Write(const std::string& v) override;
  void Write(uint64_t v) override;
  void Write(uint32_t v) override;
  void Write(uint16_t v) override;
  void Write(uint8_t v) override;
  void Write(int64_t v) override;
  void Write(int32_t v) override;
  void Write(int16_t v) override;
  void Write(int8_t v) override;
  void Write(char v) override;
  void Write(double v) override;
  void Write(float v) override;
  void Write(bool v) override;
  void WriteBinary(const void* data, uint32_t length) override;

  void Read(std::u16string&) override { RefuseLoading(); }
  void Read(std::string&) override { RefuseLoading(); }
  void Read(uint64_t&) override { RefuseLoading(); }
  void Read(uint32_t&) override { RefuseLoading(); }
  void Read(uint16_t&) override { RefuseLoading(); }
  void Read(uint8_t&) override { RefuseLoading(); }
  void Read(int64_t&) override { RefuseLoading(); }
  void Read(int32_t&) override { RefuseLoading(); }
  void Read(int16_t&) override { RefuseLoading(); }
  void Read(int8_t&) override { RefuseLoading(); }
  void Read(char&) override { RefuseLoading(); }
  void Read(double&) override { RefuseLoading(); }
  void Read(float&) override { RefuseLoading(); }
  void Read(bool&) override { RefuseLoading(); }
  void Read(char16_t&) override { RefuseLoading(); }
  uint32_t ReadBinary(void*, uint32_t) override {
    RefuseLoading();
    return 0;
  }

  bool BeginObject(kv::ArchiveNode& node) override;
  void SkipItem() override;
  void EndObject(kv::ArchiveNode& node) override;
  void ProcessHeader() override {}
  uint32_t MinItemBytes(kv::Chunk, uint32_t) const override { return 1; }
  bool CanSkipItems() const override { return false; }
  bool Attach(kv::kvStream* stream, bool load, bool reset) override;

 private:
  void RefuseLoading();
  // The name of the next item of the current node, counted there.
  std::string TakeLabel();
  // The name of the item with the ordinal inside parent.
  static std::string LabelOf(const kv::ArchiveNode& parent, uint8_t ordinal);
  // One record: the indentation, the label, " = ", the value (with the pending target's number),
  // the line end.
  void WriteRecord(const std::string& label, std::string value);
  void WriteLine(const std::string& text);
  template <class T>
  void WriteNumber(T v);

  int32_t m_depth = 0;
  // Per object opened by BeginObject and not ended yet: whether it indented the lines below it.
  std::vector<bool> m_indents;
  // The id a cross-target node gives the object held by value that follows it; 0 when none.
  int32_t m_pendingTargetId = 0;
};
