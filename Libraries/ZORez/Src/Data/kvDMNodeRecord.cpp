/*
 * Moves a node's name, value and attributes between the live node and an archive by way of plain
 * record structs. WriteRecordHead fills the structs from the node and hands them to the archive;
 * ReadRecordHead lets the archive fill them and then sets the node from them. Both must name the
 * same members in the same order. The struct Serialize methods serve both directions, so a change
 * to one alters writing and reading together.
 */
#include "zorez/Data/kvDMNodeRecord.h"

#include <algorithm>
#include <memory>

namespace kv {

namespace bin_node {

void NameText::Serialize(Archive& ar) {
  uint32_t count = static_cast<uint32_t>(text.size());
  ar.Member("count", count);
  if (ar.IsLoading()) {
    // The count comes from the data, so it must pass this check before the text is sized by it.
    if (!ar.CheckCount(count, ar.MinItemBytes(Chunk::TypeInteger, 2), "name")) return;
    text.assign(count, u'\0');
  }
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) ar.Member("unit", text[i]);
}

ValueRecord ValueRecord::From(const Variant& value) {
  ValueRecord record;
  record.kind = static_cast<uint8_t>(value.kind());
  // Every value that has a kind carries its payload, so an unowned text is written out too.
  record.owned = record.kind == Variant::None ? 0 : 1;
  switch (value.kind()) {
    case Variant::Int: record.integer = value.toInt(); break;
    case Variant::Float: record.number = value.toFloat(); break;
    case Variant::Text:
      if (const kvString* text = value.text()) record.text = *text;
      break;
    default: break;
  }
  return record;
}

Variant ValueRecord::ToVariant() const {
  // A record without its payload reads as an empty value rather than a value of that kind
  // holding nothing.
  if (owned != 1) return Variant();
  switch (kind) {
    case Variant::Int: return Variant::fromInt(integer);
    case Variant::Float: return Variant::fromFloat(number);
    case Variant::Text: return Variant::fromWString(kvString(text));
    default: return Variant();
  }
}

void ValueRecord::Serialize(Archive& ar) {
  ar.Member("m_type", kind).Member("m_owned", owned);
  if (owned != 1 || ar.Failed()) return;
  switch (kind) {
    case Variant::None:
    // A record of kind None marked as owned still holds an integer item; it is read here to keep
    // the position right, and ToVariant then drops it.
    case Variant::Int: ar.Member("m_int", integer); break;
    case Variant::Float: ar.Member("m_float", number); break;
    case Variant::Text: ar.Member("m_text", text); break;
    default: ar.MarkFailed("kv::kvDMNode::Serialize", "a node value of an unknown kind"); break;
  }
}

void AttributeRecord::Serialize(Archive& ar) {
  uint32_t count = static_cast<uint32_t>(entries.size());
  ar.Member("count", count);
  if (ar.IsSaving()) {
    for (auto& [name, text] : entries) {
      // Map keys are const, while Member takes a variable it could also load into, so a copy is
      // passed.
      std::u16string key = name;
      ar.Member("first", key).Member("second", text);
    }
    return;
  }
  // Each entry is two strings, hence twice the smallest string size.
  if (!ar.CheckCount(count, 2 * ar.MinItemBytes(Chunk::TypeString, 2), "attribute")) return;
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
    std::u16string name;
    std::u16string text;
    ar.Member("first", name).Member("second", text);
    // If a name occurs twice in the data, the later text replaces the earlier one.
    entries[name] = std::move(text);
  }
}

void WriteRecordHead(Archive& ar, kvDMNode& node) {
  const std::u16string_view name = node.GetName();
  uint32_t length = static_cast<uint32_t>(name.size());
  ar.Member("nameLength", length);
  // A name of 10 units leaves the last of the 11 array units as its zero; one of 11 units takes
  // the owned form.
  if (length <= kInlineName) {
    FixedName fixed;
    std::copy(name.begin(), name.end(), fixed.units);
    ar.Member("m_name", fixed);
  } else {
    auto text = std::make_unique<NameText>();
    text->text = name;
    ar.Member("Owner(m_pName)", text);
  }
  ValueRecord value = ValueRecord::From(node.getValue());
  ar.Member("m_value", value);
  std::unique_ptr<AttributeRecord> attributes;
  // The qualified call bypasses any override, so the node's own map is stored. An empty map leaves
  // the pointer null.
  const kvDMNode::AttributeMap& map = node.kvDMNode::GetAttributes();
  if (!map.empty()) {
    attributes = std::make_unique<AttributeRecord>();
    for (const auto& [key, text] : map) attributes->entries[key] = text;
  }
  ar.Member("Owner(m_attributes)", attributes);
}

void ReadRecordHead(Archive& ar, kvDMNode& node) {
  uint32_t length = 0;
  ar.Member("nameLength", length);
  if (ar.Failed()) return;
  if (length <= kInlineName) {
    FixedName fixed;
    ar.Member("m_name", fixed);
    node.SetName(std::u16string_view(fixed.units, length));
  } else {
    std::unique_ptr<NameText> text;
    ar.Member("Owner(m_pName)", text);
    if (!text) {
      ar.MarkFailed("kv::kvDMNode::Serialize", "a long node name is missing");
      return;
    }
    // The stored length only chose the form; the size of a long name comes from the count inside
    // its own record.
    node.SetName(text->text);
  }
  ValueRecord value;
  ar.Member("m_value", value);
  node.setValue(value.ToVariant());
  std::unique_ptr<AttributeRecord> attributes;
  ar.Member("Owner(m_attributes)", attributes);
  if (attributes) {
    for (const auto& [key, text] : attributes->entries) node.kvDMNode::SetAttribute(key.c_str(), text.c_str());
  }
}

}  // namespace bin_node

}  // namespace kv
