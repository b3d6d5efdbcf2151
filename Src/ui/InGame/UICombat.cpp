/*
 * Runs the battle's root window: it keeps the combatants' HUDs by window id, shows one at a time
 * and drives them each frame. RunWindows does nothing until the attach command has run; its first
 * pass then makes the camera modifiers, binds the hot keys and activates a combatant. Later passes
 * watch the window's focus and run the HUDs. The destructor undoes this, handing the main-thread
 * part over as a command when it runs on another thread.
 */
#include "ui/InGame/UICombat.h"

#include <iterator>
#include <mutex>
#include <utility>

#include "app/Camera/ShortcutManager.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Lights/Lightfx.h"
#include "app/Main/MainProcess.h"
#include "app/Profile/Profile.h"
#include "dsp/Camera/ExplosionCameraModifier.h"
#include "dsp/Commands/GameTweakables.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "platform/System/Thread.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "ui/InGame/UIIngameMenu.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Log/kvLog.h"

void UICombatFancyCamera::Create() { app::FancyCameraModifier::Create(false); }

void UICombatFancyCamera::SetCombatant(int32_t combatantIndex) {
  // Without a camera instance the choice is lost, so Create has to come before the first
  // activation.
  if (app::FancyCameraModifier* camera = app::FancyCameraModifier::Instance())
    camera->GetGatherer().SetActiveCombatant(combatantIndex);
}

void UICombatFancyCamera::Release() { app::FancyCameraModifier::Release(); }

namespace {

// The user's hot keys: settings path under "settings/game/hot_keys/", the key when unset, the
// command bound. The second camera movement keys and the zoom type keep the key table's own.
struct HotKey {
  const char16_t* setting;
  const char16_t* defaultKey;
  app::COMMAND_KEY command;
};
constexpr HotKey kHotKeys[] = {
    {u"key_camera_move_forward", u"DIK_W", app::KEY_CAMERA_MOVE_FORWARD},
    {u"key_camera_move_backward", u"DIK_S", app::KEY_CAMERA_MOVE_BACKWARD},
    {u"key_camera_move_left", u"DIK_A", app::KEY_CAMERA_MOVE_LEFT},
    {u"key_camera_move_right", u"DIK_D", app::KEY_CAMERA_MOVE_RIGHT},
    {u"key_camera_ascend", u"DIK_PGUP", app::KEY_CAMERA_ASCEND},
    {u"key_camera_descend", u"DIK_PGDN", app::KEY_CAMERA_DESCEND},
    {u"key_camera_tilting_up", u"DIK_HOME", app::KEY_CAMERA_TILTING_UP},
    {u"key_camera_tilting_down", u"DIK_END", app::KEY_CAMERA_TILTING_DOWN},
    {u"key_camera_rotate_left", u"DIK_Q", app::KEY_CAMERA_ROTATE_LEFT},
    {u"key_camera_rotate_right", u"DIK_E", app::KEY_CAMERA_ROTATE_RIGHT},
    {u"key_combat_action_move", u"DIK_M", app::KEY_COMBAT_ACTION_MOVE},
    {u"key_combat_action_attack", u"DIK_F", app::KEY_COMBAT_ACTION_ATTACK},
    {u"key_combat_action_attack_ground", u"DIK_G", app::KEY_COMBAT_ACTION_ATTACK_GROUND},
    {u"key_combat_action_stop", u"DIK_X", app::KEY_COMBAT_ACTION_STOP},
    {u"key_combat_mode_markers", u"DIK_I", app::KEY_COMBAT_MODE_MARKERS},
    {u"key_combat_mode_fireranges", u"DIK_R", app::KEY_COMBAT_MODE_FIRERANGES},
    {u"key_combat_mode_fancycamera", u"DIK_C", app::KEY_COMBAT_MODE_FANCYCAMERA},
    {u"key_combat_action_rotate", u"DIK_T", app::KEY_COMBAT_ACTION_ROTATE},
    {u"key_combat_action_emergency_unload", u"DIK_U", app::KEY_COMBAT_ACTION_EMERGENCY_UNLOAD},
    {u"key_combat_action_unload", u"DIK_N", app::KEY_COMBAT_ACTION_UNLOAD},
    {u"key_combat_action_load", u"DIK_Y", app::KEY_COMBAT_ACTION_LOAD},
    {u"key_combat_action_leave_fort", u"DIK_J", app::KEY_COMBAT_ACTION_LEAVE_FORT},
};

// The cinematic camera never starts by itself once the user chose it as the camera mode.
constexpr int32_t kFancyModeTimeNever = 10000000;
// The lights' base colour of a battle.
constexpr int32_t kLightsEffect = 5;

bool OnMainThread() {
  app::MainProcess* process = app::MainProcess::Instance();
  // With no main process there is no other thread to hand work to, so the caller counts as the
  // main thread.
  return process == nullptr || process->GetThreadId() == platform::CurrentThreadId();
}

// What the root's end does on the main thread: the in-game menu closed, the engine timer reset,
// the modifiers released.
void EndBattleOnMainThread() {
  UIIngameMenu::DestroyInstance();
  corvidEngResetTimer();
  app::ExplosionCameraModifier::Release();
  UICombatFancyCamera::Release();
}

// Carries no pointer to the UICombat that posts it, since that object is gone by the time the
// command runs.
class InterprocessEndBattleCmd : public hrxInterprocessCmd {
 public:
  void Run(hrxProcess& /*target*/) override { EndBattleOnMainThread(); }
};

}  // namespace

UICombat::UICombat(int32_t mode) : m_mode(mode) { Publish(this); }

UICombat::~UICombat() {
  Withdraw(this);
  app::PauseRequests::RequestPause(app::PauseRequests::kClear, false);
  if (m_modifiersMade) {
    // The modifiers live in the camera handler's list, which only the main thread walks; a
    // command the main process drops unrun at its end leaves nothing behind (the handler goes too).
    app::MainProcess* process = app::MainProcess::Instance();
    if (OnMainThread() || process == nullptr) {
      EndBattleOnMainThread();
    } else {
      process->PostCommand(std::make_unique<InterprocessEndBattleCmd>());
    }
  }
  // The HUDs are destroyed by id, which skips a window that has already gone by itself.
  for (int32_t id : m_windowIds) {
    if (kv::XWin* window = kv::XWin::FindById(id)) window->Destroy();
  }
  // The in-game menu belongs to the battle: it goes with it (above with the modifiers' end).
  if (!m_modifiersMade && OnMainThread()) UIIngameMenu::DestroyInstance();
}

void UICombat::AddCombatantUI(kv::XWin* hud, int32_t combatantIndex) {
  if (hud == nullptr) return;
  // A second HUD for the same index replaces the first in the lookup, but both ids stay in the
  // window list, so both are still run and destroyed.
  m_combatants[combatantIndex] = hud->GetId();
  m_windowIds.push_back(hud->GetId());
  // Hidden until ActivateCombatant chooses it.
  hud->ModifyFlags(0, kv::XWin::kVisible);
}

// An unknown index or a destroyed window gives null silently; only a window of another type is
// logged.
UICombatantHuman* UICombat::getCombatantUI(int32_t index) {
  auto slot = m_combatants.find(index);
  if (slot == m_combatants.end()) return nullptr;
  kv::XWin* window = kv::XWin::FindById(slot->second);
  if (window == nullptr) return nullptr;
  auto* hud = dynamic_cast<UICombatantHuman*>(window);
  if (hud == nullptr) kv::kvLog::Error(u"UICombat::getCombatantUI - Invalid type.");
  return hud;
}

kv::XWin* UICombat::GetCombatantHud(int32_t index) { return getCombatantUI(index); }

void UICombat::ActivateCombatant(int32_t index) {
  auto slot = m_combatants.find(index);
  kv::XWin* shown = slot != m_combatants.end() ? kv::XWin::FindById(slot->second) : nullptr;
  // Checked before anything is hidden, so a bad index leaves the present HUD on screen.
  if (shown == nullptr) {
    kv::kvLog::Error(u"UICombat::ActivateCombatant: Invalid combatant ID.");
    return;
  }
  // The chosen HUD is hidden here too and shown again below, which leaves exactly one visible
  // whatever was shown before.
  for (const auto& [other, id] : m_combatants) {
    if (kv::XWin* window = kv::XWin::FindById(id)) window->ModifyFlags(0, kv::XWin::kVisible);
  }
  m_current = index;
  shown->ModifyFlags(kv::XWin::kVisible, 0);
  shown->SetFocus();
  // Up to date before it is next drawn.
  shown->Run();
  UICombatFancyCamera::SetCombatant(index);
}

void UICombat::SwitchToNextCombatant() {
  auto slot = m_combatants.find(m_current);
  if (slot == m_combatants.end()) return;
  auto next = std::next(slot);
  // Wraps from the last entry to the first, so a single combatant is simply activated again. If
  // the next entry's window is gone, ActivateCombatant logs an error and the current one stays.
  ActivateCombatant(next != m_combatants.end() ? next->first : m_combatants.begin()->first);
}

kv::kvString UICombat::GetSwitchCaption() const {
  switch (m_mode) {
    case kModeExit: return kv::kvString(u"Exit");
    case kModeNoSwitch: return kv::kvString();
    default: return kv::kvString(u"Switch Plr.");
  }
}

bool UICombat::IsSwitchButtonShown() const {
  return m_mode != kModeNoSwitch && kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) != 0;
}

void UICombat::RegisterHotKeys() {
  const app::Profile* profile = app::Profile::Instance();
  // Without a profile the reader returns each fallback, so the same code then applies the
  // defaults.
  RegisterHotKeys([profile](const kv::kvString& path, const Variant& fallback) {
    return profile != nullptr ? profile->GetValue(path, fallback) : fallback;
  });
}

void UICombat::RegisterHotKeys(const SettingReader& read) {
  dsp::GameTweakables& tweakables = dsp::GetGameTweakables();
  auto readInt = [&read](const char16_t* path, int32_t fallback) {
    return read(kv::kvString(path), Variant::fromInt(fallback)).toInt();
  };
  // The present tweakable value serves as the fallback, so an unset setting changes nothing.
  tweakables.FANCY_MODE = readInt(u"settings/game/camera_fancy_mode", tweakables.FANCY_MODE);
  if (tweakables.FANCY_MODE != 0) {
    tweakables.FANCY_MODE_TIME = kFancyModeTimeNever;
  } else {
    tweakables.FANCY_MODE_TIME = readInt(u"settings/game/camera_fancy_mode_time", tweakables.FANCY_MODE_TIME);
  }
  tweakables.PERVERTED_MOUSE_BUTTONS =
      readInt(u"settings/game/orders_with_mouse_buttons", tweakables.PERVERTED_MOUSE_BUTTONS);

  // The camera and mouse settings above are applied even when there is no key table.
  app::ShortcutManager* keys = app::ShortcutManager::Instance();
  if (keys == nullptr) return;
  // The key table reads its defaults at its first query, which would overwrite the user's keys
  // bound before it: have it built first.
  app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_FORWARD);
  for (const HotKey& key : kHotKeys) {
    kv::kvString path(u"settings/game/hot_keys/");
    path += key.setting;
    // For the first entry this reads "settings/game/hot_keys/key_camera_move_forward" and falls
    // back to "DIK_W". The name is turned into a key code by the table before it is bound.
    const kv::kvString name = read(path, Variant::fromWString(kv::kvString(key.defaultKey))).toWString();
    app::ShortcutManager::RegisterKeyMapping(key.command, static_cast<uint32_t>(keys->FindKeyCode(name)));
  }
}

void UICombat::FirstRun() {
  // Cleared first, so these steps are done once per battle.
  m_firstRunPending = false;
  app::ExplosionCameraModifier::Create(false);
  // Must precede the activation below, which passes the combatant to this camera.
  UICombatFancyCamera::Create();
  // Tells the destructor that there are modifiers to release on the main thread.
  m_modifiersMade = true;
  RegisterHotKeys();
  // Takes the first combatant whose window still exists; with none, no HUD is activated and the
  // rest of the start goes on.
  for (const auto& [index, id] : m_combatants) {
    if (kv::XWin::FindById(id) != nullptr) {
      ActivateCombatant(index);
      break;
    }
  }
  if (corvidEngIsTimerPaused()) corvidEngSetTimerPaused(false);
  if (app::Lightfx* lights = app::Lightfx::Instance()) lights->PlayEffect(kLightsEffect, 0);
}

// Sends one pause request per change of state, not one per frame: sending disarms the watch, and
// only a frame with the opposite state arms it again. Nothing here asks for the pause to end.
void UICombat::WatchFocus() {
  // True while the window is minimised, inactive or its rendering is paused.
  const bool inactive = corvidEngIsDeviceWindowActive();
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

void UICombat::RunWindows() {
  // Until the attach command has run, even the first-run steps wait.
  if (!IsAttached()) return;
  if (m_firstRunPending) FirstRun();
  WatchFocus();
  for (int32_t id : m_windowIds) {
    if (kv::XWin* window = kv::XWin::FindById(id)) window->Run();
  }
}

// Null when no shared_ptr owns the screen, in which case nothing is posted.
void UICombat::PostAttach() { PostAttachCombatUI(weak_from_this().lock()); }

void PostAttachCombatUI(std::shared_ptr<UICombat> window) {
  if (!window) return;
  // Taken before the move, which leaves the window pointer null. The reference stays valid because
  // the command then holds the screen.
  ScreenInbox& inbox = window->m_inbox;
  PostAttachCommand(std::move(window), inbox, "PostAttachCombatUI");
}

void InterprocessPauseCmd::Run(hrxProcess& /*target*/) { Send(); }

void InterprocessPauseCmd::Send() {
  {
    // The scope ends this lock before the client's lock is taken, so the two are not held
    // together.
    logic::CurrentGameLock game;
    const logic::LGameBase* mode = logic::GetCurrentGame();
    // Modes without the pause rule ignore a lost focus.
    if (mode == nullptr || (mode->m_ruleFlags & logic::kRulePauseRequests) == 0) return;
  }
  // Held across both the phase check and the queueing, so the client looked up here is the one
  // that gets the request.
  std::lock_guard hold(logic::GameClientLock());
  logic::GameClient* client = logic::GetCurrentGameClient();
  // The request is dropped, not kept for later, when the client is not in its running phase.
  if (client == nullptr || client->GetPhase() != logic::ClientPhase::Running) return;
  client->QueueOutgoing(std::make_unique<logic::cmd::protocol::GamePauseRequest>(UICombat::kFocusPauseKind, true));
}
