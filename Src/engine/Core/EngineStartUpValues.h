#pragma once
// Fixed values the engine's scene classes share: the control point's flag heights and the
// identity transform, the default transform of nodes and geometry nodes.
#include "engine/Math/crvMatrix.h"

namespace crv {

// Height of the control point, also the top of its item's bounding volume.
inline constexpr float kControlPointHeight = 25.0f;
// Height of the flag when fully raised; the item places it at 8 (1 - f) + 20.5 f for a raised
// fraction f.
inline constexpr float kControlPointFlagHeight = kControlPointHeight - 4.5f;
// Height of the flag when fully lowered.
inline constexpr float kControlPointFlagLowHeight = 8.0f;

// The 4x4 identity, row after row.
inline constexpr STRIDE_FLOAT16 kIdentityTransform{{1.0f, 0.0f, 0.0f, 0.0f,  //
                                                    0.0f, 1.0f, 0.0f, 0.0f,  //
                                                    0.0f, 0.0f, 1.0f, 0.0f,  //
                                                    0.0f, 0.0f, 0.0f, 1.0f}};

// The 3x4 identity: the world transform of every node tree outside an item.
inline constexpr crvMat34 kIdentityMat34{};

static_assert(kControlPointFlagHeight == 20.5f, "the raised flag hangs 4.5 below the control point's top");

}  // namespace crv
