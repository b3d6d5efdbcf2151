#pragma once
// gs::PeerWrapper: the one client of the peer chat service of Internet play (the online kit's peer
// part, platform/GameSpy/Peer.h): the connection with its heartbeat, the title room, one group
// room and one staging room with a list of gs::PeerPlayer records each, chat messages and peer
// commands, and the events "PeerWrapper.<event>" with kv::kvDataStorage payloads. Callers never
// wait: an operation answers at once, or answers 1 (pending) and the caller polls or listens.
// - Results: 1 pending, 2 failed or refused, 3 done; states 0 none, 1 under way, 2 failed, 3 done.
//   Room types 0 title, 1 group, 2 staging; kNoRoom (3) only for the error report.
// - Failures keep their text as the wrapper's error (a leading "$" marks a localisation key) and
//   hand it to gs::Engine::ReportError. Without a service hub the kit is "not available": every
//   connection fails with "$MSG_GAMESPY_GSIACUnavailable" and nothing is opened.
// - The account record (password included) is kept only while connecting and connected, and is
//   never logged; neither is the title's secret key. What other players send (nicks, texts,
//   command names and parameters) is passed on only as values of the events' key/value payloads
//   (escaped there) and compared, never run or used as a path.
// Rules: made and owned by gs::Engine (GetPeerWrapper). Every operation takes the wrapper's lock
// (after the engine's); Think runs on the transport thread and the kit's callbacks run inside it.
// The player lists are read by reference only while the caller holds the lock (Locable::Lock).
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/Process/gsLocable.h"
#include "app/Random/Random.h"
#include "online/Online/gsBaseService.h"
#include "online/Services/gsAccount.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace platform::gamespy {
class KitSocket;
class PeerKit;
}  // namespace platform::gamespy

namespace gs {

// One player of a room.
struct PeerPlayer {
  kv::kvString nick;
  // The nick without a trailing "-gs" (PeerWrapper::ToDisplayNick).
  kv::kvString displayNick;
  // Bits 0, 1 (ready) and 2 of the player's flags in the room.
  bool flag0 = false;
  bool ready = false;
  bool flag2 = false;
  int32_t profileId = 0;  // 0 while not known
  kv::kvString nickCopy;
  uint32_t address = 0;   // IPv4 as the kit reports it; 0 while not known
  int32_t ping = -1;      // -1 while not known
  // The player's keys, named without their travelling prefixes.
  std::map<kv::kvString, kv::kvString> keys;
};

// One listed staging room (its listing comes with the staging rooms' part of the wrapper).
struct PeerGame {
  const void* server = nullptr;
  kv::kvString name;
  bool staging = false;
  int32_t ping = -1;
};

// One listed group room.
struct PeerGroupRoom {
  int32_t groupId = 0;
  const void* server = nullptr;
  kv::kvString name;
  int32_t waiting = 0;
  int32_t maxWaiting = 0;
  int32_t games = 0;
  int32_t playing = 0;
};

class PeerWrapper : public BaseService, public Locable {
 public:
  // Room types.
  static constexpr int32_t kTitleRoom = 0;
  static constexpr int32_t kGroupRoom = 1;
  static constexpr int32_t kStagingRoom = 2;
  static constexpr int32_t kRoomTypes = 3;
  static constexpr int32_t kNoRoom = 3;

  // Events, in the order of their ids.
  enum Event : int32_t {
    kPlayersUpdated,
    kPlayerJoined,
    kPlayerLeft,
    kStagesUpdated,
    kRoomsUpdated,
    kMessage,
    kRoomKeyUpdated,
    kDisconnected,
    kKicked,
    kGameStarted,
    kCommand,
    kEventCount,
  };
  static constexpr const char16_t* kEventerName = u"PeerWrapper";
  // The peer command that carries the heartbeat, and the seconds its echo may take.
  static constexpr const char16_t* kHeartbeatCommand = u"pvtHB";
  static constexpr double kHeartbeatSeconds = 15.0;

  // Wall-clock seconds; the default reads the application's total running time.
  using Clock = std::function<double()>;

  // Registers the eventer "PeerWrapper" and its eleven events.
  PeerWrapper();
  // Shutdown.
  ~PeerWrapper() override;

  // The per-tick work: connection checks, the heartbeat, the players' and games' events, then the
  // kit's own tick with its callbacks.
  void Think() override;
  // True without a kit object, or with a connection, room or listing state of 2.
  bool HasError() const override;
  void SetClock(Clock clock);
  int32_t GetEventId(const kv::kvString& eventName) const override;
  int32_t GetEvent(Event event) const { return m_events[event]; }

  // Connection ----------------------------------------------------------------------------------
  // Makes the kit object once; false (and the error reported) when it cannot be made.
  bool CreatePeer();
  // 3 when connected, 1 when connecting (already or now), 2 when refused (no kit object, or an
  // error that ignoreError does not pass over).
  int32_t Connect(const LoginInfo& account, bool ignoreError, bool withUniqueNick);
  // Leaves the rooms, forgets the account and disconnects; the kit object stays.
  void Disconnect();
  // Disconnect, then the kit object goes.
  void Shutdown();
  bool IsConnected();
  // The connection's nick and profile number; empty and 0 while not connected.
  kv::kvString GetNick();
  int32_t GetProfileId();
  void GetLoginInfo(LoginInfo& out);
  bool IsPlaying();
  int32_t StopGame();
  int32_t GetConnectionState();

  // Chat and commands ---------------------------------------------------------------------------
  // A null or empty nick, text or command counts as missing; parameters count as given unless null.
  int32_t SendRoomMessage(int32_t roomType, const char16_t* text);
  int32_t SendPlayerMessage(const char16_t* nick, const char16_t* text);
  int32_t SendRoomCommand(int32_t roomType, const char16_t* command, const char16_t* params);
  // 2 only when all three are missing; 3 does not prove that the command left (the kit sends
  // nothing while not connected, or without a nick or a command).
  int32_t SendPlayerCommand(const char16_t* nick, const char16_t* command, const char16_t* params);

  // Rooms ---------------------------------------------------------------------------------------
  int32_t JoinTitleRoom();
  // 3 without leaving when already in that group room; another group room is left first.
  int32_t JoinGroupRoom(int32_t groupId);
  // Creates and joins the staging room named after the own nick, from the title or a group room,
  // on the online engine's game socket; 2 without that socket.
  int32_t CreateStagingRoom(int32_t maxPlayers, const char16_t* password);
  void LeaveRoom(int32_t roomType);
  bool IsInRoom(int32_t roomType);
  int32_t GetRoomState(int32_t roomType);
  int32_t GetGroupRoomId();

  // Players (the caller holds the lock; the references stay valid while it does) ------------------
  // 2 without the lock or the out argument; 1 while joining; 3 with the list in the room; else 2.
  int32_t GetRoomPlayers(int32_t roomType, const std::vector<PeerPlayer>** out);
  // The first record of the nick (exact): 3, else 2.
  int32_t FindPlayer(int32_t roomType, const char16_t* nick, const PeerPlayer** out);
  bool LookupPlayer(int32_t roomType, const char16_t* nick);
  // The first record of the profile number (0 refused): 3, else 2.
  int32_t FindPlayerByProfileId(int32_t roomType, int32_t profileId, const PeerPlayer** out);

  // Player state and moderation -----------------------------------------------------------------
  // Only in the staging room the wrapper is in: whether the nick hosts it.
  bool IsPlayerHost(int32_t roomType, const char16_t* nick);
  bool IsPlayerOp(int32_t roomType, const char16_t* nick);
  int32_t SetReady(bool ready);
  // Needs the own operator or host right in the room.
  int32_t KickPlayer(int32_t roomType, const char16_t* nick, const char16_t* reason);
  // Adds (set) or removes the chat modes (1 voice, 2 operator) of the nick; needs the own right.
  void SetPlayerMode(int32_t roomType, const char16_t* nick, bool set, int32_t modes);
  // The host of a staging room takes operator back from any other player.
  void RevokeOp(int32_t roomType, const char16_t* nick);
  // The nick without its trailing "-gs"; other nicks unchanged.
  static kv::kvString ToDisplayNick(const kv::kvString& nick);

  // Room keys: queued for the room (the key in its "b_" form), uploaded once the wrapper is in it.
  void SetRoomKey(int32_t roomType, const char16_t* key, const char16_t* value);
  // A player's key: queued for the nick in the room, uploaded once the wrapper is in it.
  void SetKey(int32_t roomType, const char16_t* nick, const char16_t* key, const char16_t* value);
  static kv::kvString ToBroadcastKey(const kv::kvString& key);

  // What the online engine hands over ----------------------------------------------------------
  // A query datagram of the shared game socket: 3 when connected, else 2.
  int32_t ParseQueryPacket(const uint8_t* bytes, int32_t length, uint32_t ip, uint16_t port);
  // The NAT-negotiation cookie sent to the address: 0 when the address or the port is 0 or the
  // peer is not connected.
  int32_t SendNatNegotiateCookie(uint32_t ip, uint16_t port);

 protected:
  // The online engine's game socket, null without one (tests give one of their own).
  virtual platform::gamespy::KitSocket* GetGameSocket();

 private:
  // The kit's callbacks (each takes the lock).
  static void OnDisconnected(platform::gamespy::PeerKit*, const char16_t* reason, void* self);
  static void OnRoomMessage(platform::gamespy::PeerKit*, int32_t roomType, const char16_t* nick, const char16_t* text,
                            int32_t kind, void* self);
  static void OnRoomCommand(platform::gamespy::PeerKit*, int32_t roomType, const char16_t* nick,
                            const char16_t* command, const char16_t* params, bool authenticated, void* self);
  static void OnPlayerMessage(platform::gamespy::PeerKit*, const char16_t* nick, const char16_t* text, int32_t kind,
                              void* self);
  static void OnPlayerCommand(platform::gamespy::PeerKit*, const char16_t* nick, const char16_t* command,
                              const char16_t* params, bool authenticated, void* self);
  static void OnReadyChanged(platform::gamespy::PeerKit*, const char16_t* nick, int32_t ready, void* self);
  static void OnPlayerJoined(platform::gamespy::PeerKit*, int32_t roomType, const char16_t* nick, void* self);
  static void OnPlayerLeft(platform::gamespy::PeerKit*, int32_t roomType, const char16_t* nick,
                           const char16_t* reason, void* self);
  static void OnKicked(platform::gamespy::PeerKit*, int32_t roomType, const char16_t* kicker, const char16_t* reason,
                       void* self);
  static void OnNewPlayerList(platform::gamespy::PeerKit*, int32_t roomType, void* self);
  static void OnPlayerInfo(platform::gamespy::PeerKit*, int32_t roomType, const char16_t* nick, uint32_t ip,
                           int32_t profile, void* self);
  static void OnPlayerFlagsChanged(platform::gamespy::PeerKit*, int32_t roomType, const char16_t* nick,
                                   int32_t oldFlags, int32_t newFlags, void* self);
  static void OnPing(platform::gamespy::PeerKit*, const char16_t* nick, int32_t ping, void* self);
  static void OnNickError(platform::gamespy::PeerKit*, int32_t kind, const char16_t* nick, void* self);
  static void OnConnected(platform::gamespy::PeerKit*, bool success, int32_t reason, void* self);
  static void OnJoined(platform::gamespy::PeerKit*, bool success, int32_t result, int32_t roomType, void* self);
  static void OnEnumPlayer(platform::gamespy::PeerKit*, bool success, int32_t roomType, int32_t index,
                           const char16_t* nick, int32_t flags, void* self);
  static void OnPlayerInfoAnswer(platform::gamespy::PeerKit*, bool success, const char16_t* nick, uint32_t ip,
                                 int32_t profile, void* self);

  double Now() const;
  // The failure path: states, rooms left, the error set and relayed to the online engine.
  void ReportError(const kv::kvString& text, int32_t roomType, bool failConnection, bool failListing);
  void Post(Event event, const kv::kvDataStorage* payload);
  void PostRoomNick(Event event, int32_t roomType, const kv::kvString& nick);
  void StopListingGames();
  void RemoteDisconnect(const kv::kvString& reason);
  // The players' part.
  PeerPlayer* FindRecord(int32_t roomType, const kv::kvString& nick);
  void AddPlayer(int32_t roomType, const kv::kvString& nick);
  void RemovePlayer(int32_t roomType, const kv::kvString& nick);
  void RefreshPlayers(int32_t roomType);
  void UpdatePlayerInfo(int32_t roomType, const kv::kvString& nick);
  void SetPlayerInfo(int32_t roomType, const kv::kvString& nick, uint32_t ip, int32_t profile);
  void UpdatePlayerFlags(PeerPlayer& player, int32_t roomType, int32_t flags);
  // Changes the first record of the nick in every room's list (no room test), each list marked.
  void ChangeRecordsOf(const kv::kvString& nick, const std::function<void(PeerPlayer&)>& change);
  void PlayersChanged(int32_t roomType) { m_playersChanged[roomType] = true; }
  bool ValidRoom(int32_t roomType) const { return roomType >= 0 && roomType < kRoomTypes; }

  LoginInfo m_loginInfo;
  platform::gamespy::PeerKit* m_peer = nullptr;
  int32_t m_connection = 0;
  int32_t m_roomState[kRoomTypes] = {0, 0, 0};
  int32_t m_gameListing = 0;
  int32_t m_groupListing = 0;
  std::vector<PeerPlayer> m_players[kRoomTypes];
  bool m_playersChanged[kRoomTypes] = {false, false, false};
  std::vector<PeerGame> m_games;
  bool m_gamesChanged = false;
  std::vector<PeerGroupRoom> m_groupRooms;
  int32_t m_events[kEventCount];
  double m_heartbeatTime = 0.0;
  bool m_heartbeatEcho = true;
  std::map<kv::kvString, kv::kvString> m_watchedRoomKeys[kRoomTypes];
  std::map<kv::kvString, kv::kvString> m_watchedPlayerKeys[kRoomTypes];
  bool m_roomKeysChanged[kRoomTypes] = {false, false, false};
  bool m_playerKeysChanged[kRoomTypes] = {false, false, false};
  std::map<kv::kvString, kv::kvString> m_roomKeysToSend[kRoomTypes];
  std::map<kv::kvString, std::map<kv::kvString, kv::kvString>> m_playerKeysToSend[kRoomTypes];
  Clock m_clock;
  // The messages' uids: a generator of the wrapper's own, drawn under its lock on the transport
  // thread (the process-wide one belongs to the main thread).
  app::RandomCongruent m_uids;
};

}  // namespace gs
