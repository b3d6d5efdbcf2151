#include "dsp/Commands/TutorialCommands.h"

#include "app/Hooks/AppTime.h"
#include "app/Localization/Localization.h"
#include "app/Process/CombatantHuds.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "zorez/Archive/Archive.h"

namespace dsp::cmd {

namespace {

// The family of the locks and the scan key: end without a tutorial, wait for the panel, then act
// once.
template <typename Action>
bool OnTutorialPanel(Action action) {
  bool noTutorial = false;
  app::TutorialHud* hud = FindTutorialPanel(noTutorial);
  if (noTutorial) return true;
  if (hud == nullptr) return false;
  action(*hud);
  return true;
}

}  // namespace

app::TutorialHud* FindTutorialPanel(bool& noTutorial) {
  app::TutorialHud* hud = app::TutorialHud::FindPublished(noTutorial);
  return hud != nullptr && hud->HasTaskPanel() ? hud : nullptr;
}

bool TutorialTask::Process(CmdDispatcherBase* /*dispatcher*/) {
  bool noTutorial = false;
  app::TutorialHud* hud = FindTutorialPanel(noTutorial);
  if (noTutorial) return true;
  if (hud == nullptr) return false;
  const float now = GetTimeSeconds(false);
  // In its first step a time of 0 is a due one, not a used one (a task made at game time 0
  // without delays still shows its text and unlocks).
  const bool firstStep = m_isFirstRun;
  if (m_isFirstRun) {
    hud->EnableTaskButtons(false);
    // Negative or not-a-number delays from a script count as none.
    if (!(descriptionDelay > 0.0f)) descriptionDelay = 0.0f;
    if (!(buttonLockTime > 0.0f)) buttonLockTime = 0.0f;
    if (buttonLockTime < descriptionDelay) buttonLockTime = descriptionDelay;
    descriptionDelay = now + descriptionDelay;
    buttonLockTime = now + buttonLockTime;
    m_isFirstRun = false;
  }
  bool result = true;
  if (descriptionDelay != 0.0f || firstStep) {
    if (now >= descriptionDelay) {
      hud->SetTaskIcon(icon);
      hud->SetTaskText(app::Localize(description));
      descriptionDelay = 0.0f;
    } else {
      result = false;
    }
  }
  if (buttonLockTime == 0.0f && !firstStep) return result;
  if (now < buttonLockTime) return false;
  buttonLockTime = 0.0f;
  hud->EnableTaskButtons(true);
  return result;
}

void TutorialTask::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Member("description", description)
      .Member("icon", icon)
      .Member("buttonLockTime", buttonLockTime)
      .Member("descriptionDelay", descriptionDelay)
      .Member("m_isFirstRun", m_isFirstRun);
}

bool TutorialShowTask::Process(CmdDispatcherBase* /*dispatcher*/) {
  bool noTutorial = false;
  app::TutorialHud* hud = FindTutorialPanel(noTutorial);
  if (noTutorial) return true;
  if (hud == nullptr) return false;
  hud->ShowTaskPanel(isVisible);
  return true;
}

void TutorialShowTask::Serialize(kv::Archive& ar) { ar.BaseClass<CmdBase>(*this).Member("isVisible", isVisible); }

bool EnableFancyCameraButton::Process(CmdDispatcherBase* /*dispatcher*/) {
  return OnTutorialPanel([this](app::TutorialHud& hud) { hud.EnableFancyCameraButton(isEnable); });
}

void EnableFancyCameraButton::Serialize(kv::Archive& ar) { ar.Member("isEnable", isEnable); }

bool EnableMinimap::Process(CmdDispatcherBase* /*dispatcher*/) {
  return OnTutorialPanel([this](app::TutorialHud& hud) { hud.EnableMinimap(isEnable); });
}

void EnableMinimap::Serialize(kv::Archive& ar) { ar.Member("isEnable", isEnable); }

bool EnableRollbackButton::Process(CmdDispatcherBase* /*dispatcher*/) {
  return OnTutorialPanel([this](app::TutorialHud& hud) { hud.EnableRollbackButton(isEnabled); });
}

void EnableRollbackButton::Serialize(kv::Archive& ar) { ar.Member("isEnabled", isEnabled); }

bool SetScanKey::Process(CmdDispatcherBase* /*dispatcher*/) {
  return OnTutorialPanel([this](app::TutorialHud& hud) { hud.SetScanKey(m_keyCode, luaEvent); });
}

void SetScanKey::Serialize(kv::Archive& ar) { ar.Member("key", m_keyCode).Member("luaEvent", luaEvent); }

bool SetSelection::Process(CmdDispatcherBase* /*dispatcher*/) {
  bool noTutorial = false;
  app::TutorialHud* hud = app::TutorialHud::FindPublished(noTutorial);
  // Without the HUD's window it ends, as without a tutorial; it waits only for the panel.
  if (hud == nullptr) return true;
  if (!hud->HasTaskPanel()) return false;
  for (int32_t id : idList) hud->SelectCompany(id);
  return true;
}

void SetSelection::Serialize(kv::Archive& ar) { ar.BaseClass<CmdBase>(*this).Member("idList", idList); }

}  // namespace dsp::cmd
