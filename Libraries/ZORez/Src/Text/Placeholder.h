#pragma once
// A text from outside the program (a language file, the game data) that names one value: its first
// "%s" is replaced by the value and nothing else in it is read. Such a text is never handed to the
// formatter as a format, so a stray or hostile conversion in it cannot ask for arguments that are
// not there. A pattern without "%s" comes back as it is.
#include <initializer_list>

#include "zorez/Text/kvString.h"

namespace kv {

inline kvString FillFirstPlaceholder(kvString pattern, const kvString& value) {
  const size_t at = pattern.find(u"%s");
  if (at != kvString::npos) pattern.replace(at, 2, value);
  return pattern;
}

// The same for a text naming several values: each "%s" in turn takes the next value (a "%s"
// beyond the values stays). The search goes on after each inserted value, so a "%s" inside a
// value stays as it is.
inline kvString FillPlaceholdersInOrder(kvString pattern, std::initializer_list<kvString> values) {
  size_t from = 0;
  for (const kvString& value : values) {
    const size_t at = pattern.find(u"%s", from);
    if (at == kvString::npos) break;
    pattern.replace(at, 2, value);
    from = at + value.size();
  }
  return pattern;
}

}  // namespace kv
