/*
 * Builds the crossed-quad geometry of one grass patch on the CPU and picks the effect defines from
 * the current renderer and console state, with no state kept between calls.
 */
#include "engine/Vegetation/GrassTuft.h"

#include <cmath>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

std::optional<GrassTuft> MakeGrassTuft(int32_t planes, float halfWidth, float height) {
  // With at most 64 planes there are 256 vertices, so the 16-bit indices can't overflow.
  if (planes <= 0 || planes > 64) return std::nullopt;
  GrassTuft tuft;
  const auto count = static_cast<uint32_t>(planes);
  tuft.vertices.reserve(count * 4 * 5);
  tuft.indices.reserve(count * 6);
  for (uint32_t i = 0; i < count; ++i) {
    // The planes share half a turn, as a quad turned by π covers the same plane again: 3 planes
    // stand at 0, 60 and 120 degrees.
    const float angle = static_cast<float>(i) * 3.1415927f / static_cast<float>(count);
    const float c = std::cos(angle) * halfWidth;
    const float s = std::sin(angle) * halfWidth;
    const float quad[4][5] = {{-c, height, -s, 0, 0}, {c, height, s, 1, 0}, {c, 0, s, 1, 1}, {-c, 0, -s, 0, 1}};
    for (const auto& vertex : quad) tuft.vertices.insert(tuft.vertices.end(), vertex, vertex + 5);
    const auto base = static_cast<uint16_t>(4 * i);
    for (const uint16_t corner : {0, 1, 2, 0, 2, 3}) tuft.indices.push_back(static_cast<uint16_t>(base + corner));
  }
  return tuft;
}

std::vector<EffectDefine> GrassEffectDefines() {
  std::vector<EffectDefine> macros;
  const Renderer* renderer = Renderer::instance();
  if (renderer != nullptr && renderer->shadowsActive()) macros.push_back({"SHADOWS_ENABLED", "1"});
  if (GetEngineConsoleVariables().GrassMode.Get() != 0) macros.push_back({"FACE_CAMERA", "1"});
  return macros;
}

}  // namespace crv
