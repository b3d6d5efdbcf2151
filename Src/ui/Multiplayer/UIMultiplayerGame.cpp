#include "ui/Multiplayer/UIMultiplayerGame.h"

#include <atomic>

#include "app/Localization/Localization.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMMessengerWindow.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/UIJob_SwitchUI.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinMain.h"

namespace {

std::atomic<UIMultiplayerGame*> g_instance{nullptr};

// The battle's start hides the screens: black for 4 s through the main window's switching, and
// the mouse taken for 1.5 s at once, each between fades of 0.3 s.
constexpr float kHiderFade = 0.3f;
constexpr float kBlackHold = 4.0f;
constexpr float kMouseHold = 1.5f;

}  // namespace

UIMultiplayerGame::UIMultiplayerGame(const kv::kvString& name) : UICommon(nullptr, name) {
  g_instance.store(this);
  RegisterPageEvents({kStartCombat});
  m_nStartCombatEvent = GetEventId(kv::kvString(kStartCombat));
}

UIMultiplayerGame::~UIMultiplayerGame() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events != nullptr && m_nClientStateListener >= 0)
    events->RemoveListener(m_nClientStateListener, GetEventerId(), this, &UIMultiplayerGame::OnClientStateChanged);
  UIMultiplayerGame* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
  if (m_nMessengerId >= 0) {
    if (kv::XWin* messenger = kv::XWin::FindById(m_nMessengerId)) messenger->Destroy();
  }
}

UIMultiplayerGame* UIMultiplayerGame::GetInstance() { return g_instance.load(); }

kv::kvString UIMultiplayerGame::GetClassName() const { return kv::kvString(u"UIMultiplayerGame"); }

void UIMultiplayerGame::onGUICreate() {
  // The messenger floats over every screen from the first multiplayer screen on; this screen
  // makes it when none exists and destroys it with itself.
  if (IMMessenger::GetInstance() == nullptr) m_nMessengerId = (new IMMessengerWindow())->GetId();
  m_pGuiPlace = FindChildByName(kv::kvString(kGuiPlace), false);
  m_zGuiPlaceId = m_pGuiPlace != nullptr ? m_pGuiPlace->GetId() : -1;
  if (m_pGuiPlace == nullptr) {
    // The draw asks again every frame while the screen stays uncreated: one record is enough.
    if (!m_bPlaceMissingLogged) kv::kvLog::Error(u"UIInit: control not found - %s", kGuiPlace);
    m_bPlaceMissingLogged = true;
    return;
  }
  kv::XWinLua::onGUICreate();
}

void UIMultiplayerGame::OnUpdateContent(int32_t /*value*/) {
  // After a battle (or a start that failed): the messenger, hidden by the battle's end, floats
  // over the pages again.
  if (IMMessenger* messenger = IMMessenger::GetInstance()) messenger->ReturnFromBattle();
  ShowNetworkPage();
}

void UIMultiplayerGame::OnEvent(const app::ScreenEvent& event) {
  if (event.id == kEventClientStateEvent) ListenToClientState(event.value);
}

bool UIMultiplayerGame::GetMusicName(kv::kvString& name) {
  name = kv::kvString(u"main_menu");
  return true;
}

void UIMultiplayerGame::ShowNetworkPage() {
  LeaveSession();
  ResetCombatParams();
}

void UIMultiplayerGame::StartCombat() {
  logic::COMBAT_PARAMS& params = m_CombatParams;
  if (params.combatants.empty() || params.races.empty()) return;
  if (params.mode == logic::COMBAT_PARAMS::kModeHost && params.scenario.empty()) return;
  if (params.mode == logic::COMBAT_PARAMS::kModeJoin && params.uri.empty()) return;
  // Only closed and computer rows have a mode entry: the human players' nicks stay.
  for (const auto& [slot, mode] : params.modes)
    params.nicks[slot] = app::Localize(kv::kvString(GetSlotStatusName(ParseSlotMode(mode.c_str()))));
  if (kv::XWin* root = kv::XWinMain::GetRoot()) {
    new UIScreenHider(root, kBlackHold, kHiderFade, true, false);
    new UIScreenHider(root, kMouseHold, kHiderFade, false, true);
  }
  // Every copy of a match posts the same seating: the record lets a developer compare them.
  const auto listed = [](const logic::COMBAT_PARAMS::SlotTexts& texts) {
    kv::kvString list;
    for (const auto& [slot, text] : texts) {
      if (!list.empty()) list += u",";
      list += kv::kvString::Format(u"%d=%s", slot, text.c_str());
    }
    return list;
  };
  kv::kvLog::Message(u"UIMultiplayerGame::StartCombat: mode %d uri %s combatants {%s} races {%s} modes {%s}", params.mode,
                     params.uri.c_str(), listed(params.combatants).c_str(), listed(params.races).c_str(),
                     listed(params.modes).c_str());
  kv::kvDataStorage storage;
  params.Write(storage);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(m_nStartCombatEvent, GetEventerId(), storage.Data(), storage.ByteSize());
  SwitchTo(nullptr, kSwitchFlags);
}

UIMultiplayerGame::PageRef UIMultiplayerGame::RefOf(kv::XWinLua* page) {
  return {page, page != nullptr ? page->GetId() : -1};
}

kv::XWinLua* UIMultiplayerGame::Live(const PageRef& ref) {
  // Ids are never reused: the same id at the same address is the same window.
  if (ref.id < 0 || kv::XWin::FindById(ref.id) != ref.page) return nullptr;
  return ref.page;
}

void UIMultiplayerGame::SwitchTo(kv::XWinLua* page, int32_t flags) {
  AddJob(new UIJob_SwitchUI(Live(m_pCurrentPage), page, flags));
  m_pCurrentPage = RefOf(page);
}

kv::XWin* UIMultiplayerGame::GetGuiPlace() const {
  if (m_zGuiPlaceId < 0 || kv::XWin::FindById(m_zGuiPlaceId) != m_pGuiPlace) return nullptr;
  return m_pGuiPlace;
}

kv::XWinLua* UIMultiplayerGame::GetCurrentPage() const { return Live(m_pCurrentPage); }

kv::XWinLua* UIMultiplayerGame::GetActivePage() const { return Live(m_pActivePage); }

void UIMultiplayerGame::SetActivePage(kv::XWinLua* page) { m_pActivePage = RefOf(page); }

void UIMultiplayerGame::ResetCombatParams() {
  m_CombatParams = logic::COMBAT_PARAMS();
  m_CombatParams.victory = kDefaultVictory;
  m_SlotPlayers.clear();
}

void UIMultiplayerGame::ListenToClientState(int32_t eventId) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || eventId < 0) return;
  // A new client's event replaces the one followed so far.
  if (m_nClientStateListener >= 0 && m_nClientStateListener != eventId)
    events->RemoveListener(m_nClientStateListener, GetEventerId(), this, &UIMultiplayerGame::OnClientStateChanged);
  m_nClientStateListener = eventId;
  events->AddListener(eventId, GetEventerId(), this, &UIMultiplayerGame::OnClientStateChanged, GetEventQueue());
}

void UIMultiplayerGame::OnClientStateChanged() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (event == nullptr) return;
  const kv::kvDataStorage payload(event->payload, event->size);
  if (payload.GetInt(u"from", 0) != kClientRunning) return;
  LeaveSession();
  if (IMMessenger* messenger = IMMessenger::GetInstance()) {
    messenger->SetOpened(false);
    messenger->SetSuspended(true);
    messenger->m_nFocusWindowId = -1;
  }
  if (m_nClientStateListener >= 0)
    events->RemoveListener(m_nClientStateListener, GetEventerId(), this, &UIMultiplayerGame::OnClientStateChanged);
  m_nClientStateListener = -1;
}
