#include "engine/Scene/Nodes.h"

namespace crv {

bool SkyBox::initialize(float radius, const char16_t* texture, int32_t segments) {
  if (!(radius > 0.0f) || segments < 3) return false;
  m_radius = radius;
  m_texture = texture != nullptr ? texture : u"";
  m_segments = segments;
  return true;
}

}  // namespace crv
