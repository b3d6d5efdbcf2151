// The saved forms of the billboard lists' geometry: the body is its crv::GeometryBody part alone;
// the node adds a reference to the factory that made it (the factory is written with the scene
// manager, which owns it).
#include "engine/Archive/EngineArchive.h"
#include "engine/Vegetation/crvBillboardFactory.h"

namespace crv {

void BillboardGeometryBody::serialize(kv::Archive& ar) { archive::baseClass<GeometryBody>(ar, *this); }

void BillboardGeometryNode::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  archive::reference(ar, m_factory);
}

}  // namespace crv
