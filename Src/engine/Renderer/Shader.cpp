#include "engine/Renderer/Shader.h"

#include "engine/Core/crvMain.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

void Shader::setName(const char16_t* name) {
  Object::setName(name);
  if (crvMain::pRenderer != nullptr) crvMain::pRenderer->addEffectToContainer(this);
}

}  // namespace crv
