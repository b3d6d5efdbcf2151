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

  int32_t shader = -1;
  int32_t textures = -1;
  int32_t vertices = -1;
};

}  // namespace crv
