// The saved form of crv::crvWaterGeometry: its crv::GeometryNode part, the kind and the scale.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/crvWaterGeometry.h"

namespace crv {

void crvWaterGeometry::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  archive::enumMember(ar, m_passState);
  archive::embedded(ar, m_scale);
}

}  // namespace crv
