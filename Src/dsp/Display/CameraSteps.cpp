// The dispatcher's share of the scene camera commands: the scene entity's running flag, camera
// lock, end camera and camera channel, and the unit entities a maneuver follows.
#include <memory>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/FancyBuzzing.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Display/DisplayServices.h"

namespace dsp {

bool CmdDispatcher::Step(cmd::CameraSet& command) {
  if (m_mobEntity.m_bSceneRunning) return false;
  app::CameraHandler::PlaceCamera(command.camM34);
  return true;
}

bool CmdDispatcher::Step(cmd::CameraMoveTime& command) {
  if (m_mobEntity.m_bSceneRunning) return false;
  return command.Advance();
}

bool CmdDispatcher::Step(cmd::CameraLock& command) {
  m_mobEntity.LockCamera(command.isLock);
  return true;
}

bool CmdDispatcher::Step(cmd::CameraManeuver& command) {
  constexpr int32_t kChannel = MOBEntity::kCameraChannel;
  if (command.IsClosed()) {
    // Release frees the channel only while this command holds it.
    m_mobEntity.Release(kChannel, &command);
    return true;
  }
  if (command.m_executor == nullptr) {
    std::unique_ptr<app::FancyBuzzing> algorithm = command.Build(*this);
    if (algorithm == nullptr) return true;
    command.m_executor = std::make_unique<cmd::ManeuverExecutor>(
        std::move(algorithm), command.m_maneuver != nullptr ? command.m_maneuver->name : kv::kvString());
    m_mobEntity.Set(kChannel, &command);
  }
  // A later maneuver took the camera.
  if (m_mobEntity.GetOtherHolder(kChannel, &command) != nullptr) return true;
  if (!command.m_executor->IsFinished()) return false;
  m_mobEntity.Release(kChannel, &command);
  return true;
}

int32_t CmdDispatcher::FindCompanyUnit(int32_t company, int32_t index) const {
  int32_t found = -1;
  int32_t matches = 0;
  ForEachUnitEntity([&](const UnitEntity& unit) {
    if (unit.m_companyID != company) return;
    // The first match, or each match up to the index, so that fewer matches give the last.
    if (index <= 0 ? matches == 0 : matches <= index) found = unit.m_logicalID;
    ++matches;
  });
  return found;
}

void CmdDispatcher::SetSceneEndCamera(const crvMat34& camera) { m_mobEntity.m_endCamera = camera; }

void CmdDispatcher::ReleaseSceneChannel(int32_t channel, CmdBase* command) { m_mobEntity.Release(channel, command); }

}  // namespace dsp
