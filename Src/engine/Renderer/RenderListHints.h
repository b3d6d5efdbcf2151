#pragma once
// crv::RenderListHints: where a geometry body's cells lie in one render list (its shader cell,
// parameter-set cell and vertices cell), -1 while unknown. Display-only, never saved; every list
// checks a hint before it trusts it, so a stale one costs a lookup, never a wrong group.
#include <cstdint>

namespace crv {

struct RenderListHints {
  // How many lists hold a slot of their own in every body (the cameras' lists); the others use the
  // body's shared hints alone.
  static constexpr int32_t kSlots = 4;

  // A cell's position among its parent's children; a position beyond the range is kept as -1
  // (found by a lookup each time, never a wrong group).
  using Position = int16_t;
  static constexpr int32_t kMaxPosition = INT16_MAX;

  Position shader = -1;
  Position textures = -1;
  Position vertices = -1;
};

}  // namespace crv
