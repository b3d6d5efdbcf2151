// The saved form of crv::FireRangeGeometryNode: its crv::GeometryNode part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/FireRangeGeometryNode.h"

namespace crv {

void FireRangeGeometryNode::serialize(kv::Archive& ar) { archive::baseClass<GeometryNode>(ar, *this); }

}  // namespace crv
