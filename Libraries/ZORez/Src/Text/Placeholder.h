#pragma once
// A text from outside the program (a language file, the game data) that names one value: its first
// "%s" is replaced by the value and nothing else in it is read. Such a text is never handed to the
// formatter as a format, so a stray or hostile conversion in it cannot ask for arguments that are
// not there. A pattern without "%s" comes back as it is.
#include "zorez/Text/kvString.h"

namespace kv {

inline kvString FillFirstPlaceholder(kvString pattern, const kvString& value) {
  const size_t at = pattern.find(u"%s");
  if (at != kvString::npos) pattern.replace(at, 2, value);
  return pattern;
}

}  // namespace kv
