/*
 * Loads a forest effect from the engine file system, compiles it on the caller's device and then
 * looks up techniques and parameters in it by name. Load reports through its returned text: empty
 * means success, anything else is the error. Includes are resolved against the effect's own folder
 * by ForestIncludeName. Until a Load succeeds, both lookups answer 0.
 */
#include "engine/Vegetation/CIdvEffect.h"

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/IncludesReader.h"
#include "zorez/Log/kvLog.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::u16string Wide(std::string_view text) {
  const std::string narrow(text);
  return std::u16string(toWideTemp(narrow.c_str()));
}

}  // namespace

// Each leading "../" takes one folder off the base. With base "Trees/Shaders/" and name
// "../Common/a.fx", the folder becomes "Trees" and the result is "Trees\Common\a.fx". A second
// "../" would find no separator left in "Trees" and give nullopt.
std::optional<std::u16string> ForestIncludeName(std::string_view baseFolder, std::string_view name) {
  std::string folder(baseFolder);
  if (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
  while (name.size() >= 3 && name[0] == '.' && name[1] == '.' && IsSeparator(name[2])) {
    const size_t cut = folder.find_last_of("/\\");
    if (cut == std::string::npos) return std::nullopt;
    folder.resize(cut);
    name.remove_prefix(3);
  }
  // An effect at the top of the file system has no folder to put before its includes.
  if (folder.empty()) return Wide(name);
  return Wide(folder + "\\" + std::string(name));
}

std::string CIdvEffect::Load(const std::string& fileName, const std::vector<platform::d3d9::EffectMacro>& macros,
                             const Context& context) {
  // The old effect goes first, so a failed load leaves none behind rather than a stale one.
  m_effect.reset();
  const std::u16string wideName = Wide(fileName);
  // One read: a file the engine file system cannot give (missing or empty) does not exist for it.
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (crv::EngineServices::callHeld<&crv::EngineServices::getFile>(u"getFile(in_file_name,out_pBuffer,out_i_size)",
                                                                   wideName.c_str(), &bytes, &size) <= 0 ||
      bytes == nullptr || size <= 0) {
    delete[] bytes;
    return "Shader file [" + fileName + "] does not exist";
  }
  // The explicit size matters: the bytes need no terminator, and the buffer can be freed before
  // compiling.
  const std::string source(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  delete[] bytes;
  if (context.device == nullptr) return "No Direct3D device to make " + fileName + " on";

  const size_t cut = fileName.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string() : fileName.substr(0, cut);
  crv::includesReader includes([folder](std::string_view name) { return ForestIncludeName(folder, name); });
  std::shared_ptr<platform::d3d9::Effect> effect;
  std::string errors;
  const platform::d3d9::Result result = platform::d3d9::CreateEffect(*context.device, source, fileName, macros,
                                                                     &includes, context.pool, effect, &errors);
  // The compiler's own text is preferred; the numeric result stands in when it gave none, so a
  // failure never returns the empty text that means success.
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

// Unlike Technique, a miss is logged, also when no effect is loaded.
platform::d3d9::EffectHandle CIdvEffect::Parameter(const char* name) const {
  const platform::d3d9::EffectHandle handle = m_effect != nullptr ? m_effect->GetParameterByName(0, name) : 0;
  if (handle == 0) kv::kvLog::WarningA("Failed to find FX constant [%s]\n", name);
  return handle;
}
