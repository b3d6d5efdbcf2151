// The saved form of crv::ShaderDX9: the shader part; the effect itself is never stored but made
// again from the shader's name after a load.
#include "engine/Archive/EngineArchive.h"
#include "engine/dx9/ShaderDX9.h"

namespace crv {

void ShaderDX9::serialize(kv::Archive& ar) {
  archive::baseClass<Shader>(ar, *this);
  if (!ar.IsLoading()) return;
  releaseEffect();
  setEffectReady(false);
  deviceReset();
}

}  // namespace crv
