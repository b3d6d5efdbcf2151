// The saved form of crv::GeometryBodyClothed: its crv::GeometryBody part and the cloth state.
#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/GeometryBodyClothed.h"

namespace crv {

void GeometryBodyClothed::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryBody>(ar, *this);
  uint32_t state = static_cast<uint32_t>(m_clothState);
  archive::value(ar, state);
  if (ar.IsLoading() && !ar.Failed()) m_clothState = static_cast<int32_t>(state);
}

}  // namespace crv
