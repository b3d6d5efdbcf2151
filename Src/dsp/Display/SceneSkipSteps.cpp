// The dispatcher's share of skipping a scene, of the screen fade and of post-processing: the
// scene entity's skip and engine-clock channels, the movie screen's skip overlay, scene
// rendering, the engine timer's stepping, the master volume, the interface's pause requests and
// the server's fast-forward through the skip link.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Process/MovieScreen.h"
#include "app/Process/ScreenFactory.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FadeCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "engine/Facade/corvidEng.h"
#include "zorez/Log/kvLog.h"

namespace dsp {
namespace {

// The interface's pause kinds: the game runs whatever pauses are pending, and back to normal.
constexpr uint32_t kRunThroughPauses = 7;
constexpr uint32_t kScenePauseEnd = 8;
constexpr const char16_t* kMaster = u"master";

void EnableSceneRender(bool enable) {
  if (corvidEngIsCreated()) corvidEngEnableSceneRender(enable);
}

void ShowSkipAnimation(bool show) {
  if (app::MovieScreen* screen = app::MovieScreen::Current()) screen->ShowSkipAnimation(show);
}

// The logic game time the battle is run to: the scene's stop plus two seconds, kept in range.
int32_t SkipTarget(int32_t stopTime) {
  const int64_t target = static_cast<int64_t>(stopTime) + cmd::MOBSkipMovieBegin::kPastStopMs;
  return static_cast<int32_t>(std::min<int64_t>(target, INT32_MAX));
}

void Queue(CmdBase* command) { CmdQueue::getInstance()->PushLocked(command); }

}  // namespace

// The engine timer steps one frame a second while a fast-forward step is caught up, and as it
// stepped before otherwise.
void CmdDispatcher::EngineClockFastForward(bool on) {
  if (on) {
    if (m_skipSavedFrameRate < 0) {
      m_skipSavedFrameRate = std::max(corvidEngGetFixedFrameRate(), 0);
      m_skipSavedTimeScale = corvidEngGetTimeScale();
    }
    corvidEngSetTimeMode(1, 1.0f);
    return;
  }
  if (m_skipSavedFrameRate < 0) return;  // no step holds the clock
  corvidEngSetTimeMode(m_skipSavedFrameRate, m_skipSavedTimeScale);
  m_skipSavedFrameRate = -1;
}

void CmdDispatcher::CloseSceneSteps(bool keepBorder) {
  // Closing changes nothing in the list (each step leaves it at its own next Process), but a
  // copy keeps the walk safe from any step that would.
  const std::vector<cmd::MOBCmdBase*> running = m_mobEntity.GetCommands();
  for (cmd::MOBCmdBase* step : running) {
    if (keepBorder && dynamic_cast<cmd::GUI_HideMovieBorder*>(step) != nullptr) continue;
    step->Close(this);
  }
}

bool CmdDispatcher::IsSceneSkipped() const { return m_mobEntity.m_isSkipedMovie; }

bool CmdDispatcher::Step(cmd::MOBSkipMovieBegin& command) {
  MOBEntity& scene = m_mobEntity;
  const float now = command.GetTime();
  if (command.m_isFirstRunSkip) {
    // The player's own pause holds the skip back until the game runs again.
    if (!scene.m_isPauseRuning && app::PauseRequests::IsPaused()) return false;
    if (scene.m_isSkipedMovie || scene.GetOtherHolder(MOBEntity::kSkipChannel, &command) != nullptr) return true;
    // The server fast-forwards only for the host; anyone else's picture would stay black and
    // silent until the scene's own end.
    cmd::SceneSkipLink* link = cmd::GetSceneSkipLink();
    if (link == nullptr || !link->MaySkip()) {
      kv::kvLog::Message(u"dsp::cmd::MOBSkipMovieBegin: only the host skips a scene; this scene plays on");
      return true;
    }
    scene.Set(MOBEntity::kSkipChannel, &command);
    if (scene.m_isPauseRuning) {
      CloseSceneSteps();
      scene.Release(MOBEntity::kSkipChannel, &command);
      app::PauseRequests::RequestPause(kScenePauseEnd, false);
      Queue(new MOBFinalize());
      return true;
    }
    const float remaining = scene.m_lastDelay - (now - scene.m_fSceneStartTime) - cmd::MOBSkipMovieBegin::kFadeTime;
    // A stop the battle has passed already (a scene without a stop of its own) has nothing to run
    // the battle to, nor an end that would bring the picture back: it is left to play as well.
    const int32_t battleTime = CmdQueue::getInstance()->GetBattleTime();
    const bool stopAhead = battleTime < 0 || SkipTarget(scene.m_nSceneEndTime) > battleTime;
    if (remaining < 0.0f || !stopAhead) {
      Queue(new cmd::FadeInCmdBasic(cmd::MOBSkipMovieBegin::kFadeTime, 0.0f));
      Queue(new cmd::FadeOutCmdBasic(cmd::MOBSkipMovieBegin::kFadeTime, cmd::MOBSkipMovieBegin::kFadeTime));
      scene.Release(MOBEntity::kSkipChannel, &command);
      return true;
    }
    app::PauseRequests::RequestPause(kRunThroughPauses, false);
    command.m_isFirstRunSkip = false;
    command.m_endFadeInTime = now + cmd::MOBSkipMovieBegin::kFadeTime;
    Queue(new cmd::FadeInCmdBasic(cmd::MOBSkipMovieBegin::kFadeTime, 0.0f));
    scene.m_isSkipedMovie = true;
  }
  if (!(now > command.m_endFadeInTime)) return false;
  ShowSkipAnimation(true);
  EnableSceneRender(false);
  if (cmd::SceneSkipLink* link = cmd::GetSceneSkipLink()) {
    if (!link->QueueSkip(SkipTarget(scene.m_nSceneEndTime)))
      kv::kvLog::Error(u"dsp::cmd::MOBSkipMovieBegin: no game client to ask for the fast-forward");
  }
  if (DisplaySound* sound = DisplaySound::Find()) {
    float volume = 1.0f;
    if (!sound->GetCategoryVolume(kMaster, volume)) volume = 1.0f;
    sound->SetCategoryVolume(kMaster, 0.0f);
    scene.m_fSavedMasterVolume = volume;
    m_bSkipMutedMaster = true;
  }
  scene.m_lastDelay = 0.0f;
  scene.Release(MOBEntity::kSkipChannel, &command);
  return true;
}

bool CmdDispatcher::Step(cmd::MOBSkipMovieEnd& command) {
  MOBEntity& scene = m_mobEntity;
  if (!scene.m_isSkipedMovie) return true;
  // The skip still fading to black holds the channel: the end waits for it rather than leave
  // the picture black and silent for good.
  if (scene.GetOtherHolder(MOBEntity::kSkipChannel, &command) != nullptr) return false;
  scene.Set(MOBEntity::kSkipChannel, &command);
  // Only a mute of this program is undone: a game saved during a skip and loaded in another keeps
  // the player's volume (the saved master volume is no part of a saved game).
  if (m_bSkipMutedMaster) {
    m_bSkipMutedMaster = false;
    if (DisplaySound* sound = DisplaySound::Find()) sound->SetCategoryVolume(kMaster, scene.m_fSavedMasterVolume);
  }
  // The border's end would pop the movie screen now, and the fade from black, which draws on
  // that screen, would find none: the picture jumped from black to lit in one frame. The border
  // goes once the fade is over.
  CloseSceneSteps(true);
  Queue(new MOBFinalize());
  scene.Release(MOBEntity::kSkipChannel, &command);
  scene.m_isSkipedMovie = false;
  ShowSkipAnimation(false);
  EnableSceneRender(true);
  auto* fadeBack = new cmd::FadeOutCmdBasic(cmd::MOBSkipMovieBegin::kFadeTime, 0.0f);
  m_skipFadeBack = fadeBack;
  Queue(fadeBack);
  app::PauseRequests::RequestPause(kScenePauseEnd, false);
  return true;
}

bool CmdDispatcher::Step(cmd::MOBSkipGraphic& command) {
  MOBEntity& scene = m_mobEntity;
  if (!scene.m_isSkipedMovie) {
    scene.Release(MOBEntity::kSkipGraphicChannel, &command);
    EngineClockFastForward(false);
    return true;
  }
  if (command.m_bFirstRun) {
    command.m_bFirstRun = false;
    scene.Set(MOBEntity::kSkipGraphicChannel, &command);
    // Every frame then advances game time by a second (a frame's step is capped at two).
    EngineClockFastForward(true);
  }
  // A newer step took the clock over.
  if (scene.GetOtherHolder(MOBEntity::kSkipGraphicChannel, &command) != nullptr) return true;
  if (GetTimeSeconds(false) > command.m_fEndTime) {
    EngineClockFastForward(false);
    scene.Release(MOBEntity::kSkipGraphicChannel, &command);
    return true;
  }
  return false;
}

bool CmdDispatcher::Step(cmd::ScreenFade& command) {
  if (app::ScreenFactory* screens = app::FindScreenFactory("dsp::cmd::ScreenFade::Process"))
    screens->OpenScreenHider(command.time, cmd::ScreenFade::kFadeTime, false, false);
  return true;
}

bool CmdDispatcher::Step(cmd::PostProcess& command) {
  if (!command.isOn) {
    corvidEngSetPostProcessParam(0);
    return true;
  }
  corvidEngSetPostProcessParam(1);
  if (!command.shaderName.empty()) corvidEngLoadPostProcessShader(command.shaderName.c_str());
  return true;
}

}  // namespace dsp
