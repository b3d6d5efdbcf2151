// gs::PeerWrapper: staging rooms (made on the online engine's game socket, joined from the game
// listing), the listing of staging rooms into gs::PeerGame records and of group rooms into
// gs::PeerGroupRoom records, the host's game address for the clients, readiness and the game
// start, and the kit's reporting of the hosted room with its NAT negotiation.
// What the listing and the other players send (names, the host's port key, error texts) is
// bounded, compared and checked before use: a port is taken only as a decimal number from 1 to
// 65535, an error text is looked up only as a short word.
#include <algorithm>

#include "online/Online/gsPeerWrapper.h"

#include "app/Random/Random.h"
#include "app/Transport/TransportURI.h"
#include "online/Online/gsEngine.h"
#include "platform/GameSpy/GameSpy.h"

namespace gs {

namespace {

namespace kit = platform::gamespy;

constexpr const char16_t* kListingFailed = u"PEER_LISTING_FAILED";
constexpr const char16_t* kRoomListingFailed = u"$MSG_GAMESPY_PEER_ROOM_LISTING_FAILED";
// The most games and group rooms a listing keeps; later entries are dropped.
constexpr size_t kMaxListedGames = 4096;
constexpr size_t kMaxGroupRooms = 1024;

// A port written by the host: decimal digits only, 1 to 65535.
bool ParsePort(std::u16string_view text, uint16_t* port) {
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
  }
  if (value == 0 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

void NoNatOutcome(kit::NatOutcome, int, uint32_t, uint16_t, void*) {}

}  // namespace

// ----- staging rooms ----------------------------------------------------------------------------

int32_t PeerWrapper::CreateStagingRoom(int32_t maxPlayers, const char16_t* password) {
  // The engine's lock comes before the wrapper's.
  kit::KitSocket* socket = GetGameSocket();
  LocableGuard hold(*this);
  if (m_roomState[kStagingRoom] == 1) return 1;
  if (IsInRoom(kStagingRoom)) return 3;
  if (!IsInRoom(kTitleRoom) && !IsInRoom(kGroupRoom)) return 2;
  if (socket == nullptr) return 2;
  m_roomState[kStagingRoom] = 1;
  m_stagingSocket = kit::GetSystemSocket(socket);
  const uint16_t port = kit::GetLocalPort(socket);
  kit::PeerCreateStagingRoom(m_peer, maxPlayers, password != nullptr ? password : u"", m_stagingSocket, port,
                             &OnJoined, this);
  const kv::kvString text = kv::kvString::Format(u"%u", static_cast<uint32_t>(port));
  SetRoomKey(kStagingRoom, kHostPortKey, text.c_str());
  return 1;
}

int32_t PeerWrapper::JoinStagingRoom(const char16_t* name, const char16_t* password) {
  if (!Given(name)) return 2;
  LocableGuard hold(*this);
  if (m_roomState[kStagingRoom] == 1) return 1;
  if (IsInRoom(kStagingRoom)) return 3;
  if (!IsInRoom(kTitleRoom) && !IsInRoom(kGroupRoom)) return 2;
  const PeerGame* game = nullptr;
  if (FindGame(name, &game) != 3 || !game->server) return 2;
  m_roomState[kStagingRoom] = 1;
  kit::PeerJoinStagingRoom(m_peer, *game->server, password != nullptr ? password : u"", &OnJoined, this);
  WatchRoomKey(kStagingRoom, kHostPortKey);
  return 1;
}

int32_t PeerWrapper::SetMaxPlayers(int32_t maxPlayers) {
  LocableGuard hold(*this);
  const kv::kvString own = GetNick();
  if (!IsInRoom(kStagingRoom) || !IsPlayerHost(kStagingRoom, own.c_str())) return 2;
  kit::PeerSetStagingMaxPlayers(m_peer, maxPlayers);
  return 3;
}

// ----- the game listing -------------------------------------------------------------------------

int32_t PeerWrapper::StartListingGames() {
  LocableGuard hold(*this);
  if (m_gameListing == 1) return 1;
  if (!IsConnected()) return 2;
  m_gameListing = 1;
  const kv::kvString filter = kv::kvString::Format(u"gamever = '%s'", kGameVersion);
  kit::PeerStartListingGames(m_peer, filter, &OnListing, this);
  return 1;
}

void PeerWrapper::StopListingGames() {
  LocableGuard hold(*this);
  if (m_gameListing == 0) return;
  m_gameListing = 0;
  kit::PeerStopListingGames(m_peer);
}

int32_t PeerWrapper::RestartListingGames() {
  LocableGuard hold(*this);
  if (m_gameListing == 1) return 1;
  if (IsInRoom(kStagingRoom) || (!IsInRoom(kTitleRoom) && !IsInRoom(kGroupRoom))) return 2;
  StopListingGames();
  StartListingGames();
  return 3;
}

int32_t PeerWrapper::GetGameList(const std::vector<PeerGame>** out) {
  if (!IsLockedByCaller() || out == nullptr) return 2;
  *out = &m_games;
  return m_gameListing;
}

int32_t PeerWrapper::FindGame(const char16_t* name, const PeerGame** out) {
  if (!IsLockedByCaller() || out == nullptr || name == nullptr) return 2;
  for (const PeerGame& game : m_games) {
    if (game.name == name) {
      *out = &game;
      return 3;
    }
  }
  return 2;
}

bool PeerWrapper::LookupGame(const char16_t* name) {
  const PeerGame* game = nullptr;
  return FindGame(name, &game) == 3;
}

int32_t PeerWrapper::IndexOfServer(const kit::PeerServer& server) const {
  for (size_t i = 0; i < m_games.size(); ++i) {
    if (m_games[i].server && kit::PeerSameServer(*m_games[i].server, server)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t PeerWrapper::FindGameByServer(const kit::PeerServer* server, const PeerGame** out) {
  if (!IsLockedByCaller() || out == nullptr || server == nullptr) return 2;
  const int32_t index = IndexOfServer(*server);
  if (index < 0) return 2;
  *out = &m_games[static_cast<size_t>(index)];
  return 3;
}

int32_t PeerWrapper::GetCurrentGame(const PeerGame** out) {
  if (!IsLockedByCaller() || out == nullptr || !IsInRoom(kStagingRoom)) return 2;
  const kv::kvString own = GetNick();
  if (IsPlayerHost(kStagingRoom, own.c_str())) return FindGame(own.c_str(), out);
  kit::PeerServer joined;
  if (!kit::PeerGetStagingServer(m_peer, &joined)) return 2;
  return FindGameByServer(&joined, out);
}

int32_t PeerWrapper::GetGameHostPlayer(int32_t roomType, const PeerGame* game, const PeerPlayer** out) {
  if (!IsLockedByCaller() || out == nullptr) return 2;
  if (game == nullptr || !game->server) {
    if (GetCurrentGame(&game) != 3 || !game->server) return 2;
  }
  const PeerGame* listed = nullptr;
  if (FindGameByServer(&*game->server, &listed) != 3) return 2;
  return FindPlayer(roomType, listed->name.c_str(), out);
}

void PeerWrapper::OnListing(kit::PeerKit*, bool success, const char16_t* name, const kit::PeerServer* server,
                            int32_t staging, int32_t kind, int32_t, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  // What a stopped or failed listing still delivers no longer applies.
  if (wrapper->m_gameListing != 1 && wrapper->m_gameListing != 3) return;
  if (!success) {
    // Stored as it is (no localisation key); the rooms and the connection stay.
    wrapper->SetError(kListingFailed);
    if (Engine* engine = Engine::Instance()) engine->ReportError(kv::kvString(kListingFailed));
    wrapper->m_gameListing = 2;
    return;
  }
  std::vector<PeerGame>& games = wrapper->m_games;
  switch (kind) {
    case kit::kPeerListClear:
      games.clear();
      wrapper->m_gameListing = 1;
      wrapper->m_gamesChanged = true;
      return;
    case kit::kPeerListComplete:
      wrapper->m_gameListing = 3;
      wrapper->m_gamesChanged = true;
      return;
    case kit::kPeerListAdd:
    case kit::kPeerListUpdate:
    case kit::kPeerListRemove:
      break;
    default:
      return;
  }
  if (server == nullptr) return;
  int32_t position = -1;
  if (kind != kit::kPeerListAdd) {
    position = wrapper->IndexOfServer(*server);
    if (position >= 0) {
      games.erase(games.begin() + position);
      wrapper->m_gamesChanged = true;
    }
  }
  if (kind == kit::kPeerListRemove || games.size() >= kMaxListedGames) return;
  PeerGame game;
  game.server = *server;
  game.name = kv::kvString(name);
  game.staging = staging != 0;
  wrapper->RefreshGamePing(game);
  // An update keeps its place; an add (without a search) and an unknown update go to the end.
  games.insert(position >= 0 ? games.begin() + position : games.end(), std::move(game));
  wrapper->m_gamesChanged = true;
}

void PeerWrapper::RefreshGamePing(PeerGame& game) {
  int32_t ping = 0;
  if (!game.name.empty() && kit::PeerGetPlayerPing(m_peer, game.name, &ping)) game.ping = ping;
  m_gamesChanged = true;
}

// ----- the host's game address ------------------------------------------------------------------

int32_t PeerWrapper::GetGameURI(const kit::PeerServer* server, TransportURI* out) {
  if (server == nullptr || out == nullptr) return 2;
  LocableGuard hold(*this);
  const char16_t* written = GetRoomKey(kStagingRoom, kHostPortKey);
  if (written == nullptr) return 1;
  // The host writes the key: a value that is not a port never becomes an address.
  uint16_t hostPort = 0;
  if (!ParsePort(written, &hostPort)) return 2;
  const bool direct = (server->flags & kit::kPeerServerDirect) != 0 && (server->flags & kit::kPeerServerPrivate) == 0;
  const std::string ip = kit::AddressToString(server->publicIp);
  const int32_t port = direct ? hostPort : server->publicPort;
  out->SetScheme(u"udp");
  out->SetAddress(kv::kvString::Format(u"%s:%d", kv::kvString::FromUtf8(ip).c_str(), port).c_str());
  if (!direct) out->AddParam(u"natneg");
  out->ComposeText();
  return 3;
}

// ----- group rooms ------------------------------------------------------------------------------

bool PeerWrapper::ListGroupRooms() {
  LocableGuard hold(*this);
  if (!IsConnected()) return false;
  if (m_groupListing != 1 && m_groupListing != 3) {
    m_groupListing = 1;
    // Only a failed listing is asked again: its partial list must not be doubled.
    m_groupRooms.clear();
    kit::PeerListGroupRooms(m_peer, u"", &OnGroupRoom, this);
  }
  return true;
}

int32_t PeerWrapper::GetGroupRooms(const std::vector<PeerGroupRoom>** out) {
  if (!IsLockedByCaller() || out == nullptr || !ListGroupRooms()) return 2;
  if (m_groupListing == 1) return 1;
  if (m_groupListing != 3) return 2;
  *out = &m_groupRooms;
  return 3;
}

void PeerWrapper::OnGroupRoom(kit::PeerKit*, bool success, int32_t groupId, const kit::PeerServer* server,
                              const char16_t* name, int32_t waiting, int32_t maxWaiting, int32_t games,
                              int32_t playing, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (wrapper->m_groupListing != 1) return;
  if (!success) {
    wrapper->m_groupListing = 2;
    wrapper->ReportError(kv::kvString(kRoomListingFailed), kGroupRoom, false, false);
    return;
  }
  std::vector<PeerGroupRoom>& rooms = wrapper->m_groupRooms;
  if (groupId != 0) {
    if (rooms.size() >= kMaxGroupRooms) return;
    PeerGroupRoom room;
    room.groupId = groupId;
    if (server != nullptr) room.server = *server;
    room.name = kv::kvString(name);
    room.waiting = waiting;
    room.maxWaiting = maxWaiting;
    room.games = games;
    room.playing = playing;
    rooms.push_back(std::move(room));
    return;
  }
  wrapper->m_groupListing = 3;
  std::stable_sort(rooms.begin(), rooms.end(),
                   [](const PeerGroupRoom& a, const PeerGroupRoom& b) { return a.name < b.name; });
  wrapper->Post(kRoomsUpdated, nullptr);
}

// ----- game start -------------------------------------------------------------------------------

bool PeerWrapper::IsGameReady() {
  LocableGuard hold(*this);
  if (!IsInRoom(kStagingRoom)) return false;
  const auto port = m_watchedRoomKeys[kStagingRoom].find(ToBroadcastKey(kv::kvString(kHostPortKey)));
  if (port == m_watchedRoomKeys[kStagingRoom].end() || port->second.empty()) return false;
  const kv::kvString own = GetNick();
  return IsPlayerHost(kStagingRoom, own.c_str()) ? kit::PeerAreAllReady(m_peer) : true;
}

int32_t PeerWrapper::StartGame() {
  LocableGuard hold(*this);
  // Only the host starts its game: a client's start would answer done with nothing started.
  const kv::kvString own = GetNick();
  if (!IsInRoom(kStagingRoom) || !IsPlayerHost(kStagingRoom, own.c_str()) || !IsGameReady()) return 2;
  kit::PeerStartGame(m_peer, u"", 2);
  return 3;
}

void PeerWrapper::OnGameStarted(kit::PeerKit*, const kit::PeerServer* server, const char16_t*, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  const PeerGame* game = nullptr;
  if (server == nullptr || !wrapper->IsInRoom(kStagingRoom) || wrapper->FindGameByServer(server, &game) != 3) return;
  kv::kvDataStorage payload;
  payload.Set(u"host", game->name.c_str());
  wrapper->Post(kGameStarted, &payload);
}

// ----- the hosted room's report -----------------------------------------------------------------

void PeerWrapper::OnReportKeyList(kit::PeerKit*, int32_t keyType, std::vector<int32_t>* keys, void*) {
  // The game version is the one key reported; there are no player or team keys.
  if (keys != nullptr && keyType == kit::kPeerReportServerKeys) keys->push_back(kit::kPeerReportGameVersionKey);
}

void PeerWrapper::OnReportServerKey(kit::PeerKit*, int32_t key, std::u16string* text, void*) {
  if (text != nullptr) *text = key == kit::kPeerReportGameVersionKey ? kGameVersion : u"";
}

void PeerWrapper::OnReportPlayerKey(kit::PeerKit*, int32_t, int32_t, std::u16string* text, void*) {
  if (text != nullptr) text->clear();
}

int32_t PeerWrapper::OnReportCount(kit::PeerKit*, int32_t keyType, void*) {
  return keyType == kit::kPeerReportPlayerKeys ? 1 : 0;
}

void PeerWrapper::OnReportError(kit::PeerKit*, int32_t code, const char16_t* text, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (code == 0) return;
  const kv::kvString received(text);
  kv::kvString shown;
  if (!LocalizeServiceWord(received, true, &shown)) shown = received;
  wrapper->ReportError(shown, kNoRoom, true, false);
  kv::kvDataStorage payload;
  payload.Set(u"err", wrapper->GetErrorText());
  wrapper->Post(kDisconnected, &payload);
}

void PeerWrapper::OnNatCookie(kit::PeerKit*, int32_t cookie, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  // The host's side of the negotiation runs on the game socket its staging room was made on; the
  // game layer takes the negotiated connection over.
  if (!wrapper->IsConnected() || wrapper->m_stagingSocket < 0) return;
  kit::StartNatNegotiation(wrapper->m_stagingSocket, cookie, 0, nullptr, &NoNatOutcome, nullptr);
}

// ----- what the online engine hands over --------------------------------------------------------

int32_t PeerWrapper::ParseQueryPacket(const uint8_t* bytes, int32_t length, uint32_t ip, uint16_t port) {
  LocableGuard hold(*this);
  if (!IsConnected() || bytes == nullptr || length <= 0) return 2;
  kit::PeerParseQuery(m_peer, bytes, length, ip, port);
  return 3;
}

int32_t PeerWrapper::SendNatNegotiateCookie(uint32_t ip, uint16_t port) {
  if (ip == 0 || port == 0 || !IsConnected()) return 0;
  LocableGuard hold(*this);
  uint32_t drawn = 0;
  if (m_cookieDraw) {
    drawn = m_cookieDraw();
  } else {
    app::RandomCongruent random;
    random.Randomize();
    drawn = random.NextUInt();
  }
  // 0 tells the caller that nothing was sent: a drawn 0 (or 1) goes out as 1.
  if (drawn <= 1) drawn = 1;
  const auto cookie = static_cast<int32_t>(drawn);
  kit::PeerSendNatCookie(m_peer, ip, port, cookie);
  return cookie;
}

}  // namespace gs
