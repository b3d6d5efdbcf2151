/*
 * Fills the texture stages of a parameter set, either with a given texture or by name. The public
 * setters pass Acceptable first, because fillByName and setStage index the stage arrays without a
 * check. By name, a texture the renderer already holds is preferred to loading the file.
 */
#include <string_view>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "zorez/Text/CodePage.h"

namespace crv {

void ShaderParametersSet::setName(const char16_t* name) {
  Object::setName(name);
  if (EngineServices::pRenderer != nullptr) EngineServices::pRenderer->shaderParametersSets().add(this);
}

bool ShaderParametersSet::Acceptable(const char16_t* name, int32_t stage, const char* operation) {
  if (stage < 0 || stage >= kStages) {
    crvLogOutputF(u"%S: stage %d is no texture stage", operation, stage);
    return false;
  }
  // The limit is exclusive: 255 characters pass, 256 are refused. A null name passes, since the
  // setters use it to empty a stage.
  if (name != nullptr && std::u16string_view(name).size() >= kMaxTextureName) {
    crvLogOutputF(u"%S: a texture name of %d characters or more is refused", operation,
                  static_cast<int32_t>(kMaxTextureName));
    return false;
  }
  return true;
}

void ShaderParametersSet::setStage(Texture* texture, int32_t stage) { m_textures[stage] = texture; }

// Only the texture changes here; the stage keeps the name it was last filled by.
void ShaderParametersSet::assignTexture(Texture* texture, int32_t stage) {
  if (texture == nullptr || !Acceptable(nullptr, stage, "ShaderParametersSet::assignTexture")) return;
  setStage(texture, stage);
}

Texture* ShaderParametersSet::getTexture(int32_t stage) const {
  return stage >= 0 && stage < kStages ? m_textures[stage].get() : nullptr;
}

void ShaderParametersSet::fillByName(const char16_t* name, int32_t stage, int32_t type) {
  // The name is recorded before any look-up, so it stays readable even without a renderer or when
  // the load fails.
  m_stageNames[stage] = name != nullptr ? name : u"";
  if (stage == 0) texture = m_stageNames[0];
  Renderer* renderer = EngineServices::pRenderer;
  if (renderer == nullptr || name == nullptr) {
    setStage(nullptr, stage);
    return;
  }
  setStage(renderer->findTextureByName(name), stage);
  // Runs only when the look-up left the stage empty; if the load gives null too, the stage stays
  // empty and its former texture is already released.
  if (!m_textures[stage]) setStage(renderer->loadTextureFromFile(name, type, 0), stage);
}

void ShaderParametersSet::setTextureByName(const char16_t* name, int32_t stage) {
  if (Acceptable(name, stage, "ShaderParametersSet::setTextureByName")) fillByName(name, stage, TT_2D);
}

void ShaderParametersSet::setCubeTextureByName(const char16_t* name, int32_t stage) {
  if (Acceptable(name, stage, "ShaderParametersSet::setCubeTextureByName")) fillByName(name, stage, TT_CUBE);
}

void ShaderParametersSet::SetTexture(const char* name, int32_t stage, int32_t kind) {
  if (name == nullptr) return;
  // Converted before the check, because the length limit counts wide characters.
  const std::u16string wide = kv::NarrowToWide(name);
  if (!Acceptable(wide.c_str(), stage, "ShaderParametersSet::SetTexture")) return;
  fillByName(wide.c_str(), stage, kind == TT_CUBE ? TT_CUBE : TT_2D);
}

void ShaderParametersSet::bindTo(Renderer* renderer) {
  if (renderer != nullptr) renderer->setTextures(this);
}

}  // namespace crv
