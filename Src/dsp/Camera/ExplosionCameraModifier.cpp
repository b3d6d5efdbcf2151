/*
 * Queues reported explosions and turns the first one that is due and near enough into a run of
 * small camera moves, one per frame. AddExplosion fills the queue; Update purges it, looks for a
 * shake while none runs, then steps the running one. The step counter links these parts, 0 meaning
 * idle. The moves are relative, so a cycle of four that has begun must be completed before the
 * counter goes back to 0.
 */
#include "dsp/Camera/ExplosionCameraModifier.h"

#include "app/Hooks/AppTime.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Lights/Lightfx.h"
#include "dsp/Commands/GameTweakables.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"

namespace app {

namespace {

// The light effect of a nearby explosion.
constexpr int32_t kExplosionLights = 4;

// The four camera moves of a shake, in the camera's axes, by counter mod 4; they add up to none.
constexpr float kSteps[4][3] = {
    {0.0f, -0.03f, 0.0f}, {-0.03f, 0.03f, 0.0f}, {0.03f, -0.03f, 0.0f}, {0.0f, 0.03f, 0.0f}};

float ShakeSeconds() { return static_cast<float>(dsp::GetGameTweakables().m_nShakeTime) * 0.001f; }

}  // namespace

void ExplosionCameraModifier::AddExplosion(float x, float y, float height, float time, int32_t strength) {
  if (strength < dsp::GetGameTweakables().m_nShakeMinInterval) return;
  // Purging first keeps expired entries from using up the room for new ones.
  PurgeExplosions();
  if (m_explosions.size() >= kMaxPending) return;
  m_explosions.push_back(Explosion{x, y, height, time});
}

void ExplosionCameraModifier::PurgeExplosions() {
  const float now = GetTimeSeconds(false);
  const float seconds = ShakeSeconds();
  while (!m_explosions.empty() && now - m_explosions.front().time > seconds) m_explosions.pop_front();
}

void ExplosionCameraModifier::MoveStep(int32_t step) {
  const float amplitude = dsp::GetGameTweakables().m_fShakeAmplitude;
  const float* offset = kSteps[step % 4];
  corvidEngMoveCamera2(offset[0] * amplitude, offset[1] * amplitude, offset[2] * amplitude);
}

void ExplosionCameraModifier::FindShake(float now) {
  crvMat34 camera;
  corvidEngGetCameraLocalTransformation(camera);
  const float radius = dsp::GetGameTweakables().m_fShakeDistance;
  const float r2 = radius * radius;
  Lightfx* lights = Lightfx::Instance();
  for (auto it = m_explosions.begin(); it != m_explosions.end(); ++it) {
    if (it->time > now) continue;
    const float dx = camera.translation.x - it->x;
    const float dy = camera.translation.y - it->height;
    const float dz = camera.translation.z - it->y;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // Distances stay squared, so the factor 16 means four radii: a radius of 50 gives lights up to
    // 200.
    if (d2 < 16.0f * r2 && lights != nullptr) lights->PlayEffect(kExplosionLights, 0);
    if (d2 < r2) {
      m_nShakeStep = 1;
      // With the impact time as last step too, an explosion found kLateStep or more after impact
      // ends in Update before its first move.
      m_fShakeStart = m_fLastStep = it->time;
      m_explosions.erase(it);
      return;
    }
  }
}

bool ExplosionCameraModifier::Update() {
  if (PauseRequests::IsPaused()) return false;
  PurgeExplosions();
  const float now = GetTimeSeconds(false);
  if (m_nShakeStep == 0) FindShake(now);
  if (m_nShakeStep == 0) return false;
  if (ShakeSeconds() > now - m_fShakeStart && now - m_fLastStep < kLateStep) {
    m_fLastStep = now;
    MoveStep(m_nShakeStep);
    ++m_nShakeStep;
    return false;
  }
  // The shake is over: the rest of the cycle puts the camera back.
  while (m_nShakeStep % 4 != 1) {
    // The counter starts at 1: a shake stopped at 3 still makes moves 3 and 4 and leaves at 5,
    // where the offsets sum to zero.
    MoveStep(m_nShakeStep);
    ++m_nShakeStep;
  }
  m_nShakeStep = 0;
  return false;
}

}  // namespace app
