#pragma once
// crv::crvWaterGeometry: the water surface a water camera draws. It keeps the pass-state word
// (bit value 2 switches the underwater pass off, 1 the reflection pass), the wave speeds, two
// further water parameters and the texture offsets the camera animates, and records the texture
// variant exchanges asked of it; the landscape's water shaders use them once they arrive.
// Rules: main thread; reference counted.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Renderer/GeometryNode.h"

namespace crv {

class crvWaterGeometry : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::crvWaterGeometry";
  static constexpr int32_t kUnderwaterPassOff = 2;
  static constexpr int32_t kReflectionPassOff = 1;

  crvWaterGeometry() = default;

  int32_t passState() const { return m_passState; }
  void setPassState(int32_t state) { m_passState = state; }
  // Exchanges texture slots 3 and 4 of the shader variants a and b; nothing when a == b.
  void exchangeTextureVariants(int32_t a, int32_t b) {
    if (a != b) m_exchanges.emplace_back(a, b);
  }
  const std::vector<std::pair<int32_t, int32_t>>& exchanges() const { return m_exchanges; }

  void setWaveSpeeds(float u, float v) {
    m_speedU = u;
    m_speedV = v;
  }
  float speedU() const { return m_speedU; }
  float speedV() const { return m_speedV; }
  void setWaterParams(float first, float second) {
    m_params[0] = first;
    m_params[1] = second;
  }
  const float* waterParams() const { return m_params; }
  // The four-float record of the water level (its shader constants once the shaders arrive).
  void setLevelParameters(const float record[4]) {
    for (int i = 0; i < 4; ++i) m_levelParameters[i] = record[i];
  }
  const float* levelParameters() const { return m_levelParameters; }
  float offsetU() const { return m_offsetU; }
  float offsetV() const { return m_offsetV; }
  void setOffsets(float u, float v) {
    m_offsetU = u;
    m_offsetV = v;
  }

 private:
  int32_t m_passState = 0;
  std::vector<std::pair<int32_t, int32_t>> m_exchanges;
  float m_speedU = 0.0f;
  float m_speedV = 0.0f;
  float m_params[2] = {};
  float m_levelParameters[4] = {};
  float m_offsetU = 0.0f;
  float m_offsetV = 0.0f;
};

}  // namespace crv
