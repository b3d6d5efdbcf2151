/*
 * Runs the root window of a battle: it keeps one HUD per combatant index, shows one of them at a
 * time and ties the battle's camera, hot keys, lights and automatic pause to its own life. The
 * constructor builds the children hidden, the first Run shows the screen and makes the camera
 * modifiers, and the first draw binds the controls. HUDs and controls are remembered by window id
 * and looked up again at each use, so a destroyed window reads as null. The destructor undoes what
 * the first Run set up, passing the camera work to the main thread when it runs on another.
 */
#include "ui/Hud/UICombat.h"

#include <iterator>
#include <memory>
#include <mutex>

#include "app/Camera/ShortcutManager.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Lights/Lightfx.h"
#include "app/Main/MainProcess.h"
#include "app/Profile/Profile.h"
#include "dsp/Camera/ExplosionCameraModifier.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Entities/DisplaySound.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "platform/System/Thread.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/FrontEnd/UIIngameMenu.h"
#include "ui/Screens/ControlSettings.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/kvEffect.h"

void UICombatFancyCamera::Create() { app::FancyCameraModifier::Create(false); }

void UICombatFancyCamera::SetCombatant(int32_t combatantIndex) {
  // Without a camera instance the call does nothing, so the camera has to be created before a
  // combatant is activated.
  if (app::FancyCameraModifier* camera = app::FancyCameraModifier::Instance())
    camera->GetGatherer().SetActiveCombatant(combatantIndex);
}

void UICombatFancyCamera::Release() { app::FancyCameraModifier::Release(); }

namespace {

// The lights' base colour of a battle.
constexpr int32_t kLightsEffect = 5;
// The in-game menu's window, closed with the battle.

bool OnMainThread() {
  app::MainProcess* process = app::MainProcess::Instance();
  // With no main process there is no other thread to hand work to, so the caller counts as the
  // main thread.
  return process == nullptr || process->GetThreadId() == platform::CurrentThreadId();
}

// What the root's end does on the main thread: the engine timer reset, the modifiers released.
void ReleaseModifiers() {
  app::ExplosionCameraModifier::Release();
  UICombatFancyCamera::Release();
}

class InterprocessReleaseModifiersCmd : public hrxInterprocessCmd {
 public:
  void Run(hrxProcess& /*target*/) override { ReleaseModifiers(); }
};

// The named control below the root; null (and the binding error) when there is none.
kv::XWin* Required(kv::XWin& root, const char16_t* name) {
  kv::XWin* control = root.FindChildByName(kv::kvString(name), false);
  if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

bool IsMultiplayerGame() {
  // The lock is held while the mode is read, so only the resulting bool leaves this function. The
  // flags must equal the multiplayer set exactly; one bit more or less gives false.
  logic::CurrentGameLock game;
  const logic::LGameBase* mode = logic::GetCurrentGame();
  return mode != nullptr && mode->m_ruleFlags == logic::kRuleFlagsMultiplayer;
}

}  // namespace

UICombat::UICombat(int32_t mode, const kv::kvString& screenFile)
    : UICommon(nullptr, kv::kvString(u"UICombat")), m_mode(mode) {
  Publish(this);
  // Shown by the main window at the first run.
  ModifyFlags(0, kVisible);
  // The children now, their binding at the first draw.
  kv::UICreator::Instance().InitUI(this, screenFile, true);
}

UICombat::~UICombat() {
  Withdraw(this);
  corvidEngResetTimer();
  app::PauseRequests::RequestPause(app::PauseRequests::kClear, false);
  // Set by FirstRun alone: a root destroyed before its first run has no modifiers to release.
  if (m_modifiersMade) {
    // The modifiers live in the camera handler's list, which only the main thread walks; a
    // command the main process drops unrun at its end leaves nothing behind (the handler goes too).
    app::MainProcess* process = app::MainProcess::Instance();
    if (OnMainThread() || process == nullptr) {
      ReleaseModifiers();
    } else {
      process->PostCommand(std::make_unique<InterprocessReleaseModifiersCmd>());
    }
  }
  // The in-game menu belongs to the battle: it goes with it.
  if (OnMainThread()) UIIngameMenu::DestroyInstance();
  dsp::DisplaySound* sound = dsp::DisplaySound::Find();
  if (sound != nullptr && sound->IsSoundEnabled()) sound->StopSceneSound();
  DestroyChildren();
}

// The published object is cast, so an alerts interface of another class gives null, just as none
// at all does.
UICombat* UICombat::Instance() { return dynamic_cast<UICombat*>(app::CombatAlerts::Current()); }

void UICombat::AddCombatantUI(kv::XWin* hud, int32_t combatantIndex) {
  if (hud == nullptr) return;
  // Taken from its old parent first, so that the HUD is never in two child lists.
  if (kv::XWin* parent = hud->GetParent()) parent->RemoveChild(hud);
  // First among the children: the root's own controls (the black cover, the indicator) are drawn
  // over the HUDs.
  InsertChild(hud, false);
  m_combatants[combatantIndex] = hud->GetId();
  hud->ModifyFlags(0, kVisible);
}

kv::XWin* UICombat::Slot(int32_t index) const {
  auto slot = m_combatants.find(index);
  return slot != m_combatants.end() ? kv::XWin::FindById(slot->second) : nullptr;
}

UICombatantHuman* UICombat::getCombatantUI(int32_t index) {
  kv::XWin* window = Slot(index);
  // An empty slot is an ordinary answer and stays silent; only a window of another class is
  // logged.
  if (window == nullptr) return nullptr;
  auto* hud = dynamic_cast<UICombatantHuman*>(window);
  if (hud == nullptr) kv::kvLog::Error(u"UICombat::getCombatantUI - Invalid type.");
  return hud;
}

kv::XWin* UICombat::GetCombatantHud(int32_t index) { return getCombatantUI(index); }

void UICombat::ActivateCombatant(int32_t index) {
  // Looked up before anything is hidden, so a wrong index leaves the present HUD on the screen.
  kv::XWin* shown = Slot(index);
  if (shown == nullptr) {
    kv::kvLog::Error(u"UICombat::ActivateCombatant: Invalid combatant ID.");
    return;
  }
  // Every HUD is hidden first and the chosen one shown afterwards, so it does not matter which was
  // shown before or whether the same index is activated again.
  for (const auto& [other, id] : m_combatants) {
    if (kv::XWin* window = kv::XWin::FindById(id)) window->ModifyFlags(0, kVisible);
  }
  m_current = index;
  shown->ModifyFlags(kVisible, 0);
  shown->SetFocus();
  // Up to date before it is next drawn, run as a visible window's child.
  const uint32_t visible = GetFlags() & kVisible;
  // The HUD's Run treats itself as inactive unless its whole parent chain is visible, and the root
  // may still be hidden here. Its visible bit is set for this one call and then restored: a
  // visible root gets (kVisible, 0), a hidden one (0, kVisible).
  ModifyFlags(kVisible, 0);
  shown->Run();
  ModifyFlags(visible, kVisible & ~visible);
  UICombatFancyCamera::SetCombatant(index);
}

void UICombat::SwitchToNextCombatant() {
  auto slot = m_combatants.find(m_current);
  if (slot == m_combatants.end()) return;
  // With slots 0, 2 and 5, the HUD after 2 is 5 and the one after 5 is 0. With a single slot the
  // same HUD is activated again.
  auto next = std::next(slot);
  ActivateCombatant(next != m_combatants.end() ? next->first : m_combatants.begin()->first);
}

bool UICombat::IsConnectionIndicatorHidden() {
  kv::XWin* indicator = m_connectionState >= 0 ? kv::XWin::FindById(m_connectionState) : nullptr;
  if (indicator == nullptr || !indicator->HasFlag(kVisible)) return true;
  kv::kvEffect* effect = indicator->GetEffect();
  if (effect == nullptr) return false;
  // Advanced to now on the effect's own clock: an indicator that was not drawn meanwhile (its
  // picture missing, say) must not stay "hidden" for ever.
  uint32_t colour = 0xFF000000u;
  // Only the effect's progress is wanted; the colour it writes goes into a local and is dropped.
  // While the effect still runs the indicator is transparent, hence the negated result.
  effect->Apply(colour);
  return !effect->IsStopped();
}

void UICombat::RegisterHotKeys() {
  const app::Profile* profile = app::Profile::Instance();
  RegisterHotKeys([profile](const kv::kvString& path, const Variant& fallback) {
    return profile != nullptr ? profile->GetValue(path, fallback) : fallback;
  });
}

void UICombat::RegisterHotKeys(const SettingReader& read) {
  dsp::GameTweakables& tweakables = dsp::GetGameTweakables();
  auto readInt = [&read](const char16_t* path, int32_t fallback) {
    // The present tweakable is the fallback, so a setting missing from the profile leaves the
    // value as it is.
    return read(kv::kvString(path), Variant::fromInt(fallback)).toInt();
  };
  ui::SetCameraTweakables(readInt(u"settings/game/camera_fancy_mode", tweakables.FANCY_MODE),
                          readInt(u"settings/game/orders_with_mouse_buttons", tweakables.PERVERTED_MOUSE_BUTTONS), read);
  app::ShortcutManager* keys = app::ShortcutManager::Instance();
  // The camera and mouse settings are already applied by now; without a key table only the key
  // bindings are left out.
  if (keys == nullptr) return;
  for (const ui::HotKeySetting& key : ui::kHotKeySettings) ui::BindHotKey(key, keys->FindKeyCode(ui::ReadHotKeyName(key, read)));
}

void UICombat::onGUICreate() {
  UICommon::onGUICreate();
  kv::XWin* button = Required(*this, u"btnMain");
  // A missing control ends the binding at once. As the hot keys and lights come last, a screen
  // without btnMain, black_cover or connection_state gets neither.
  if (button == nullptr) return;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                        this, &UICombat::SwitchToNextCombatant, GetEventQueue());
  }
  button->ModifyFlags(0, kTabStop);
  auto* caption = dynamic_cast<kv::XTextButton*>(button);
  switch (m_mode) {
    case kModeExit:
      if (caption != nullptr) caption->SetText(kv::kvString(u"Exit"));
      break;
    case kModeNoSwitch:
      if (caption != nullptr) caption->SetText(kv::kvString());
      button->ModifyFlags(0, kVisible);
      break;
    default:
      if (caption != nullptr) caption->SetText(kv::kvString(u"Switch Plr."));
      break;
  }
  kv::XWin* cover = Required(*this, u"black_cover");
  if (cover == nullptr) return;
  m_blackCover = cover->GetId();
  cover->ModifyFlags(0, kVisible);
  kv::XWin* indicator = Required(*this, u"connection_state");
  if (indicator == nullptr) return;
  m_connectionState = indicator->GetId();
  if (IsMultiplayerGame()) {
    indicator->ModifyFlags(kVisible, 0);
  } else {
    indicator->ModifyFlags(0, kVisible);
  }
  // The player switch is a developer's control.
  if (kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) != 0) {
    button->ModifyFlags(kVisible, 0);
  } else {
    button->ModifyFlags(0, kVisible);
  }
  RegisterHotKeys();
  OnUpdateContent(0);
}

// The value is not used: each content update starts the same light effect again.
void UICombat::OnUpdateContent(int32_t /*value*/) {
  if (app::Lightfx* lights = app::Lightfx::Instance()) lights->PlayEffect(kLightsEffect, 0);
}

void UICombat::OnEvent(const app::ScreenEvent& event) {
  if (event.id != kEventTargetTime) {
    UICommon::OnEvent(event);
    return;
  }
  kv::XWin* indicator = m_connectionState >= 0 ? kv::XWin::FindById(m_connectionState) : nullptr;
  if (indicator == nullptr || !indicator->HasFlag(kVisible)) return;
  // A new effect for each event, so an adjustment 2 s after another gives the full 3.5 s again
  // rather than the 1.5 s left.
  auto* effect = new kv::kvEffect();
  effect->Parse(kv::kvString(kIndicatorEffect));
  effect->Start();
  indicator->SetEffect(effect);
}

void UICombat::FirstRun() {
  // Cleared before the work, so FirstRun is not entered a second time.
  m_firstRunPending = false;
  if (UIAppMain* main = UIAppMain::Get()) main->ScheduleShow(this, false);
  // The modifiers come before the first HUD, because ActivateCombatant tells the cinematic camera
  // whom it serves and that call is lost while no camera exists.
  app::ExplosionCameraModifier::Create(false);
  UICombatFancyCamera::Create();
  m_modifiersMade = true;
  // The map is ordered by index, so the lowest index whose window still lives is shown first.
  for (const auto& [index, id] : m_combatants) {
    if (kv::XWin::FindById(id) != nullptr) {
      ActivateCombatant(index);
      break;
    }
  }
  if (corvidEngIsTimerPaused()) corvidEngSetTimerPaused(false);
}

void UICombat::WatchFocus() {
  // True while the window is minimised, inactive or its rendering is paused.
  const bool inactive = corvidEngIsDeviceWindowActive();
  // The flag makes one request out of a long loss: the first inactive frame sends it and disarms,
  // later ones do nothing, and the first frame with the window back arms it again.
  if (inactive && m_pauseArmed) {
    m_pauseArmed = false;
    if (app::MainProcess* process = app::MainProcess::Instance()) {
      process->PostCommand(std::make_unique<InterprocessPauseCmd>());
    } else {
      InterprocessPauseCmd::Send();
    }
  } else if (!inactive && !m_pauseArmed) {
    m_pauseArmed = true;
  }
}

bool UICombat::Run() {
  if (m_firstRunPending) FirstRun();
  WatchFocus();
  return UICommon::Run();
}

void UICombat::onDraw() {
  if (!ui::GetInterfaceConsoleVariables().hide_combat_ui.Get()) {
    UICommon::onDraw();
    return;
  }
  // This path does not reach UICommon::onDraw, so the binding of the first draw is done here;
  // otherwise hidden controls would also mean no hot keys.
  if (!IsCreated()) onGUICreate();
  if (kv::XWin* hud = Slot(m_current)) hud->onDraw();
}

void InterprocessPauseCmd::Run(hrxProcess& /*target*/) { Send(); }

void InterprocessPauseCmd::Send() {
  {
    // The inner block gives the game lock back before the client lock is taken, so this function
    // never holds both.
    logic::CurrentGameLock game;
    const logic::LGameBase* mode = logic::GetCurrentGame();
    if (mode == nullptr || (mode->m_ruleFlags & logic::kRulePauseRequests) == 0) return;
  }
  std::lock_guard hold(logic::GameClientLock());
  logic::GameClient* client = logic::GetCurrentGameClient();
  // A client that is not yet running, or no longer, gets no request.
  if (client == nullptr || client->GetPhase() != logic::ClientPhase::Running) return;
  client->QueueOutgoing(std::make_unique<logic::cmd::protocol::GamePauseRequest>(UICombat::kFocusPauseKind, true));
}
