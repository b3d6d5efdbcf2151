/*
 * The mask sits in a function-local static and starts at 0.
 */
#include "engine/Scene/RenderSkipMask.h"

namespace crv {
namespace {

uint32_t& Mask() {
  static uint32_t mask = 0;
  return mask;
}

}  // namespace

uint32_t RenderSkipMask() { return Mask(); }
void SetRenderSkipMask(uint32_t mask) { Mask() = mask; }

}  // namespace crv
