/*
 * Builds the macro list for a forest effect and compiles the effect file with such a list. The
 * loader reads the source through the engine, compiles it with an include reader made for the same
 * file name, and hands back either an effect or an error text, never both.
 */
#include "engine/dx10/ForestEffectDX10.h"

#include "engine/Vegetation/ForestEffectFile.h"

namespace crv {

std::vector<platform::d3d10::EffectMacro> ForestEffectDefinesDX10(const CSpeedTreeForest::SEffectSetup& setup) {
  std::vector<platform::d3d10::EffectMacro> defines;
  for (const EffectDefine& define : CSpeedTreeForest::EffectDefines(setup)) defines.push_back({define.name, define.definition});
  // Only the name of the first entry changes and its definition stays; the list must not be empty
  // here.
  defines.front().name = kForestInterfaceDefineDX10;
  return defines;
}

std::string LoadForestEffectDX10(platform::d3d10::Device& device, const std::string& fileName,
                                 const std::vector<platform::d3d10::EffectMacro>& macros,
                                 platform::d3d10::EffectPool* pool, std::shared_ptr<platform::d3d10::Effect>& effect) {
  effect.reset();
  const std::optional<std::string> source = ReadForestEffectFile(fileName);
  if (!source) return "Shader file [" + fileName + "] does not exist";
  const std::unique_ptr<includesReader> includes = ForestIncludeReader(fileName);
  std::string errors;
  // An Ok result with a null effect counts as a failure too.
  if (platform::d3d10::CreateEffectFromMemory(device, *source, fileName, macros, includes.get(), pool, effect,
                                              &errors) != platform::d3d10::Result::Ok ||
      !effect) {
    effect.reset();
    return errors.empty() ? "Error reading shader " + fileName : errors;
  }
  return {};
}

}  // namespace crv
