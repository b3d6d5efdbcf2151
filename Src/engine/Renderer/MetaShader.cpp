/*
 * Fills and reads the pass-by-quality table that turns a material description into the shader for
 * one draw. getShaderFor returns the exact entry with no fallback to another quality, so gaps have
 * to be filled when shaders are set. copyOf shares the source's shaders through counted references
 * and does not duplicate them.
 */
#include "engine/Renderer/MetaShader.h"

#include <algorithm>

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

Pointer<MetaShader> MetaShader::copyOf(const MetaShader& source) {
  Pointer<MetaShader> copy(new MetaShader());
  // The plain object name: the copy becomes a registered description only once it is renamed.
  copy->Object::setName(source.getName());
  copy->setFlags(source.getFlags());
  copy->setUserValue(source.userValue());
  copy->setUserFlag(source.userFlag());
  copy->m_shaders = source.m_shaders;
  return copy;
}

void MetaShader::setName(const char16_t* name) {
  Object::setName(name);
  // Without a renderer only the name is stored, and nothing here registers the description later.
  if (EngineServices::pRenderer != nullptr) EngineServices::pRenderer->metaShaders().add(this);
}

Shader* MetaShader::getShaderFor(int32_t passType, int32_t quality) {
  if (passType < 0 || passType >= kPassTypes || quality < 0 || quality >= kQualities) return nullptr;
  return m_shaders[passType][quality].get();
}

void MetaShader::SetSpecialRenderShader(Shader* shader, int32_t passType, int32_t quality) {
  if (shader == nullptr || passType < 0 || passType >= kPassTypes) return;
  const int32_t q = std::clamp(quality, 0, kQualities - 1);
  std::array<Pointer<Shader>, kQualities>& row = m_shaders[passType];
  row[q] = shader;
  // In an empty row, setting S at quality 1 fills 1, 2 and 3 and leaves 0 null; setting T at 2
  // afterwards replaces only 2, since 3 already holds S.
  for (int32_t higher = q + 1; higher < kQualities; ++higher) {
    if (!row[higher]) row[higher] = shader;
  }
}

void MetaShader::setPassShader(Shader* shader, int32_t passType) {
  if (passType < 0 || passType >= kPassTypes) return;
  for (Pointer<Shader>& entry : m_shaders[passType]) entry = shader;
}

}  // namespace crv
