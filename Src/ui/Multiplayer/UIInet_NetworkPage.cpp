/*
 * Runs the Internet lobby by events: peer-service events refill the lists, control events start
 * jobs, and each job reports back through one of three finish event ids. The constructor sets up
 * the subscriptions and ids, onGUICreate wires the controls, and OnStart begins the staging-room
 * listing that the destructor stops. A room change has two halves: JoinRoom sends the request and
 * clears the lists, and onPeerPlayerJoined completes it once the own nick is reported in the group
 * room. Peer data is read in ReadPeer callbacks, which copy out what the later code needs.
 */
#include "ui/Multiplayer/UIInet_NetworkPage.h"

#include <cstring>

#include "app/Localization/Localization.h"
#include "online/Online/gsPeerJobs.h"
#include "online/Online/gsPresenceWrapper.h"
#include "ui/Multiplayer/AutomatchJobs.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/PeerReads.h"
#include "ui/Multiplayer/UIInetChat.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInetPlayersList.h"
#include "ui/Multiplayer/UIInetStagesList.h"
#include "ui/Multiplayer/UIInet_StagePages.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XComboBox.h"

namespace {

constexpr int32_t kGroup = gs::PeerWrapper::kGroupRoom;
// The payload's room when it names none: no room.
constexpr int32_t kNoRoom = 3;
// GN, GR and GP match the keys CreateStageJob publishes for the host, and JoinStage reads GP back.
// A key added on the publishing side needs an entry here to be watched.
constexpr const char16_t* kRoomKeys[] = {u"TS", u"TSA", u"GN", u"GR", u"GP", u"MN", u"NPl", u"MPl", u"STID", u"APPV"};

// Null when there is no multiplayer screen or it is not the Internet one, so the result has to be
// tested.
UIInetGame* InetScreen() { return dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance()); }

}  // namespace

UIInet_NetworkPage::UIInet_NetworkPage(kv::XWin* parent) : UIMultiplayer_NetworkPage(parent, kv::kvString(kName)) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  if (gs::Engine* engine = gs::Engine::Instance()) engine->GetPeerWrapper();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    const auto listen = [&](const char16_t* event, void (UIInet_NetworkPage::*handler)()) {
      events->AddListener(kv::kvString(event), GetEventerId(), this, handler, GetEventQueue());
    };
    listen(u"PeerWrapper.PlayersUpdated", &UIInet_NetworkPage::OnPlayersUpdated);
    listen(u"PeerWrapper.StagesUpdated", &UIInet_NetworkPage::OnStagesUpdated);
    listen(u"PeerWrapper.RoomsUpdated", &UIInet_NetworkPage::OnRoomsUpdated);
    listen(u"PeerWrapper.PlayerJoined", &UIInet_NetworkPage::onPeerPlayerJoined);
  }
  RequestRoomKeys();
  // These ids are handed to the waiting dialogs and the two small pages, so they have to exist
  // before an action can start.
  m_nJoinFinishedEvent = ListenToPageEvent(u"JoinStageFinished", &UIInet_NetworkPage::OnJoinStageFinished);
  m_nAutomatchFinishedEvent = ListenToPageEvent(u"AutomatchFinished", &UIInet_NetworkPage::OnAutomatchFinished);
  m_nCreateFinishedEvent = ListenToPageEvent(u"CreateStageFinished", &UIInet_NetworkPage::OnCreateStageFinished);
}

UIInet_NetworkPage::~UIInet_NetworkPage() {
  ReadPeer([](gs::PeerWrapper& peer) {
    peer.StopListingGames();
    return true;
  });
}

kv::kvString UIInet_NetworkPage::GetClassName() const { return kv::kvString(u"UIInet_NetworkPage"); }

// Can run more than once. The bound state is taken before the base call because that call is what
// binds the page, and the controls are wired only on the run that goes from unbound to bound.
// Wiring them on each run would add further listeners to the same buttons.
void UIInet_NetworkPage::onGUICreate() {
  const bool first = !IsBound();
  UIMultiplayer_NetworkPage::onGUICreate();
  if (!IsBound()) return;
  if (auto* chat = dynamic_cast<UIInetChat*>(m_pChat)) chat->SetRoomType(kGroup);
  if (first) {
    m_pRoomList = FindPageControl<kv::XComboBox>(*this, u"cbRoomList");
    if (m_pRoomList == nullptr) return;
    ListenToNamedControl(*this, u"cbRoomList", u"OnChange", this, &UIInet_NetworkPage::OnRoomSelected);
    ListenToNamedControl(*this, u"btnAutomatch", u"OnClick", this, &UIInet_NetworkPage::AutomatchStage);
    ListenToNamedControl(*this, u"btnBack", u"OnClick", this, &UIInet_NetworkPage::OnBackClicked);
  }
  // Still null on a later run if the first one found no room list.
  if (m_pRoomList == nullptr) return;
  // Neither list is tested for null here or in OnPlayersUpdated: IsBound has to imply that both
  // exist.
  m_pPlayersList->Refill();
  FillRoomList();
  m_pStagesList->Refill();
}

kv::XWinLua* UIInet_NetworkPage::CreateControl(kv::XWinLua* parent, const char* typeName,
                                               const kv::kvString& controlName) {
  // strcmp must not be given null.
  if (typeName == nullptr) return nullptr;
  if (std::strcmp(typeName, "ctrlInetStagesList") == 0) return new UIInetStagesList(parent, controlName);
  if (std::strcmp(typeName, "ctrlInetPlayersList") == 0) return new UIInetPlayersList(parent, controlName);
  return nullptr;
}

// Called by UIJob_SwitchUI once the old page is gone, so the listing starts with the page's
// activation and not with its construction.
void UIInet_NetworkPage::OnStart() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  ReadPeer([](gs::PeerWrapper& peer) {
    peer.StartListingGames();
    return true;
  });
  // Held over both the lookup and the call, so that the presence wrapper is not used outside the
  // engine's lock.
  gs::LocableGuard hold(*engine);
  if (gs::PresenceWrapper* presence = engine->FindPresenceWrapper()) presence->SetStatus(1, nullptr, nullptr);
}

bool UIInet_NetworkPage::CanCreateStage() {
  return ReadPeer([](gs::PeerWrapper& peer) { return peer.IsInRoom(kGroup); });
}

// Both routes carry the same finish event, so OnCreateStageFinished serves the create page as well
// as the dialog started directly here.
void UIInet_NetworkPage::CreateStage() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr || !CanCreateStage()) return;
  if (m_nCreateMode == kCreateByButton) {
    new UIInet_CreateStagePage(this, m_nCreateFinishedEvent);
    return;
  }
  kv::kvString name;
  ReadPeer([&name](gs::PeerWrapper& peer) {
    name = gs::PeerWrapper::ToDisplayNick(peer.GetNick());
    return true;
  });
  // An error left by an earlier step would otherwise still be set when this one begins.
  engine->ClearError();
  new UIWaiting(this, kv::kvString(u"CreateStage"), CreateStageJob(name, false, kv::kvString()), true,
                m_nCreateFinishedEvent);
}

// The game is looked up afresh by the selected entry's key. If it has left the listing since the
// list was filled, the click ends here without a dialog.
void UIInet_NetworkPage::JoinStage() {
  gs::Engine* engine = gs::Engine::Instance();
  UIMultiplayerStageInfo* stage = m_pStagesList != nullptr ? m_pStagesList->GetSelectedStage() : nullptr;
  if (engine == nullptr || stage == nullptr) return;
  bool found = false;
  bool passworded = false;
  kv::kvString name;
  ReadPeer([&](gs::PeerWrapper& peer) {
    const gs::PeerGame* game = nullptr;
    if (peer.FindGame(stage->GetKey().c_str(), &game) != 3 || game == nullptr) return false;
    found = true;
    name = game->name;
    const gs::PeerPlayer* host = nullptr;
    // Whether a password is needed comes from the host's GP key. "1" opens the password page; "0",
    // a missing host or key, or text without a leading number leaves the flag false, and the join
    // starts at once with an empty password.
    if (peer.GetGameHostPlayer(kGroup, game, &host) == 3 && host != nullptr) {
      int32_t value = 0;
      const char16_t* password = peer.GetPlayerKey(kGroup, host->nick.c_str(), u"GP");
      passworded = password != nullptr && kv::TryParseLeadingInt32(password, value) && value == 1;
    }
    return true;
  });
  if (!found) return;
  if (passworded) {
    new UIInet_JoinStagePage(this, name, m_nJoinFinishedEvent);
    return;
  }
  engine->ClearError();
  new UIWaiting(this, kv::kvString(u"JoinStage"), new gs::JobInetStageJoin(name, kv::kvString()), true,
                m_nJoinFinishedEvent);
}

void UIInet_NetworkPage::AutomatchStage() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  engine->ClearError();
  auto* queue = new gs::JobQueue();
  // The queue order matters: the wait comes before the automatch job. The waiting dialog takes
  // over the queue, so nothing is deleted here.
  queue->AddJob(new JobWaitOwnTacticalSkill());
  queue->AddJob(new JobInetStageAutomatch());
  new UIWaiting(this, kv::kvString(u"AutomatchStage"), queue, true, m_nAutomatchFinishedEvent);
}

void UIInet_NetworkPage::OnPlayersUpdated() {
  // A payload that names no room reads as kNoRoom and is dropped like one for another room.
  if (CurrentPayload().GetInt(u"room", kNoRoom) != kGroup || !IsBound()) return;
  m_pPlayersList->Refill();
  m_pStagesList->Refill();
}

void UIInet_NetworkPage::OnStagesUpdated() {
  if (m_pStagesList != nullptr) m_pStagesList->Refill();
}

void UIInet_NetworkPage::OnRoomsUpdated() { FillRoomList(); }

// A failed read returns before Clear and keeps the old entries, while a successful but empty
// listing empties the box. Labels count from 1 by position and the room id travels as item data:
// ids 40 and 57 become "<prefix>1" holding 40 and "<prefix>2" holding 57.
void UIInet_NetworkPage::FillRoomList() {
  if (m_pRoomList == nullptr) return;
  std::vector<int32_t> ids;
  const bool listed = ReadPeer([&ids](gs::PeerWrapper& peer) {
    const std::vector<gs::PeerGroupRoom>* rooms = nullptr;
    if (peer.GetGroupRooms(&rooms) != 3 || rooms == nullptr) return false;
    for (const gs::PeerGroupRoom& room : *rooms) ids.push_back(room.groupId);
    return true;
  });
  if (!listed) return;
  // Filling it is no choice of the player's.
  m_pRoomList->ModifyFlags(kMuted, 0);
  m_pRoomList->Clear();
  const kv::kvString& prefix = app::Localize(kv::kvString(u"MSG_ENGINE_ROOM_PREFIX"));
  for (size_t i = 0; i < ids.size(); ++i)
    m_pRoomList->AddItem(kv::kvString::Format(u"%s%d", prefix.c_str(), static_cast<int32_t>(i + 1)), ids[i]);
  // ModifyFlags adds its first argument and removes its second, so this lifts the mute. A return
  // added between the two calls would leave the player's own choices unreported.
  m_pRoomList->ModifyFlags(0, kMuted);
}

void UIInet_NetworkPage::OnRoomSelected() {
  if (m_pRoomList == nullptr || m_pRoomList->GetSelected() < 0) return;
  // The item data is the room id stored by FillRoomList; the position alone would not identify the
  // room.
  JoinRoom(m_pRoomList->GetItemData(m_pRoomList->GetSelected(), 0));
}

// Only a result of 1 counts as a join under way; otherwise the lists stay as they are. Once it is,
// the old room's entries are dropped at once and later update events fill the lists again.
void UIInet_NetworkPage::JoinRoom(int32_t roomId) {
  const bool pending = ReadPeer([roomId](gs::PeerWrapper& peer) { return peer.JoinGroupRoom(roomId) == 1; });
  if (!pending) return;
  ClearLists();
  RequestRoomKeys();
}

void UIInet_NetworkPage::ClearLists() {
  if (m_pStagesList != nullptr) m_pStagesList->Clear();
  if (m_pPlayersList != nullptr) m_pPlayersList->Clear();
}

void UIInet_NetworkPage::RequestRoomKeys() {
  ReadPeer([](gs::PeerWrapper& peer) {
    for (const char16_t* key : kRoomKeys) peer.WatchPlayerKey(kGroup, key);
    return true;
  });
}

void UIInet_NetworkPage::onPeerPlayerJoined() {
  const kv::kvDataStorage payload = CurrentPayload();
  if (payload.GetInt(u"room", kNoRoom) != kGroup) return;
  const kv::kvString nick = payload.Get(u"nick");
  // Stays 0 when the nick is empty, belongs to someone else or cannot be compared, so 0 ends the
  // handler before anything is saved or selected.
  int32_t roomId = 0;
  ReadPeer([&](gs::PeerWrapper& peer) {
    if (nick.empty() || nick != peer.GetNick()) return false;
    roomId = peer.GetGroupRoomId();
    return true;
  });
  if (roomId == 0) return;
  // The settings section is derived from the class part of this quoted name; changing it would
  // lose sight of ids saved earlier.
  kv::kvProfile::Instance().WriteInt(kv::kvString::FromUtf8(kv::ExtractClassName("UIInet_NetworkPage::onPeerPlayerJoined")),
                                     kv::kvString(u"RoomId"), roomId);
  if (m_pRoomList != nullptr) {
    for (int32_t i = 0; i < m_pRoomList->GetCount(); ++i) {
      if (m_pRoomList->GetItemData(i, 0) != roomId) continue;
      // Muted so that this selection does not come back through OnRoomSelected and request the
      // room just entered.
      m_pRoomList->ModifyFlags(kMuted, 0);
      m_pRoomList->SetSelected(i, false);
      m_pRoomList->ModifyFlags(0, kMuted);
      break;
    }
  }
  ReadPeer([](gs::PeerWrapper& peer) {
    peer.RestartListingGames();
    return true;
  });
  RequestRoomKeys();
}

void UIInet_NetworkPage::OnBackClicked() {
  const bool left = ReadPeer([](gs::PeerWrapper& peer) {
    peer.LeaveRoom(kGroup);
    return true;
  });
  // Without a peer service to leave through, the player stays on this page.
  if (!left) return;
  if (UIInetGame* screen = InetScreen()) screen->ShowMainPage();
}

void UIInet_NetworkPage::OnJoinStageFinished() {
  // A false result from FinishStep ends the step here, and the player is not moved on.
  if (!FinishStep(u"MSG_STAGE_CANT_JOIN")) return;
  if (UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance()) screen->ShowClientPage();
}

void UIInet_NetworkPage::OnAutomatchFinished() {
  if (!FinishStep(nullptr)) return;
  if (UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance()) screen->ShowClientPage();
}

void UIInet_NetworkPage::OnCreateStageFinished() {
  if (!FinishStep(u"MSG_STAGE_CANT_CREATE")) return;
  // The mode that chose the route in CreateStage is read again here, so it has to stay unchanged
  // while the job runs.
  if (UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance()) screen->ShowHostPage(m_nCreateMode);
}
