#pragma once
// RefillComboMuted: empties a combo box and adds the entries (text, value) with its change event
// muted. A combo box selects the first entry of an empty list with notification, which its
// listeners would take for the player's choice (a request, a sound, a blocked screen); the box's
// own mute flag is kept as it was.
// Rules: main thread.
#include <cstdint>
#include <utility>
#include <vector>

#include "zorez/Text/kvString.h"

namespace kv {
class XComboBox;
}

void RefillComboMuted(kv::XComboBox& combo, const std::vector<std::pair<kv::kvString, int32_t>>& items);
