#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "zorez/Text/CodePage.h"

namespace crv {

void ShaderParametersSet::setTextureByName(const char16_t* name, int32_t stage) {
  if (stage < 0 || stage >= kStages) {
    crvLogOutputF(u"%S: stage %d is no texture stage", "ShaderParametersSet::setTextureByName", stage);
    return;
  }
  // Without a texture pool (headless) the stage keeps the name the renderer would load.
  m_stageTextures[stage] = name != nullptr ? name : u"";
  if (stage == 0) texture = m_stageTextures[0];
}

void ShaderParametersSet::SetTexture(const char* name, int32_t stage, int32_t flags) {
  if (name == nullptr) return;
  if (stage < 0 || stage >= kStages) {
    crvLogOutputF(u"%S: stage %d is no texture stage", "ShaderParametersSet::SetTexture", stage);
    return;
  }
  m_stageTextures[stage] = kv::NarrowToWide(name);
  m_stageFlags[stage] = flags;
  if (stage == 0) texture = m_stageTextures[0];
}

}  // namespace crv
