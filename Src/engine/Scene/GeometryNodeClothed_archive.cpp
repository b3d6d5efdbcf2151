// The saved form of crv::GeometryNodeClothed: its crv::GeometryNode part and the cloth state count.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/GeometryNodeClothed.h"

namespace crv {

void GeometryNodeClothed::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  uint32_t count = static_cast<uint32_t>(m_clothStateCount);
  archive::value(ar, count);
  // A count beyond int32 names no state the node could offer.
  if (ar.IsLoading() && !ar.Failed()) m_clothStateCount = count <= INT32_MAX ? static_cast<int32_t>(count) : 1;
}

}  // namespace crv
