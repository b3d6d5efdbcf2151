#pragma once
// app::ExplosionCameraModifier: the camera shake of near explosions. The display's weapon
// explosion command reports each explosion strong enough to be felt (its point, the ground height
// there, its time of impact on the step clock); once that time has come, an explosion within the
// shake radius of the camera starts a quarter-second shake of small camera moves in a cycle of
// four that adds up to nothing, so the camera ends exactly where the shake found it (the player
// may fly on meanwhile: the shake holds no lock). Explosions within four radii flash the lights
// in every frame that starts no shake. Pending explosions are dropped once older than the shake.
// The tuning comes from the display tweakables at each use (dsp/Commands/GameTweakables.h).
// Rules: main thread; one instance, made and released by the mission HUD root (null otherwise,
// and then the explosion command tells nobody). Nothing happens while the game is paused.
#include <cstdint>
#include <deque>

#include "app/Camera/CameraModifier.h"
#include "app/Camera/InitiableModifierInstance.h"

namespace app {

class ExplosionCameraModifier : public CameraModifier, public InitiableModifierInstance<ExplosionCameraModifier> {
 public:
  struct Explosion {
    float x = 0.0f;
    float y = 0.0f;  // the map's second ground coordinate (the engine's z)
    float height = 0.0f;
    float time = 0.0f;  // seconds on the step clock
  };
  static constexpr size_t kMaxPending = 100;
  // A shake step that comes this late (seconds) ends the shake instead.
  static constexpr float kLateStep = 0.1f;

  // Ignored below the strength threshold or with kMaxPending younger explosions pending.
  void AddExplosion(float x, float y, float height, float time, int32_t strength);
  // Drops the explosions older than the shake, oldest first.
  void PurgeExplosions();
  bool Update() override;

  const std::deque<Explosion>& GetExplosions() const { return m_explosions; }
  // The shake's step counter; 0 while no shake runs.
  int32_t GetShakeStep() const { return m_nShakeStep; }

 private:
  // The camera move of the step (counter mod 4) at the amplitude.
  static void MoveStep(int32_t step);
  // Starts a shake for the first explosion whose time has come within the radius; flashes the
  // lights for those within four radii up to it.
  void FindShake(float now);

  std::deque<Explosion> m_explosions;
  int32_t m_nShakeStep = 0;
  float m_fShakeStart = 0.0f;
  float m_fLastStep = 0.0f;
};

}  // namespace app
