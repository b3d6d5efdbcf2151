#pragma once
// The child values of the sound data's nodes: the value of the child of that name, or the
// default when the node or the child is missing.
// Rules: any thread that may read the data tree.
#include <string_view>

#include "zorez/Data/kvDMNode.h"

namespace snd_data {

inline int ChildInt(kv::kvDMNode* node, std::u16string_view name, int fallback) {
  kv::kvDMNode* child = node != nullptr ? node->GetChild(name) : nullptr;
  return child != nullptr ? child->getValue().toInt() : fallback;
}

inline float ChildReal(kv::kvDMNode* node, std::u16string_view name, float fallback) {
  kv::kvDMNode* child = node != nullptr ? node->GetChild(name) : nullptr;
  return child != nullptr ? child->getValue().toFloat() : fallback;
}

}  // namespace snd_data
