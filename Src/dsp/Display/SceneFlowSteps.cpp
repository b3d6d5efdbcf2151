// The dispatcher's share of the scene flow: the scene entity, the engine's camera, distance
// blending and map border, and the interface's pause requests.
#include "app/Hooks/AppHooks.h"
#include "app/Hooks/PauseRequests.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/StopMOBCmd.h"
#include "dsp/Display/DisplayServices.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Scene/ItemController.h"

namespace dsp {
namespace {

// The interface's pause kinds a scene asks for: its pause, and the end of it.
constexpr uint32_t kScenePause = 6;
constexpr uint32_t kScenePauseEnd = 8;

}  // namespace

bool CmdDispatcher::Step(cmd::MOBBegin& command) {
  m_mobEntity.m_isPauseRuning = command.m_isPause;
  // The overlay pauses the engine timer, so the scene's game time stops with the game.
  if (command.m_isPause) app::PauseRequests::RequestPause(kScenePause, false);
  if (corvidEngIsCreated()) corvidEngSetDistanceBlending(false, 0.0f);
  m_mobEntity.m_fSceneStartTime = GetTimeSeconds(false);
  m_mobEntity.SaveStartCamera();
  m_mobEntity.m_bSceneRunning = true;
  return true;
}

bool CmdDispatcher::Step(cmd::MOBEnd& command) {
  m_mobEntity.m_endCamera = command.m_endCamera;
  return true;
}

bool CmdDispatcher::Step(cmd::MOBSaveStartCamera& command) {
  m_mobEntity.m_bReturnToStartCamera = command.m_save;
  return true;
}

void CmdDispatcher::SetSceneStopTime(int32_t ms) { m_mobEntity.m_nSceneEndTime = ms; }

bool CmdDispatcher::Step(cmd::StopMOBCmd&) {
  // A skip ends the scene through its own commands.
  if (m_mobEntity.m_isSkipedMovie) return true;
  CloseSceneSteps();
  if (m_mobEntity.m_isPauseRuning) {
    app::PauseRequests::RequestPause(kScenePauseEnd, false);
    m_mobEntity.m_isPauseRuning = false;
  }
  CmdQueue::getInstance()->PushLocked(new MOBFinalize());
  m_mobEntity.m_lastDelay = 0.0f;
  return true;
}

bool CmdDispatcher::Step(::MOBFinalize&) {
  m_mobEntity.RestoreCamera();
  m_mobEntity.m_bReturnToStartCamera = true;
  m_mobEntity.m_isPauseRuning = false;
  if (corvidEngIsCreated()) {
    if (crv::ItemController* border = corvidEngGetItemControllerByName(u"map_border_controller")) {
      border->setHidden(true);
    }
  }
  m_mobEntity.SetFreeCamera(true);
  m_mobEntity.GetSoundFader().Stop();
  if (corvidEngIsCreated()) corvidEngSetDistanceBlending(true, 1.5f);
  m_mobEntity.m_bSceneRunning = false;
  return true;
}

}  // namespace dsp
