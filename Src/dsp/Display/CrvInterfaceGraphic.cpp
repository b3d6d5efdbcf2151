#include "dsp/Display/CrvInterfaceGraphic.h"

#include "engine/Facade/corvidEng.h"

namespace dsp {
namespace {

// The engine events a loaded scene raises, in this order.
constexpr int32_t kEventSceneLoaded = 18;
constexpr int32_t kEventViewChanged = 12;

}  // namespace

bool CrvInterfaceGraphic::LoadScene(const SceneDescription* scene) {
  // A scene brings its own water, if any; the last battle's must not stay.
  corvidEngSetWater(nullptr, nullptr, 0.0f, 0, nullptr, 0.0f);
  const bool ok =
      scene != nullptr && scene->m_szSceneFile != nullptr && corvidEngInsertItemFromFile(scene->m_szSceneFile);
  corvidEngInvokeEvent(kEventSceneLoaded, 0, nullptr);
  corvidEngInvokeEvent(kEventViewChanged, 0, nullptr);
  return ok;
}

void CrvInterfaceGraphic::CleanUpScene() { corvidEngCleanUpScene(); }

}  // namespace dsp
