#pragma once
// app::TestAirTrajectoryCameraModifier: flies the camera along a display trajectory, as the
// aircraft of an air strike fly it, to look at a trajectory from its first member's seat. A test
// binds the camera (so that the modifiers run), holds it against the player, follows the tracker
// by the engine's frame time until the tracker is finished, then puts the camera, its bound mode
// and the lock back as they were. Nothing in the game starts a test; whoever wants one makes the
// instance and calls BeginTrajectoryTest.
// Rules: main thread; one instance (app::InitiableModifierInstance).
#include <memory>

#include "app/Camera/CameraModifier.h"
#include "app/Camera/InitiableModifierInstance.h"
#include "engine/Math/crvMatrix.h"

namespace dsp {
class TrajectoryTrackerBase;
}

namespace app {

class TestAirTrajectoryCameraModifier : public CameraHoldingModifier,
                                        public InitiableModifierInstance<TestAirTrajectoryCameraModifier> {
 public:
  TestAirTrajectoryCameraModifier();
  // A test still running is ended: the camera goes back.
  ~TestAirTrajectoryCameraModifier() override;

  // Starts following the tracker (owned from here). A test already running is ended first; a
  // null tracker is refused with a log error (false).
  bool BeginTrajectoryTest(std::unique_ptr<dsp::TrajectoryTrackerBase> tracker);
  // Deletes the tracker and restores the camera, the lock and the bound mode; nothing while no
  // test runs.
  void EndTrajectoryTest();
  bool Update() override;

  bool IsTesting() const { return m_tracker != nullptr; }

 private:
  bool m_bSavedBound = true;
  std::unique_ptr<dsp::TrajectoryTrackerBase> m_tracker;
  crvMat34 m_savedCamera;
};

}  // namespace app
