/*
 * Stores a shader's name before registering it, so the effect container receives it already named.
 */
#include "engine/Renderer/Shader.h"

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

void Shader::setName(const char16_t* name) {
  Object::setName(name);
  if (EngineServices::pRenderer != nullptr) EngineServices::pRenderer->addEffectToContainer(this);
}

}  // namespace crv
