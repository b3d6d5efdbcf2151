#pragma once
// Sprites drawn with the scene over a screen rectangle (kv::kvGUIRenderer::DrawTexture3DCell): the
// engine takes the position's z from -1..1 to its depth range (z / 2 + 0.5) and draws a sprite
// whose z is 0 or below flat, over everything. A marker knows its point's screen depth (0..1, as
// the graphics' screen position gives it); a world point's own z would lie beyond the far plane.
#include <algorithm>
#include <limits>

namespace mission {

// The position's z for a screen depth: 2 d - 1, a depth up to 0.5 the least z above 0, so that
// the sprite stands in front of the scene there.
inline float PlacedSpriteZ(float depth) { return std::max(2.0f * depth - 1.0f, std::numeric_limits<float>::min()); }

}  // namespace mission
