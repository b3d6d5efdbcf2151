/*
 * Int, Float and String all look their value up through Text and use the fallback only when it
 * finds neither attribute nor child.
 */
#include "dsp/Entities/DataValues.h"

#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace dsp::data {

// The result points either at the node's own attribute or at the caller's storage, so it must not
// outlive either one.
const kv::kvString* Text(kv::kvDMNode& node, const char16_t* name, kv::kvString& storage) {
  if (const kv::kvString* attribute = node.GetAttribute(name)) return attribute;
  kv::kvDMNode* child = node.GetChild(name);
  if (child == nullptr) return nullptr;
  storage = child->getValue().toWString();
  return &storage;
}

kv::kvString String(kv::kvDMNode& node, const char16_t* name, const char16_t* fallback) {
  kv::kvString storage;
  const kv::kvString* text = Text(node, name, storage);
  return text != nullptr ? *text : kv::kvString(fallback);
}

int32_t Int(kv::kvDMNode& node, const char16_t* name, int32_t fallback) {
  kv::kvString storage;
  const kv::kvString* text = Text(node, name, storage);
  // Text that is present but empty is still parsed and does not select the fallback.
  return text != nullptr ? kv::kvDataManager::ParseValue(std::u16string_view(*text)).toInt() : fallback;
}

float Float(kv::kvDMNode& node, const char16_t* name, float fallback) {
  kv::kvString storage;
  const kv::kvString* text = Text(node, name, storage);
  return text != nullptr ? kv::kvDataManager::ParseValue(std::u16string_view(*text)).toFloat() : fallback;
}

}  // namespace dsp::data
