#pragma once
// crv::Trail: the ribbon a shell or a moving thing leaves behind (type code 11). An effect stage
// sets it up with its shader files, width and times; the ribbon's geometry arrives with the
// landscape's overlays, so a trail keeps its set-up and draws nothing yet.
// Rules: main thread; reference counted.
#include <optional>
#include <string>

#include "engine/Core/ClassIds.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Nodes.h"

namespace crv {

struct TrailParams {
  std::u16string shaderParams;
  std::u16string shaderName;
  float width = 0.0f;
  float lifeTime = 0.0f;
  float dieTime = 0.0f;
};

class Trail : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::Trail";

  Trail() { setType(CRV_TRAIL); }

  // False when not enabled or without parameters; otherwise keeps the set-up (the direction, when
  // given; the trail picks its own without one).
  bool init(const TrailParams* params, bool enabled, const crvVec3* direction) {
    if (!enabled || params == nullptr) return false;
    m_params = *params;
    if (direction != nullptr) m_direction = *direction;
    m_initialised = true;
    return true;
  }
  // The ribbon's width.
  float size() const { return m_params.width; }
  bool initialised() const { return m_initialised; }
  const TrailParams& params() const { return m_params; }
  const std::optional<crvVec3>& direction() const { return m_direction; }

 private:
  TrailParams m_params;
  std::optional<crvVec3> m_direction;
  bool m_initialised = false;
};

}  // namespace crv
