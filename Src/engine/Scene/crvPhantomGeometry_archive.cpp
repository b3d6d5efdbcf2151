// The saved form of crv::crvPhantomGeometry: its crv::GeometryNode part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/crvProjectedSprite.h"

namespace crv {

void crvPhantomGeometry::serialize(kv::Archive& ar) { archive::baseClass<GeometryNode>(ar, *this); }

}  // namespace crv
