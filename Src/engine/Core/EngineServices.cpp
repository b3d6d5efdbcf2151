/*
 * Holds the published service pointers, all null at first, and the checked calls on the held
 * engine. Both file helpers get the engine through heldFor, which logs the attempted call when
 * there is none, so they then answer with an empty file or false instead of calling through null.
 */
#include "engine/Core/EngineServices.h"

#include "engine/Core/LogOutput.h"

namespace crv {

EngineServices* EngineServices::running = nullptr;
EngineServices* EngineServices::held = nullptr;
Renderer* EngineServices::pRenderer = nullptr;
SceneManager* EngineServices::pSceneManager = nullptr;
ScriptingEngine* EngineServices::pScriptEngine = nullptr;
EffectsFactory* EngineServices::pEffFactory = nullptr;

void EngineServices::reportMissing(const char16_t* service, const char16_t* call) {
  std::u16string text(service);
  text += u"&&\"NULL poiner for \"\"";
  text += call;
  text += u"\"\" \"";
  crvLogOutput(text.c_str());
}

EngineServices* EngineServices::heldFor(const char16_t* call) {
  if (held == nullptr) reportMissing(u"enginePtr", call);
  return held;
}

FileContents EngineServices::readHeldFile(const char16_t* name) {
  EngineServices* engine = heldFor(u"getFile(in_file_name,out_pBuffer,out_i_size)");
  FileContents file;
  // A null name gives the empty result silently; only a missing engine has been logged by now.
  if (engine == nullptr || name == nullptr) return file;
  uint8_t* raw = nullptr;
  int32_t size = 0;
  const int32_t read = engine->getFile(name, &raw, &size);
  // Ownership is taken before the checks, so a buffer that came with a failing result or a zero
  // size is still freed on return.
  file.data.reset(raw);
  if (read <= 0 || size <= 0 || raw == nullptr) return FileContents{};
  file.size = static_cast<size_t>(size);
  return file;
}

bool EngineServices::heldFileExists(const char16_t* name) {
  EngineServices* engine = heldFor(u"getFile(in_file_name,NULL,NULL)");
  if (engine == nullptr) return false;
  const int32_t size = engine->getFile(name, nullptr, nullptr);
  if (size <= 0) crvLogOutputF(u"File NotFound <%s>", name != nullptr ? name : u"");
  return size > 0;
}

}  // namespace crv
