/*
 * Loads an effect in a fixed order: drop the old one, read the source text, check the device,
 * compile with the include reader, attach the state manager, and only then store the result. The
 * name lookups answer 0 while nothing is stored, so they can be called before a load or after a
 * failed one.
 */
#include "engine/dx9/CIdvEffect.h"

#include "zorez/Log/kvLog.h"

std::string CIdvEffect::Load(const std::string& fileName, const std::vector<platform::d3d9::EffectMacro>& macros,
                             const Context& context) {
  m_effect.reset();
  // One read: a file the engine file system cannot give (missing or empty) does not exist for it.
  const std::optional<std::string> source = ReadForestEffectFile(fileName);
  if (!source) return "Shader file [" + fileName + "] does not exist";
  if (context.device == nullptr) return "No Direct3D device to make " + fileName + " on";

  const std::unique_ptr<crv::includesReader> includes = ForestIncludeReader(fileName);
  std::shared_ptr<platform::d3d9::Effect> effect;
  std::string errors;
  const platform::d3d9::Result result = platform::d3d9::CreateEffect(*context.device, *source, fileName, macros,
                                                                     includes.get(), context.pool, effect, &errors);
  // The compile errors are preferred; without them the result code is given as an unsigned
  // decimal, so a failure here never returns the empty string that means success.
  if (platform::d3d9::Failed(result) || effect == nullptr) {
    return errors.empty() ? "effect creation failed (" + std::to_string(static_cast<uint32_t>(result)) + ")" : errors;
  }
  if (context.stateManager != nullptr) effect->SetStateManager(context.stateManager);
  m_effect = std::move(effect);
  return {};
}

platform::d3d9::EffectHandle CIdvEffect::Technique(const char* name) const {
  return m_effect != nullptr ? m_effect->GetTechniqueByName(name) : 0;
}

platform::d3d9::EffectHandle CIdvEffect::Parameter(const char* name) const {
  // A parent of 0 searches the effect's top-level parameters.
  const platform::d3d9::EffectHandle handle = m_effect != nullptr ? m_effect->GetParameterByName(0, name) : 0;
  if (handle == 0) kv::kvLog::WarningA("Failed to find FX constant [%s]\n", name);
  return handle;
}
