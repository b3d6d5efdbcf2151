// The kit's peer part: the object with its queue of callbacks, "not available" without a service
// hub, and every call handed to the hub's peer face otherwise.
#include <atomic>

#include "platform/GameSpy/KitSupport.h"
#include "platform/GameSpy/PeerHub.h"
#include "platform/GameSpy/PeerKitObject.h"
#include "platform/GameSpy/ServiceHub.h"

namespace platform::gamespy {

namespace {

// Passes the kit's peer calls to the installed hub's peer face, after turning away a null kit and,
// in some calls, an empty nick or a missing callback. PeerCreate ties a new object to the hub and
// attaches it. From then on PeerThink drives it: it runs the callbacks queued on the object and
// then gathers a host report if the hub says one is due. PeerRelease detaches the object, and two
// flags on it, thinking and released, decide whether it is freed there or at the end of the
// running PeerThink.
std::atomic<bool> g_missingSaid{false};
// The most keys of one key type a report holds.
constexpr size_t kReportKeysCap = 64;

// The host's report of its new staging room, asked of its callbacks as the service would.
void CollectReport(PeerKit* kit) {
  // The hub decides when a report is due, so an ordinary PeerThink ends here without asking the
  // game anything.
  if (!kit->hub->ReportDue(kit)) return;
  const PeerCallbacks& c = kit->callbacks;
  PeerHub::Report report;
  // Starts from an empty list and lets the callback fill it. Without a callback the list stays
  // empty. A list above the cap loses its tail: of 70 keys the first 64 are kept.
  auto keysOf = [&](int32_t keyType, std::vector<int32_t>* keys) {
    if (c.reportKeyList) c.reportKeyList(kit, keyType, keys, c.context);
    if (keys->size() > kReportKeysCap) keys->resize(kReportKeysCap);
  };
  keysOf(kPeerReportServerKeys, &report.serverKeys);
  keysOf(kPeerReportPlayerKeys, &report.playerKeys);
  keysOf(kPeerReportTeamKeys, &report.teamKeys);
  // Values are collected for the server keys only; for players and teams the report carries their
  // keys and, below, their counts. The loop runs over the capped list, so the value callback is
  // asked at most 64 times.
  for (int32_t key : report.serverKeys) {
    std::u16string text;
    if (c.reportServerKey) c.reportServerKey(kit, key, &text, c.context);
    // Stored even when no callback filled the text, so a listed key has at least an empty value. A
    // key listed twice is asked twice and the later answer stays.
    report.serverValues[key] = text;
  }
  if (c.reportCount) {
    report.players = c.reportCount(kit, kPeerReportPlayerKeys, c.context);
    report.teams = c.reportCount(kit, kPeerReportTeamKeys, c.context);
  }
  // Handed over last, once the callbacks have filled the local report, so the hub gets it in one
  // piece.
  kit->hub->StoreReport(kit, report);
}

}  // namespace

// Sets *kit to null before anything can fail, so a caller with a valid pointer finds either an
// attached object or null. A null kit pointer is answered with kOutOfMemory, before the hub is
// looked up.
PeerCreateResult PeerCreate(const PeerCallbacks& callbacks, PeerKit** kit) {
  if (kit == nullptr) return PeerCreateResult::kOutOfMemory;
  *kit = nullptr;
  ServiceHub* hub = InstalledServiceHub();
  if (hub == nullptr) {
    // exchange returns the earlier value, so only the first failing call in the process logs, even
    // when several threads arrive together. Later calls still answer kNotAvailable, but silently.
    if (!g_missingSaid.exchange(true)) {
      detail::Log("Peer::Create: there is no peer chat service; Internet play is not available");
    }
    return PeerCreateResult::kNotAvailable;
  }
  PeerKit* made = detail::KitNew<PeerKit>(callbacks, &hub->Peer());
  if (made == nullptr) return PeerCreateResult::kOutOfMemory;
  // The hub learns of the object before the caller does, so the caller's first call already comes
  // from an attached object.
  made->hub->Attach(made);
  *kit = made;
  return PeerCreateResult::kCreated;
}

bool PeerSetTitle(PeerKit* kit, const PeerTitle& title) { return kit != nullptr && kit->hub->SetTitle(kit, title); }

void PeerSetAutoPlayerInfo(PeerKit* kit, bool on) {
  if (kit != nullptr) kit->hub->SetAutoPlayerInfo(kit, on);
}

// May be called from inside a callback of the same object. PeerThink is then still on the stack
// and using the object, so only the released flag is set here and PeerThink frees the memory when
// it unwinds. Outside PeerThink the object is freed at once, and the pointer must not be used
// again.
void PeerRelease(PeerKit* kit) {
  if (kit == nullptr || kit->released) return;
  // Detaching comes before the delete, since the hub is still given the pointer here.
  kit->hub->Detach(kit);
  kit->released = true;
  if (!kit->thinking) detail::KitDelete(kit);
}

// A nested call from a callback returns at once because thinking is set, so the queue is not run
// inside itself. The flag also holds back the delete in PeerRelease until the last use of the
// object here.
void PeerThink(PeerKit* kit) {
  if (kit == nullptr || kit->released || kit->thinking) return;
  kit->thinking = true;
  kit->RunQueued();
  // A queued callback may have released the object; a released one is no longer asked for a
  // report.
  if (!kit->released) CollectReport(kit);
  kit->thinking = false;
  // Completes a release made during this call, whether by a queued callback or by a report
  // callback. The flag is read before the delete, and nothing touches the object afterwards.
  if (kit->released) detail::KitDelete(kit);
}

void PeerConnect(PeerKit* kit, const PeerLogin& login, PeerNickErrorCallback nickError, PeerConnectCallback connected,
                 void* context) {
  if (kit != nullptr) kit->hub->Connect(kit, login, nickError, connected, context);
}

void PeerRetryWithNick(PeerKit* kit, std::u16string_view nick) {
  if (kit != nullptr) kit->hub->RetryWithNick(kit, nick);
}

void PeerRegisterUniqueNick(PeerKit* kit, int32_t nameSpace, std::u16string_view nick, std::u16string_view cdKey) {
  if (kit != nullptr) kit->hub->RegisterUniqueNick(kit, nameSpace, nick, cdKey);
}

void PeerDisconnect(PeerKit* kit) {
  if (kit != nullptr) kit->hub->Disconnect(kit);
}

bool PeerIsConnected(PeerKit* kit) { return kit != nullptr && kit->hub->IsConnected(kit); }
std::u16string PeerGetNick(PeerKit* kit) { return kit != nullptr ? kit->hub->GetNick(kit) : std::u16string(); }
int32_t PeerGetProfileId(PeerKit* kit) { return kit != nullptr ? kit->hub->GetProfileId(kit) : 0; }
bool PeerIsPlaying(PeerKit* kit) { return kit != nullptr && kit->hub->IsPlaying(kit); }

void PeerStopGame(PeerKit* kit) {
  if (kit != nullptr) kit->hub->StopGame(kit);
}

// Addresses a room: the room type is given and the nick is left empty. PeerMessagePlayer uses the
// same hub call the other way round.
void PeerMessageRoom(PeerKit* kit, int32_t roomType, std::u16string_view text, int32_t kind) {
  if (kit != nullptr) kit->hub->Message(kit, roomType, {}, text, kind);
}

void PeerMessagePlayer(PeerKit* kit, std::u16string_view nick, std::u16string_view text, int32_t kind) {
  // Room type -1 goes with a nick to address one player. An empty nick is dropped here, because an
  // empty nick is what the room form passes.
  if (kit != nullptr && !nick.empty()) kit->hub->Message(kit, -1, nick, text, kind);
}

void PeerCommandRoom(PeerKit* kit, int32_t roomType, std::u16string_view command, std::u16string_view params,
                     bool /*authenticate*/) {
  // Follows the same addressing as messages: a room type with an empty nick here, -1 with a nick
  // in PeerCommandPlayer.
  if (kit != nullptr) kit->hub->SendCommand(kit, roomType, {}, command, params);
}

void PeerCommandPlayer(PeerKit* kit, std::u16string_view nick, std::u16string_view command,
                       std::u16string_view params, bool /*authenticate*/) {
  if (kit != nullptr && !nick.empty()) kit->hub->SendCommand(kit, -1, nick, command, params);
}

void PeerJoinTitleRoom(PeerKit* kit, std::u16string_view password, PeerJoinCallback joined, void* context) {
  // Title and group rooms share the hub's JoinRoom and differ in the room value built by
  // PeerHub::Title or PeerHub::Group; a group room is joined with an empty password.
  if (kit != nullptr) kit->hub->JoinRoom(kit, PeerHub::Title(), password, joined, context);
}

void PeerJoinGroupRoom(PeerKit* kit, int32_t groupId, PeerJoinCallback joined, void* context) {
  if (kit != nullptr) kit->hub->JoinRoom(kit, PeerHub::Group(groupId), {}, joined, context);
}

void PeerCreateStagingRoom(PeerKit* kit, int32_t maxPlayers, std::u16string_view password, int /*systemSocket*/,
                           uint16_t port, PeerJoinCallback joined, void* context) {
  if (kit != nullptr) kit->hub->CreateStagingRoom(kit, maxPlayers, password, port, joined, context);
}

void PeerJoinStagingRoom(PeerKit* kit, const PeerServer& server, std::u16string_view password,
                         PeerJoinCallback joined, void* context) {
  if (kit != nullptr) kit->hub->JoinStagingRoom(kit, server, password, joined, context);
}

bool PeerGetStagingServer(PeerKit* kit, PeerServer* server) {
  return kit != nullptr && kit->hub->StagingServer(kit, server);
}

void PeerSetStagingMaxPlayers(PeerKit* kit, int32_t maxPlayers) {
  if (kit != nullptr) kit->hub->SetStagingMaxPlayers(kit, maxPlayers);
}

bool PeerAreAllReady(PeerKit* kit) { return kit != nullptr && kit->hub->AllReady(kit); }

void PeerStartGame(PeerKit* kit, std::u16string_view message, int32_t /*reportingOption*/) {
  if (kit != nullptr) kit->hub->StartGame(kit, message);
}

void PeerLeaveRoom(PeerKit* kit, int32_t roomType, std::u16string_view reason) {
  if (kit != nullptr) kit->hub->LeaveRoom(kit, roomType, reason);
}

bool PeerInRoom(PeerKit* kit, int32_t roomType) { return kit != nullptr && kit->hub->InRoom(kit, roomType); }
int32_t PeerGetGroupId(PeerKit* kit) { return kit != nullptr ? kit->hub->GetGroupId(kit) : 0; }

// Calls entry once per player with indexes from 0, then once more with index -1 and a null nick to
// mark the end. Two players give 0, 1, -1; an empty room gives only -1. The callback must
// therefore test the index before reading the nick, which is valid only during the call.
void PeerEnumPlayers(PeerKit* kit, int32_t roomType, PeerEnumCallback entry, void* context) {
  if (kit == nullptr || entry == nullptr) return;
  // Membership and the player list are both fetched before the first callback, so the closing call
  // reports the state from before the callbacks ran.
  const bool in = kit->hub->InRoom(kit, roomType);
  const auto players = kit->hub->Players(kit, roomType);
  int32_t index = 0;
  for (const auto& [nick, flags] : players) entry(kit, true, roomType, index++, nick.c_str(), flags, context);
  entry(kit, in, roomType, -1, nullptr, 0, context);
}

bool PeerGetPlayerInfoNoWait(PeerKit* kit, std::u16string_view nick, uint32_t* ip, int32_t* profile) {
  return kit != nullptr && kit->hub->PlayerInfo(nick, ip, profile);
}

void PeerGetPlayerInfo(PeerKit* kit, std::u16string_view nick, PeerPlayerInfoCallback answer, void* context) {
  // An empty nick or a null answer ends the call here without a request, and the caller gets no
  // callback to tell it so.
  if (kit != nullptr && !nick.empty() && answer != nullptr) kit->hub->RequestPlayerInfo(kit, nick, answer, context);
}

bool PeerGetPlayerPing(PeerKit* kit, std::u16string_view nick, int32_t* ping) {
  return kit != nullptr && kit->hub->Ping(kit, nick, ping);
}

void PeerPingPlayer(PeerKit* kit, std::u16string_view nick) {
  if (kit != nullptr && !nick.empty()) kit->hub->RequestPing(kit, nick);
}

bool PeerGetPlayerFlags(PeerKit* kit, std::u16string_view nick, int32_t roomType, int32_t* flags) {
  return kit != nullptr && kit->hub->PlayerFlags(kit, nick, roomType, flags);
}

bool PeerIsPlayerHost(PeerKit* kit, std::u16string_view nick, int32_t roomType) {
  return kit != nullptr && kit->hub->IsHost(kit, nick, roomType);
}

void PeerSetReady(PeerKit* kit, bool ready) {
  if (kit != nullptr) kit->hub->SetOwnReady(kit, ready);
}

void PeerKickPlayer(PeerKit* kit, int32_t roomType, std::u16string_view nick, std::u16string_view reason) {
  if (kit != nullptr && !nick.empty()) kit->hub->KickFromRoom(kit, roomType, nick, reason);
}

void PeerSetPlayerMode(PeerKit* kit, int32_t roomType, std::u16string_view nick, int32_t modes) {
  if (kit != nullptr && !nick.empty()) kit->hub->SetMode(kit, roomType, nick, modes);
}

void PeerSetRoomKeys(PeerKit* kit, int32_t roomType, std::u16string_view nick, const PeerKeyValues& keys) {
  // The nick is passed on even when empty, unlike in the kick and mode calls, so an empty one
  // reaches the hub as it is.
  if (kit != nullptr) kit->hub->SetKeys(kit, roomType, nick, keys);
}

void PeerGetRoomKeys(PeerKit* kit, int32_t roomType, std::u16string_view nick, const std::vector<std::u16string>& keys,
                     PeerGetKeysCallback answer, void* context) {
  // An empty key list asks for nothing: the hub is not called and no answer is requested.
  if (kit != nullptr && !keys.empty()) kit->hub->GetKeys(kit, roomType, nick, keys, answer, context);
}

void PeerStartListingGames(PeerKit* kit, std::u16string_view filter, PeerListingCallback listing, void* context) {
  if (kit != nullptr && listing != nullptr) kit->hub->StartListing(kit, filter, listing, context);
}

void PeerStopListingGames(PeerKit* kit) {
  if (kit != nullptr) kit->hub->StopListing(kit);
}

void PeerListGroupRooms(PeerKit* kit, std::u16string_view /*filter*/, PeerGroupRoomCallback entry, void* context) {
  if (kit != nullptr) kit->hub->ListGroupRooms(kit, entry, context);
}

void PeerParseQuery(PeerKit* kit, const uint8_t* bytes, int32_t length, uint32_t /*ip*/, uint16_t /*port*/) {
  // The bytes only decide whether there is a query at all; the hub is told that one came, not what
  // it holds or who sent it.
  if (kit != nullptr && bytes != nullptr && length > 0) kit->hub->ParseQuery(kit);
}

void PeerSendNatCookie(PeerKit* kit, uint32_t ip, uint16_t port, int32_t cookie) {
  if (kit != nullptr) kit->hub->SendNatCookie(kit, ip, port, cookie);
}

}  // namespace platform::gamespy
