#pragma once
// What both graphics interfaces' grass layers share before any device: the tuft of one grass
// patch (plane k a vertical quad turned by k × π / planes; four vertices of position and texture
// coordinate each, indices 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3) and the effect's optional defines.
// Rules: main thread.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Core/EffectDefine.h"

namespace crv {

struct GrassTuft {
  std::vector<float> vertices;  // 5 floats a vertex
  std::vector<uint16_t> indices;
};

// nullopt for a plane count outside 1..64.
std::optional<GrassTuft> MakeGrassTuft(int32_t planes, float halfWidth, float height);

// "SHADOWS_ENABLED" when the renderer's shadows are on, "FACE_CAMERA" when the console's
// GrassMode is non-zero.
std::vector<EffectDefine> GrassEffectDefines();

}  // namespace crv
