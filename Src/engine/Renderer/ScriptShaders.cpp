/*
 * Looks shaders up by name in the running engine and loads from file on a miss, with the flat
 * shader as GetShader's fallback.
 */
#include "engine/Renderer/ScriptShaders.h"

#include "engine/Core/LogOutput.h"
#include "engine/Core/EngineServices.h"
#include "engine/Renderer/Shader.h"

namespace crv {
namespace {

constexpr const char16_t* kFlatShader = u"data\\shaders\\flat.fx";

}  // namespace

Shader* FindOrLoadShader(const std::u16string& name) {
  if (EngineServices::running == nullptr) return nullptr;
  if (auto* found = dynamic_cast<Shader*>(EngineServices::running->getShaderByName(name.c_str()))) return found;
  // Also reached when the name belongs to an object that is no Shader, since the failed cast gives
  // null.
  return dynamic_cast<Shader*>(EngineServices::running->loadShaderFromFile(name.c_str()));
}

Shader* GetShader(const std::u16string& name) {
  // Checked before the look-up so that a missing engine logs no missing shader.
  if (EngineServices::running == nullptr) return nullptr;
  Shader* shader = FindOrLoadShader(name);
  if (shader == nullptr) {
    crvLogOutputF(u"no shader with name %s", name.c_str());
    crvLogOutput(u"sh && \"not found shader\"");
    shader = FindOrLoadShader(kFlatShader);
  }
  return shader;
}

}  // namespace crv
