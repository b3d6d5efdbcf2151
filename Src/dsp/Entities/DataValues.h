#pragma once
// Reading the display's tables from the data tree: a value of a node is its attribute of that name,
// or else its child of that name; named constants ("$UA_RUN") read as their numbers.
// Rules: the caller holds the data lock.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}

namespace dsp::data {

// The text, or null when the node has neither attribute nor child of that name.
const kv::kvString* Text(kv::kvDMNode& node, const char16_t* name, kv::kvString& storage);
kv::kvString String(kv::kvDMNode& node, const char16_t* name, const char16_t* fallback);
int32_t Int(kv::kvDMNode& node, const char16_t* name, int32_t fallback);
float Float(kv::kvDMNode& node, const char16_t* name, float fallback);

}  // namespace dsp::data
