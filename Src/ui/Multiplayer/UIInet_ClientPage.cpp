/*
 * Drives a joined player's staging page from three sources: the page's start, its frames and the
 * events of its own peer wrapper. OnStart arms the connection check, Run polls it while the page
 * is visible, and onPageStarted compares versions. Stored and updated room keys both pass through
 * ApplyRoomKey. A started game leads from OnGameStarted through onCombatStart to a waiting dialog,
 * whose end returns as the event handled by OnCombatPrepared. The connection state and
 * m_bCannotPlay together gate canBeReady.
 */
#include "ui/Multiplayer/UIInet_ClientPage.h"

#include <cstring>

#include "app/Hooks/AppHooks.h"
#include "app/Hooks/AppTime.h"
#include "app/Transport/TransportURI.h"
#include "app/Version/AppVersion.h"
#include "ui/Multiplayer/CantPlayCommand.h"
#include "ui/Multiplayer/Catalogue/HostAddress.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/KeepConnectionJobs.h"
#include "ui/Multiplayer/PeerReads.h"
#include "ui/Multiplayer/PrepareForGameJobs.h"
#include "ui/Multiplayer/StagingPageSupport.h"
#include "ui/Multiplayer/UIInetChat.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInetSlotsContainer.h"
#include "ui/Multiplayer/WaitOutcome.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/Placeholder.h"

namespace {

using gs::PeerWrapper;

constexpr int32_t kStaging = PeerWrapper::kStagingRoom;
constexpr int32_t kReasonNoDirect = 0;
constexpr int32_t kReasonVersion = 1;

}  // namespace

UIInet_ClientPage::UIInet_ClientPage(kv::XWin* parent) : UIMultiplayer_ClientPage(parent, kv::kvString(kName)) {
  m_Watcher = std::make_unique<InetCombatParamsWatcher>(GetEventQueue());
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScreenFunction));
  // The event's id is kept because onCombatStart hands it to the waiting dialog, which is how the
  // end of the preparation finds its way back to this page.
  m_nCombatPreparedEvent = ListenToOwnEvent(this, u"ClientCombatPrepared", &UIInet_ClientPage::OnCombatPrepared);
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    if (PeerWrapper* peer = engine->GetPeerWrapper()) {
      for (const char16_t* key : {u"MN", u"RI", u"RQ", u"GR", u"GP"}) peer->WatchRoomKey(kStaging, key);
    }
  }
  ListenToOwnPeer(this, u"PlayerLeft", &UIInet_ClientPage::OnPlayerLeft);
  ListenToOwnPeer(this, u"RoomKeyUpdated", &UIInet_ClientPage::OnRoomKeyUpdated);
  ListenToOwnPeer(this, u"GameStarted", &UIInet_ClientPage::OnGameStarted);
  ListenToOwnPeer(this, u"Kicked", &UIInet_ClientPage::OnKicked);
  ListenToOwnPeer(this, u"Command", &UIInet_ClientPage::OnPeerCommand);
}

// Reset by hand so that the watcher, which was given this page's event queue, goes before the
// page's other members and its base.
UIInet_ClientPage::~UIInet_ClientPage() { m_Watcher.reset(); }

kv::kvString UIInet_ClientPage::GetClassName() const { return kv::kvString(u"UIInet_ClientPage"); }

void UIInet_ClientPage::onGUICreate() {
  // The base applies the room keys before the icons are bound: those updates skip the icons.
  UIMultiplayer_ClientPage::onGUICreate();
  if (!m_Icons.Bind(*this)) return;
  if (auto* chat = dynamic_cast<UIInetChat*>(GetChat())) chat->SetRoomType(kStaging);
}

// Null for a different control type or a parent outside this page. The container made here is the
// client's, which writes no room keys; the host page makes the writing one.
kv::XWinLua* UIInet_ClientPage::CreateControl(kv::XWinLua* parent, const char* typeName,
                                              const kv::kvString& controlName) {
  if (typeName == nullptr || std::strcmp(typeName, "ctrlSlotsContainer") != 0 || !IsWindowBelow(parent, this)) return nullptr;
  return new UIInetSlotsContainer(parent, controlName);
}

// A hidden page skips the connection check and still runs the base. The frame on which the check
// fails also returns true, so the failure is not passed on as the result of the run.
bool UIInet_ClientPage::Run() {
  if (IsVisibleChain() && !CheckConnection()) return true;
  return UIMultiplayer_ClientPage::Run();
}

double UIInet_ClientPage::Now() const {
  return m_Clock ? m_Clock() : static_cast<double>(GetTimeSeconds(true));
}

// The start time doubles as the state. With the job missing at 100.0 the armed value becomes
// 100.0; at 102.9 the call still returns true, and at 103.0 the room is told and the check
// switches off. Later calls then return true at once, which keeps the notice and the warning from
// repeating every frame.
bool UIInet_ClientPage::CheckConnection() {
  if (m_dConnectionCheckStart == kCheckOff) return true;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine != nullptr) {
    gs::LocableGuard hold(*engine);
    // While the job exists the countdown is not started. The engine's lock covers just this lookup
    // and is released before the notice is sent and the windows change.
    if (engine->GetJob(kv::kvString(JobKeepConnectionClient::kJobName)) != nullptr) return true;
  }
  const double now = Now();
  if (m_dConnectionCheckStart == kCheckArmed) m_dConnectionCheckStart = now;
  if (now - m_dConnectionCheckStart < kConnectionGrace) return true;
  SendCannotPlay(kReasonNoDirect, kv::kvString(), kv::kvString());
  adjustReadyBlock(true);
  m_dConnectionCheckStart = kCheckOff;
  PostStagingWarning(kv::kvString(u"$MSG_CANT_PLAY_NODIRECT1"));
  kv::kvLog::Message(u"NAT: (%f) Error: %s", now, AppTranslateText("MSG_CANT_PLAY_NODIRECT1").c_str());
  return false;
}

// Without a known host there is nothing to compare, so the result is true and no block is set. A
// host found without "APPV" leaves hostVersion empty, which differs from any non-empty own
// version. After one mismatch m_bCannotPlay returns false early, so the room and the player are
// not told twice.
bool UIInet_ClientPage::CheckVersion() {
  if (m_bCannotPlay) return false;
  kv::kvString hostVersion;
  const bool found = ReadPeer([&hostVersion](PeerWrapper& peer) {
    const gs::PeerPlayer* host = nullptr;
    if (peer.GetGameHostPlayer(PeerWrapper::kGroupRoom, nullptr, &host) != 3 || host == nullptr) return false;
    const auto version = host->keys.find(kv::kvString(u"APPV"));
    if (version != host->keys.end()) hostVersion = version->second;
    return true;
  });
  const kv::kvString ownVersion = GetAppVersionString();
  if (!found || hostVersion == ownVersion) return true;
  adjustReadyBlock(true);
  m_bCannotPlay = true;
  SendCannotPlay(kReasonVersion, hostVersion, ownVersion);
  // The versions fill the text as values, never as a format.
  PostStagingWarning(kv::FillPlaceholdersInOrder(AppTranslateText("MSG_CANT_PLAY_DIFFVER1"), {ownVersion, hostVersion}));
  return false;
}

// The fields are packed into one storage text and encoded, so the whole notice travels as a single
// command parameter. The versions are added only for the version reason; the connection check
// passes empty ones. Without a peer wrapper nothing is sent, and the callers still block readiness
// and warn.
void UIInet_ClientPage::SendCannotPlay(int32_t reason, const kv::kvString& hostVersion, const kv::kvString& ownVersion) {
  ReadPeer([&](PeerWrapper& peer) {
    const kv::kvString nick = peer.GetNick();
    kv::kvDataStorage notice;
    notice.Set(u"nick", nick.c_str());
    notice.Set(u"uinick", PeerWrapper::ToDisplayNick(nick).c_str());
    notice.SetInt(u"reason", reason);
    if (reason == kReasonVersion) {
      notice.Set(u"ver_host", hostVersion.c_str());
      notice.Set(u"ver_client", ownVersion.c_str());
    }
    kv::kvString encoded;
    EncodeWideBase64Star(encoded, notice.Text());
    peer.SendRoomCommand(kStaging, kCantPlayCommand, encoded.c_str());
    return true;
  });
}

// Only the armed state allows readiness. Before OnStart the check is off, during the grace it
// holds a time such as 100.0, and after a failure it is off again; all three refuse.
bool UIInet_ClientPage::canBeReady() {
  return m_dConnectionCheckStart == kCheckArmed && !m_bCannotPlay && UIMultiplayer_ClientPage::canBeReady();
}

bool UIInet_ClientPage::isHostPresent() {
  return ReadPeer([](PeerWrapper& peer) {
    const gs::PeerPlayer* host = nullptr;
    return peer.GetGameHostPlayer(kStaging, nullptr, &host) == 3 && host != nullptr;
  });
}

bool UIInet_ClientPage::isInStage() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  PeerWrapper* peer = engine->FindPeerWrapper();
  return peer != nullptr && peer->IsInRoom(kStaging);
}

// An empty nick or an address that does not resolve ends here with no dialog opened. The service
// is set before resolving, and the text is composed before it is read, so the combat parameters
// and the preparation job get the same finished address.
void UIInet_ClientPage::onCombatStart(const kv::kvString& host) {
  if (host.empty()) return;
  TransportURI address;
  address.SetService(kGameService);
  if (ResolveHostURI(host.c_str(), &address) != 3) return;
  address.ComposeText();
  GetCombatParams()->uri = address.GetText();
  new UIWaiting(this, kv::kvString(kWaitingName), new JobClientPrepareForGame(address), true, m_nCombatPreparedEvent);
}

void UIInet_ClientPage::leaveStage() {
  // Switched off before the session is left, so that losing the connection through leaving is not
  // reported to the room as a failure.
  m_dConnectionCheckStart = kCheckOff;
  if (auto* screen = dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance())) screen->LeaveSession();
}

bool UIInet_ClientPage::sendReady(bool ready) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  PeerWrapper* peer = engine->FindPeerWrapper();
  // Every result of SetReady except 2 counts as sent.
  return peer != nullptr && peer->SetReady(ready) != 2;
}

void UIInet_ClientPage::applyStageKeys() {
  // Copied under the locks, applied outside them: the keys change the page's windows.
  for (const auto& [key, value] : StagingRoomKeys()) ApplyRoomKey(key, value);
}

// The single way in for keys read at once and keys arriving later, so both have the same effect.
// The base gets each key too, including those that changed an icon.
void UIInet_ClientPage::ApplyRoomKey(const kv::kvString& key, const kv::kvString& value) {
  m_Icons.ApplyKey(key, value);
  onStageKey(key, value);
}

// The result can be dropped: a mismatch has already set the block and shown its warning inside
// CheckVersion.
void UIInet_ClientPage::onPageStarted() { CheckVersion(); }

void UIInet_ClientPage::OnStart() {
  // Armed before the base starts, since canBeReady refuses while the check is off.
  m_dConnectionCheckStart = kCheckArmed;
  UIInetGame::SetKeepConnection(true, false);
  AnnounceStagingPresence();
  UIMultiplayer_ClientPage::OnStart();
}

void UIInet_ClientPage::OnCombatPrepared() { FinishStagingStart(CurrentEventPayload(GetEventQueue()), false); }

void UIInet_ClientPage::OnPlayerLeft() {
  kv::kvDataStorage payload;
  // Departures from other rooms are ignored. The fallback kNoRoom makes a payload that names no
  // room fail the comparison as well.
  if (ReadOwnPeerPayload(GetEventQueue(), payload) && payload.GetInt(u"room", PeerWrapper::kNoRoom) == kStaging)
    checkHostPresent();
}

void UIInet_ClientPage::OnRoomKeyUpdated() {
  kv::kvDataStorage payload;
  if (!ReadOwnPeerPayload(GetEventQueue(), payload)) return;
  const kv::kvString key = payload.Get(u"key");
  if (!key.empty()) ApplyRoomKey(key, payload.Get(u"value"));
}

// A payload without a host nick is harmless to the page: onCombatStart returns at once on an empty
// one.
void UIInet_ClientPage::OnGameStarted() {
  kv::kvDataStorage payload;
  if (ReadOwnPeerPayload(GetEventQueue(), payload)) onCombatStart(payload.Get(u"host"));
}

void UIInet_ClientPage::OnKicked() {
  kv::kvDataStorage payload;
  // onKicked is the base page's reaction and differs from this event handler only in the case of
  // its first letter; it runs for the staging room alone.
  if (ReadOwnPeerPayload(GetEventQueue(), payload) && payload.GetInt(u"room", PeerWrapper::kNoRoom) == kStaging)
    onKicked(payload.Get(u"reason"));
}

void UIInet_ClientPage::OnPeerCommand() {
  kv::kvDataStorage payload;
  if (ReadOwnPeerPayload(GetEventQueue(), payload)) HandleStagingPeerCommand(payload, GetChat());
}
