// The saved form of crv::Vertices. A resource read from a vertices file is stored as its name and
// flags only: the file is the data, and a load reads it again.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/Vertices.h"

namespace crv {

void Vertices::serialize(kv::Archive& ar) {
  archive::baseClass<Resource>(ar, *this);
  archive::value(ar, m_fromFile);
  archive::value(ar, m_static);
  int32_t primitive = m_primitiveType;
  archive::enumMember(ar, primitive);
  if (ar.IsLoading() && !ar.Failed()) setPrimitiveType(primitive);
  if (ar.Failed()) return;
  if (m_fromFile) {
    if (ar.IsSaving()) return;
    const bool wasStatic = m_static;
    // A missing file is reported by the reader and leaves the resource empty.
    reloadFromOwnFile();
    m_static = wasStatic;
    return;
  }
  if (ar.IsLoading()) {
    // The device buffers held were sized for the sets about to be replaced.
    const bool keepStatic = m_static;
    unload();
    m_static = keepStatic;
  }
  serializeStreams(ar);
  int32_t mask = static_cast<int32_t>(m_mask);
  archive::value(ar, mask);
  archive::embedded(ar, m_clothParams);
  if (!ar.IsLoading()) return;
  if (!ar.Failed()) m_mask = static_cast<uint32_t>(mask);
  resetDeviceBuffers();
}

int32_t Vertices::serializeWithPrimitive(kv::Archive& ar, int32_t primitive) {
  archive::baseClass<Vertices>(ar, *this);
  int32_t stored = primitive;
  archive::enumMember(ar, stored);
  if (!ar.IsLoading() || ar.Failed()) return primitive;
  return stored >= kTriangleList && stored <= kTriangleFan ? stored : primitive;
}

}  // namespace crv
