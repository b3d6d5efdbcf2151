// gs::PeerWrapper: construction, the connection, the per-tick work, the error report and the
// events. The chat and command channel is in gsPeerWrapper_chat.cpp, rooms and players in
// gsPeerWrapper_rooms.cpp.
#include "online/Online/gsPeerWrapper.h"

#include "app/Hooks/AppTime.h"
#include "app/Localization/Localization.h"
#include "online/Online/gsEngine.h"
#include "online/Services/gsTexts.h"
#include "platform/GameSpy/Peer.h"
#include "zorez/Events/kvEventManager.h"

namespace gs {

namespace {

namespace kit = platform::gamespy;

// Indexed by PeerWrapper::Event, so the order must match the enum: kKicked is 8 and the ninth name
// is "Kicked". A new event needs its name at the same position, or listeners get the wrong id.
constexpr const char16_t* kEventNames[PeerWrapper::kEventCount] = {
    u"PlayersUpdated", u"PlayerJoined",   u"PlayerLeft", u"StagesUpdated", u"RoomsUpdated", u"Message",
    u"RoomKeyUpdated", u"Disconnected",   u"Kicked",     u"GameStarted",   u"Command",
};

constexpr const char16_t* kConnectionError = u"$MSG_ERROR_OCCURRED_DURING_CONNECTION_TO_SERVER";
constexpr const char16_t* kUnknownError = u"$MSG_GAMESPY_UNKNOWN_ERROR";
constexpr const char16_t* kUnavailable = u"$MSG_GAMESPY_GSIACUnavailable";
constexpr const char16_t* kNickError = u"$MSG_GAMESPY_PEER_NICK_ERROR";
// The longest part of a closing reason that is looked up as a text of its own.
constexpr size_t kReasonKeyMaxLength = 64;

// Accepts 1 to 64 ASCII letters, digits or underscores. A sentence fails at its first space, so
// free text from the service is never used as a key.
bool IsKeyName(std::u16string_view text) {
  if (text.empty() || text.size() > kReasonKeyMaxLength) return false;
  for (char16_t c : text) {
    const bool word = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    if (!word) return false;
  }
  return true;
}

}  // namespace

// The closing reason as shown: the part after the last "(" or ":" and before the last ")",
// trimmed, names a "MSG_GAMESPY_TXT_" text when there is one; otherwise the reason as received.
// Only a short word is looked up, so that a reason never grows the localisation table.
static kv::kvString TranslateClosingReason(const kv::kvString& reason) {
  // For "Closed (Timeout)" open is 7 and close is 15, so the inner part is the 7 characters from
  // 8, "Timeout", and the key is "MSG_GAMESPY_TXT_Timeout". A reason that lacks either kind of
  // mark is returned whole.
  const size_t open = reason.find_last_of(u"(:");
  const size_t close = reason.rfind(u')');
  if (open == kv::kvString::npos || close == kv::kvString::npos) return reason;
  // When the last ")" stands before the last "(" or ":", it closes something earlier, and the part
  // runs to the end of the reason.
  const size_t end = close > open ? close : reason.size();
  kv::kvString inner(reason.substr(open + 1, end - open - 1));
  inner.Trim(u" \t\n\r");
  if (!IsKeyName(inner)) return reason;
  const kv::kvString key = kv::kvString(u"MSG_GAMESPY_TXT_") + inner;
  // A result equal to the key is taken to mean that there is no such text, and the reason is shown
  // as received.
  const kv::kvString& text = app::Localize(key, false);
  return text != key && !text.empty() ? text : reason;
}

// ----- construction -----------------------------------------------------------------------------

PeerWrapper::PeerWrapper() {
  // The ids start at -1 so that they are defined even when the name cannot be set and the
  // constructor returns early; Post then drops every event.
  for (int32_t& id : m_events) id = -1;
  m_uids.Randomize();
  if (!SetName(this, kv::kvString(kEventerName))) return;
  for (int32_t i = 0; i < kEventCount; ++i) m_events[i] = RegisterEvent(kv::kvString(kEventNames[i]));
}

PeerWrapper::~PeerWrapper() { Shutdown(); }

// An empty clock brings back the application's time. The heartbeat compares stored times with this
// clock, so changing it while connected shifts the interval under way.
void PeerWrapper::SetClock(Clock clock) {
  LocableGuard hold(*this);
  m_clock = std::move(clock);
}

double PeerWrapper::Now() const { return m_clock ? m_clock() : static_cast<double>(::GetTimeSeconds(true)); }

int32_t PeerWrapper::GetEventId(const kv::kvString& eventName) const {
  for (int32_t i = 0; i < kEventCount; ++i) {
    if (eventName == kEventNames[i]) return m_events[i];
  }
  return -1;
}

// The guard needs a non-const object, hence the cast. A wrapper whose kit object was never made,
// or was released, counts as being in error.
bool PeerWrapper::HasError() const {
  LocableGuard hold(const_cast<PeerWrapper&>(*this));
  if (m_peer == nullptr || m_connection == 2 || m_gameListing == 2 || m_groupListing == 2) return true;
  for (int32_t state : m_roomState) {
    if (state == 2) return true;
  }
  return false;
}

// ----- the kit object ---------------------------------------------------------------------------

bool PeerWrapper::CreatePeer() {
  // Can be called again at will: an existing kit object is kept and its error text is left
  // untouched.
  LocableGuard hold(*this);
  if (m_peer != nullptr) return true;
  ClearError();
  kit::PeerCallbacks callbacks;
  // The kit hands this pointer back to the static callbacks, so the wrapper must outlive the kit
  // object; the destructor's Shutdown sees to that.
  callbacks.context = this;
  callbacks.disconnected = &OnDisconnected;
  callbacks.roomMessage = &OnRoomMessage;
  callbacks.roomCommand = &OnRoomCommand;
  callbacks.playerMessage = &OnPlayerMessage;
  callbacks.playerCommand = &OnPlayerCommand;
  callbacks.readyChanged = &OnReadyChanged;
  callbacks.playerJoined = &OnPlayerJoined;
  callbacks.playerLeft = &OnPlayerLeft;
  callbacks.kicked = &OnKicked;
  callbacks.newPlayerList = &OnNewPlayerList;
  callbacks.playerInfo = &OnPlayerInfo;
  callbacks.playerFlagsChanged = &OnPlayerFlagsChanged;
  callbacks.ping = &OnPing;
  const kit::PeerCreateResult made = kit::PeerCreate(callbacks, &m_peer);
  if (made != kit::PeerCreateResult::kCreated) {
    // Cleared before the error is reported, so that the code ReportError runs finds no kit object.
    m_peer = nullptr;
    // The service no longer exists: the one "not available" text says so.
    ReportError(kv::kvString(made == kit::PeerCreateResult::kNotAvailable ? kUnavailable : kUnknownError), kNoRoom,
                true, false);
    return false;
  }
  const TitleConfiguration& config = GetTitleConfiguration();
  kit::PeerTitle title;
  title.gameName = config.gameName;
  title.secretKey = config.secretKey;
  title.browserGameName = config.gameName;
  title.browserSecretKey = config.secretKey;
  title.version = config.servicesVersion;
  title.maxQueries = 30;
  title.natNegotiate = true;
  title.pingRooms[kGroupRoom] = true;
  if (!kit::PeerSetTitle(m_peer, title)) {
    ReportError(kv::kvString(kUnknownError), kNoRoom, true, false);
    Shutdown();
    return false;
  }
  kit::PeerSetAutoPlayerInfo(m_peer, true);
  return true;
}

// ----- the connection ---------------------------------------------------------------------------

int32_t PeerWrapper::Connect(const LoginInfo& account, bool ignoreError, bool withUniqueNick) {
  // The order of the checks matters. A connected or connecting wrapper answers before anything is
  // changed, so a second call cannot replace the account of an attempt under way.
  LocableGuard hold(*this);
  if (IsConnected()) return 3;
  if (m_connection == 1) return 1;
  if (!CreatePeer()) return 2;
  // A state of 2 left by an earlier attempt refuses the new one here. With ignoreError the text is
  // cleared and m_connection moves from 2 to 1.
  if (!ignoreError && HasError()) return 2;
  ClearError();
  // Set before the kit is asked, because OnConnected drops an answer that finds any state but 1,
  // even one given inside PeerConnect.
  m_connection = 1;
  // Kept beyond this call because OnNickError needs the nick and the extra field while the attempt
  // runs.
  m_loginInfo = account;
  kit::PeerLogin login;
  login.nameSpace = GetTitleConfiguration().nameSpace;
  login.email = m_loginInfo.email;
  login.profileNick = m_loginInfo.nick;
  if (withUniqueNick) login.uniqueNick = m_loginInfo.nick;
  login.password = m_loginInfo.password;
  kit::PeerConnect(m_peer, login, &OnNickError, &OnConnected, this);
  return 1;
}

void PeerWrapper::OnConnected(kit::PeerKit*, bool success, int32_t reason, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  // Drops late answers. After Disconnect the state is 0, and a success that arrives then must not
  // make the wrapper look connected.
  if (wrapper->m_connection != 1) return;
  if (success) {
    wrapper->m_connection = 3;
  } else {
    wrapper->ReportError(GameSpyPeerMessageKey(reason), kNoRoom, true, false);
  }
}

// Called during an attempt when the service objects to the nick; every branch must answer the kit
// by a retry, a registration or a disconnect.
void PeerWrapper::OnNickError(kit::PeerKit* peer, int32_t kind, const char16_t*, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  // The nick asked for is the account's; the service's suggestions are not taken.
  const kv::kvString nick = wrapper->m_loginInfo.nick;
  switch (kind) {
    case kit::kPeerNickInUse:
      kit::PeerRetryWithNick(peer, nick);
      break;
    case kit::kPeerUniqueNickMissing:
    case kit::kPeerUniqueNickMismatch:
    case kit::kPeerUniqueNickExpired:
      kit::PeerRegisterUniqueNick(peer, GetTitleConfiguration().nameSpace, nick, wrapper->m_loginInfo.extra);
      break;
    default:
      // ReportError sets the state to 2 first, so an OnConnected caused by the disconnect below is
      // ignored.
      wrapper->ReportError(kv::kvString(kNickError), kNoRoom, true, false);
      // The attempt ends in the kit too, so that it keeps no account of an attempt nobody answers.
      kit::PeerDisconnect(peer);
      break;
  }
}

// Takes everything back to the state before Connect, from the games' listing and the rooms to the
// account and the heartbeat. Both heartbeat fields are reset together, so that the next connection
// does not start out waiting for an old echo.
void PeerWrapper::Disconnect() {
  LocableGuard hold(*this);
  StopListingGames();
  LeaveRoom(kStagingRoom);
  LeaveRoom(kGroupRoom);
  LeaveRoom(kTitleRoom);
  m_groupRooms.clear();
  m_groupListing = 0;
  m_loginInfo = LoginInfo();
  m_heartbeatTime = 0.0;
  m_heartbeatEcho = true;
  // Zero before the kit disconnects: if the kit reports the closing through OnDisconnected,
  // RemoteDisconnect sees 0 and posts no Disconnected event for a closing asked for here.
  m_connection = 0;
  if (m_peer != nullptr) kit::PeerDisconnect(m_peer);
  // The held error text goes as well, so whoever needs it must read it before disconnecting.
  ClearError();
}

void PeerWrapper::Shutdown() {
  // Disconnect takes the same lock again, as do many methods here that call one another, so the
  // lock has to stay re-entrant.
  LocableGuard hold(*this);
  Disconnect();
  if (m_peer != nullptr) kit::PeerRelease(m_peer);
  m_peer = nullptr;
  m_connection = 0;
  for (int32_t& state : m_roomState) state = 0;
  m_gameListing = 0;
}

// Needs both the wrapper's state and the kit's word. The state is tested first, so the kit is not
// asked while no object exists: state 3 is reached only with one, and releasing it sets 0.
bool PeerWrapper::IsConnected() {
  LocableGuard hold(*this);
  return m_connection == 3 && kit::PeerIsConnected(m_peer);
}

int32_t PeerWrapper::GetConnectionState() {
  LocableGuard hold(*this);
  return m_connection;
}

kv::kvString PeerWrapper::GetNick() {
  LocableGuard hold(*this);
  return IsConnected() ? kv::kvString(kit::PeerGetNick(m_peer)) : kv::kvString();
}

int32_t PeerWrapper::GetProfileId() {
  LocableGuard hold(*this);
  return IsConnected() ? kit::PeerGetProfileId(m_peer) : 0;
}

// Copies the whole record, password included. It is empty after a disconnect or a failed
// connection.
void PeerWrapper::GetLoginInfo(LoginInfo& out) {
  LocableGuard hold(*this);
  out = m_loginInfo;
}

bool PeerWrapper::IsPlaying() {
  LocableGuard hold(*this);
  return IsConnected() && kit::PeerIsPlaying(m_peer);
}

int32_t PeerWrapper::StopGame() {
  LocableGuard hold(*this);
  if (!IsConnected()) return 2;
  kit::PeerStopGame(m_peer);
  return 3;
}

void PeerWrapper::StopListingGames() {
  LocableGuard hold(*this);
  // The listing itself comes with the staging rooms' part; its state is already kept here.
  if (m_gameListing != 0) m_gameListing = 0;
}

void PeerWrapper::OnDisconnected(kit::PeerKit*, const char16_t* reason, void* self) {
  static_cast<PeerWrapper*>(self)->RemoteDisconnect(kv::kvString(reason));
}

// Handles a closing that comes from the kit. The user's text is built and the event posted while
// the error is still held; only then is the state wiped and the kit object given up.
void PeerWrapper::RemoteDisconnect(const kv::kvString& reason) {
  LocableGuard hold(*this);
  // State 0 means that the wrapper itself disconnected, so there is nothing to tell the user.
  if (m_connection != 0) {
    kv::kvString shown = TranslateClosingReason(reason);
    if (shown.empty()) shown = reason;
    const kv::kvString text = kv::kvString::Format(
        u"%s:\n%s", app::Localize(kv::kvString(u"MSG_CONNECTION_WAS_CLOSED_REMOTELY")).c_str(), shown.c_str());
    ReportError(text, kNoRoom, true, false);
    // Must come after ReportError, which sets the text, and before Disconnect, which clears it.
    kv::kvDataStorage payload;
    payload.Set(u"err", GetErrorText());
    Post(kDisconnected, &payload);
  }
  Disconnect();
  // Released inside its own callback: the kit frees the object once its tick returns.
  if (m_peer != nullptr) kit::PeerRelease(m_peer);
  // The next Connect makes a new object through CreatePeer. Think may be the caller's caller here,
  // which is why its PeerThink comes last and m_peer is not used after it.
  m_peer = nullptr;
  m_connection = 0;
  for (int32_t& state : m_roomState) state = 0;
  m_gameListing = 0;
}

// ----- errors and events ------------------------------------------------------------------------

void PeerWrapper::ReportError(const kv::kvString& text, int32_t roomType, bool failConnection, bool failListing) {
  // With failConnection the room type plays no part, since all three rooms are left. Otherwise
  // only the given room fails, and kNoRoom (3) fails the range test and touches none.
  LocableGuard hold(*this);
  if (failConnection) m_connection = 2;
  if (failListing) {
    // StopListingGames sets the state to 0, so the 2 has to be written after it.
    StopListingGames();
    m_gameListing = 2;
  }
  if (failConnection) {
    LeaveRoom(kTitleRoom);
    LeaveRoom(kGroupRoom);
    LeaveRoom(kStagingRoom);
    // The account is kept only while it may still connect.
    m_loginInfo = LoginInfo();
  } else if (ValidRoom(roomType)) {
    // Left first and marked afterwards, so that the failure is the state that remains for HasError
    // to find.
    LeaveRoom(roomType);
    m_roomState[roomType] = 2;
  }
  SetError(text.c_str());
  if (Engine* engine = Engine::Instance()) engine->ReportError(text);
}

// Does nothing without an event manager or when the event's id is -1, so callers need not test for
// either.
void PeerWrapper::Post(Event event, const kv::kvDataStorage* payload) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || m_events[event] == -1) return;
  if (payload != nullptr) {
    events->PostEvent(m_events[event], GetEventerId(), payload->Data(), payload->ByteSize());
  } else {
    events->PostEvent(m_events[event], GetEventerId(), nullptr, 0);
  }
}

void PeerWrapper::PostRoomNick(Event event, int32_t roomType, const kv::kvString& nick) {
  kv::kvDataStorage payload;
  payload.SetInt(u"room", roomType);
  payload.Set(u"nick", nick.c_str());
  Post(event, &payload);
}

// ----- the tick ---------------------------------------------------------------------------------

void PeerWrapper::Think() {
  // Events are posted before the kit's own tick, so changes that its callbacks mark are announced
  // on the next tick.
  LocableGuard hold(*this);
  if (m_peer == nullptr) return;
  // Catches a connection that the kit has lost while the wrapper still holds it as done. The state
  // becomes 2, so the heartbeat below is skipped.
  if (m_connection == 3 && !kit::PeerIsConnected(m_peer)) {
    ReportError(kv::kvString(kConnectionError), kNoRoom, true, true);
  }
  // No heartbeat is sent or judged during a game.
  if (IsConnected() && !IsPlaying()) {
    const double now = Now();
    // The flag is true while no echo is awaited. A heartbeat sent at 100 s whose echo came back is
    // followed by the next one after 115 s; without the echo, the same moment ends the connection.
    // Exactly 15 s is not yet enough for either.
    if (m_heartbeatEcho && now - m_heartbeatTime > kHeartbeatSeconds) {
      // Flag and time are set before sending, so an echo handled during the send is not
      // overwritten. The command goes to the wrapper's own nick, which tests the whole way through
      // the service and back.
      m_heartbeatEcho = false;
      m_heartbeatTime = now;
      const kv::kvString nick = GetNick();
      SendPlayerCommand(nick.c_str(), kHeartbeatCommand, u"");
    } else if (!m_heartbeatEcho && now - m_heartbeatTime > kHeartbeatSeconds) {
      // Sets the state to 2, so IsConnected is false on the next tick and the loss is announced
      // once.
      ReportError(kv::kvString(kConnectionError), kNoRoom, true, true);
      kv::kvDataStorage payload;
      payload.Set(u"err", GetErrorText());
      Post(kDisconnected, &payload);
    }
  }
  // However many changes a tick brings, a room gets one event. A mark on a room that the wrapper
  // is not in stays until it is in it.
  for (int32_t room = 0; room < kRoomTypes; ++room) {
    if (m_playersChanged[room] && IsInRoom(room)) {
      kv::kvDataStorage payload;
      payload.SetInt(u"room", room);
      Post(kPlayersUpdated, &payload);
      m_playersChanged[room] = false;
    }
  }
  if (m_gamesChanged) {
    Post(kStagesUpdated, nullptr);
    m_gamesChanged = false;
  }
  // The upload of queued keys and the fetch of watched ones come with the keys' part.
  kit::PeerThink(m_peer);
}

// ----- what the online engine hands over --------------------------------------------------------

int32_t PeerWrapper::ParseQueryPacket(const uint8_t* bytes, int32_t length, uint32_t, uint16_t) {
  LocableGuard hold(*this);
  // The hosted room's reporting comes with the staging rooms' part.
  if (!IsConnected() || bytes == nullptr || length <= 0) return 2;
  return 3;
}

int32_t PeerWrapper::SendNatNegotiateCookie(uint32_t ip, uint16_t port) {
  if (ip == 0 || port == 0 || !IsConnected()) return 0;
  // The cookie goes out with the staging rooms' part; until then nothing is sent.
  return 0;
}

// Asked of the engine at each call instead of being stored, so the wrapper keeps no socket pointer
// that could go stale.
platform::gamespy::KitSocket* PeerWrapper::GetGameSocket() {
  Engine* engine = Engine::Instance();
  return engine != nullptr ? engine->GetGT2Socket() : nullptr;
}

}  // namespace gs
