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
  void CreateStagingRoom(PeerKit* kit, int32_t maxPlayers, std::u16string_view password, PeerJoinCallback joined,
                         void* context);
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
  std::vector<InfoRequest> m_infoRequests;
  std::vector<Sent> m_sent;
  std::vector<std::u16string> m_retries;
  std::vector<Registration> m_registrations;
};

}  // namespace platform::gamespy
