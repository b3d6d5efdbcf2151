/*
 * Publishes the host's choices as peer keys and decides when the match may start. The publish
 * methods write to the staging room, and the scenario also goes to the group room for players
 * still browsing. canStart adds readiness and ranked checks to the base's; startCombat then starts
 * the peer game and opens a waiting dialog, whose end comes back through OnCombatPrepared. Player
 * updates recompute the average skill, which is written only when it has changed.
 */
#include "ui/Multiplayer/UIInet_HostPage.h"

#include <cstring>
#include <vector>

#include "ui/Multiplayer/PeerReads.h"
#include "ui/Multiplayer/PrepareForGameJobs.h"
#include "ui/Multiplayer/UIInetChat.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInetSlotsContainer.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "ui/Multiplayer/UISlotsContainer.h"
#include "ui/Multiplayer/WaitOutcome.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/XWin/XComboBox.h"

namespace {

using gs::PeerWrapper;

// The combat type of a game type that is neither of the two.
constexpr int32_t kOtherCombatType = 255;

// Sets a room key of the staging room; false without a peer wrapper.
bool SetStageRoomKey(const char16_t* key, const kv::kvString& value) {
  // True means the wrapper was reached; the outcome of SetRoomKey itself is not looked at.
  return ReadPeer([&](PeerWrapper& peer) {
    peer.SetRoomKey(PeerWrapper::kStagingRoom, key, value.c_str());
    return true;
  });
}

}  // namespace

UIInet_HostPage::UIInet_HostPage(kv::XWin* parent, int32_t createMode)
    : UIMultiplayer_HostPage(parent, kv::kvString(kName), createMode) {
  m_Watcher = std::make_unique<InetCombatParamsWatcher>(GetEventQueue());
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScreenFunction));
  // startCombat passes this id to the waiting dialog, so the listener must be registered before a
  // start is possible.
  m_nCombatPreparedEvent = ListenToOwnEvent(this, u"HostCombatPrepared", &UIInet_HostPage::OnCombatPrepared);
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    if (PeerWrapper* peer = engine->GetPeerWrapper()) {
      peer->WatchRoomKey(PeerWrapper::kStagingRoom, u"GR");
      peer->WatchRoomKey(PeerWrapper::kStagingRoom, u"GP");
      // The average needs the players' skills, whichever page asked for them before.
      peer->WatchPlayerKey(PeerWrapper::kGroupRoom, u"TS");
    }
  }
  ListenToOwnPeer(this, u"Command", &UIInet_HostPage::OnPeerCommand);
  ListenToOwnPeer(this, u"RoomKeyUpdated", &UIInet_HostPage::OnRoomKeyUpdated);
  ListenToOwnPeer(this, u"PlayersUpdated", &UIInet_HostPage::OnPlayersUpdated);
}

// The watcher was given this page's event queue; it is destroyed before the other members and the
// base.
UIInet_HostPage::~UIInet_HostPage() { m_Watcher.reset(); }

kv::kvString UIInet_HostPage::GetClassName() const { return kv::kvString(u"UIInet_HostPage"); }

void UIInet_HostPage::onGUICreate() {
  UIMultiplayer_HostPage::onGUICreate();
  if (auto* chat = dynamic_cast<UIInetChat*>(GetChat())) chat->SetRoomType(PeerWrapper::kStagingRoom);
  if (!m_Icons.Bind(*this)) return;
  // The icons take their first state from the flags as they stand now; afterwards OnRoomKeyUpdated
  // alone keeps them current.
  m_Icons.ShowPassworded(IsStageFlagSet(u"GP"));
  m_Icons.ShowRanked(IsStageFlagSet(u"GR"));
}

// Gives the host's container, the one that writes slot keys and seats joining players. Other
// control types and parents outside this page get null.
kv::XWinLua* UIInet_HostPage::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (typeName == nullptr || std::strcmp(typeName, "ctrlSlotsContainer") != 0 || !IsWindowBelow(parent, this)) return nullptr;
  return new UIInetSlotsContainerHost(parent, controlName);
}

void UIInet_HostPage::startCombat() {
  // The peer game is started first; on a result other than 3 no dialog opens and the page stays as
  // it was.
  const bool started = ReadPeer([](PeerWrapper& peer) { return peer.StartGame() == 3; });
  if (!started) return;
  const int32_t gameType = GetGameTypeList() != nullptr ? GetGameTypeList()->GetSelectedData() : kOtherCombatType;
  // Types 0 and 1 pass through unchanged. Type 2, for instance, becomes 255, as does a page
  // without a game type list.
  const int32_t combatType = gameType == 0 || gameType == 1 ? gameType : kOtherCombatType;
  new UIWaiting(this, kv::kvString(kWaitingName), new JobHostPrepareForGame(IsStageFlagSet(u"GR"), combatType), true,
                m_nCombatPreparedEvent);
}

void UIInet_HostPage::closeStage() {
  if (auto* screen = dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance())) screen->LeaveSession();
}

// Nothing is written, yet true is returned: rows of the stage list derive the game type from the
// scenario key "MN", so publishing the scenario covers it.
bool UIInet_HostPage::publishGameType(int32_t /*gameType*/) { return true; }

// Written twice for two audiences: the room key reaches players already in the staging room, the
// own player key in the group room feeds the rows of the stage list. Dropping either leaves one
// group with an old scenario.
bool UIInet_HostPage::publishScenario(const kv::kvString& name) {
  return ReadPeer([&name](PeerWrapper& peer) {
    peer.SetRoomKey(PeerWrapper::kStagingRoom, u"MN", name.c_str());
    const kv::kvString self = peer.GetNick();
    peer.SetKey(PeerWrapper::kGroupRoom, self.c_str(), u"MN", name.c_str());
    return true;
  });
}

bool UIInet_HostPage::publishResourcesIncrease(int32_t value) {
  return SetStageRoomKey(u"RI", kv::kvString::Format(u"%d", value));
}

bool UIInet_HostPage::publishResourcesQuantity(int32_t value) {
  return SetStageRoomKey(u"RQ", kv::kvString::Format(u"%d", value));
}

// The peer wrapper's readiness comes first and the base's conditions last. A ranked game also
// needs a human in every place: with 2 teams of 2 players, three humans and a computer player give
// 3, not 4, and the start is refused.
bool UIInet_HostPage::canStart() {
  if (!ReadPeer([](PeerWrapper& peer) { return peer.IsGameReady(); })) return false;
  if (IsStageFlagSet(u"GR")) {
    UISlotsContainer* slots = GetSlots();
    if (slots == nullptr) return false;
    int32_t humans = 0;
    for (int32_t row = 0; row < slots->getRowCount(); ++row) {
      const UISlotInfo* slot = slots->GetSlot(row);
      // A row counts as human only with a player seated and status 0; either condition alone is
      // not enough.
      if (slot->hasPlayer() && slot->getStatus() == 0) ++humans;
    }
    // Computer players never fill a ranked game.
    if (humans != slots->GetTeams() * slots->GetPlayersPerTeam()) return false;
  }
  return UIMultiplayer_HostPage::canStart();
}

void UIInet_HostPage::OnStart() {
  // The second argument is true for the host; the client page passes false.
  UIInetGame::SetKeepConnection(true, true);
  AnnounceStagingPresence();
}

void UIInet_HostPage::OnCombatPrepared() { FinishStagingStart(CurrentEventPayload(GetEventQueue()), true); }

void UIInet_HostPage::OnPeerCommand() {
  kv::kvDataStorage payload;
  if (ReadOwnPeerPayload(GetEventQueue(), payload)) HandleStagingPeerCommand(payload, GetChat());
}

void UIInet_HostPage::OnRoomKeyUpdated() {
  kv::kvDataStorage payload;
  if (!ReadOwnPeerPayload(GetEventQueue(), payload)) return;
  const kv::kvString key = payload.Get(u"key");
  // Only the icons follow these updates; unlike the client page, this one does not feed the keys
  // to its base.
  if (!key.empty()) m_Icons.ApplyKey(key, payload.Get(u"value"));
}

void UIInet_HostPage::OnPlayersUpdated() {
  kv::kvDataStorage payload;
  if (ReadOwnPeerPayload(GetEventQueue(), payload)) UpdateAverageSkill();
}

// Skills of 10 and 15 and one missing give 25 / 2 = 12, as the division drops the fraction. The
// sums are 64-bit so that adding many 32-bit skills cannot overflow.
void UIInet_HostPage::UpdateAverageSkill() {
  int64_t sum = 0;
  int64_t count = 0;
  const bool read = ReadPeer([&](PeerWrapper& peer) {
    const std::vector<gs::PeerPlayer>* players = nullptr;
    if (peer.GetRoomPlayers(PeerWrapper::kStagingRoom, &players) != 3 || players == nullptr) return false;
    // The nicks first: reading a group-room key looks the players up again.
    std::vector<kv::kvString> nicks;
    for (const gs::PeerPlayer& player : *players) nicks.push_back(player.nick);
    for (const kv::kvString& nick : nicks) {
      const char16_t* skill = peer.GetPlayerKey(PeerWrapper::kGroupRoom, nick.c_str(), u"TS");
      int32_t value = 0;
      // A missing or unreadable skill is left out of the count as well as the sum, so it does not
      // pull the average towards zero.
      if (skill == nullptr || !ReadKeyDecimal(skill, value)) continue;
      sum += value;
      ++count;
    }
    return true;
  });
  // A failed read leaves the published average alone instead of clearing it.
  if (!read) return;
  const int32_t average = count == 0 ? kNoAverage : static_cast<int32_t>(sum / count);
  if (average == m_nLastAverageSkill) return;
  const bool written = ReadPeer([average](PeerWrapper& peer) {
    const kv::kvString self = peer.GetNick();
    // With no readable skill the key is written empty, which replaces an average published
    // earlier.
    const kv::kvString text = average == kNoAverage ? kv::kvString() : kv::kvString::Format(u"%d", average);
    peer.SetKey(PeerWrapper::kGroupRoom, self.c_str(), u"TSA", text.c_str());
    return true;
  });
  // Remembered only once the wrapper was reached; otherwise the next player update finds a
  // difference and tries again.
  if (written) m_nLastAverageSkill = average;
}
