// The saved form of crv::GeometryBody. Its stored form begins with a crv::NodeBase part (the
// crv::Object part and the render priority), which this class keeps as its own priority field.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/NamedBasePart.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Vertices.h"

namespace crv {

void GeometryBody::serialize(kv::Archive& ar) {
  archive::namedBasePart(ar, this, NodeBase::kTypeName, 1, [&] {
    archive::baseClass<Object>(ar, *this);
    archive::value(ar, priority);
  });
  archive::reference(ar, m_owner);
  archive::pointer(ar, shader);
  archive::pointer(ar, m_originalShader);
  archive::pointer(ar, parameters);
  archive::pointer(ar, vertices);
  if (ar.IsLoading()) resetCachedIndices();
}

}  // namespace crv
