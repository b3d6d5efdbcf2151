/*
 * Runs the Internet multiplayer screen: it swaps pages in one page area, reacts to the loss of the
 * peer connection and manages the staging room through the online engine. The first Run hands the
 * screen to the main menu and creates it if needed, which opens the main page. StartCombat and
 * LeaveSession make several wrapper calls in a row, so they hold the wrapper's lock inside the
 * engine's; new code must keep that order, or two threads can block each other.
 */
#include "ui/Multiplayer/UIInetGame.h"

#include <mutex>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Services/gsPosts.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Multiplayer/DelayedKeepConnectionClient.h"
#include "ui/Multiplayer/InetControls.h"
#include "ui/Multiplayer/InetHintWindows.h"
#include "ui/Multiplayer/KeepConnectionJobs.h"
#include "ui/Multiplayer/UIInetChat.h"
#include "ui/Multiplayer/UIInet_ClientPage.h"
#include "ui/Multiplayer/UIInet_FullProfile.h"
#include "ui/Multiplayer/UIInet_HostPage.h"
#include "ui/Multiplayer/UIInet_Leaderboard.h"
#include "ui/Multiplayer/UIInet_MainPage.h"
#include "ui/Multiplayer/UIInet_NetworkPage.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"

namespace {

// The own group-room keys that describe a hosted staging room, cleared in this order on leaving.
constexpr const char16_t* kStageDescriptionKeys[] = {u"GN", u"MN", u"NPl", u"MPl", u"TSA"};
constexpr const char16_t* kLobbyShutdown = u"$MSG_LOBBY_SHUTDOWN";
constexpr const char16_t* kControlsPlace = u"controls_place";
constexpr int32_t kFadeOver = 1;
// A wrapper lookup below counts as successful only with this result and a non-null pointer.
constexpr int32_t kFound = 3;

// The lock covers only the test, so the client may come or go right after the answer; do not use
// the answer to reach the client.
bool BattleClientExists() {
  std::lock_guard hold(logic::GameClientLock());
  return logic::GetCurrentGameClient() != nullptr;
}

}  // namespace

UIInetGame::UIInetGame(int32_t /*kind*/) : UIMultiplayerGame(kv::kvString(u"UIInetGame")) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    m_nDisconnectedEvent = events->AddListener(kv::kvString(kDisconnectedEvent), GetEventerId(), this,
                                               &UIInetGame::OnDisconnected, GetEventQueue());
}

UIInetGame::~UIInetGame() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // The id stays negative when the constructor found no event manager, and there is then nothing
  // to remove.
  if (events != nullptr && m_nDisconnectedEvent >= 0)
    events->RemoveListener(m_nDisconnectedEvent, GetEventerId(), this, &UIInetGame::OnDisconnected);
}

kv::kvString UIInetGame::GetClassName() const { return kv::kvString(u"UIInetGame"); }

void UIInetGame::onGUICreate() {
  UIMultiplayerGame::onGUICreate();
  if (GetGuiPlace() != nullptr) ShowMainPage();
}

bool UIInetGame::Run() {
  if (m_bFirstRun) {
    m_bFirstRun = false;
    if (UIMainMenu* menu = UIMainMenu::GetInstance()) menu->ShowMainPage(this);
    // Its screen file ran without the creation step: the page area and the main page come now,
    // once the screen is in the tree (tests that build it by hand have created it already).
    if (!IsCreated()) onGUICreate();
  }
  // Forced until the first publication, never again.
  if (PublishTacticalSkill(m_bForceSkill) || !m_bForceSkill) m_bForceSkill = false;
  return UIMultiplayerGame::Run();
}

kv::XWinLua* UIInetGame::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (std::string(typeName) == "ctrlChat") return new UIInetChat(parent, controlName);
  return CreateInetControl(parent, typeName, controlName);
}

int32_t UIInetGame::ShowHint(const char16_t* text, kv::XPoint /*point*/) { return ShowInetHintWindow(*this, text); }

void UIInetGame::ShowMainPage() {
  // The type test comes before the new page is built, so a repeated request keeps the current page
  // and its state. The other page methods follow the same pattern.
  if (dynamic_cast<UIInet_MainPage*>(GetCurrentPage()) != nullptr) return;
  SwitchTo(new UIInet_MainPage(GetGuiPlace()), kSwitchFlags);
}

void UIInetGame::ShowClientPage() {
  if (dynamic_cast<UIInet_ClientPage*>(GetCurrentPage()) != nullptr) return;
  SwitchTo(new UIInet_ClientPage(GetGuiPlace()), kSwitchFlags);
}

void UIInetGame::ShowHostPage(int32_t createMode) {
  // A host page that is already open stays as it is, and createMode is then ignored.
  if (dynamic_cast<UIInet_HostPage*>(GetCurrentPage()) != nullptr) return;
  SwitchTo(new UIInet_HostPage(GetGuiPlace(), createMode), kSwitchFlags);
}

void UIInetGame::ShowLeaderboardPage() {
  if (dynamic_cast<UIInet_Leaderboard*>(GetCurrentPage()) != nullptr) return;
  SwitchTo(new UIInet_Leaderboard(GetGuiPlace()), kSwitchFlags);
}

void UIInetGame::ShowFullProfilePage(int32_t profileId) {
  kv::XWinLua* page = GetCurrentPage();
  if (page == nullptr) return;
  // The profile is given the current page and its controls area, and the fade runs from that area
  // to the profile. SwitchTo is not called, so the page underneath is not replaced.
  kv::XWin* place = page->FindChildByName(kv::kvString(kControlsPlace), false);
  auto* profile = new UIInet_FullProfile(profileId, page, place);
  if (UIAppMain* main = UIAppMain::Get()) main->FadeBetween(place, profile, kFadeOver);
}

void UIInetGame::ShowNetworkPage() {
  UIMultiplayerGame::ShowNetworkPage();
  // The answer is copied to a local so that the engine's lock is released before a page is built
  // or the game's end is posted.
  bool connected = false;
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    gs::PeerWrapper* peer = engine->FindPeerWrapper();
    connected = peer != nullptr && peer->IsConnected();
  }
  if (connected) {
    if (dynamic_cast<UIInet_NetworkPage*>(GetCurrentPage()) == nullptr)
      SwitchTo(new UIInet_NetworkPage(GetGuiPlace()), kSwitchFlags);
    return;
  }
  SwitchTo(nullptr, kSwitchFlags);
  PostDestroyCurrentGame();
}

void UIInetGame::StartCombat() {
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    if (gs::PeerWrapper* peer = engine->FindPeerWrapper()) {
      gs::LocableGuard own(*peer);
      // Names from an earlier start are dropped first. A slot whose player is not found in the
      // staging room gets no entry, rather than an empty name.
      m_CombatParams.nicks.clear();
      for (const auto& [slot, nick] : m_SlotPlayers) {
        const gs::PeerPlayer* player = nullptr;
        if (peer->FindPlayer(gs::PeerWrapper::kStagingRoom, nick.c_str(), &player) == kFound && player != nullptr)
          m_CombatParams.nicks[slot] = gs::PeerWrapper::ToDisplayNick(player->nick);
      }
    }
  }
  // Comes last, so that the names are in place when the base starts the battle; both locks are
  // released by now.
  UIMultiplayerGame::StartCombat();
}

void UIInetGame::LeaveSession() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  // The client's job is stopped first, then the host's, without asking which role was played. Each
  // call takes the engine's lock again, so that lock must allow the same thread to enter twice.
  SetKeepConnection(false, false);
  SetKeepConnection(false, true);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return;
  gs::LocableGuard own(*peer);
  peer->StopGame();
  const kv::kvString self = peer->GetNick();
  // The host test and the guest list both ask about the staging room, so they must come before
  // LeaveRoom.
  if (peer->IsPlayerHost(gs::PeerWrapper::kStagingRoom, self.c_str())) {
    // Kicking changes the list: the nicks are taken first.
    std::vector<kv::kvString> guests;
    const std::vector<gs::PeerPlayer>* players = nullptr;
    if (peer->GetRoomPlayers(gs::PeerWrapper::kStagingRoom, &players) == kFound && players != nullptr) {
      for (const gs::PeerPlayer& player : *players)
        if (player.nick != self) guests.push_back(player.nick);
    }
    for (const kv::kvString& guest : guests)
      peer->KickPlayer(gs::PeerWrapper::kStagingRoom, guest.c_str(), kLobbyShutdown);
  }
  // A guest comes straight here, so it too leaves the room and clears its own description keys.
  peer->LeaveRoom(gs::PeerWrapper::kStagingRoom);
  for (const char16_t* key : kStageDescriptionKeys) peer->SetKey(gs::PeerWrapper::kGroupRoom, self.c_str(), key, u"");
}

void UIInetGame::GoBack() {
  if (UIMainMenu* menu = UIMainMenu::GetInstance()) menu->CloseMainPage(this);
}

void UIInetGame::SetKeepConnection(bool start, bool host) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  const kv::kvString name(host ? JobKeepConnectionHost::kJobName : JobKeepConnectionClient::kJobName);
  gs::Job* running = engine->GetJob(name);
  if (start) {
    // A job already running under the name is kept, so repeated starts do not stack up jobs.
    if (running != nullptr) return;
    if (host) {
      engine->RunJob(name, new JobKeepConnectionHost());
    } else {
      // The job is registered under JobKeepConnectionClient's name but has the delayed type; the
      // stop branch casts to that type, so the two must change together.
      engine->RunJob(name, new JobDelayedKeepConnectionClient());
    }
    return;
  }
  // A dynamic_cast of a null pointer gives null, so stopping a job that is not running does
  // nothing.
  if (host) {
    if (auto* job = dynamic_cast<JobKeepConnectionHost*>(running)) job->Stop();
  } else if (auto* job = dynamic_cast<JobDelayedKeepConnectionClient*>(running)) {
    job->Finish();
  }
}

void UIInetGame::OnDisconnected() {
  // During a battle the loss is passed over here: no message box and no end of the game.
  if (BattleClientExists()) return;
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event =
      events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  kv::kvString error;
  if (event != nullptr) error = kv::kvDataStorage(event->payload, event->size).Get(u"err");
  // Without a current event, or with an empty "err" text, the player gets the general disconnect
  // message.
  if (error.empty()) error = app::Localize(kv::kvString(u"MSG_YOU_ARE_DISCONNECTED_FROM_GAMESERVER"));
  PostInterprocessMessage(error.c_str(), u"$MSG_ERROR_CAPTION", kOnlineBoxWarning);
  PostDestroyCurrentGame();
}
