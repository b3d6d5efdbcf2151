#pragma once
// The one packing of the height maps' ground normals: 32 bits, the x component's code in bits
// 0-15 and the z component's in bits 16-31, each (component + 1) x 255 rounded (0..510). The
// normal points upward, so its y follows from the other two and is not stored.
#include <cstdint>

namespace crv {

// Components outside -1..1 are taken at the nearest end and a component that is not a number as
// 0, so a height file holding infinities or NaNs still packs codes within 0..510.
uint32_t packNormal(float x, float z);

}  // namespace crv
