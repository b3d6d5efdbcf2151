// Loading a vertices resource from a file through the engine's file system.
#include <memory>
#include <string>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Vertices.h"

namespace crv {
namespace {

// Characters of a narrow path kept when it is widened.
constexpr size_t kMaxPathCharacters = 260;

}  // namespace

bool Vertices::reloadFromOwnFile() {
  if (getName() == nullptr) return false;
  // A copy: the load names the resource again.
  const std::u16string path(getName());
  setStatic(false);
  unload();
  // The file's sets replace the ones held, which a reader would otherwise add to.
  releaseStreams();
  m_clothParams.clear();
  resetDeviceBuffers();
  return loadFromFile(path.c_str());
}

bool Vertices::loadFromFile(const char16_t* path) {
  warnIfStatic();
  setNameIfChanged(path);
  m_fromFile = true;
  uint8_t* raw = nullptr;
  int32_t size = -1;
  if (EngineServices::running != nullptr && path != nullptr && EngineServices::running->getFile(path, &raw, &size) < 0)
    size = -1;
  // The readers never free the bytes; this operation does, once, after them.
  const std::unique_ptr<uint8_t[]> buffer(raw);
  if (buffer == nullptr || size < 0) {
    crvLogOutput(u"file wasn't open");
    crvLogOutputF(u"fileName: %s", path != nullptr ? path : u"");
    return false;
  }
  if (readFileV1(buffer.get(), size) || readSM02(buffer.get(), size)) return true;
  crvLogOutputF(u"something wrong with loading vertices from file %s", path != nullptr ? path : u"");
  makeDummyShape();
  return false;
}

bool Vertices::loadFromFileA(const char* path) {
  if (path == nullptr) return loadFromFile(nullptr);
  std::u16string wide = toWideTemp(path);
  if (wide.size() > kMaxPathCharacters) wide.resize(kMaxPathCharacters);
  return loadFromFile(wide.c_str());
}

}  // namespace crv
