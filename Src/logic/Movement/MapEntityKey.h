#pragma once
// Lower-case keys of map entity classes and decoration models, made with a fixed table (ASCII,
// Latin-1 and basic Cyrillic capitals) so that every machine makes the same key whatever its
// locale.
// Rules: pure; any thread.
#include <string_view>

#include "zorez/Text/kvString.h"

namespace logic {

// The text with every capital of the table replaced by its small letter; other units unchanged.
kv::kvString LowerCaseKey(std::u16string_view text);

}  // namespace logic
