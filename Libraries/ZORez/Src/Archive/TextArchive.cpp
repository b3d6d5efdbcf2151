/*
 * Turns a saving pass into indented text lines. Plain values get their label from TakeLabel, which
 * counts them in the current node, while BeginObject uses the ordinal its node already carries;
 * both then go through WriteRecord, and WriteLine indents by m_depth. BeginObject and EndObject
 * must pair up, because m_indents remembers for each open node whether closing it reduces the
 * depth. A loading pass fails as soon as it is attached.
 */
#include "zorez/Archive/TextArchive.h"

#include <charconv>
#include <cstdio>
#include <system_error>
#include <type_traits>

using kv::ArchiveNode;
using kv::Chunk;

namespace {

bool IsPrintable(uint32_t unit) { return unit >= 0x20 && unit < 0x7F; }

template <class S>
std::string Quoted(const S& text) {
  std::string out = "\"";
  for (auto c : text) {
    // The unsigned type comes first because a plain char holding E4 may be negative and would
    // widen to 0xFFFFFFE4, which prints eight digits instead of two.
    const auto unit = static_cast<uint32_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c));
    char escaped[8];
    switch (unit) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (IsPrintable(unit)) {
      out.push_back(static_cast<char>(unit));
    } else {
      // Narrow text is in the global code page, wide text UTF-16: both stay one ASCII line.
      if constexpr (sizeof(c) == 1) std::snprintf(escaped, sizeof escaped, "\\x%02X", unit);
      else std::snprintf(escaped, sizeof escaped, "\\u%04X", unit);
      out += escaped;
    }
  }
  out += '"';
  return out;
}

const char* OrUnnamed(const char* typeName) { return typeName != nullptr && typeName[0] != 0 ? typeName : "object"; }

}  // namespace

TextArchive::TextArchive() {
  m_namedMembers = 1;
  m_version = 2;  // every pointer node is ended, as in the binary archive's current format
  m_loading = 0;
}

bool TextArchive::Attach(kv::kvStream* stream, bool load, bool reset) {
  BasicStreamArchive::Attach(stream, load, reset);
  // A pass that broke off may have left nodes open; without the reset the next dump would start
  // indented or put an old id on its first record.
  m_depth = 0;
  m_indents.clear();
  m_pendingTargetId = 0;
  if (load) RefuseLoading();
  return load;
}

void TextArchive::RefuseLoading() { MarkFailed("TextArchive::Read", "a text dump is written only, never read"); }

// The ordinal is raised before use, so the first item is 1. Without a current node there is
// nothing to count in, and the label is a fixed [0].
std::string TextArchive::TakeLabel() {
  if (m_current == nullptr) return "[0]";
  const uint8_t ordinal = ++m_current->nextOrdinal;
  return LabelOf(*m_current, ordinal);
}

// Inside a member m_pos the first item is m_pos and the second m_pos[2]; inside any other node the
// name part is empty, giving [1] and [2].
std::string TextArchive::LabelOf(const ArchiveNode& parent, uint8_t ordinal) {
  std::string label;
  if (parent.kind == static_cast<uint8_t>(Chunk::TypeMember)) {
    label = parent.name != nullptr ? parent.name : "";
    if (ordinal == 1) return label;
  }
  return label + "[" + std::to_string(ordinal) + "]";
}

void TextArchive::WriteLine(const std::string& text) {
  const std::string indent(static_cast<size_t>(m_depth) * 2, ' ');
  WriteBytes(indent.data(), static_cast<uint32_t>(indent.size()));
  WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
  WriteBytes("\n", 1);
}

// The first record after a cross-target node uses up the pending id: with 10 pending, "class
// logic::Unit" becomes "class logic::Unit #10", and later records stay unmarked.
void TextArchive::WriteRecord(const std::string& label, std::string value) {
  if (m_pendingTargetId != 0) {
    value += " #" + std::to_string(m_pendingTargetId);
    m_pendingTargetId = 0;
  }
  WriteLine(label + " = " + value);
}

template <class T>
void TextArchive::WriteNumber(T v) {
  if (Failed()) return;
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, v);  // shortest exact form, any locale
  WriteRecord(TakeLabel(), error == std::errc() ? std::string(text, end) : std::string("?"));
}

void TextArchive::Write(char16_t v) { WriteNumber(static_cast<uint32_t>(v)); }
void TextArchive::Write(uint64_t v) { WriteNumber(v); }
void TextArchive::Write(uint32_t v) { WriteNumber(v); }
void TextArchive::Write(uint16_t v) { WriteNumber(v); }
void TextArchive::Write(uint8_t v) { WriteNumber(v); }
void TextArchive::Write(int64_t v) { WriteNumber(v); }
void TextArchive::Write(int32_t v) { WriteNumber(v); }
void TextArchive::Write(int16_t v) { WriteNumber(v); }
void TextArchive::Write(int8_t v) { WriteNumber(v); }
void TextArchive::Write(char v) { WriteNumber(static_cast<int32_t>(v)); }
void TextArchive::Write(double v) { WriteNumber(v); }
void TextArchive::Write(float v) { WriteNumber(v); }

void TextArchive::Write(bool v) {
  if (!Failed()) WriteRecord(TakeLabel(), v ? "true" : "false");
}

void TextArchive::Write(const std::u16string& v) {
  if (!Failed()) WriteRecord(TakeLabel(), Quoted(v));
}

void TextArchive::Write(const std::string& v) {
  if (!Failed()) WriteRecord(TakeLabel(), Quoted(v));
}

void TextArchive::WriteBinary(const void* data, uint32_t length) {
  if (Failed()) return;
  WriteRecord(TakeLabel(), std::to_string(length) + " bytes");
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The byte lines go through WriteLine, so they take no label and advance no ordinal. 40 bytes
  // give a +0 line of 32 and a +32 line of 8; a length of 0 gives only the record.
  ++m_depth;
  for (uint32_t start = 0; start < length; start += kBytesPerLine) {
    std::string line = "+" + std::to_string(start) + " =";
    for (uint32_t i = start; i < length && i < start + kBytesPerLine; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
      line += hex;
    }
    WriteLine(line);
  }
  --m_depth;
}

bool TextArchive::BeginObject(ArchiveNode& node) {
  if (Failed()) return false;
  kv::PointerSlot* slot = node.pointer;
  const auto kind = static_cast<Chunk>(node.kind);
  if (kind == Chunk::TypeCrossValue) {
    // An object held by value that pointers may name: its number goes with the object's record.
    // Such a node is not current and is never ended.
    m_pendingTargetId = IdOfStored(slot->Key());
    return true;
  }
  const std::string label = node.parent != nullptr ? LabelOf(*node.parent, node.ordinal) : "[0]";
  bool indents = false;
  switch (kind) {
    case Chunk::TypeBaseClass:
      WriteRecord("BaseClass", OrUnnamed(node.typeName));
      indents = true;
      break;
    case Chunk::TypeValueClass:
      WriteRecord(label, OrUnnamed(node.typeName));
      indents = true;
      break;
    case Chunk::TypeNullPointer: WriteRecord(label, "null"); break;
    case Chunk::TypeCrossPointer: WriteRecord(label, "-> #" + std::to_string(IdOfTarget(*slot))); break;
    case Chunk::TypeOwnerPointer:
      WriteRecord(label, std::string(OrUnnamed(node.typeName)) + " #" + std::to_string(IdOfStored(slot->Key())));
      indents = true;
      break;
    case Chunk::TypeSharedPointer:
      // The first meeting writes the class name, the id and the content; a later one only refers
      // back, which also ends cycles.
      if (IsStored(slot->Key())) {
        WriteRecord(label, "-> #" + std::to_string(IdOf(slot->Key())));
      } else {
        WriteRecord(label, std::string(OrUnnamed(node.typeName)) + " #" + std::to_string(IdOfStored(slot->Key())));
        indents = true;
      }
      break;
    default: WriteRecord(label, OrUnnamed(node.typeName)); break;
  }
  // Nodes that do not indent get an entry too, because EndObject pops one per node. The push must
  // precede SaveContent, whose nested nodes stack their entries on top.
  m_indents.push_back(indents);
  if (!indents) return true;
  ++m_depth;
  // An owned or shared object's items are written inside its node, as the binary archive does.
  if (kind == Chunk::TypeOwnerPointer || kind == Chunk::TypeSharedPointer) slot->SaveContent(*this);
  return true;
}

void TextArchive::EndObject(ArchiveNode&) {
  // Nodes end innermost first, so the last entry belongs to the one being closed. With no entry
  // nothing is undone, which keeps m_depth from going negative.
  if (m_indents.empty()) return;
  if (m_indents.back()) --m_depth;
  m_indents.pop_back();
}

void TextArchive::SkipItem() {
  // A member no longer stored keeps the ordinals of the following members and shows nothing.
  if (!Failed() && m_current != nullptr) ++m_current->nextOrdinal;
}
