#include "dsp/Camera/TestAirTrajectoryCameraModifier.h"

#include "app/Camera/CameraHandler.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "engine/Facade/corvidEng.h"
#include "zorez/Log/kvLog.h"

namespace app {

TestAirTrajectoryCameraModifier::TestAirTrajectoryCameraModifier() = default;

TestAirTrajectoryCameraModifier::~TestAirTrajectoryCameraModifier() { EndTrajectoryTest(); }

bool TestAirTrajectoryCameraModifier::BeginTrajectoryTest(std::unique_ptr<dsp::TrajectoryTrackerBase> tracker) {
  if (tracker == nullptr) {
    kv::kvLog::Error(u"TestAirTrajectoryCameraModifier::BeginTrajectoryTest: no trajectory tracker");
    return false;
  }
  // A second test starts from the camera the first one found, not from a point of its flight.
  EndTrajectoryTest();
  CameraHandler* handler = CameraHandler::Instance();
  m_bSavedBound = handler == nullptr || handler->IsBound();
  if (handler != nullptr) handler->SetBound(true);
  m_tracker = std::move(tracker);
  corvidEngGetCameraLocalTransformation(m_savedCamera);
  SetActive(true);
  kv::kvLog::Message(u"============================================================================");
  kv::kvLog::Message(u"============ TestAirTrajectoryCameraModifier::BeginTrajectoryTest ==========");
  return true;
}

void TestAirTrajectoryCameraModifier::EndTrajectoryTest() {
  if (m_tracker == nullptr) return;
  m_tracker.reset();
  corvidEngSetCameraTransformation(m_savedCamera);
  SetActive(false);
  if (CameraHandler* handler = CameraHandler::Instance()) handler->SetBound(m_bSavedBound);
  kv::kvLog::Message(u"============ TestAirTrajectoryCameraModifier::EndTrajectoryTest ==========");
  kv::kvLog::Message(u"==========================================================================");
}

bool TestAirTrajectoryCameraModifier::Update() {
  if (!IsActive() || m_tracker == nullptr) return false;
  if (m_tracker->IsFinished()) {
    EndTrajectoryTest();
    return false;
  }
  m_tracker->Advance(corvidEngGetFrameTime());
  // The tracker's transforms give the member's axes as the camera wants its rows: right, up and
  // the view along the member's forward axis.
  crvMat34 seat;
  if (m_tracker->GetMemberTransform(0, seat)) corvidEngSetCameraTransformation(seat);
  return false;
}

}  // namespace app
