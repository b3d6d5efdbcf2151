// The player HUD's developer tools: recording and loading order macros, saving and loading unit
// dispositions, the placement dialog, the debug overlay's switch and the hot-tracked unit and cursor
// point they read.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Game/LGameBase.h"
#include "logic/Game/MainProcess.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/LoadDisposition.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Mission/DispositionWriter.h"
#include "ui/Mission/UIReinforcementDev.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Screens/UIDialogs.h"
#include "ui/Screens/UIUserFiles.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/XWin/XButton.h"

namespace {

// A null window is accepted, so a failed lookup can be passed straight in. ModifyFlags takes the
// bits to set and then the bits to clear; just the visible bit is named, leaving the window's
// other flags as they were.
void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// A macro or a disposition file whole; false when it cannot be opened or read, or exceeds the
// largest file the lock-step carries.
bool ReadResource(const kv::kvString& path, std::vector<uint8_t>& bytes) {
  // 16 shifted left by 20 is 16,777,216 bytes, or 16 MiB.
  constexpr uint32_t kMaxBytes = 16u << 20;
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (resources == nullptr) return false;
  const int32_t handle = resources->Open(path, kv::kvOpenForReading);
  if (handle == -1) return false;
  std::string whole;
  const bool read = resources->ReadAll(handle, whole, kMaxBytes);
  // Closed before the result is looked at, so a failed read gives its handle back too.
  resources->Close(handle);
  // On failure the caller's vector keeps what it held.
  if (read) bytes.assign(whole.begin(), whole.end());
  return read;
}

}  // namespace

// One button both starts and stops, and m_macroListener tells which: null means nothing is being
// recorded, so the first press registers a listener and returns, and the next one detaches it,
// offers to save the records and returns to idle.
void UICombatantHuman::SaveReplayMacro() {
  using logic::ReplayManager;
  auto* button = dynamic_cast<kv::XTextButton*>(FindChildByName(kv::kvString(u"btnRecording"), false));
  ReplayManager* replay = ReplayManager::Instance();
  if (m_macroListener == nullptr) {
    auto listener = std::make_unique<logic::ReplayListener>();
    // The manager gets a raw pointer while ownership stays here. If registration fails, the local
    // unique_ptr frees the listener and the member stays null, so the next press tries to start
    // again.
    if (replay == nullptr || !replay->AddListener(listener.get(), ReplayManager::kChannelOrders)) return;
    m_macroListener = std::move(listener);
    if (button != nullptr) button->SetText(kv::kvString(u"STOP"));
    return;
  }
  // Detached under the replay lock: the logic thread no longer touches the records after this.
  if (replay != nullptr) replay->RemoveListener(ReplayManager::kChannelOrders);
  if (!m_macroListener->GetRecords().empty()) {
    kv::kvString name;
    if (ShowSaveFileDialog(name, kv::kvString(u"replay/"), kv::kvString(u"rmc")) == 1) {
      // Whole or not at all: a failed write keeps an earlier macro of that name (logged).
      ui::SaveReplayMacro(name, m_macroListener->GetRecords());
    }
  } else {
    ShowAppMessageBox(u"No commands to save!", u"Save macro", 64);
  }
  // Reached after a save, a cancelled dialog or an empty recording alike, so cancelling discards
  // the records. It must follow RemoveListener, since the manager was given this object's raw
  // pointer.
  m_macroListener.reset();
  if (button != nullptr) button->SetText(kv::kvString(u"RECORD"));
}

// The file is read here and its bytes travel inside the command, so the receiver needs no path. A
// result other than 1 from the dialog ends the call without sending anything.
void UICombatantHuman::LoadReplayMacro() {
  kv::kvString path;
  if (ShowLoadFileDialog(kv::kvString(u"replay"), kv::kvString(u"rmc"), path) != 1) return;
  auto command = std::make_unique<logic::cmd::control::GameControlCmd_LoadReplayMacro>();
  if (!ReadResource(path, command->m_data)) {
    kv::kvLog::Error(u"UICombatantHuman: Can't open the '%s' replay file!", path.c_str());
    return;
  }
  SendControl(std::move(command));
}

void UICombatantHuman::LoadDisposition() {
  std::vector<kv::kvString> names;
  std::vector<kv::kvString> paths;
  for (const char16_t* folder : {u"replay", u"game/scenarios"}) {
    for (const kv::kvString& name : ListFileNames(kv::kvString(folder), kv::kvString(u"dsf"))) {
      names.push_back(name);
      // Names and paths grow in step, so an index into one is valid in the other: "attack" found
      // in the first folder is stored as "replay/attack.dsf".
      paths.push_back(kv::kvString::Format(u"%s/%s.dsf", folder, name.c_str()));
    }
  }
  kv::kvString chosen;
  if (ShowLoadFileDialog(names, chosen) != 1) return;
  // The first match wins, and the replay folder is listed first, so a name present in both folders
  // loads from replay.
  const auto found = std::find(names.begin(), names.end(), chosen);
  if (found == names.end()) return;
  // Held until the function returns, so the client check, the file read and the send all happen
  // under the same lock.
  logic::CurrentGameLock game;
  if (logic::GetCurrentGameClient() == nullptr) return;
  auto command = std::make_unique<logic::cmd::control::GameControlCmd_LoadDisposition>();
  command->m_clearUnits = true;
  if (!ReadResource(paths[static_cast<size_t>(found - names.begin())], command->m_data)) return;
  SendControl(std::move(command));
}

void UICombatantHuman::onSaveDisposition() {
  SelectCompanies({});
  SaveDisposition();
}

void UICombatantHuman::onReinforcementDev() { new UIReinforcement_Dev(this, this); }

void UICombatantHuman::SaveDisposition() {
  kv::kvString name;
  if (ShowSaveFileDialog(name, kv::kvString(u"replay/"), kv::kvString(u"dsf")) != 1) return;
  logic::MainProcess* process = logic::MainProcess::Instance();
  if (process == nullptr) {
    kv::kvLog::Error(u"UICombatantHuman::SaveDisposition - no logic process");
    return;
  }
  // The file is not written here: the request is posted to the logic process, and this call
  // neither waits for it nor learns the outcome. The name "test" is sent as "Replay/test".
  process->GetProcess().PostCommand(
      std::make_unique<InterprocessCmd_SaveDisposition>(kv::kvString::Format(u"Replay/%s", name.c_str())));
}

// A target found by the wide search does not count as being under the cursor, so -1 is returned
// for it. m_gatherers must already exist.
int32_t UICombatantHuman::GetHotTrackedUnit() const {
  const CursorTargetInfo& target = m_gatherers->GetCursorTarget();
  return target.m_wideSearch ? -1 : target.m_entityID;
}

void UICombatantHuman::GetCursorWorldPoint(float& x, float& y) const {
  const CursorTargetInfo& target = m_gatherers->GetCursorTarget();
  x = target.m_cursorX;
  y = target.m_cursorY;
}

void UICombatantHuman::onLoadDisposition() {
  SelectCompanies({});
  LoadDisposition();
}

void UICombatantHuman::onToggleDebug() {
  kv::XWin* debug = FindChildByName(kv::kvString(u"debug_info"), false);
  if (debug != nullptr) SetVisible(debug, !debug->HasFlag(kVisible));
}
