#pragma once
// app::TrackersWrapper: the path a cinematic camera flight follows: either a tracker on one of
// the display layer's named trajectories (kind 1) or a camera trajectory of key poses (kind 2);
// none at first (kind 0), when every question is logged and answered with nothing.
// Rules: main thread; owns what it is given.
#include <cstdint>
#include <memory>

#include "app/Camera/CameraTrajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"

namespace app {

class TrackersWrapper {
 public:
  enum Kind : int32_t { kNone = 0, kDspTracker = 1, kCameraTrajectory = 2 };

  TrackersWrapper() = default;
  TrackersWrapper(const TrackersWrapper&) = delete;
  TrackersWrapper& operator=(const TrackersWrapper&) = delete;
  virtual ~TrackersWrapper() = default;

  // Takes the path; one already set is logged and replaced.
  void setDspTrajectoryTracker(std::unique_ptr<dsp::TrajectoryTrackerBase> tracker);
  void setBuzzingCamTracker(std::unique_ptr<CameraTrajectory> trajectory);
  // Moves the path's time on by dt seconds.
  void MoveTime(float dt);
  // The pose at the current time, rotation as rows; out unchanged without a path.
  void getCurrentTransformation(crvMat34& out);
  // The pose at the path's end.
  void getFinalTransform(crvMat34& out);
  // The path's length in seconds; 0 without a path.
  float getTrajectoryTime();
  // Kind 2 only: its duration, or the duration that flies it at the speed.
  void SetTrajectoryDuration(float seconds);
  void SetTrajectorySpeed(float speed);

  Kind GetKind() const { return m_kind; }
  CameraTrajectory* GetCameraTrajectory() const { return m_trajectory.get(); }

 private:
  // Logs the two lines of a question asked without a path.
  static void LogNone(const char16_t* first, const char16_t* second);

  Kind m_kind = kNone;
  std::unique_ptr<dsp::TrajectoryTrackerBase> m_tracker;
  std::unique_ptr<CameraTrajectory> m_trajectory;
  float m_fTrajectoryTime = 0.0f;
};

}  // namespace app
