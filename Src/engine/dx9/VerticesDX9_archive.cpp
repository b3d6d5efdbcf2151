// The saved form of crv::VerticesDX9: the vertices part, then the device's primitive type.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/dx9/VerticesDX9.h"

namespace crv {

void VerticesDX9::serialize(kv::Archive& ar) { m_d3dPrimitiveType = serializeWithPrimitive(ar, m_d3dPrimitiveType); }

}  // namespace crv
