/*
 * Applies queued tutorial commands to the HUD panel. Each Process first looks up the HUD, then
 * returns true when it is finished or has to be dropped, and false to be run again later.
 * TutorialTask carries its progress between runs in its own two delay fields.
 */
#include "logic/Game/TutorialCommands.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "app/Process/CombatantHuds.h"
#include "logic/Game/HumanTutorial.h"
#include "zorez/Archive/Archive.h"

namespace dsp::cmd {

namespace {

// A deadline that has passed.
constexpr float kPassed = -1.0f;

// Atomic, so the clock can be exchanged while another thread reads it.
std::atomic<TutorialClock> g_clock{nullptr};

float SteadySeconds() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void SetTutorialClock(TutorialClock clock) { g_clock.store(clock); }

float TutorialClockNow() {
  TutorialClock clock = g_clock.load();
  return clock ? clock() : SteadySeconds();
}

// A null result has two meanings, told apart by drop: true means there is nothing to wait for,
// false means the window is missing or not ready yet and the command should be retried.
app::TutorialHud* FindReadyTutorialHud(bool& drop) {
  drop = false;
  const logic::HumanTutorial* tutorial = logic::HumanTutorial::GetCurrent();
  const int32_t windowId = tutorial ? tutorial->GetHudWindowId() : -1;
  if (windowId == -1) {
    drop = true;
    return nullptr;
  }
  auto* hud = dynamic_cast<app::TutorialHud*>(kv::XWin::FindById(windowId));
  return hud && hud->IsReady() ? hud : nullptr;
}

bool TutorialTask::Process(CmdDispatcherBase* /*dispatcher*/) {
  bool drop = false;
  app::TutorialHud* hud = FindReadyTutorialHud(drop);
  if (drop) return true;
  if (hud == nullptr) return false;
  const float now = TutorialClockNow();
  if (m_isFirstRun) {
    hud->EnablePanelButton(false);
    // Negative or not-a-number delays from a script count as none.
    if (!(descriptionDelay > 0.0f)) descriptionDelay = 0.0f;
    if (!(buttonLockTime > 0.0f)) buttonLockTime = 0.0f;
    // The button never unlocks before the text is shown. A text delay of 2 and a lock time of 1,
    // first run at clock 10, give 12 for both deadlines.
    buttonLockTime = std::max(buttonLockTime, descriptionDelay);
    descriptionDelay += now;
    buttonLockTime += now;
    m_isFirstRun = false;
  }
  // The mark keeps a passed deadline from firing again on later runs. With both delays 0, text and
  // button are handled in the first run and the command finishes at once.
  if (descriptionDelay != kPassed && now >= descriptionDelay) {
    hud->SetPanelIcon(icon);
    hud->SetPanelText(description);
    descriptionDelay = kPassed;
  }
  if (buttonLockTime != kPassed && now >= buttonLockTime) {
    hud->EnablePanelButton(true);
    buttonLockTime = kPassed;
  }
  return descriptionDelay == kPassed && buttonLockTime == kPassed;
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
  bool drop = false;
  app::TutorialHud* hud = FindReadyTutorialHud(drop);
  if (drop) return true;
  if (hud == nullptr) return false;
  hud->ShowPanel(isVisible);
  return true;
}

void TutorialShowTask::Serialize(kv::Archive& ar) { ar.BaseClass<CmdBase>(*this).Member("isVisible", isVisible); }

}  // namespace dsp::cmd
