#pragma once
// The part of the water's reflection target that the water surface can read: the surface's box,
// cut to what the water camera sees, carried into the target through the reflection camera and
// widened by how far the water shader's ripples move its lookup. A reflection pass needs to draw
// only there (the rest of its target is never sampled).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math/crvVec.h"
#include "engine/Renderer/GroundHeightGrid.h"

namespace crv {

struct TargetRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const TargetRect&, const TargetRect&) = default;
};

// `low`, `high`: the surface's world box. `eyeViewProjection`: the water camera's view and
// projection; `reflectionViewProjection`: the matrix the water shader projects its surface points
// into the target with (both row-vector matrices, row by row). `reach`: the largest shift of the
// lookup, as a share of the target. The whole target when a seen point of the surface lies
// behind the reflection camera; an empty rectangle when the camera sees nothing of the surface.
TargetRect WaterSampledRect(const crvVec3& low, const crvVec3& high, const std::array<float, 16>& eyeViewProjection,
                            const std::array<float, 16>& reflectionViewProjection, uint32_t width, uint32_t height,
                            float reach);

// The same for a surface of several parts (their boxes seen from above, between heights lowY and
// highY): at most `most` rectangles that do not overlap and together hold every part's (their
// union cut into bands of rows when that takes few enough pieces; else each overlap merged, then
// the pair whose common rectangle adds the least area, until few enough); none when no part is
// seen. With the eye's own matrix for the target and no reach they are the
// screen rectangles the parts cover.
std::vector<TargetRect> WaterPartsSampledRects(std::span<const GroundBox> parts, float lowY, float highY,
                                               const std::array<float, 16>& eyeViewProjection,
                                               const std::array<float, 16>& reflectionViewProjection, uint32_t width,
                                               uint32_t height, float reach, size_t most);

}  // namespace crv
