// The saved forms of the effect shaders. crv::ShaderDX9_Effect adds nothing to the ShaderDX9 part.
// crv::ShaderDX9_Ex stores its source file and define mask ahead of that part, so a load knows
// the defines before the part's after-load step compiles the effect.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/Renderer.h"
#include "engine/dx9/ShaderDX9_Effect.h"
#include "engine/dx9/ShaderDX9_Ex.h"

namespace crv {

void ShaderDX9_Effect::serialize(kv::Archive& ar) { archive::baseClass<ShaderDX9>(ar, *this); }

void ShaderDX9_Ex::serialize(kv::Archive& ar) {
  archive::wideText(ar, m_sourceFile);
  uint32_t mask = getFlags();
  archive::ulong32(ar, mask);
  if (ar.IsLoading() && !ar.Failed()) {
    setFlags(mask);
    rebuildDefines();
  }
  archive::baseClass<ShaderDX9_Effect>(ar, *this);
  if (!ar.IsLoading() || ar.Failed()) return;
  // The object part read the flag word again; the defines follow the one the shader now holds.
  if (getFlags() != mask) rebuildDefines();
  Renderer* renderer = Renderer::instance();
  if (effectReady() && getName() != nullptr && renderer != nullptr) renderer->addEffectToContainer(this);
}

}  // namespace crv
