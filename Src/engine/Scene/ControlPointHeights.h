#pragma once
// The heights of a control point's flagstaff and flag, shared with the in-game markers that float
// above control points.
namespace crv {

// The flagstaff's height; also the top of the radius ring's bounding box.
inline constexpr float FLAGSTAFF_HEIGHT = 25.0f;
// The flag's height above the ground at a fraction of 1 (owned) and of 0 (no owner).
inline constexpr float FLAG_TOP_HEIGHT = FLAGSTAFF_HEIGHT - 4.5f;
inline constexpr float FLAG_BOTTOM_HEIGHT = 8.0f;

}  // namespace crv
