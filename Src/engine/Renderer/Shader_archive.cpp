// The saved form of crv::Shader: the resource part, then the shader's own flag.
#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/Shader.h"

namespace crv {

void Shader::serialize(kv::Archive& ar) {
  archive::baseClass<Resource>(ar, *this);
  archive::value(ar, m_userFlag);
}

}  // namespace crv
