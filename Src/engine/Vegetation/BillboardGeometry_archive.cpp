// The saved forms of the billboard lists' geometry: the body is its crv::GeometryBody part alone;
// the node adds a reference to the factory that made it (the factory is written with the scene
// manager, which owns it).
#include "engine/Archive/EngineArchive.h"
#include "engine/Vegetation/crvBillboardFactory.h"

namespace crv {

void BillboardGeometryBody::serialize(kv::Archive& ar) { archive::baseClass<GeometryBody>(ar, *this); }

void BillboardGeometryNode::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  if (!ar.IsLoading()) {
    archive::reference(ar, m_factory);
    return;
  }
  // A factory read later attaches its lists' nodes itself (crvBillboardFactory::serialize), so the
  // reference counts only when the factory came first and never waits: a node read without its
  // factory keeps the one a factory gave it.
  crvBillboardFactory* stored = nullptr;
  ar.BlockWaiting(true);
  archive::reference(ar, stored);
  ar.BlockWaiting(false);
  if (stored != nullptr) m_factory = stored;
}

}  // namespace crv
