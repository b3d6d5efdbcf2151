#pragma once
// The model fortification file: a small text file that lists the doors and windows of a building
// in the building's own model coordinates. One line per element: a keyword ("Door..." or
// "Window..."), a damage value (windows 1-50; a door's is ignored) and twelve numbers, of which
// tokens 2 and 10 give the direction, 5 and 13 the point and 9 the height. A line of blanks ends
// the file; any other line without the keyword, with too few tokens or with a token that is no
// finite number in range is skipped.
// Rules: pure text handling, any thread. Numbers are read in the C locale.
#include <cstdint>
#include <list>
#include <string_view>

#include "zorez/Text/kvString.h"

namespace logic {

// One element of a model file; a plain record. x, y are model coordinates until the manager moves
// them onto the map; damage is the file's value (a door 50) until it becomes the hit-point
// threshold under which the element no longer counts.
struct ModelFortElement {
  static constexpr int32_t kDoor = 0;
  static constexpr int32_t kWindow = 1;
  int32_t kind = kDoor;
  float x = 0.0f;
  float y = 0.0f;
  float height = 0.0f;
  float angle = 0.0f;  // radians
  int32_t damage = 0;
};
using ModelFortElements = std::list<ModelFortElement>;

// The damage value a door carries, and the range a window's must lie in.
inline constexpr int32_t kModelDoorDamage = 50;
inline constexpr int32_t kModelMinDamage = 1;
inline constexpr int32_t kModelMaxDamage = 50;

// Appends the elements of the text in line order. A window whose damage lies outside 1-50 is
// skipped with the error "Wrong parameter in model fortification file: File '%s', damage '%d' "
// naming path.
void ParseModelFortFile(std::u16string_view text, const kv::kvString& path, ModelFortElements& elements);

}  // namespace logic
