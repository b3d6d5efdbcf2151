// The dispatcher's share of the scene sound and video commands and of the talking-head alerts:
// the sound system (ready while it is enabled), the scene entity's sound player and channel 3,
// its alert queues, the ground height, the video windows and the combatants' alert windows.
#include <memory>

#include "app/Hooks/AppTime.h"
#include "app/Hooks/PrecombatMovieWrapper.h"
#include "app/Localization/Localization.h"
#include "app/Process/CombatAlerts.h"
#include "dsp/Commands/GUI_THAlert.h"
#include "dsp/Commands/SoundVideoCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "engine/Math/crvVec.h"

namespace dsp {
namespace {

// The categories a scene's mute silences, in order.
constexpr const char16_t* kMutedCategories[] = {u"effects", u"ambient", u"game"};

// The alert's window: by its remembered id (a window gone or of another kind is none), else the
// HUD's "talkHeadAllert", made when the HUD has none, and remembered.
app::TalkHeadAlertWindow* FindAlertWindow(cmd::GUI_THAlert& alert) {
  if (alert.m_windowId != 0) return dynamic_cast<app::TalkHeadAlertWindow*>(kv::XWin::FindById(alert.m_windowId));
  app::CombatAlerts* alerts = app::CombatAlerts::Current();
  kv::XWin* hud = alerts != nullptr ? alerts->GetCombatantHud(alert.m_combatantID) : nullptr;
  if (hud == nullptr) return nullptr;
  auto* window = dynamic_cast<app::TalkHeadAlertWindow*>(hud->FindChildByName(app::TalkHeadAlertWindow::kName, false));
  if (window == nullptr) window = alerts->CreateTalkHeadAlert(hud);
  if (window != nullptr) alert.m_windowId = window->GetId();
  return window;
}

}  // namespace

bool CmdDispatcher::Step(cmd::GUI_PlaySound& command) {
  if (DisplaySound::Find() == nullptr || m_mobEntity.m_isSkipedMovie) return true;
  MOBSoundFader& fader = m_mobEntity.GetSoundFader();
  if (command.m_isFirst) {
    // "game" keeps its volume; the other categories fade over a second.
    if (!fader.IsActive()) fader.StartFade(0, 1.0f);
    m_mobEntity.Set(MOBEntity::kSoundChannel, &command);
    fader.PlaySound(command.m_work, command.m_volume);
    command.m_isFirst = false;
  }
  // A later sound took the player over.
  if (m_mobEntity.GetOtherHolder(MOBEntity::kSoundChannel, &command) != nullptr) return true;
  if (fader.Update()) return false;
  // During a scene the volumes stay down until the scene ends.
  if (!m_mobEntity.m_bSceneRunning) fader.Stop();
  m_mobEntity.Release(MOBEntity::kSoundChannel, &command);
  return true;
}

void CmdDispatcher::ReleaseSceneSound(cmd::GUI_PlaySound& command) {
  m_mobEntity.Release(MOBEntity::kSoundChannel, &command);
}

void CmdDispatcher::PlayMusicEvent(const kv::kvString& name) {
  if (DisplaySound* sound = DisplaySound::Find()) sound->PlayMusic(name);
}

bool CmdDispatcher::Step(cmd::GUI_Play3DSound& command) {
  DisplaySound* sound = DisplaySound::Find();
  if (sound == nullptr) return true;
  InterfaceGraphic* graphics = GetGraphics();
  const float height = graphics != nullptr ? graphics->GetHeight(command.m_x, command.m_y) : 0.0f;
  sound->PlayEventAt(command.m_name, crvVec3{command.m_x, height, command.m_y});
  return true;
}

bool CmdDispatcher::Step(cmd::GUI_LoadMOBSoundProject& command) {
  DisplaySound* sound = DisplaySound::Find();
  // Waits for a ready sound system; its answer changes nothing here.
  if (sound == nullptr) return false;
  sound->LoadMOBSoundProject(command.m_sProjectName);
  return true;
}

bool CmdDispatcher::Step(cmd::GUI_EnableAmbient& command) {
  if (DisplaySound* sound = DisplaySound::Find()) sound->EnableAmbient(command.m_bEnabledTerrain, command.m_bEnabledCannonade);
  return true;
}

bool CmdDispatcher::Step(cmd::GUI_MuteSound& command) {
  if (DisplaySound* sound = DisplaySound::Find()) {
    for (const char16_t* category : kMutedCategories) sound->ChangeCategoryMute(category, command.m_mute);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::GUI_PlayVideo& command) {
  m_videos.push_back(std::make_unique<PrecombatMovieWrapper>(command.filePath));
  return true;
}

void CmdDispatcher::StepVideos() {
  for (auto it = m_videos.begin(); it != m_videos.end();) {
    (*it)->Step();
    it = (*it)->IsFinished() ? m_videos.erase(it) : it + 1;
  }
}

bool CmdDispatcher::Step(cmd::GUI_THAlert& alert) {
  const int32_t combatant = alert.m_combatantID;
  if (alert.m_isFirst) {
    // Alerts do not interrupt a scripted scene.
    if (m_mobEntity.m_bSceneRunning) return true;
    alert.m_isFirst = false;
    alert.m_ticket = m_mobEntity.TakeAlertTicket(combatant);
    alert.m_voice.m_work = alert.m_sound;
    alert.m_voice.m_volume = alert.m_volume;
  }
  if (m_mobEntity.GetServedAlertTicket(combatant) != alert.m_ticket) return false;
  const float now = GetTimeSeconds(true);
  if (alert.m_voiceFinished) {
    app::TalkHeadAlertWindow* window = FindAlertWindow(alert);
    if (window == nullptr) {
      m_mobEntity.NextAlert(combatant);
      return true;
    }
    const bool last = m_mobEntity.IsLastAlertTicket(alert.m_ticket, combatant);
    // The next alert of the combatant takes the window over: it stays up meanwhile.
    if (!last) window->SetHideTime(now + cmd::GUI_THAlert::kKeepForNext);
    if (now < alert.m_deadline) return false;
    if (last) window->Destroy();
    m_mobEntity.NextAlert(combatant);
    return true;
  }
  const bool soundReady = DisplaySound::Find() != nullptr;
  if (!alert.m_shown) {
    app::TalkHeadAlertWindow* window = FindAlertWindow(alert);
    if (window == nullptr) {
      m_mobEntity.NextAlert(combatant);
      return true;
    }
    window->SetText(alert.m_text);
    window->SetPicture(alert.m_texture);
    if (!soundReady) {
      const kv::kvString& text = app::Localize(alert.m_text);
      alert.m_deadline = now + cmd::GUI_THAlert::kSecondsPerCharacter * static_cast<float>(text.size());
      window->SetHideTime(alert.m_deadline + cmd::GUI_THAlert::kLinger);
    }
    alert.m_shown = true;
  }
  if (soundReady) {
    // Up while the voice speaks and the linger after its last frame.
    alert.m_deadline = now + cmd::GUI_THAlert::kLinger;
    if (app::TalkHeadAlertWindow* window = FindAlertWindow(alert)) window->SetHideTime(alert.m_deadline);
    if (alert.m_voice.Execute(this)) alert.m_voiceFinished = true;
    return false;
  }
  if (now > alert.m_deadline) {
    alert.m_deadline += cmd::GUI_THAlert::kLinger;
    alert.m_voiceFinished = true;
  }
  return false;
}

}  // namespace dsp
