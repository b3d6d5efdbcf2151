#pragma once
// Private to the data tree: the one description of a node's archive record, used by
// kv::kvDMNode::Serialize (and through it by the "BIN" loader).
// Record order: name length (uint32), name (a fixed array of 11 units for up to 10 units, else an
// owned string), value, attributes (owned map or null), then the parent, first-child,
// last-child and next-sibling pointers as shared node pointers.
#include <cstdint>
#include <map>
#include <string>

#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/Variant.h"

namespace kv::bin_node {

// Names of up to this many units travel in the fixed array.
inline constexpr uint32_t kInlineName = 10;
inline constexpr int32_t kFixedNameUnits = 11;

// The pointer members of a record, in archive order.
enum PointerMember { kParent = 0, kFirstChild = 1, kLastChild = 2, kNextSibling = 3, kPointerCount = 4 };

// A short name: its units, a zero terminator and zero padding.
struct FixedName {
  char16_t units[kFixedNameUnits] = {};
  void Serialize(Archive& ar) { ar.Member("kv::Array(m_name, 11)", Array(units, kFixedNameUnits)); }
};

// A long name, stored as an owned string object: its unit count and one character item each.
struct NameText {
  static constexpr const char* kTypeName = "class kv::kvString";
  std::u16string text;
  void Serialize(Archive& ar);
};

// The value record.
struct ValueRecord {
  uint8_t kind = 0;
  uint8_t owned = 0;
  int32_t integer = 0;
  float number = 0.0f;
  std::u16string text;

  static ValueRecord From(const Variant& value);
  Variant ToVariant() const;
  void Serialize(Archive& ar);
};

// The attribute map, stored as an owned object: the entry count, then name and text of each.
struct AttributeRecord {
  static constexpr const char* kTypeName =
      "class std::map<class std::basic_string<wchar_t,struct std::char_traits<wchar_t>,class "
      "std::allocator<wchar_t> >,class kv::kvString,struct std::less<class std::basic_string<wchar_t,struct "
      "std::char_traits<wchar_t>,class std::allocator<wchar_t> > >,class std::allocator<struct std::pair<class "
      "std::basic_string<wchar_t,struct std::char_traits<wchar_t>,class std::allocator<wchar_t> > const ,class "
      "kv::kvString> > >";
  std::map<std::u16string, std::u16string> entries;
  void Serialize(Archive& ar);
};

// The record members before the pointers: name length, name, value and attributes.
void WriteRecordHead(Archive& ar, kvDMNode& node);
// Reads them into the node (name, value, attributes set without forwarding through links).
void ReadRecordHead(Archive& ar, kvDMNode& node);

// Writes the record of `start` and, in place, the records of every node of its subtree (each
// inside the shared node pointer that reaches it first, wrapped in a value node). The start's own
// parent and next sibling are stored as null; so are its children's parent pointers when the
// archive does not know the start (a node held by value). Walks with a work list and fails the
// pass when the subtree holds more nodes than kv::ArchiveLimits::maxElements.
void SaveRecords(Archive& ar, kvDMNode& start);
// Reads what SaveRecords wrote into `start`, replacing its name, value, attributes and children.
// Checks that the records form the start's subtree; a failed pass leaves every node it created
// under `start`, since pointers read earlier in the pass may already refer to them.
void LoadRecords(Archive& ar, kvDMNode& start);

}  // namespace kv::bin_node
