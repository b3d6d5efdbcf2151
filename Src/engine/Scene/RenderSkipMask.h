#pragma once
// The global render skip mask: object flags that keep a node (with its subtree) out of the frame's
// update and a renderable out of every render list; 0, the default, skips nothing.
// Rules: main thread.
#include <cstdint>

namespace crv {

uint32_t RenderSkipMask();
void SetRenderSkipMask(uint32_t mask);

}  // namespace crv
