#pragma once
// The global render skip mask: object flags that keep a node (with its subtree) out of the frame's
// update and a renderable out of every render list; 0, the default, skips nothing. Read for every
// renderable a camera adds, so the reads are inline.
// Rules: main thread.
#include <cstdint>

namespace crv {

namespace render_skip_mask_detail {
inline uint32_t mask = 0;
}  // namespace render_skip_mask_detail

inline uint32_t RenderSkipMask() { return render_skip_mask_detail::mask; }
inline void SetRenderSkipMask(uint32_t mask) { render_skip_mask_detail::mask = mask; }

}  // namespace crv
