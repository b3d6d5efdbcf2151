// The renderer's part of loading a shader by name: material descriptions, from their ".msd"
// description scripts or, failing that, from the name grammar (MaterialBuilder.h).
#include <string>
#include <string_view>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Core/ScriptingEngine.h"

namespace crv {
namespace {

constexpr std::u16string_view kDescriptionFolder = u"DATA/SHADERS/";
// The longest description path that is looked up.
constexpr size_t kMaxDescriptionPath = 254;

}  // namespace

Shader* Renderer::loadShaderFromFile(const char16_t* name) {
  if (name == nullptr) return nullptr;
  MetaShader* found = m_metaShaders.findByName(name);
  if (found != nullptr || std::u16string_view(name).find(u".msd") == std::u16string_view::npos) return found;

  const std::u16string path = std::u16string(kDescriptionFolder) + name;
  if (path.size() > kMaxDescriptionPath) {
    crvLogOutputF(u"Renderer::loadShaderFromFile: the description path of '%s' is longer than %d characters", name,
                  static_cast<int32_t>(kMaxDescriptionPath));
    return nullptr;
  }
  // The engine's file access (the same the facade's corvidEngGetFile reaches).
  const bool exists =
      EngineServices::running != nullptr && EngineServices::running->getFile(path.c_str(), nullptr, nullptr) > 0;
  if (exists) {
    if (ScriptingEngine::pScrEng != nullptr) {
      ScriptingEngine::pScrEng->ExecuteFile(path.c_str());
    } else {
      crvLogOutput(u"ScriptingEngine::pScrEng&&\"NULL poiner for \"\"ExecuteFile(pName)\"\" \"");
    }
    if ((found = m_metaShaders.findByName(name)) != nullptr) {
      found->setName(name);
      return found;
    }
  }

  MetaShader* built = m_materialBuilder.buildFromName(name);
  if (built == nullptr) return nullptr;
  m_metaShaders.add(built);
  if (Pointer<MetaShader> variant = m_materialBuilder.buildVariant()) m_metaShaders.add(variant.get());
  return built;
}

}  // namespace crv
