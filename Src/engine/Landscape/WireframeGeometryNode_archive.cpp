// The saved form of crv::WireframeGeometryNode: its crv::GeometryNode part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/WireframeGeometryNode.h"

namespace crv {

void WireframeGeometryNode::serialize(kv::Archive& ar) { archive::baseClass<GeometryNode>(ar, *this); }

}  // namespace crv
