// The explosion shake on the headless engine, frame by frame on the engine timer's fixed steps:
// which explosions are kept, when a shake starts, how it moves the camera and puts it back, the
// light flashes of farther explosions, the late frame and the pause.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Hooks/AppTime.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Lights/Lightfx.h"
#include "dsp/Camera/ExplosionCameraModifier.h"
#include "dsp/Commands/GameTweakables.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "platform/LightFX/LightFx.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using Modifier = app::ExplosionCameraModifier;

// A lights device that takes everything.
class QuietLights : public platform::LightFxLibrary {
 public:
  uint32_t Initialize() override { return kSuccess; }
  uint32_t Release() override { return 0; }
  uint32_t Reset() override { return 0; }
  uint32_t Light(uint32_t, uint32_t) override { return 0; }
  uint32_t Update() override { return 0; }
};

class PausedOverlay : public app::PauseOverlay {
 public:
  void QueueRequest(uint32_t) override {}
  bool IsPaused() const override { return true; }
};

class ExplosionShake : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    test::StartFreshEngineTimer();
    Rate(20);
    crvMat34 camera;
    camera.x = {0.0f, 0.0f, -1.0f};
    camera.z = {1.0f, 0.0f, 0.0f};
    camera.translation = kCamera;
    corvidEngSetCameraTransformation(camera);
    lights = new app::Lightfx([] { return std::make_unique<QuietLights>(); }, [] { return 0.0f; });
    kv::SubsystemRegistry::RegisterSubsystem(lights);
    ASSERT_TRUE(lights->Initialize());
    ASSERT_TRUE(lights->IsEnabled());
    shake = Modifier::Create(false);
    Frame();
  }
  void TearDown() override {
    Modifier::Release();
    EXPECT_EQ(Modifier::Instance(), nullptr);
    app::PauseRequests::SetOverlay(nullptr);
    kv::SubsystemRegistry::ShutdownSubsystem(lights);
    corvidEngSetTimeMode(0, 1.0f);
    test::StartFreshEngineTimer();
    test::ResetEngineFacade();
  }
  // Engine frames per second from the next frame on.
  static void Rate(int32_t framesPerSecond) { corvidEngSetTimeMode(framesPerSecond, 1.0f); }
  // One frame: the timer moves on, the shake runs.
  void Frame() {
    crv::getEngineTimer()->update();
    shake->Update();
  }
  static float Now() { return GetTimeSeconds(false); }
  static crvVec3 Camera() {
    crvMat34 m;
    corvidEngGetCameraLocalTransformation(m);
    return m.translation;
  }
  // An explosion at the distance from the camera along the ground's x, at the time.
  void Blast(float distance, float time, int32_t strength = 400) {
    shake->AddExplosion(kCamera.x + distance, kCamera.z, kCamera.y, time, strength);
  }

  static constexpr crvVec3 kCamera{200.0f, 30.0f, 300.0f};
  app::Lightfx* lights = nullptr;
  Modifier* shake = nullptr;
};

TEST_F(ExplosionShake, WeakExplosionsAreIgnoredAndAtMostAHundredWait) {
  Blast(1.0f, Now(), 349);
  EXPECT_TRUE(shake->GetExplosions().empty());
  Blast(1.0f, Now() + 1.0f, 350);
  ASSERT_EQ(shake->GetExplosions().size(), 1u);
  const Modifier::Explosion& kept = shake->GetExplosions().front();
  EXPECT_EQ(kept.x, kCamera.x + 1.0f);
  EXPECT_EQ(kept.y, kCamera.z);
  EXPECT_EQ(kept.height, kCamera.y);
  for (int i = 0; i < 120; ++i) Blast(1.0f, Now() + 1.0f);
  EXPECT_EQ(shake->GetExplosions().size(), Modifier::kMaxPending);

  // Once the first ones are older than the shake, a newcomer takes the place they leave.
  shake->PurgeExplosions();
  EXPECT_EQ(shake->GetExplosions().size(), Modifier::kMaxPending) << "none is old yet";
  Rate(1);
  crv::getEngineTimer()->update();
  crv::getEngineTimer()->update();  // 1.0 + 1.0 s later: all are 1 s old
  Blast(50.0f, Now());
  ASSERT_EQ(shake->GetExplosions().size(), 1u);
  EXPECT_EQ(shake->GetExplosions().front().x, kCamera.x + 50.0f);
}

TEST_F(ExplosionShake, ANearExplosionShakesAQuarterSecondAtItsTimeAndPutsTheCameraBack) {
  const crvVec3 before = Camera();
  Blast(10.0f, Now() + 0.2f);
  std::vector<crvVec3> seen;
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_EQ(shake->GetShakeStep(), 0) << "its time has not come: frame " << i;
    EXPECT_EQ(Camera(), before);
  }
  // Frames of 0.05 s: the shake steps while less than 0.25 s has passed since the explosion.
  int32_t steps = 0;
  bool moved = false;
  for (int i = 0; i < 12; ++i) {
    Frame();
    if (shake->GetShakeStep() == 0 && steps > 0) break;
    if (shake->GetShakeStep() != 0) ++steps;
    moved = moved || !(Camera() == before);
  }
  EXPECT_TRUE(moved);
  EXPECT_GE(steps, 4);
  EXPECT_LE(steps, 6);
  EXPECT_EQ(shake->GetShakeStep(), 0);
  EXPECT_TRUE(shake->GetExplosions().empty()) << "the explosion that shook is gone";
  const crvVec3 after = Camera();
  EXPECT_NEAR(after.x, before.x, 1e-4f);
  EXPECT_NEAR(after.y, before.y, 1e-4f);
  EXPECT_NEAR(after.z, before.z, 1e-4f);
}

TEST_F(ExplosionShake, ALateFrameEndsTheShakeAtOnceWithTheCameraWhereItStood) {
  const crvVec3 before = Camera();
  Blast(5.0f, Now());
  Rate(5);
  Frame();  // the shake would start 0.2 s after its explosion, which is too late
  EXPECT_EQ(shake->GetShakeStep(), 0);
  EXPECT_TRUE(shake->GetExplosions().empty());
  EXPECT_EQ(Camera(), before) << "no step was made";

  // Three steps (the camera 0.06 up), then a frame 0.2 s after the last: the cycle is finished
  // at once.
  Rate(20);
  Blast(5.0f, Now());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(shake->GetShakeStep(), 4);
  EXPECT_NEAR(Camera().y, before.y + 0.06f, 1e-4f);
  Rate(5);
  Frame();
  EXPECT_EQ(shake->GetShakeStep(), 0);
  EXPECT_NEAR(Camera().x, before.x, 1e-4f);
  EXPECT_NEAR(Camera().y, before.y, 1e-4f);
  EXPECT_NEAR(Camera().z, before.z, 1e-4f);
}

TEST_F(ExplosionShake, AFartherExplosionFlashesTheLightsEveryFrameUntilItIsOldAndNeverShakes) {
  const crvVec3 before = Camera();
  Blast(40.0f, Now());  // between the radius (15) and four radii
  Blast(70.0f, Now());  // beyond four radii: nothing
  size_t flashes = lights->GetQueuedPulseCount();
  for (int i = 0; i < 4; ++i) {
    Frame();
    EXPECT_EQ(lights->GetQueuedPulseCount(), flashes + 1) << "frame " << i;
    flashes = lights->GetQueuedPulseCount();
    EXPECT_EQ(shake->GetShakeStep(), 0);
  }
  Rate(10);
  Frame();  // 0.3 s old: dropped
  EXPECT_EQ(lights->GetQueuedPulseCount(), flashes);
  EXPECT_TRUE(shake->GetExplosions().empty());
  EXPECT_EQ(Camera(), before);

  // A shake flashes too.
  Rate(20);
  Blast(3.0f, Now());
  Frame();
  EXPECT_EQ(lights->GetQueuedPulseCount(), flashes + 1);
  EXPECT_EQ(shake->GetShakeStep(), 2);
}

TEST_F(ExplosionShake, WhilePausedNothingHappensAndNothingIsDropped) {
  PausedOverlay paused;
  app::PauseRequests::SetOverlay(&paused);
  const crvVec3 before = Camera();
  Blast(3.0f, Now());
  Blast(40.0f, Now());
  const size_t flashes = lights->GetQueuedPulseCount();
  Rate(1);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(shake->GetExplosions().size(), 2u);
  EXPECT_EQ(shake->GetShakeStep(), 0);
  EXPECT_EQ(lights->GetQueuedPulseCount(), flashes);
  EXPECT_EQ(Camera(), before);
  app::PauseRequests::SetOverlay(nullptr);
  Frame();
  EXPECT_TRUE(shake->GetExplosions().empty()) << "three seconds old once the pause is over";
}

TEST_F(ExplosionShake, TheInstanceRunsInTheCameraHandlersListWhenThereIsOne) {
  Modifier::Release();
  auto* handler = new app::CameraHandler();
  kv::SubsystemRegistry::RegisterSubsystem(handler);
  shake = Modifier::Create(false);
  ASSERT_EQ(handler->GetModifiers().size(), 1u);
  EXPECT_EQ(handler->GetModifiers().front(), shake);
  EXPECT_EQ(handler->GetLockCount(), 0) << "the shake holds no lock";
  Modifier::Release();
  EXPECT_TRUE(handler->GetModifiers().empty());
  kv::SubsystemRegistry::ShutdownSubsystem(handler);
  shake = Modifier::Create(false);
}

}  // namespace
