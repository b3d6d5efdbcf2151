/*
 * Gives one interface to two kinds of camera path by switching on m_kind in each call. A setter
 * stores the path, drops the other kind and sets m_kind; after that MoveTime advances the time and
 * the getters read poses and length. Before a setter has run, the calls that need a path log two
 * lines and leave the output alone or return 0.
 */
#include "ui/Camera/TrackersWrapper.h"

#include <utility>

#include "dsp/Trajectories/Trajectory.h"
#include "zorez/Log/kvLog.h"

namespace app {

namespace {

constexpr int32_t kFlightErrors = 10;

// The tracker keeps rotations column-wise; the camera wants rows.
void TransposeRotation(crvMat34& m) {
  // Swapping the three mirrored pairs transposes in place; the diagonal stays as it is.
  std::swap(m.x.y, m.y.x);
  std::swap(m.x.z, m.z.x);
  std::swap(m.y.z, m.z.y);
}

}  // namespace

void TrackersWrapper::LogNone(const char16_t* first, const char16_t* second) {
  kv::kvLog::ErrorOn(kFlightErrors, u"%s", first);
  kv::kvLog::ErrorOn(kFlightErrors, u"%s", second);
}

// The tracker must not be null: m_kind changes whatever is passed, and later calls dereference the
// pointer without testing it.
void TrackersWrapper::setDspTrajectoryTracker(std::unique_ptr<dsp::TrajectoryTrackerBase> tracker) {
  if (m_kind != kNone)
    kv::kvLog::ErrorOn(kFlightErrors, u"TrackersWrapper::setDspTrajectoryTracker tracker already initialized");
  m_trajectory.reset();
  m_tracker = std::move(tracker);
  m_kind = kDspTracker;
}

void TrackersWrapper::setBuzzingCamTracker(std::unique_ptr<CameraTrajectory> trajectory) {
  if (m_kind != kNone)
    kv::kvLog::ErrorOn(kFlightErrors, u"TrackersWrapper::setBuzzingCamTracker tracker already initialized");
  m_tracker.reset();
  m_trajectory = std::move(trajectory);
  m_kind = kCameraTrajectory;
}

void TrackersWrapper::MoveTime(float dt) {
  switch (m_kind) {
    case kDspTracker: m_tracker->Advance(dt); return;
    // For this kind the clock is kept here and handed to GetTransform, whereas a display tracker
    // advances its own.
    case kCameraTrajectory: m_fTrajectoryTime += dt; return;
    default:
      LogNone(u"TrackersWrapper::MoveTime tracker is not initialized", u"TrackersWrapper::MoveTime no such a tracker type");
  }
}

void TrackersWrapper::getCurrentTransformation(crvMat34& out) {
  switch (m_kind) {
    case kDspTracker:
      // Transposes only a pose that was just written; otherwise the caller's own matrix would be
      // flipped.
      if (m_tracker->GetMemberTransform(0, out)) TransposeRotation(out);
      return;
    case kCameraTrajectory: m_trajectory->GetTransform(m_fTrajectoryTime, out); return;
    default:
      LogNone(u"TrackersWrapper::getCurrentTransformation tracker is not initialized",
              u"TrackersWrapper::getCurrentTransformation no such a tracker type");
  }
}

void TrackersWrapper::getFinalTransform(crvMat34& out) {
  switch (m_kind) {
    case kDspTracker: {
      const dsp::TrajectoryBase* trajectory = m_tracker->GetTrajectory();
      // An absent or empty trajectory gives -1, and out stays unchanged.
      const int32_t last = trajectory ? trajectory->GetPointCount() - 1 : -1;
      if (last >= 0 && m_tracker->GetPointTransform(0, last, out)) TransposeRotation(out);
      return;
    }
    case kCameraTrajectory: m_trajectory->GetTransform(m_trajectory->GetDuration(), out); return;
    default:
      LogNone(u"TrackersWrapper::getFinalTransform tracker is not initialized",
              u"TrackersWrapper::getFinalTransform no such a tracker type");
  }
}

float TrackersWrapper::getTrajectoryTime() {
  switch (m_kind) {
    case kDspTracker: {
      const dsp::TrajectoryBase* trajectory = m_tracker->GetTrajectory();
      const int32_t count = trajectory ? trajectory->GetPointCount() : 0;
      // The last point's time serves as the length, which presumes that times count from 0.
      return count > 0 ? trajectory->GetPoint(count - 1)->m_fTime : 0.0f;
    }
    case kCameraTrajectory: return m_trajectory->GetDuration();
    default:
      LogNone(u"TrackersWrapper::getTrajectoryTime tracker is not initialized",
              u"TrackersWrapper::getTrajectoryTime no such a tracker type");
      return 0.0f;
  }
}

void TrackersWrapper::SetTrajectoryDuration(float seconds) {
  // Other kinds ignore the call without logging.
  if (m_kind == kCameraTrajectory) m_trajectory->SetDuration(seconds);
}

void TrackersWrapper::SetTrajectorySpeed(float speed) {
  if (m_kind == kCameraTrajectory) m_trajectory->SetSpeed(speed);
}

}  // namespace app
