// The hub's peer face, its staging side: staging rooms with their server records, room and player
// keys, the listings of staging rooms and group rooms, the game start, the hosted room's report
// and NAT cookies.
#include <algorithm>

#include "platform/GameSpy/PeerHub.h"
#include "platform/GameSpy/PeerKitObject.h"

namespace platform::gamespy {

namespace {

// Only keys with this prefix are announced by StoreKeys and answered by GetKeys. substr clamps to
// the length, so a key shorter than two characters, even an empty one, simply compares unequal.
bool IsBroadcastKey(std::u16string_view key) { return key.substr(0, 2) == u"b_"; }

// The game version a filter asks for: "gamever = '<text>'"; false for another form.
bool FilterVersion(std::u16string_view filter, std::u16string* version) {
  static constexpr std::u16string_view kHead = u"gamever = '";
  // The head is 11 characters, so at least 12 are needed for the opening and closing quotes to be
  // two different characters. Without the size test, "gamever = '" would pass with its single
  // quote and the length below would wrap around.
  if (filter.size() < kHead.size() + 1 || filter.substr(0, kHead.size()) != kHead || filter.back() != u'\'') {
    return false;
  }
  // For "gamever = '1.02'", 16 characters long, this takes 16 - 11 - 1 = 4 characters from
  // position 11, which is "1.02". "gamever = ''" is accepted too and asks for an empty version.
  const std::u16string_view text = filter.substr(kHead.size(), filter.size() - kHead.size() - 1);
  // A quote inside the text means the filter is more than one comparison: "gamever = '1' or x =
  // '2'" passes the head and tail tests but is refused here, with *version left untouched.
  if (text.find(u'\'') != std::u16string_view::npos) return false;
  *version = std::u16string(text);
  return true;
}

}  // namespace

// The flags take no part in the comparison. The identity matters because NewServer gives every
// server the loopback address, so two rooms made with the same port differ in nothing else.
bool PeerSameServer(const PeerServer& a, const PeerServer& b) {
  return a.publicIp == b.publicIp && a.publicPort == b.publicPort && a.privateIp == b.privateIp &&
         a.privatePort == b.privatePort && a.identity == b.identity;
}

// Call with m_mutex held: the identity counter is advanced here without locking.
PeerServer PeerHub::NewServer(uint16_t port, int32_t flags) {
  PeerServer server;
  server.publicIp = kLoopbackAddress;
  server.publicPort = port;
  server.privateIp = kLoopbackAddress;
  server.privatePort = port;
  server.identity = m_nextIdentity++;
  server.flags = flags;
  return server;
}

// ----- staging rooms ----------------------------------------------------------------------------

void PeerHub::CreateStagingRoom(PeerKit* kit, int32_t maxPlayers, std::u16string_view password, uint16_t port,
                                PeerJoinCallback joined, void* context) {
  {
    // The lock covers only this block. m_mutex is not recursive, so it is released before the
    // public methods GetNick and JoinRoom are called.
    std::lock_guard<std::mutex> hold(m_mutex);
    const Session* session = SessionOf(kit);
    // A nick has at most one staging room. When it already has one, that room keeps its password,
    // limit and server, and the call goes on to the join. A session that is not connected makes no
    // room, and JoinRoom is still called.
    if (session != nullptr && session->state == 3 && m_staging.find(session->nick) == m_staging.end()) {
      RoomState& made = m_staging[session->nick];
      made.name = session->nick;
      made.host = session->nick;
      made.password = std::u16string(password);
      made.maxPlayers = maxPlayers;
      made.server = NewServer(port, kPeerServerDirect);
      // From here ReportDue answers true to the host until StoreReport clears the mark. The room
      // is not announced to listings yet, because Listed wants a known report first.
      made.reportDue = true;
    }
  }
  JoinRoom(kit, Staging(GetNick(kit)), password, joined, context);
}

PeerServer PeerHub::HostStagingRoom(std::u16string_view host, uint16_t port, int32_t flags,
                                    std::u16string_view password) {
  // Makes a room for an actor host. A second call for the same host changes nothing and returns
  // the first server, whatever port, flags or password it is given.
  std::lock_guard<std::mutex> hold(m_mutex);
  const std::u16string name(host);
  if (m_staging.find(name) == m_staging.end()) {
    RoomState& made = m_staging[name];
    made.name = name;
    made.host = name;
    made.password = std::u16string(password);
    made.server = NewServer(port, flags);
    // No object reports for this room here, so the report is filled in by hand. It must be
    // complete before RaiseListingToAll, since Listed checks both `known` and the game version: a
    // listing filtered by "gamever = '1.02'" hears of this room, one for another version does not.
    made.report.known = true;
    made.report.serverKeys = {kPeerReportGameVersionKey};
    made.report.serverValues[kPeerReportGameVersionKey] = u"1.02";
    made.report.players = 1;
    EnterRoom(Staging(name), name, kPeerFlagOperator, nullptr);
    RaiseListingToAll(kPeerListAdd, made);
  }
  return m_staging.at(name).server;
}

void PeerHub::JoinStagingRoom(PeerKit* kit, const PeerServer& server, std::u16string_view password,
                              PeerJoinCallback joined, void* context) {
  std::u16string host;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Rooms are keyed by host nick while the caller has only a server record, so the record is
    // searched for. Each server gets its own identity from NewServer, which is why the loop can
    // run on after a match.
    for (const auto& [nick, room] : m_staging) {
      if (PeerSameServer(room.server, server)) host = nick;
    }
    if (host.empty()) {
      // The room of that server is gone (or never was).
      kit->Raise([kit, joined, context] {
        // The failure is already known but is still queued, so the caller hears it in its
        // PeerThink like other results and `context` must stay valid until then.
        if (joined) joined(kit, false, kPeerJoinFailed, kPeerStagingRoom, context);
      });
      return;
    }
  }
  JoinRoom(kit, Staging(host), password, joined, context);
}

bool PeerHub::StagingServer(PeerKit* kit, PeerServer* server) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  // On a false return *server is left as it was. A null `server` is allowed and only asks whether
  // there is one.
  if (session == nullptr || session->state != 3 || !session->in[kPeerStagingRoom]) return false;
  const RoomState* room = Find(session->rooms[kPeerStagingRoom]);
  if (room == nullptr) return false;
  if (server != nullptr) *server = room->server;
  return true;
}

void PeerHub::SetStagingMaxPlayers(PeerKit* kit, int32_t maxPlayers) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || !session->in[kPeerStagingRoom]) return;
  RoomState* room = Find(session->rooms[kPeerStagingRoom]);
  // Only the host can change the limit; a call from another member is ignored without a sign.
  // Members already in the room stay, even if the new limit is lower than their number.
  if (room != nullptr && room->host == session->nick) room->maxPlayers = maxPlayers;
}

bool PeerHub::AllReady(PeerKit* kit) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || !session->in[kPeerStagingRoom]) return false;
  const RoomState* room = Find(session->rooms[kPeerStagingRoom]);
  // The host counts like everyone else, so its own ready flag must be set as well. One member
  // without the flag makes the answer false.
  return room != nullptr && std::all_of(room->members.begin(), room->members.end(),
                                        [](const Member& m) { return (m.flags & kPeerFlagReady) != 0; });
}

void PeerHub::StartGame(PeerKit* kit, std::u16string_view message) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || !session->in[kPeerStagingRoom]) return;
  const Room room = session->rooms[kPeerStagingRoom];
  const RoomState* state = Find(room);
  // Only the host starts the game; from another member the call does nothing.
  if (state == nullptr || state->host != session->nick) return;
  // The starter is marked here because the loop skips it: it gets no gameStarted callback for its
  // own call.
  session->playing = true;
  const PeerServer server = state->server;
  const std::u16string text(message);
  for (PeerKit* other : KitsIn(room)) {
    if (other == kit) continue;
    m_sessions.at(other).playing = true;
    // The server and text are captured by value because the lambda runs later, when the lock is
    // released and the room may have changed. The pointers handed to the callback are good only
    // during the call.
    other->Raise([other, server, text] {
      if (other->callbacks.gameStarted) {
        other->callbacks.gameStarted(other, &server, text.c_str(), other->callbacks.context);
      }
    });
  }
}

// ----- keys -------------------------------------------------------------------------------------

void PeerHub::StoreKeys(const Room& room, std::u16string_view nick, const PeerKeyValues& keys) {
  // Call with m_mutex held; both SetKeys and SetKey take it first.
  RoomState* state = Find(room);
  if (state == nullptr) return;
  const std::u16string owner(nick);
  // An empty nick means the room's own table. A player's table is made on first use and the nick
  // is not checked against the members, so keys can be set for a nick that is not in the room.
  auto& table = owner.empty() ? state->keys : state->playerKeys[owner];
  const int32_t type = room.type;
  const std::vector<PeerKit*> kits = KitsIn(room);
  for (const auto& [key, value] : keys) {
    // An empty value removes the key. A broadcast key is still announced below with the empty
    // value, so the objects in the room learn of the removal.
    if (value.empty()) {
      table.erase(key);
    } else {
      table[key] = value;
    }
    // Other keys are stored silently; they can be read through RoomKeys and PlayerKeys.
    if (!IsBroadcastKey(key)) continue;
    // Every object in the room is told, the one that set the key included.
    for (PeerKit* kit : kits) {
      // The init captures make copies: structured bindings cannot be captured by plain name before
      // C++20, and `keys` belongs to the caller and may be gone when this runs.
      kit->Raise([kit, type, owner, key = key, value = value] {
        if (kit->callbacks.keyChanged) {
          kit->callbacks.keyChanged(kit, type, owner.empty() ? nullptr : owner.c_str(), key.c_str(), value.c_str(),
                                    kit->callbacks.context);
        }
      });
    }
  }
}

void PeerHub::SetKeys(PeerKit* kit, int32_t roomType, std::u16string_view nick, const PeerKeyValues& keys) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  // The range test on roomType has to come before in[roomType], which has only kPeerRoomTypes
  // entries.
  if (session == nullptr || session->state != 3 || roomType < 0 || roomType >= kPeerRoomTypes ||
      !session->in[roomType] || keys.empty()) {
    return;
  }
  // The whole set is recorded, keys without the broadcast prefix included, before it is applied.
  m_keySets.push_back({session->nick, roomType, std::u16string(nick), keys});
  const Room room = session->rooms[roomType];
  StoreKeys(room, nick, keys);
}

void PeerHub::SetKey(const Room& room, std::u16string_view nick, std::u16string_view key, std::u16string_view value) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // The test's way in: nothing is added to m_keySets, so KeySets shows only what objects set
  // themselves.
  StoreKeys(room, nick, {{std::u16string(key), std::u16string(value)}});
}

void PeerHub::GetKeys(PeerKit* kit, int32_t roomType, std::u16string_view nick,
                      const std::vector<std::u16string>& keys, PeerGetKeysCallback answer, void* context) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  // A refused call gets no answer at all, not even a failed one, and is not counted.
  if (session == nullptr || session->state != 3 || roomType < 0 || roomType >= kPeerRoomTypes ||
      !session->in[roomType] || answer == nullptr) {
    return;
  }
  // Counts calls, not answers: a "*" request to a room of five raises five answers but adds one
  // here.
  ++m_keyFetches[session->nick];
  const RoomState* room = Find(session->rooms[roomType]);
  if (room == nullptr) return;
  // One answer: the nick (empty for the room) and the values of the keys in their order.
  auto raise = [&](const std::u16string& owner, const std::map<std::u16string, std::u16string>* table) {
    std::vector<std::u16string> names;
    std::vector<std::u16string> values;
    for (const std::u16string& key : keys) {
      // Keys without the prefix are left out, so the answer can be shorter than the request:
      // asking for "b_a", "x" and "b_c" gives two entries. A broadcast key that is not set stays
      // in, with an empty value.
      if (!IsBroadcastKey(key)) continue;
      names.push_back(key);
      std::u16string value;
      if (table != nullptr) {
        const auto found = table->find(key);
        if (found != table->end()) value = found->second;
      }
      values.push_back(std::move(value));
    }
    kit->Raise([kit, answer, context, roomType, owner, names, values] {
      // The pointer arrays are built when the lambda runs, so that they point into the strings it
      // owns. Taken earlier, they would point at strings that are gone by then.
      std::vector<const char16_t*> k;
      std::vector<const char16_t*> v;
      for (size_t i = 0; i < names.size(); ++i) {
        k.push_back(names[i].c_str());
        v.push_back(values[i].c_str());
      }
      answer(kit, true, roomType, owner.empty() ? nullptr : owner.c_str(), static_cast<int32_t>(k.size()), k.data(),
             v.data(), context);
    });
  };
  // Null for a player who never had a key set; the answer is still raised, with every value empty.
  auto tableOf = [&](const std::u16string& owner) {
    const auto found = room->playerKeys.find(owner);
    return found != room->playerKeys.end() ? &found->second : nullptr;
  };
  if (nick.empty()) {
    raise({}, &room->keys);
  } else if (nick == u"*") {
    // One answer for each member, with nothing to mark the last. An empty room gives none.
    for (const Member& member : room->members) raise(member.nick, tableOf(member.nick));
  } else {
    // Membership is not checked: a nick that is not in the room is answered with success as well.
    raise(std::u16string(nick), tableOf(std::u16string(nick)));
  }
}

// ----- listings ---------------------------------------------------------------------------------

bool PeerHub::Listed(const RoomState& room, std::u16string_view filter) const {
  // Holds back a room made by an object until its first report has been stored.
  if (!room.report.known) return false;
  if (filter.empty()) return true;
  std::u16string version;
  if (!FilterVersion(filter, &version)) return false;
  const auto value = room.report.serverValues.find(kPeerReportGameVersionKey);
  // The comparison is by exact text: a room reporting "1.02" is not listed for "1.2". A room whose
  // report has no version passes only the empty filter.
  return value != room.report.serverValues.end() && value->second == version;
}

void PeerHub::RaiseListing(PeerKit* kit, bool success, int32_t kind, const RoomState* room) {
  // Needs m_mutex held and an existing session, as at() throws for an unknown object. The callback
  // and context are taken now, so a message already queued keeps them even if StartListing
  // replaces them later.
  const Session& session = m_sessions.at(kit);
  const PeerListingCallback listing = session.listingCallback;
  void* context = session.listingContext;
  const std::u16string name = room != nullptr ? room->name : std::u16string();
  const PeerServer server = room != nullptr ? room->server : PeerServer();
  const bool withServer = room != nullptr;
  kit->Raise([kit, listing, context, success, kind, name, server, withServer] {
    // The captured server always exists, so withServer decides whether the callback gets it or
    // null, as for the clear, complete and failure messages.
    if (listing) listing(kit, success, name.c_str(), withServer ? &server : nullptr, 1, kind, 0, context);
  });
}

void PeerHub::RaiseListingToAll(int32_t kind, const RoomState& room) {
  for (auto& [kit, session] : m_sessions) {
    if (session.state == 3 && session.listing && Listed(room, session.filter)) RaiseListing(kit, true, kind, &room);
  }
}

void PeerHub::StartListing(PeerKit* kit, std::u16string_view filter, PeerListingCallback listing, void* context) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3) return;
  // Stored before the filter is checked, because RaiseListing reads the callback from the session,
  // also to report a bad filter.
  session->listingCallback = listing;
  session->listingContext = context;
  std::u16string version;
  if (!filter.empty() && !FilterVersion(filter, &version)) {
    // A filter that cannot be read also ends a listing that was running before.
    session->listing = false;
    RaiseListing(kit, false, kPeerListAdd, nullptr);
    return;
  }
  session->listing = true;
  session->filter = std::u16string(filter);
  // The order is clear, one add per matching room, complete: with two rooms of which one matches,
  // three messages. All are queued under one hold of the lock, so no other listing message gets in
  // between. Rooms that appear later arrive through RaiseListingToAll.
  RaiseListing(kit, true, kPeerListClear, nullptr);
  for (const auto& [host, room] : m_staging) {
    if (Listed(room, filter)) RaiseListing(kit, true, kPeerListAdd, &room);
  }
  RaiseListing(kit, true, kPeerListComplete, nullptr);
}

void PeerHub::StopListing(PeerKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (Session* session = SessionOf(kit)) {
    // Only new messages stop. Those already queued carry their own copy of the callback and still
    // run.
    session->listing = false;
    session->filter.clear();
  }
}

void PeerHub::ListingMessage(int32_t kind, std::u16string_view name, const PeerServer& server, bool staging) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const std::u16string text(name);
  for (auto& [kit, session] : m_sessions) {
    // The filter is not consulted: every connected object that is listing gets the message as the
    // test gives it.
    if (session.state != 3 || !session.listing) continue;
    PeerKit* k = kit;
    const PeerListingCallback listing = session.listingCallback;
    void* context = session.listingContext;
    k->Raise([k, listing, context, kind, text, server, staging] {
      if (listing) listing(k, true, text.c_str(), &server, staging ? 1 : 0, kind, 0, context);
    });
  }
}

void PeerHub::FailListings() {
  std::lock_guard<std::mutex> hold(m_mutex);
  for (auto& [kit, session] : m_sessions) {
    if (session.state != 3 || !session.listing) continue;
    RaiseListing(kit, false, kPeerListAdd, nullptr);
    // The listing stays off after the failure, so the object hears no more until it calls
    // StartListing again.
    session.listing = false;
  }
}

void PeerHub::FailNextGroupListing() {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Works once: the next ListGroupRooms from a connected object with a callback uses it up.
  m_failNextGroupListing = true;
}

void PeerHub::ListGroupRooms(PeerKit* kit, PeerGroupRoomCallback entry, void* context) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || entry == nullptr) return;
  if (m_failNextGroupListing) {
    m_failNextGroupListing = false;
    // A failure is this single entry; no closing entry follows.
    kit->Raise([kit, entry, context] { entry(kit, false, 0, nullptr, u"", 0, 0, 0, 0, context); });
    return;
  }
  // The count covers all staging rooms of the hub, so every group reports the same number of
  // games.
  const int32_t games = static_cast<int32_t>(m_staging.size());
  for (const auto& [id, room] : m_groups) {
    const int32_t groupId = id;
    const std::u16string name = room.name;
    const int32_t waiting = static_cast<int32_t>(room.members.size());
    const int32_t most = room.maxPlayers;
    kit->Raise([kit, entry, context, groupId, name, waiting, most, games] {
      entry(kit, true, groupId, nullptr, name.c_str(), waiting, most, games, 0, context);
    });
  }
  // The closing entry, a success with id 0 and an empty name, tells the receiver that the list is
  // complete. With no group rooms it is the only entry.
  kit->Raise([kit, entry, context] { entry(kit, true, 0, nullptr, u"", 0, 0, 0, 0, context); });
}

// ----- the hosted room's report and NAT cookies -------------------------------------------------

bool PeerHub::ReportDue(PeerKit* kit) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || !session->in[kPeerStagingRoom]) return false;
  const RoomState* room = Find(session->rooms[kPeerStagingRoom]);
  // True only for the host of the room, from its creation until StoreReport takes a report.
  return room != nullptr && room->host == session->nick && room->reportDue;
}

void PeerHub::StoreReport(PeerKit* kit, const Report& report) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || !session->in[kPeerStagingRoom]) return;
  RoomState* room = Find(session->rooms[kPeerStagingRoom]);
  if (room == nullptr || room->host != session->nick) return;
  // Has to be read before the assignment below overwrites it. Only the first report announces the
  // room; later ones replace the data without a listing message.
  const bool first = !room->report.known;
  room->report = report;
  // Set after the copy, so the room counts as reported whatever the passed report had in this
  // field.
  room->report.known = true;
  room->reportDue = false;
  if (first) RaiseListingToAll(kPeerListAdd, *room);
}

void PeerHub::FailReport(std::u16string_view host, int32_t code, std::u16string_view text) {
  std::lock_guard<std::mutex> hold(m_mutex);
  PeerKit* kit = KitOf(host);
  // A host that is only an actor has no object to tell, so nothing happens.
  if (kit == nullptr) return;
  const std::u16string why(text);
  kit->Raise([kit, code, why] {
    if (kit->callbacks.reportError) kit->callbacks.reportError(kit, code, why.c_str(), kit->callbacks.context);
  });
}

void PeerHub::ParseQuery(PeerKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (Session* session = SessionOf(kit)) ++session->queries;
}

void PeerHub::SendNatCookie(PeerKit* kit, uint32_t ip, uint16_t port, int32_t cookie) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3) return;
  // Recorded even when no room has this address, so a test can see cookies that reached nobody.
  m_cookies.push_back({session->nick, ip, port, cookie});
  for (const auto& [host, room] : m_staging) {
    // Either address pair will do. Two rooms made with the same port both match, since all share
    // the loopback address, and then both hosts get the cookie.
    const bool at = (room.server.publicIp == ip && room.server.publicPort == port) ||
                    (room.server.privateIp == ip && room.server.privatePort == port);
    // A matching room whose host is an actor has no object, and is passed over.
    PeerKit* target = at ? KitOf(host) : nullptr;
    if (target == nullptr) continue;
    target->Raise([target, cookie] {
      if (target->callbacks.natCookie) target->callbacks.natCookie(target, cookie, target->callbacks.context);
    });
  }
}

// ----- reading ----------------------------------------------------------------------------------

std::vector<PeerHub::KeySet> PeerHub::KeySets() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_keySets;
}

int32_t PeerHub::KeyFetches(std::u16string_view nick) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  // find instead of operator[], which would add an entry and is not allowed in a const method.
  const auto found = m_keyFetches.find(nick);
  return found != m_keyFetches.end() ? found->second : 0;
}

std::map<std::u16string, std::u16string> PeerHub::RoomKeys(const Room& room) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const RoomState* state = Find(room);
  // Returns a copy, so the caller can read it without the lock while the room changes.
  return state != nullptr ? state->keys : std::map<std::u16string, std::u16string>();
}

std::map<std::u16string, std::u16string> PeerHub::PlayerKeys(const Room& room, std::u16string_view nick) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const RoomState* state = Find(room);
  if (state == nullptr) return {};
  const auto found = state->playerKeys.find(std::u16string(nick));
  return found != state->playerKeys.end() ? found->second : std::map<std::u16string, std::u16string>();
}

std::u16string PeerHub::ListingFilter(std::u16string_view nick) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  for (const auto& [kit, session] : m_sessions) {
    // Empty is returned both for a listing without a filter and for a nick that is not listing.
    if (session.state == 3 && session.nick == nick && session.listing) return session.filter;
  }
  return {};
}

PeerHub::Report PeerHub::ReportOf(std::u16string_view host) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const auto found = m_staging.find(host);
  // A default Report stands for "no such room"; a room still waiting for its first report gives
  // its stored one.
  return found != m_staging.end() ? found->second.report : Report();
}

PeerServer PeerHub::ServerOf(std::u16string_view host) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const auto found = m_staging.find(host);
  return found != m_staging.end() ? found->second.server : PeerServer();
}

int32_t PeerHub::MaxPlayersOf(std::u16string_view host) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const auto found = m_staging.find(host);
  // 0 also comes back for rooms made by HostStagingRoom, which sets no limit.
  return found != m_staging.end() ? found->second.maxPlayers : 0;
}

std::vector<PeerHub::Cookie> PeerHub::Cookies() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_cookies;
}

int32_t PeerHub::QueriesParsed(std::u16string_view nick) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  for (const auto& [kit, session] : m_sessions) {
    // Only connected sessions are searched, although ParseQuery counts in any state.
    if (session.state == 3 && session.nick == nick) return session.queries;
  }
  return 0;
}

}  // namespace platform::gamespy
