#pragma once
// crv::EffectsFactory: plays the scene's effects. It plays none yet: the effects arrive with the
// particle system. It keeps the application's one effect callback (the sound system's), which the
// effects call with their application records once they play.
// Rules: main thread.
#include <cstdint>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace crv {

// What an effect hands the application: its application effect type, its two parameters (type 0:
// the first names a sound event) and where it plays.
struct AppEffectRecord {
  int32_t appEffectType = 0;
  const char16_t* param1 = nullptr;
  const char16_t* param2 = nullptr;
  crvVec3 position;
};
using AppEffectCallback = void (*)(const AppEffectRecord& record);

class EffectsFactory {
 public:
  EffectsFactory() = default;
  EffectsFactory(const EffectsFactory&) = delete;
  EffectsFactory& operator=(const EffectsFactory&) = delete;

  void playEffect(int32_t /*effectId*/, const crvVec3& /*position*/, const crvMat34* /*transformation*/) {}

  // Null removes the callback.
  void setAppEffectCallback(AppEffectCallback callback) { m_appEffectCallback = callback; }
  AppEffectCallback appEffectCallback() const { return m_appEffectCallback; }

 private:
  AppEffectCallback m_appEffectCallback = nullptr;
};

}  // namespace crv
