#pragma once
// kv::kvDMQuery: builds a path query (kv::kvDMNode::FindNodes) from a pattern and values, so that
// outside text (a unit name from a packet, a script, a save) can never change what the query
// matches.
//
// The pattern holds "%s" for text and "%d" for a 32-bit integer, in the places the query language
// allows a value: a whole step name ("./%s[@id=%d]") or a predicate's comparison value
// ("//unit[@name='%s']"). A text value is refused (result: false, the output emptied, one error
// record naming kv::kvDMQuery::Build) when it contains a single or double quote or "]"; in a
// predicate also when it contains "!=" or begins or ends with a blank, tab, line break, "!" or
// "=" (the comparison could not match it exactly); in a step name also when it contains "/",
// "[", is empty, or is ".", ".." or "*".
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "zorez/Text/kvString.h"

namespace kv {

class kvDMQuery {
 public:
  using Value = std::variant<std::u16string_view, int32_t>;

  // Fills `out` with the pattern, its "%s" and "%d" replaced by the values in order; "%%" is one
  // "%". False when a value is refused, the count or kinds do not fit the pattern.
  static bool Build(kvString& out, std::u16string_view pattern, std::initializer_list<Value> values);
};

}  // namespace kv
