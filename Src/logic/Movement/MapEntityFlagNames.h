#pragma once
// The names of the single bits of a map entity's two flag words, for the developer's readouts:
// the map properties (mapProperties, "MPF_...") and the entity properties (entityProperties,
// "EPF_..."), each the data files' option name of that bit in upper case. Combined options of the
// data files ("impassability_vehicle" and the like) are no single bit and have no entry here.
// Rules: constant tables, any thread.
#include <cstdint>
#include <span>

namespace logic {

struct MapEntityFlagName {
  uint32_t bit;
  const char16_t* name;
};

// Ascending by bit.
std::span<const MapEntityFlagName> MapPropertyFlagNames();
std::span<const MapEntityFlagName> EntityPropertyFlagNames();
// The bit's name in the table, null when the bit has none.
const char16_t* FindMapEntityFlagName(std::span<const MapEntityFlagName> table, uint32_t bit);

}  // namespace logic
