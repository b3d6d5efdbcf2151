/*
 * Turns a node-function code into wide text by indexing a table that is built on the first call
 * and then shared by all threads; a code outside the table is formatted into a per-thread buffer.
 */
#include "engine/Script/NodeFunctionNames.h"

#include <string>
#include <vector>

#include "engine/Script/EngineScriptParts.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

// The wide names, made once from the constant table (ASCII).
const std::vector<std::u16string>& WideNames() {
  static const std::vector<std::u16string> names = [] {
    std::vector<std::u16string> made;
    for (int32_t code = 0;; ++code) {
      // Code 0 gets an empty placeholder so that a name's index equals its code; the first null
      // name ends the table.
      const char* name = code == 0 ? "" : script::NodeFunctionCodeName(code);
      if (name == nullptr) break;
      made.emplace_back(name, name + std::char_traits<char>::length(name));
    }
    return made;
  }();
  return names;
}

}  // namespace

const char16_t* nodeFunctionName(int32_t code) {
  const std::vector<std::u16string>& names = WideNames();
  if (code >= 1 && static_cast<size_t>(code) < names.size()) return names[static_cast<size_t>(code)].c_str();
  thread_local std::u16string unknown;
  unknown = kv::kvString::Format(u"< unknown bone #%d >", code).c_str();
  return unknown.c_str();
}

}  // namespace crv
