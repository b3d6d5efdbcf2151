// The saved form of crv::VerticesDX9: the vertices part, then the device's primitive type.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/dx9/VerticesDX9.h"

namespace crv {

void VerticesDX9::serialize(kv::Archive& ar) {
  archive::baseClass<Vertices>(ar, *this);
  int32_t primitive = m_d3dPrimitiveType;
  archive::enumMember(ar, primitive);
  if (!ar.IsLoading() || ar.Failed()) return;
  if (primitive >= kTriangleList && primitive <= kTriangleFan) m_d3dPrimitiveType = primitive;
}

}  // namespace crv
