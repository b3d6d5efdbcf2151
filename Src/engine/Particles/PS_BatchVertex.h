#pragma once
// The vertex every batch shader reads (56 bytes): position and signed size, the corner offset,
// u, v and the shader parameter, and the colour. A particle writes six of them, V0, V1, V2, V3,
// V2, V1 (two triangles), which the shader's vertex program expands into a quad.
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/Math/crvVec.h"
#include "engine/Particles/PS_CornerTable.h"

namespace crv {

struct PS_BatchVertex {
  float x, y, z, w;
  float cx, cy, cz;
  float u, v, p;
  float r, g, b, a;
};
static_assert(sizeof(PS_BatchVertex) == 56, "the batch vertex is 56 bytes");

using PS_BatchQuad = std::array<PS_BatchVertex, 6>;
static_assert(sizeof(PS_BatchQuad) == 336, "a particle's quad is 336 bytes");

// What differs between the four corners of a quad.
struct PS_QuadCorner {
  float w;
  PS_Corner offset;
  float u, v;
};

// Writes the quad's 336 bytes at `out` (a batch's place, any alignment) in the order V0, V1, V2,
// V3, V2, V1.
inline void PS_FillQuad(void* out, const crvVec3& position, const std::array<PS_QuadCorner, 4>& corners,
                        float parameter, float r, float g, float b, float a) {
  PS_BatchVertex v[4];
  for (size_t i = 0; i < 4; ++i) {
    const PS_QuadCorner& c = corners[i];
    v[i] = {position.x, position.y, position.z, c.w, c.offset.x, c.offset.y, c.offset.z, c.u, c.v, parameter, r, g, b, a};
  }
  auto* bytes = static_cast<uint8_t*>(out);
  static constexpr size_t kOrder[6] = {0, 1, 2, 3, 2, 1};
  for (size_t i = 0; i < 6; ++i) std::memcpy(bytes + i * sizeof(PS_BatchVertex), &v[kOrder[i]], sizeof(PS_BatchVertex));
}

}  // namespace crv
