#pragma once
// The online kit's peer part: one connection to the chat-based lobby of Internet play (a title
// room, one group room and one staging room at a time), its players with their flags and pings,
// chat messages and peer commands. The service itself no longer exists: without an installed
// service hub (platform/GameSpy/ServiceHub.h, tests only) PeerCreate answers kNotAvailable and
// nothing is opened; with one, the hub's peer face (platform/GameSpy/PeerHub.h) is the server.
// Rules:
// - One thread at a time per object (the peer wrapper holds its lock around every call).
// - Callbacks run only inside PeerThink of their object, in the order the hub raised them; the
//   one exception is the player enumeration, whose callback runs inside PeerEnumPlayers. What was
//   raised before a PeerDisconnect still runs (the caller ignores what no longer applies).
// - PeerRelease inside a callback of the object takes effect when PeerThink returns: no further
//   callback of the object runs, and the object is freed then.
// - Texts are UTF-16; a null or empty text counts as missing. Addresses are IPv4 in network byte
//   order, as the other kit parts hold them.
// - The title's secret key is handed over for the service's use only; the kit neither keeps nor
//   logs it. The password of a login is kept only until the connection is made or fails.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::gamespy {

class PeerKit;

// Room types.
inline constexpr int32_t kPeerTitleRoom = 0;
inline constexpr int32_t kPeerGroupRoom = 1;
inline constexpr int32_t kPeerStagingRoom = 2;
inline constexpr int32_t kPeerRoomTypes = 3;

// A player's flags in a room.
inline constexpr int32_t kPeerFlagAway = 0x01;
inline constexpr int32_t kPeerFlagReady = 0x02;
inline constexpr int32_t kPeerFlagPlaying = 0x04;
inline constexpr int32_t kPeerFlagOperator = 0x20;
inline constexpr int32_t kPeerFlagVoice = 0x40;
// Chat modes set on a player in a room (PeerSetPlayerMode).
inline constexpr int32_t kPeerModeVoice = 1;
inline constexpr int32_t kPeerModeOperator = 2;

// Kinds of a nick error while connecting: 1 the nick is in use (retry with a nick), 3 the account
// has no unique nick, 4 the unique nick is not the account's, 5 the unique nick must be registered
// again (register one); any other kind (2 a nick the service refuses) ends the attempt.
inline constexpr int32_t kPeerNickInUse = 1;
inline constexpr int32_t kPeerNickRefused = 2;
inline constexpr int32_t kPeerUniqueNickMissing = 3;
inline constexpr int32_t kPeerUniqueNickMismatch = 4;
inline constexpr int32_t kPeerUniqueNickExpired = 5;

// Why a connection failed (the connect callback): 0 the service closed it, 1 a nick error, 2 the
// account or password was refused.
inline constexpr int32_t kPeerConnectDisconnected = 0;
inline constexpr int32_t kPeerConnectNickError = 1;
inline constexpr int32_t kPeerConnectLoginFailed = 2;

// Results of a room join: 0 joined, 1 full, 2 invitation only, 3 banned, 4 wrong password,
// 5 already in the room, 6 no title set, 7 not connected, 9 failed (no such room).
inline constexpr int32_t kPeerJoinSuccess = 0;
inline constexpr int32_t kPeerJoinFull = 1;
inline constexpr int32_t kPeerJoinBadPassword = 4;
inline constexpr int32_t kPeerJoinNoConnection = 7;
inline constexpr int32_t kPeerJoinFailed = 9;

enum class PeerCreateResult : int32_t { kCreated = 0, kNotAvailable = 1, kOutOfMemory = 2 };

// The callbacks of an object, each given the object and `context`. A missing one is not called.
struct PeerCallbacks {
  void* context = nullptr;
  // The service closed the connection, with its reason text.
  void (*disconnected)(PeerKit* kit, const char16_t* reason, void* context) = nullptr;
  void (*roomMessage)(PeerKit* kit, int32_t roomType, const char16_t* nick, const char16_t* text, int32_t kind,
                      void* context) = nullptr;
  void (*roomCommand)(PeerKit* kit, int32_t roomType, const char16_t* nick, const char16_t* command,
                      const char16_t* params, bool authenticated, void* context) = nullptr;
  void (*playerMessage)(PeerKit* kit, const char16_t* nick, const char16_t* text, int32_t kind,
                        void* context) = nullptr;
  void (*playerCommand)(PeerKit* kit, const char16_t* nick, const char16_t* command, const char16_t* params,
                        bool authenticated, void* context) = nullptr;
  void (*readyChanged)(PeerKit* kit, const char16_t* nick, int32_t ready, void* context) = nullptr;
  void (*playerJoined)(PeerKit* kit, int32_t roomType, const char16_t* nick, void* context) = nullptr;
  void (*playerLeft)(PeerKit* kit, int32_t roomType, const char16_t* nick, const char16_t* reason,
                     void* context) = nullptr;
  void (*kicked)(PeerKit* kit, int32_t roomType, const char16_t* kicker, const char16_t* reason,
                 void* context) = nullptr;
  void (*newPlayerList)(PeerKit* kit, int32_t roomType, void* context) = nullptr;
  // With automatic player information on: a room player's address and profile number.
  void (*playerInfo)(PeerKit* kit, int32_t roomType, const char16_t* nick, uint32_t ip, int32_t profile,
                     void* context) = nullptr;
  void (*playerFlagsChanged)(PeerKit* kit, int32_t roomType, const char16_t* nick, int32_t oldFlags,
                             int32_t newFlags, void* context) = nullptr;
  void (*ping)(PeerKit* kit, const char16_t* nick, int32_t ping, void* context) = nullptr;
};

// What the title is set up with.
struct PeerTitle {
  std::u16string_view gameName;
  std::u16string_view secretKey;
  std::u16string_view browserGameName;
  std::u16string_view browserSecretKey;
  int32_t version = 0;
  int32_t maxQueries = 0;
  bool natNegotiate = false;
  bool pingRooms[kPeerRoomTypes] = {false, false, false};
  bool crossPingRooms[kPeerRoomTypes] = {false, false, false};
};

// The account of a connection; an empty unique nick asks for none.
struct PeerLogin {
  int32_t nameSpace = 0;
  std::u16string_view email;
  std::u16string_view profileNick;
  std::u16string_view uniqueNick;
  std::u16string_view password;
};

using PeerNickErrorCallback = void (*)(PeerKit* kit, int32_t kind, const char16_t* nick, void* context);
using PeerConnectCallback = void (*)(PeerKit* kit, bool success, int32_t failureReason, void* context);
using PeerJoinCallback = void (*)(PeerKit* kit, bool success, int32_t result, int32_t roomType, void* context);
// One player of a room (index from 0), then one entry with a null nick and index -1.
using PeerEnumCallback = void (*)(PeerKit* kit, bool success, int32_t roomType, int32_t index,
                                  const char16_t* nick, int32_t flags, void* context);
using PeerPlayerInfoCallback = void (*)(PeerKit* kit, bool success, const char16_t* nick, uint32_t ip,
                                        int32_t profile, void* context);

// The object ----------------------------------------------------------------------------------

PeerCreateResult PeerCreate(const PeerCallbacks& callbacks, PeerKit** kit);
// False when the service refuses the title (no game name).
bool PeerSetTitle(PeerKit* kit, const PeerTitle& title);
// Players joining a room the object is in have their address and profile number reported.
void PeerSetAutoPlayerInfo(PeerKit* kit, bool on);
// Disconnects and frees the object (see the rules for a call inside a callback).
void PeerRelease(PeerKit* kit);
// Runs the callbacks raised since the last call.
void PeerThink(PeerKit* kit);

// The connection ------------------------------------------------------------------------------

// Starts connecting; the outcome comes to `connected`, nick errors on the way to `nickError`.
void PeerConnect(PeerKit* kit, const PeerLogin& login, PeerNickErrorCallback nickError, PeerConnectCallback connected,
                 void* context);
// Answers a nick error: go on with this nick, or with this unique nick registered to the account.
void PeerRetryWithNick(PeerKit* kit, std::u16string_view nick);
void PeerRegisterUniqueNick(PeerKit* kit, int32_t nameSpace, std::u16string_view nick, std::u16string_view cdKey);
// Leaves every room and closes the connection, without a callback.
void PeerDisconnect(PeerKit* kit);
bool PeerIsConnected(PeerKit* kit);
// The connection's nick and profile number (empty and 0 while not connected).
std::u16string PeerGetNick(PeerKit* kit);
int32_t PeerGetProfileId(PeerKit* kit);
// True while the game of the object's staging room has been started.
bool PeerIsPlaying(PeerKit* kit);
void PeerStopGame(PeerKit* kit);

// Chat and commands (nothing goes while not connected, outside the room, or without a target) ---

void PeerMessageRoom(PeerKit* kit, int32_t roomType, std::u16string_view text, int32_t kind);
void PeerMessagePlayer(PeerKit* kit, std::u16string_view nick, std::u16string_view text, int32_t kind);
void PeerCommandRoom(PeerKit* kit, int32_t roomType, std::u16string_view command, std::u16string_view params,
                     bool authenticate);
void PeerCommandPlayer(PeerKit* kit, std::u16string_view nick, std::u16string_view command,
                       std::u16string_view params, bool authenticate);

// Rooms and players ---------------------------------------------------------------------------

void PeerJoinTitleRoom(PeerKit* kit, std::u16string_view password, PeerJoinCallback joined, void* context);
void PeerJoinGroupRoom(PeerKit* kit, int32_t groupId, PeerJoinCallback joined, void* context);
// Creates a staging room named after the object's nick and joins it as its host.
void PeerCreateStagingRoom(PeerKit* kit, int32_t maxPlayers, std::u16string_view password, PeerJoinCallback joined,
                           void* context);
void PeerLeaveRoom(PeerKit* kit, int32_t roomType, std::u16string_view reason);
bool PeerInRoom(PeerKit* kit, int32_t roomType);
// The id of the group room last joined (0 before any).
int32_t PeerGetGroupId(PeerKit* kit);
void PeerEnumPlayers(PeerKit* kit, int32_t roomType, PeerEnumCallback entry, void* context);
// The address and profile number when both are known, without waiting.
bool PeerGetPlayerInfoNoWait(PeerKit* kit, std::u16string_view nick, uint32_t* ip, int32_t* profile);
// Asks for them; the answer comes to `answer` once known.
void PeerGetPlayerInfo(PeerKit* kit, std::u16string_view nick, PeerPlayerInfoCallback answer, void* context);
// The ping when known (0 for the object's own nick).
bool PeerGetPlayerPing(PeerKit* kit, std::u16string_view nick, int32_t* ping);
// Asks for a ping; the answer comes to the ping callback once known.
void PeerPingPlayer(PeerKit* kit, std::u16string_view nick);
bool PeerGetPlayerFlags(PeerKit* kit, std::u16string_view nick, int32_t roomType, int32_t* flags);
// True when the nick hosts the staging room the object is in (roomType 2 only).
bool PeerIsPlayerHost(PeerKit* kit, std::u16string_view nick, int32_t roomType);
void PeerSetReady(PeerKit* kit, bool ready);
void PeerKickPlayer(PeerKit* kit, int32_t roomType, std::u16string_view nick, std::u16string_view reason);
// Sets the chat modes (kPeerModeVoice, kPeerModeOperator) of the nick in the room.
void PeerSetPlayerMode(PeerKit* kit, int32_t roomType, std::u16string_view nick, int32_t modes);

}  // namespace platform::gamespy
