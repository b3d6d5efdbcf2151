#include "engine/Renderer/ResourcesContainer.h"

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ResourcesPool.h"

namespace crv {
namespace {

// The archive state of the engine main object while it reads a scene.
constexpr int32_t kReadingScene = 1;

constexpr char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool ResourceNamesEqual(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return false;
  for (;; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
    if (*a == 0) return true;
  }
}

bool EngineIsReadingScene() {
  return EngineServices::running != nullptr && EngineServices::running->getMode() == kReadingScene;
}

void ReportPoolIdPastEnd() { crvLogOutput(u"(int)pool.size() > localID"); }

}  // namespace crv
