#pragma once
// platform::gamespy::PeerHub: the service hub's peer face (ServiceHub::Peer), the in-process
// server of the kit's peer part (platform/GameSpy/Peer.h). It holds the accounts, the title room,
// the group rooms a test adds and the staging rooms the objects create, the players of each room
// with their flags, what is known of each player (address, profile number, ping), and routes
// messages and commands between the objects connected to it. A test acts as the other players
// (the "actor" calls: join, leave, talk, send commands, change flags, kick, close a connection
// with a reason) and reads what the objects sent; two objects (two engines' wrappers) in one
// process see each other through it.
// - Nick errors are scripted: each connect, retry and registration takes the next scripted kind
//   and reports it; with none left the connection is made under the last nick given.
// - Passwords are compared when a connection is made and never recorded; the title's secret key
//   is not kept at all.
// - Keys: room keys and player keys of each room; a set reaches every object in the room (the
//   setter too) when the key begins with "b_"; a fetch answers with what is stored ("" for none).
// - Staging rooms carry a server record (127.0.0.1, the host's game port, directly reachable) and
//   the report their host's object gives in its first think after creating the room; a listing
//   lists the rooms whose reported game version matches the filter, then scripted messages.
// - Everything an object hears is raised on its queue and runs in its PeerThink; the hub never
//   calls into an object while it holds its own lock, except to queue.
// Rules: thread-safe; every object must be released before the hub goes.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameSpy/Peer.h"

namespace platform::gamespy {

class PeerHub {
 public:
  // The loopback address every player of the hub reports.
  static constexpr uint32_t kLoopbackAddress = 0x0100007Fu;

  // A room as tests name it.
  struct Room {
    int32_t type = kPeerTitleRoom;
    int32_t groupId = 0;        // group rooms
    std::u16string host;        // staging rooms: the host's nick
  };
  static Room Title() { return {}; }
  static Room Group(int32_t id) { return {kPeerGroupRoom, id, {}}; }
  static Room Staging(std::u16string_view host) { return {kPeerStagingRoom, 0, std::u16string(host)}; }

  // What an object sent (recorded when it left): to a room (roomType 0..2) or to one nick
  // (roomType -1); a command has a name and its parameters in `text`.
  struct Sent {
    std::u16string from;
    int32_t roomType = -1;
    std::u16string to;
    bool command = false;
    std::u16string name;
    std::u16string text;
    int32_t kind = 0;
  };
  // One set of keys an object sent (one kit call).
  struct KeySet {
    std::u16string from;
    int32_t roomType = 0;
    std::u16string nick;  // empty for room keys
    PeerKeyValues keys;
  };
  // What a host's object reported of its staging room.
  struct Report {
    bool known = false;
    std::vector<int32_t> serverKeys;
    std::map<int32_t, std::u16string> serverValues;
    std::vector<int32_t> playerKeys;
    std::vector<int32_t> teamKeys;
    int32_t players = 0;
    int32_t teams = 0;
  };
  struct Cookie {
    std::u16string from;
    uint32_t ip = 0;
    uint16_t port = 0;
    int32_t cookie = 0;
  };
  struct Registration {
    int32_t nameSpace = 0;
    std::u16string nick;
    std::u16string cdKey;
  };

  // Set-up -----------------------------------------------------------------------------------
  void AddAccount(std::u16string_view email, std::u16string_view password, int32_t profileId);
  void AddGroupRoom(int32_t groupId, std::u16string_view name);
  void ScriptNickErrors(std::vector<int32_t> kinds);
  // The next join of any room fails with this result.
  void FailNextJoin(int32_t result);
  // What is known of a player (an actor, or a connected object's nick); raises the player
  // information of every room the nick is in and answers waiting requests.
  void SetPlayerInfo(std::u16string_view nick, uint32_t ip, int32_t profile);
  // The player's ping; answers the objects that asked for it.
  void SetPing(std::u16string_view nick, int32_t ping);

  // Acting as other players --------------------------------------------------------------------
  void Join(const Room& room, std::u16string_view nick, int32_t flags);
  void Leave(const Room& room, std::u16string_view nick, std::u16string_view reason);
  void Say(const Room& room, std::u16string_view nick, std::u16string_view text);
  void Tell(std::u16string_view from, std::u16string_view to, std::u16string_view text);
  void RoomCommand(const Room& room, std::u16string_view nick, std::u16string_view command,
                   std::u16string_view params);
  void Command(std::u16string_view from, std::u16string_view to, std::u16string_view command,
               std::u16string_view params);
  void SetFlags(const Room& room, std::u16string_view nick, int32_t flags);
  // An actor hosts a staging room reachable at 127.0.0.1:port with these server flags, reported
  // with the game version "1.02"; answers its server record.
  PeerServer HostStagingRoom(std::u16string_view host, uint16_t port, int32_t flags, std::u16string_view password);
  // An actor sets a room key (empty nick) or its own player key; the room's objects hear it.
  void SetKey(const Room& room, std::u16string_view nick, std::u16string_view key, std::u16string_view value);
  // A listing message to every object whose listing runs; a failure ends their listings.
  void ListingMessage(int32_t kind, std::u16string_view name, const PeerServer& server, bool staging);
  void FailListings();
  // The next group-room listing fails.
  void FailNextGroupListing();
  // The hosted room's report fails with a code and a text (the host's object hears it).
  void FailReport(std::u16string_view host, int32_t code, std::u16string_view text);
  // The ready flag of the nick in its staging room.
  void SetReady(std::u16string_view nick, bool ready);
  // The nick leaves the room; an object hears the kick, the others see it leave.
  void Kick(const Room& room, std::u16string_view nick, std::u16string_view kicker, std::u16string_view reason);
  // The members of the room hear that its list is new.
  void RenewPlayerList(const Room& room);
  // The service closes the nick's connection with a reason (the object hears it), or drops it
  // without a word (the object finds itself no longer connected).
  void Close(std::u16string_view nick, std::u16string_view reason);
  void Drop(std::u16string_view nick);
  // Commands to the nick are recorded but not delivered while set.
  void LoseCommandsTo(std::u16string_view nick, bool lose);
  void SetPlaying(std::u16string_view nick, bool playing);

  // Reading ------------------------------------------------------------------------------------
  std::vector<Sent> SentBy(std::u16string_view nick) const;
  std::vector<std::u16string> Retries() const;
  std::vector<Registration> Registrations() const;
  std::vector<std::u16string> Members(const Room& room) const;
  // The nick's flags in the room, -1 when it is not there.
  int32_t FlagsOf(const Room& room, std::u16string_view nick) const;
  int32_t ConnectionCount() const;
  std::vector<KeySet> KeySets() const;
  // Key fetches an object asked for.
  int32_t KeyFetches(std::u16string_view nick) const;
  std::map<std::u16string, std::u16string> RoomKeys(const Room& room) const;
  std::map<std::u16string, std::u16string> PlayerKeys(const Room& room, std::u16string_view nick) const;
  // The filter of the nick's running listing; empty when none runs.
  std::u16string ListingFilter(std::u16string_view nick) const;
  Report ReportOf(std::u16string_view host) const;
  // The staging room's server record (all zero when there is none).
  PeerServer ServerOf(std::u16string_view host) const;
  int32_t MaxPlayersOf(std::u16string_view host) const;
  std::vector<Cookie> Cookies() const;
  int32_t QueriesParsed(std::u16string_view nick) const;

  // The kit's side (platform/GameSpy/Peer.h) -----------------------------------------------------
  void Attach(PeerKit* kit);
  void Detach(PeerKit* kit);
  bool SetTitle(PeerKit* kit, const PeerTitle& title);
  void SetAutoPlayerInfo(PeerKit* kit, bool on);
  void Connect(PeerKit* kit, const PeerLogin& login, PeerNickErrorCallback nickError, PeerConnectCallback connected,
               void* context);
  void RetryWithNick(PeerKit* kit, std::u16string_view nick);
  void RegisterUniqueNick(PeerKit* kit, int32_t nameSpace, std::u16string_view nick, std::u16string_view cdKey);
  void Disconnect(PeerKit* kit);
  bool IsConnected(PeerKit* kit) const;
  std::u16string GetNick(PeerKit* kit) const;
  int32_t GetProfileId(PeerKit* kit) const;
  bool IsPlaying(PeerKit* kit) const;
  void StopGame(PeerKit* kit);
  void Message(PeerKit* kit, int32_t roomType, std::u16string_view to, std::u16string_view text, int32_t kind);
  void SendCommand(PeerKit* kit, int32_t roomType, std::u16string_view to, std::u16string_view command,
                   std::u16string_view params);
  void JoinRoom(PeerKit* kit, const Room& room, std::u16string_view password, PeerJoinCallback joined, void* context);
  void CreateStagingRoom(PeerKit* kit, int32_t maxPlayers, std::u16string_view password, uint16_t port,
                         PeerJoinCallback joined, void* context);
  void JoinStagingRoom(PeerKit* kit, const PeerServer& server, std::u16string_view password, PeerJoinCallback joined,
                       void* context);
  bool StagingServer(PeerKit* kit, PeerServer* server) const;
  void SetStagingMaxPlayers(PeerKit* kit, int32_t maxPlayers);
  bool AllReady(PeerKit* kit) const;
  void StartGame(PeerKit* kit, std::u16string_view message);
  void SetKeys(PeerKit* kit, int32_t roomType, std::u16string_view nick, const PeerKeyValues& keys);
  void GetKeys(PeerKit* kit, int32_t roomType, std::u16string_view nick, const std::vector<std::u16string>& keys,
               PeerGetKeysCallback answer, void* context);
  void StartListing(PeerKit* kit, std::u16string_view filter, PeerListingCallback listing, void* context);
  void StopListing(PeerKit* kit);
  void ListGroupRooms(PeerKit* kit, PeerGroupRoomCallback entry, void* context);
  void ParseQuery(PeerKit* kit);
  void SendNatCookie(PeerKit* kit, uint32_t ip, uint16_t port, int32_t cookie);
  // Whether the object hosts a staging room whose report is still to be taken, and the report.
  bool ReportDue(PeerKit* kit) const;
  void StoreReport(PeerKit* kit, const Report& report);
  void LeaveRoom(PeerKit* kit, int32_t roomType, std::u16string_view reason);
  bool InRoom(PeerKit* kit, int32_t roomType) const;
  int32_t GetGroupId(PeerKit* kit) const;
  // The nicks and flags of the room the object is in (none outside it).
  std::vector<std::pair<std::u16string, int32_t>> Players(PeerKit* kit, int32_t roomType) const;
  bool PlayerInfo(std::u16string_view nick, uint32_t* ip, int32_t* profile) const;
  void RequestPlayerInfo(PeerKit* kit, std::u16string_view nick, PeerPlayerInfoCallback answer, void* context);
  bool Ping(PeerKit* kit, std::u16string_view nick, int32_t* ping) const;
  void RequestPing(PeerKit* kit, std::u16string_view nick);
  bool PlayerFlags(PeerKit* kit, std::u16string_view nick, int32_t roomType, int32_t* flags) const;
  bool IsHost(PeerKit* kit, std::u16string_view nick, int32_t roomType) const;
  void SetOwnReady(PeerKit* kit, bool ready);
  void KickFromRoom(PeerKit* kit, int32_t roomType, std::u16string_view nick, std::u16string_view reason);
  void SetMode(PeerKit* kit, int32_t roomType, std::u16string_view nick, int32_t modes);

 private:
  struct Member {
    std::u16string nick;
    int32_t flags = 0;
  };
  struct RoomState {
    std::u16string name;
    std::u16string host;
    std::u16string password;
    int32_t maxPlayers = 0;
    std::vector<Member> members;
    PeerServer server;
    std::map<std::u16string, std::u16string> keys;
    std::map<std::u16string, std::map<std::u16string, std::u16string>> playerKeys;
    Report report;
    // The host's object gives its report anew in its next think (made, or players came or went).
    bool reportDue = false;
  };
  struct Known {
    uint32_t ip = 0;
    int32_t profile = 0;
    int32_t ping = -1;
  };
  struct InfoRequest {
    PeerKit* kit;
    std::u16string nick;
    PeerPlayerInfoCallback answer;
    void* context;
  };
  struct Session {
    int32_t state = 0;  // 0 none, 1 connecting, 3 connected
    bool titled = false;
    bool autoInfo = false;
    bool playing = false;
    bool losesCommands = false;
    std::u16string nick;
    int32_t profile = 0;
    int32_t lastGroup = 0;
    Room rooms[kPeerRoomTypes];
    bool in[kPeerRoomTypes] = {false, false, false};
    // Until the connection is made or fails.
    std::u16string email;
    std::u16string password;
    PeerNickErrorCallback nickError = nullptr;
    PeerConnectCallback connected = nullptr;
    void* context = nullptr;
    std::vector<std::u16string> pings;  // nicks asked for
    bool listing = false;
    std::u16string filter;
    PeerListingCallback listingCallback = nullptr;
    void* listingContext = nullptr;
    int32_t queries = 0;
  };

  RoomState* Find(const Room& room);
  const RoomState* Find(const Room& room) const;
  Session* SessionOf(PeerKit* kit);
  const Session* SessionOf(PeerKit* kit) const;
  PeerKit* KitOf(std::u16string_view nick) const;
  // The objects in the room, with the room type they know it by.
  std::vector<PeerKit*> KitsIn(const Room& room) const;
  static bool Same(const Room& a, const Room& b);
  // Takes the next scripted nick error, or makes the connection.
  void GoOn(PeerKit* kit, Session& session);
  void EnterRoom(const Room& room, std::u16string_view nick, int32_t flags, PeerKit* except);
  void ExitRoom(const Room& room, std::u16string_view nick, std::u16string_view reason, PeerKit* except);
  void EndSession(PeerKit* kit);
  // Stores keys of the room or of a nick and tells the room's objects of the "b_" ones.
  void StoreKeys(const Room& room, std::u16string_view nick, const PeerKeyValues& keys);
  bool Listed(const RoomState& room, std::u16string_view filter) const;
  void RaiseListing(PeerKit* kit, bool success, int32_t kind, const RoomState* room);
  // Tells the objects whose listing runs of a room that came or went.
  void RaiseListingToAll(int32_t kind, const RoomState& room);
  PeerServer NewServer(uint16_t port, int32_t flags);
  void RaiseFlags(const Room& room, std::u16string_view nick, int32_t oldFlags, int32_t newFlags);
  void Deliver(std::u16string_view from, int32_t roomType, const Room* room, std::u16string_view to, bool command,
               std::u16string_view name, std::u16string_view text, int32_t kind, PeerKit* except);

  mutable std::mutex m_mutex;
  std::map<std::u16string, std::pair<std::u16string, int32_t>, std::less<>> m_accounts;  // email
  RoomState m_title;
  std::map<int32_t, RoomState> m_groups;
  std::map<std::u16string, RoomState, std::less<>> m_staging;  // by host
  std::map<std::u16string, Known, std::less<>> m_known;
  std::map<PeerKit*, Session> m_sessions;
  std::vector<int32_t> m_nickErrors;
  size_t m_nextNickError = 0;
  int32_t m_failNextJoin = 0;
  bool m_failNextGroupListing = false;
  uint32_t m_nextIdentity = 1;
  std::vector<KeySet> m_keySets;
  std::map<std::u16string, int32_t, std::less<>> m_keyFetches;
  std::vector<Cookie> m_cookies;
  std::vector<InfoRequest> m_infoRequests;
  std::vector<Sent> m_sent;
  std::vector<std::u16string> m_retries;
  std::vector<Registration> m_registrations;
};

}  // namespace platform::gamespy
