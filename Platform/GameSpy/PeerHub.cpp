/*
 * Stands in for the chat service in memory: it keeps accounts, rooms with their members, and one
 * session for each attached PeerKit. The kits' own requests and the calls that script other
 * players by nick change the same tables, so both kinds of player meet in the same rooms. Results
 * and events go back through PeerKit::Raise, as callables that own copies of their strings. Entry
 * points lock m_mutex, while helpers such as Find, KitsIn, EnterRoom, ExitRoom, Deliver,
 * EndSession and GoOn expect it to be held. A kit must be attached, then given a title, then
 * connected before it can join rooms or send.
 */
#include "platform/GameSpy/PeerHub.h"

#include <algorithm>

#include "platform/GameSpy/PeerKitObject.h"

namespace platform::gamespy {

namespace {

// Tests the operator bit alone. KickFromRoom and SetMode accept the room's host separately, so a
// host whose operator flag was taken away still passes there.
bool HasRights(int32_t flags) { return (flags & kPeerFlagOperator) != 0; }

}  // namespace

// ----- lookups ----------------------------------------------------------------------------------

bool PeerHub::Same(const Room& a, const Room& b) {
  // What identifies a room depends on its type: the id for a group room, the host's nick for a
  // staging room, and the type alone for the title room. Two group rooms with ids 5 and 6 differ
  // even if the rest of the Room matches.
  if (a.type != b.type) return false;
  if (a.type == kPeerGroupRoom) return a.groupId == b.groupId;
  if (a.type == kPeerStagingRoom) return a.host == b.host;
  return true;
}

// Keeps the lookup rules in the const overload only. Casting the const away is allowed because
// this overload runs on a hub that is not const.
PeerHub::RoomState* PeerHub::Find(const Room& room) {
  return const_cast<RoomState*>(static_cast<const PeerHub*>(this)->Find(room));
}

// Returns null for a group id that was not added, a staging room that does not exist, or an
// unknown type. The title room has no table entry and is always found. The pointer leads into the
// hub's own tables, so use it only while m_mutex is held.
const PeerHub::RoomState* PeerHub::Find(const Room& room) const {
  if (room.type == kPeerTitleRoom) return &m_title;
  if (room.type == kPeerGroupRoom) {
    const auto it = m_groups.find(room.groupId);
    return it == m_groups.end() ? nullptr : &it->second;
  }
  if (room.type == kPeerStagingRoom) {
    const auto it = m_staging.find(room.host);
    return it == m_staging.end() ? nullptr : &it->second;
  }
  return nullptr;
}

// Null means the kit is not attached. A session that is attached but not connected is still
// returned, so callers check its state as well.
PeerHub::Session* PeerHub::SessionOf(PeerKit* kit) {
  const auto it = m_sessions.find(kit);
  return it == m_sessions.end() ? nullptr : &it->second;
}

const PeerHub::Session* PeerHub::SessionOf(PeerKit* kit) const {
  const auto it = m_sessions.find(kit);
  return it == m_sessions.end() ? nullptr : &it->second;
}

// Session state is 0 without a connection, 1 while a login waits for a nick, and 3 once connected.
// Only state 3 counts here, so a nick still being negotiated cannot receive messages or be closed.
PeerKit* PeerHub::KitOf(std::u16string_view nick) const {
  for (const auto& [kit, session] : m_sessions) {
    if (session.state == 3 && session.nick == nick) return kit;
  }
  return nullptr;
}

// Returns a separate list, so callers may change sessions or room members while they walk it.
// Scripted players have no session and never appear in it, though they are in the room's member
// list.
std::vector<PeerKit*> PeerHub::KitsIn(const Room& room) const {
  std::vector<PeerKit*> kits;
  // The type indexes the in and rooms arrays of each session, so it has to be checked before the
  // loop.
  if (room.type < 0 || room.type >= kPeerRoomTypes) return kits;
  for (const auto& [kit, session] : m_sessions) {
    // The in flag decides whether the slot counts: rooms[type] keeps its old value after a leave,
    // and comparing rooms alone would still match a kit that has gone.
    if (session.state == 3 && session.in[room.type] && Same(session.rooms[room.type], room)) kits.push_back(kit);
  }
  return kits;
}

// ----- set-up -----------------------------------------------------------------------------------

void PeerHub::AddAccount(std::u16string_view email, std::u16string_view password, int32_t profileId) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Adding an email a second time replaces its password and profile id.
  m_accounts[std::u16string(email)] = {std::u16string(password), profileId};
}

void PeerHub::AddGroupRoom(int32_t groupId, std::u16string_view name) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Creates the group room on first use. For an id that is already there only the name changes,
  // and its members stay.
  m_groups[groupId].name = std::u16string(name);
}

// The list is used up one entry per login step, across all kits. With two kinds scripted, Connect
// raises the first, the first retry raises the second, and the next retry connects.
void PeerHub::ScriptNickErrors(std::vector<int32_t> kinds) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_nickErrors = std::move(kinds);
  m_nextNickError = 0;
}

// Arms a single failure, which the next JoinRoom by a connected kit consumes. Zero means that
// nothing is armed.
void PeerHub::FailNextJoin(int32_t result) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_failNextJoin = result;
}

// Stores the address and profile, then tells two groups: kits that asked for this nick through
// RequestPlayerInfo, and kits with automatic info that share a room with the player.
void PeerHub::SetPlayerInfo(std::u16string_view nick, uint32_t ip, int32_t profile) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Known& known = m_known[std::u16string(nick)];
  known.ip = ip;
  known.profile = profile;
  // A zero address or profile means "not known" throughout the hub. The zeros are stored, which
  // hides the player's info again, and pending requests keep waiting.
  if (ip == 0 || profile == 0) return;
  const std::u16string name(nick);
  for (auto it = m_infoRequests.begin(); it != m_infoRequests.end();) {
    if (it->nick != nick) {
      ++it;
      continue;
    }
    PeerKit* kit = it->kit;
    // The request is erased below, so its callback and context are copied out for the callable,
    // which must not refer to the list entry.
    const PeerPlayerInfoCallback answer = it->answer;
    void* context = it->context;
    kit->Raise([kit, answer, context, name, ip, profile] { answer(kit, true, name.c_str(), ip, profile, context); });
    it = m_infoRequests.erase(it);
  }
  for (const auto& [kit, session] : m_sessions) {
    if (session.state != 3 || !session.autoInfo) continue;
    // Each room type is looked at on its own, so a kit that shares both the title room and a
    // staging room with the player gets two callbacks, one for each type.
    for (int32_t type = 0; type < kPeerRoomTypes; ++type) {
      const RoomState* room = session.in[type] ? Find(session.rooms[type]) : nullptr;
      if (room == nullptr) continue;
      if (std::none_of(room->members.begin(), room->members.end(), [&](const Member& m) { return m.nick == nick; })) {
        continue;
      }
      PeerKit* k = kit;
      // The callback pointer is read when the callable runs, not when it is raised. The null check
      // therefore belongs inside, and a handler changed in between takes effect.
      k->Raise([k, type, name, ip, profile] {
        if (k->callbacks.playerInfo) k->callbacks.playerInfo(k, type, name.c_str(), ip, profile, k->callbacks.context);
      });
    }
  }
}

void PeerHub::SetPing(std::u16string_view nick, int32_t ping) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_known[std::u16string(nick)].ping = ping;
  const std::u16string name(nick);
  for (auto& [kit, session] : m_sessions) {
    // RequestPing stores a nick at most once per session, so removing one entry settles the
    // request. Later SetPing calls raise nothing for this kit until it asks again.
    auto asked = std::find(session.pings.begin(), session.pings.end(), name);
    if (asked == session.pings.end()) continue;
    session.pings.erase(asked);
    PeerKit* k = kit;
    k->Raise([k, name, ping] {
      if (k->callbacks.ping) k->callbacks.ping(k, name.c_str(), ping, k->callbacks.context);
    });
  }
}

// ----- rooms and their members ------------------------------------------------------------------

void PeerHub::EnterRoom(const Room& room, std::u16string_view nick, int32_t flags, PeerKit* except) {
  // The room must already exist; Join and JoinRoom see to that. The kit passed as except is not
  // told of the arrival, because a kit that joins gets its own join answer instead.
  RoomState* state = Find(room);
  if (state == nullptr) return;
  state->members.push_back({std::u16string(nick), flags});
  const std::u16string name(nick);
  const auto known = m_known.find(nick);
  // Both values must be non-zero for the info to count as known. Otherwise kits only hear of the
  // join, and the info follows when SetPlayerInfo supplies it.
  const bool info = known != m_known.end() && known->second.ip != 0 && known->second.profile != 0;
  const uint32_t ip = info ? known->second.ip : 0;
  const int32_t profile = info ? known->second.profile : 0;
  const int32_t type = room.type;
  for (PeerKit* kit : KitsIn(room)) {
    if (kit == except) continue;
    kit->Raise([kit, type, name] {
      if (kit->callbacks.playerJoined) kit->callbacks.playerJoined(kit, type, name.c_str(), kit->callbacks.context);
    });
    // Raised after playerJoined, so the join is raised before any details about the same player.
    if (info && m_sessions.at(kit).autoInfo) {
      kit->Raise([kit, type, name, ip, profile] {
        if (kit->callbacks.playerInfo) kit->callbacks.playerInfo(kit, type, name.c_str(), ip, profile, kit->callbacks.context);
      });
    }
  }
}

void PeerHub::ExitRoom(const Room& room, std::u16string_view nick, std::u16string_view reason, PeerKit* except) {
  RoomState* state = Find(room);
  if (state == nullptr) return;
  auto member = std::find_if(state->members.begin(), state->members.end(), [&](const Member& m) { return m.nick == nick; });
  // A nick that is not in the room ends the call without events, so kicking or removing someone
  // who has already left tells nobody.
  if (member == state->members.end()) return;
  state->members.erase(member);
  const std::u16string name(nick);
  const std::u16string why(reason);
  const int32_t type = room.type;
  for (PeerKit* kit : KitsIn(room)) {
    if (kit == except) continue;
    kit->Raise([kit, type, name, why] {
      if (kit->callbacks.playerLeft) kit->callbacks.playerLeft(kit, type, name.c_str(), why.c_str(), kit->callbacks.context);
    });
  }
  // A staging room lives only as long as it has members, while title and group rooms stay when
  // empty. This comes last because state points into the erased entry, and any other RoomState
  // pointer to this room is invalid afterwards.
  if (room.type == kPeerStagingRoom && state->members.empty()) m_staging.erase(room.host);
}

void PeerHub::RaiseFlags(const Room& room, std::u16string_view nick, int32_t oldFlags, int32_t newFlags) {
  // Setting flags to the value they already have raises no event.
  if (oldFlags == newFlags) return;
  const std::u16string name(nick);
  const int32_t type = room.type;
  for (PeerKit* kit : KitsIn(room)) {
    kit->Raise([kit, type, name, oldFlags, newFlags] {
      if (kit->callbacks.playerFlagsChanged) {
        kit->callbacks.playerFlagsChanged(kit, type, name.c_str(), oldFlags, newFlags, kit->callbacks.context);
      }
    });
  }
}

void PeerHub::Join(const Room& room, std::u16string_view nick, int32_t flags) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // A scripted player can enter a staging room nobody has opened: it is created here with the
  // host's nick as its name and no password set. Group rooms are not created this way, so an
  // unknown group id is ignored.
  if (room.type == kPeerStagingRoom && Find(room) == nullptr) {
    RoomState& made = m_staging[room.host];
    made.name = room.host;
    made.host = room.host;
  }
  EnterRoom(room, nick, flags, nullptr);
}

void PeerHub::Leave(const Room& room, std::u16string_view nick, std::u16string_view reason) {
  std::lock_guard<std::mutex> hold(m_mutex);
  ExitRoom(room, nick, reason, nullptr);
}

void PeerHub::SetFlags(const Room& room, std::u16string_view nick, int32_t flags) {
  std::lock_guard<std::mutex> hold(m_mutex);
  RoomState* state = Find(room);
  if (state == nullptr) return;
  for (Member& member : state->members) {
    if (member.nick != nick) continue;
    const int32_t old = member.flags;
    member.flags = flags;
    RaiseFlags(room, nick, old, flags);
    return;
  }
}

void PeerHub::SetReady(std::u16string_view nick, bool ready) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Finds the first staging room that lists the nick and stops there.
  for (auto& [host, state] : m_staging) {
    for (Member& member : state.members) {
      if (member.nick != nick) continue;
      const int32_t old = member.flags;
      // Touches only the ready bit. An operator who becomes ready has both flags, and clearing
      // ready leaves the operator flag in place.
      member.flags = ready ? (old | kPeerFlagReady) : (old & ~kPeerFlagReady);
      const Room room = Staging(host);
      // Two events come from one change. The flags event is skipped when the bit was already set
      // as asked, but readyChanged below is raised every time.
      RaiseFlags(room, nick, old, member.flags);
      const std::u16string name(nick);
      for (PeerKit* kit : KitsIn(room)) {
        kit->Raise([kit, name, ready] {
          if (kit->callbacks.readyChanged) kit->callbacks.readyChanged(kit, name.c_str(), ready ? 1 : 0, kit->callbacks.context);
        });
      }
      return;
    }
  }
}

void PeerHub::Kick(const Room& room, std::u16string_view nick, std::u16string_view kicker, std::u16string_view reason) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Stays null for a scripted player, who has no kit. The other kits still hear of the departure,
  // and no kicked event is raised.
  PeerKit* target = nullptr;
  for (PeerKit* kit : KitsIn(room)) {
    if (m_sessions.at(kit).nick == nick) target = kit;
  }
  // The target's in flag is still set at this point, so it has to be excluded by hand; it gets the
  // kicked event instead of playerLeft.
  ExitRoom(room, nick, reason, target);
  if (target == nullptr) return;
  // ExitRoom changes only the room's member list. The session's own flag must be cleared too, or
  // InRoom would keep returning true for the kicked kit.
  m_sessions.at(target).in[room.type] = false;
  const std::u16string by(kicker);
  const std::u16string why(reason);
  const int32_t type = room.type;
  target->Raise([target, type, by, why] {
    if (target->callbacks.kicked) target->callbacks.kicked(target, type, by.c_str(), why.c_str(), target->callbacks.context);
  });
}

void PeerHub::RenewPlayerList(const Room& room) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const int32_t type = room.type;
  for (PeerKit* kit : KitsIn(room)) {
    kit->Raise([kit, type] {
      if (kit->callbacks.newPlayerList) kit->callbacks.newPlayerList(kit, type, kit->callbacks.context);
    });
  }
}

// ----- messages and commands --------------------------------------------------------------------

void PeerHub::Deliver(std::u16string_view from, int32_t roomType, const Room* room, std::u16string_view to, bool command,
                      std::u16string_view name, std::u16string_view text, int32_t kind, PeerKit* except) {
  // Recorded before any delivery check, so SentBy also shows messages to absent nicks and commands
  // that are lost on purpose.
  m_sent.push_back({std::u16string(from), roomType, std::u16string(to), command, std::u16string(name),
                    std::u16string(text), kind});
  const std::u16string sender(from);
  const std::u16string what(name);
  const std::u16string body(text);
  // A room address reaches the kits in that room; a null room means a private message to the nick
  // in "to". Private traffic is recorded with room type -1.
  if (room != nullptr) {
    for (PeerKit* kit : KitsIn(*room)) {
      if (kit == except) continue;
      if (command) {
        kit->Raise([kit, roomType, sender, what, body] {
          if (kit->callbacks.roomCommand) {
            kit->callbacks.roomCommand(kit, roomType, sender.c_str(), what.c_str(), body.c_str(), false, kit->callbacks.context);
          }
        });
      } else {
        kit->Raise([kit, roomType, sender, body, kind] {
          if (kit->callbacks.roomMessage) {
            kit->callbacks.roomMessage(kit, roomType, sender.c_str(), body.c_str(), kind, kit->callbacks.context);
          }
        });
      }
    }
    return;
  }
  PeerKit* kit = KitOf(to);
  if (kit == nullptr) return;
  if (command) {
    // Affects private commands only. Room commands and ordinary messages still reach a kit that
    // loses commands.
    if (m_sessions.at(kit).losesCommands) return;
    kit->Raise([kit, sender, what, body] {
      if (kit->callbacks.playerCommand) {
        kit->callbacks.playerCommand(kit, sender.c_str(), what.c_str(), body.c_str(), false, kit->callbacks.context);
      }
    });
  } else {
    kit->Raise([kit, sender, body, kind] {
      if (kit->callbacks.playerMessage) kit->callbacks.playerMessage(kit, sender.c_str(), body.c_str(), kind, kit->callbacks.context);
    });
  }
}

void PeerHub::Say(const Room& room, std::u16string_view nick, std::u16string_view text) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // No kit is excluded, so if a connected kit has this nick and is in the room, it receives the
  // text as well. Message, in contrast, leaves out the sending kit.
  Deliver(nick, room.type, &room, {}, false, {}, text, 0, nullptr);
}

void PeerHub::Tell(std::u16string_view from, std::u16string_view to, std::u16string_view text) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Deliver(from, -1, nullptr, to, false, {}, text, 0, nullptr);
}

void PeerHub::RoomCommand(const Room& room, std::u16string_view nick, std::u16string_view command,
                          std::u16string_view params) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Deliver(nick, room.type, &room, {}, true, command, params, 0, nullptr);
}

void PeerHub::Command(std::u16string_view from, std::u16string_view to, std::u16string_view command,
                      std::u16string_view params) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Deliver(from, -1, nullptr, to, true, command, params, 0, nullptr);
}

void PeerHub::Message(PeerKit* kit, int32_t roomType, std::u16string_view to, std::u16string_view text, int32_t kind) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  // An unattached or unconnected sender, or an empty text, is dropped before Deliver and so leaves
  // no trace in the record.
  if (session == nullptr || session->state != 3 || text.empty()) return;
  if (roomType < 0) {
    Deliver(session->nick, -1, nullptr, to, false, {}, text, kind, nullptr);
  } else if (roomType < kPeerRoomTypes && session->in[roomType]) {
    const Room room = session->rooms[roomType];
    Deliver(session->nick, roomType, &room, {}, false, {}, text, kind, kit);
  }
}

void PeerHub::SendCommand(PeerKit* kit, int32_t roomType, std::u16string_view to, std::u16string_view command,
                          std::u16string_view params) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || command.empty()) return;
  if (roomType < 0) {
    Deliver(session->nick, -1, nullptr, to, true, command, params, 0, nullptr);
  } else if (roomType < kPeerRoomTypes && session->in[roomType]) {
    const Room room = session->rooms[roomType];
    Deliver(session->nick, roomType, &room, {}, true, command, params, 0, kit);
  }
}

// ----- connections ------------------------------------------------------------------------------

void PeerHub::Close(std::u16string_view nick, std::u16string_view reason) {
  std::lock_guard<std::mutex> hold(m_mutex);
  PeerKit* kit = KitOf(nick);
  if (kit == nullptr) return;
  // The connection ends when the object hears of it, in its think.
  const std::u16string why(reason);
  // The callable calls Disconnect, which locks m_mutex, so Raise must not run it while this method
  // holds the lock. Until it runs the kit still counts as connected. Disconnecting before the
  // callback means the handler sees a closed session and may call Connect again.
  kit->Raise([kit, why] {
    kit->hub->Disconnect(kit);
    if (kit->callbacks.disconnected) kit->callbacks.disconnected(kit, why.c_str(), kit->callbacks.context);
  });
}

void PeerHub::Drop(std::u16string_view nick) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Unlike Close, this ends the session at once and raises no disconnected event for the kit
  // itself. Kits in the same rooms do get playerLeft, with an empty reason.
  if (PeerKit* kit = KitOf(nick)) EndSession(kit);
}

void PeerHub::LoseCommandsTo(std::u16string_view nick, bool lose) {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (PeerKit* kit = KitOf(nick)) m_sessions.at(kit).losesCommands = lose;
}

void PeerHub::SetPlaying(std::u16string_view nick, bool playing) {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (PeerKit* kit = KitOf(nick)) m_sessions.at(kit).playing = playing;
}

void PeerHub::Attach(PeerKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Creates a default session if there is none; attaching the same kit again keeps the existing
  // one.
  m_sessions[kit];
}

void PeerHub::Detach(PeerKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Must come before the erase: it takes the player out of its rooms and removes its pending info
  // requests, which hold the kit pointer and would otherwise be answered through it later.
  EndSession(kit);
  m_sessions.erase(kit);
}

// Returns a session to state 0 and may be called in any state. The title, the automatic info
// setting and the last group id are kept, so a kit can connect again without setting its title
// anew.
void PeerHub::EndSession(PeerKit* kit) {
  Session* session = SessionOf(kit);
  if (session == nullptr) return;
  if (session->state == 3) {
    for (int32_t type = 0; type < kPeerRoomTypes; ++type) {
      if (!session->in[type]) continue;
      // Cleared before ExitRoom so that the session no longer counts as present. The nick is
      // cleared only after the loop, because ExitRoom needs it to find the member.
      session->in[type] = false;
      ExitRoom(session->rooms[type], session->nick, {}, kit);
    }
  }
  session->state = 0;
  session->playing = false;
  session->losesCommands = false;
  session->nick.clear();
  session->profile = 0;
  session->email.clear();
  session->password.clear();
  session->pings.clear();
  m_infoRequests.erase(std::remove_if(m_infoRequests.begin(), m_infoRequests.end(),
                                      [kit](const InfoRequest& r) { return r.kit == kit; }),
                       m_infoRequests.end());
}

bool PeerHub::SetTitle(PeerKit* kit, const PeerTitle& title) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  // A title needs a game name. Connect refuses a session for which this method has never
  // succeeded.
  if (session == nullptr || title.gameName.empty()) return false;
  session->titled = true;  // the secret key stays with the caller
  return true;
}

void PeerHub::SetAutoPlayerInfo(PeerKit* kit, bool on) {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (Session* session = SessionOf(kit)) session->autoInfo = on;
}

void PeerHub::Connect(PeerKit* kit, const PeerLogin& login, PeerNickErrorCallback nickError,
                      PeerConnectCallback connected, void* context) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  // A second Connect during a login or while connected is ignored without any callback.
  if (session == nullptr || session->state != 0) return;
  if (!session->titled) {
    // Without a title the login fails through the callback, and the session stays at state 0, so
    // the caller can set the title and try again.
    kit->Raise([kit, connected, context] {
      if (connected) connected(kit, false, kPeerConnectDisconnected, context);
    });
    return;
  }
  session->state = 1;
  // The credentials are kept because GoOn checks them again after every nick answer. It clears
  // them once the login succeeds, and EndSession clears them otherwise.
  session->email = std::u16string(login.email);
  session->password = std::u16string(login.password);
  // The unique nick wins when both are given; the profile nick is used only if the unique one is
  // empty.
  session->nick = std::u16string(login.uniqueNick.empty() ? login.profileNick : login.uniqueNick);
  session->nickError = nickError;
  session->connected = connected;
  session->context = context;
  GoOn(kit, *session);
}

// Carries a login forward by one step and raises one outcome: login failed, a nick error, or
// connected. Connect, RetryWithNick and RegisterUniqueNick all end here, so the same checks apply
// to a first try and to a retry.
void PeerHub::GoOn(PeerKit* kit, Session& session) {
  const PeerConnectCallback connected = session.connected;
  void* context = session.context;
  const auto account = m_accounts.find(session.email);
  if (account == m_accounts.end() || account->second.first != session.password) {
    EndSession(kit);
    kit->Raise([kit, connected, context] {
      if (connected) connected(kit, false, kPeerConnectLoginFailed, context);
    });
    return;
  }
  if (m_nextNickError < m_nickErrors.size()) {
    // The session stays at state 1 after a nick error. It moves on only when the kit answers with
    // RetryWithNick or RegisterUniqueNick, or gives up with Disconnect.
    const int32_t kind = m_nickErrors[m_nextNickError++];
    const PeerNickErrorCallback nickError = session.nickError;
    const std::u16string nick = session.nick;
    kit->Raise([kit, nickError, kind, nick, context] {
      if (nickError) nickError(kit, kind, nick.c_str(), context);
    });
    return;
  }
  session.state = 3;
  session.profile = account->second.second;
  session.email.clear();
  session.password.clear();
  // The player's own address and profile become known at login. EndSession does not remove them,
  // so they can still be looked up after the player has gone.
  Known& known = m_known[session.nick];
  known.ip = kLoopbackAddress;
  known.profile = session.profile;
  kit->Raise([kit, connected, context] {
    if (connected) connected(kit, true, 0, context);
  });
}

void PeerHub::RetryWithNick(PeerKit* kit, std::u16string_view nick) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  // Only a login that waits for a nick can be retried. Calls in other states are ignored and do
  // not appear in Retries.
  if (session == nullptr || session->state != 1) return;
  m_retries.emplace_back(nick);
  session->nick = std::u16string(nick);
  GoOn(kit, *session);
}

void PeerHub::RegisterUniqueNick(PeerKit* kit, int32_t nameSpace, std::u16string_view nick, std::u16string_view cdKey) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 1) return;
  // The namespace, nick and key are recorded without being checked; what happens next depends on
  // GoOn alone, including a further scripted nick error.
  m_registrations.push_back({nameSpace, std::u16string(nick), std::u16string(cdKey)});
  session->nick = std::u16string(nick);
  GoOn(kit, *session);
}

void PeerHub::Disconnect(PeerKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  EndSession(kit);
}

bool PeerHub::IsConnected(PeerKit* kit) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  return session != nullptr && session->state == 3;
}

std::u16string PeerHub::GetNick(PeerKit* kit) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  return session != nullptr && session->state == 3 ? session->nick : std::u16string();
}

int32_t PeerHub::GetProfileId(PeerKit* kit) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  return session != nullptr && session->state == 3 ? session->profile : 0;
}

bool PeerHub::IsPlaying(PeerKit* kit) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  return session != nullptr && session->state == 3 && session->playing;
}

void PeerHub::StopGame(PeerKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Clears only the playing flag and raises nothing; rooms and connection stay as they are.
  if (Session* session = SessionOf(kit)) session->playing = false;
}

// ----- the objects' rooms -----------------------------------------------------------------------

void PeerHub::JoinRoom(PeerKit* kit, const Room& room, std::u16string_view password, PeerJoinCallback joined,
                       void* context) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  // An unattached kit or a type out of range gets no answer at all. Every failure found below is
  // reported through the callback.
  if (session == nullptr || room.type < 0 || room.type >= kPeerRoomTypes) return;
  const int32_t type = room.type;
  auto answer = [kit, joined, context, type](bool success, int32_t result) {
    kit->Raise([kit, joined, context, type, success, result] {
      if (joined) joined(kit, success, result, type, context);
    });
  };
  int32_t result = kPeerJoinSuccess;
  const RoomState* state = Find(room);
  // The order of the tests decides which reason is reported. A kit without a connection does not
  // use up an armed failure, but an armed failure hides a missing room, a wrong password or a full
  // one.
  if (session->state != 3) {
    result = kPeerJoinNoConnection;
  } else if (m_failNextJoin != 0) {
    result = m_failNextJoin;
    m_failNextJoin = 0;
  } else if (state == nullptr) {
    result = kPeerJoinFailed;
  } else if (!state->password.empty() && state->password != password) {
    result = kPeerJoinBadPassword;
  } else if (state->maxPlayers > 0 && static_cast<int32_t>(state->members.size()) >= state->maxPlayers) {
    result = kPeerJoinFull;
  }
  if (result != kPeerJoinSuccess) {
    answer(false, result);
    return;
  }
  // A session has one slot per room type, so joining a group room leaves the previous group room
  // but not the title or staging room.
  if (session->in[type]) {
    session->in[type] = false;
    ExitRoom(session->rooms[type], session->nick, {}, kit);
  }
  // A kit becomes operator on entry only in the staging room named after its own nick.
  const bool host = type == kPeerStagingRoom && Find(room)->host == session->nick;
  EnterRoom(room, session->nick, host ? kPeerFlagOperator : 0, kit);
  session->in[type] = true;
  session->rooms[type] = room;
  // Remembered apart from the room slot, so GetGroupId still returns the id after the room is
  // left.
  if (type == kPeerGroupRoom) session->lastGroup = room.groupId;
  if (session->autoInfo) {
    for (const Member& member : Find(room)->members) {
      const auto known = m_known.find(member.nick);
      // The kit's own entry is skipped, as are players whose address or profile is not known yet.
      if (member.nick == session->nick || known == m_known.end() || known->second.ip == 0 || known->second.profile == 0) {
        continue;
      }
      const std::u16string name = member.nick;
      const uint32_t ip = known->second.ip;
      const int32_t profile = known->second.profile;
      kit->Raise([kit, type, name, ip, profile] {
        if (kit->callbacks.playerInfo) kit->callbacks.playerInfo(kit, type, name.c_str(), ip, profile, kit->callbacks.context);
      });
    }
  }
  // Raised last, after the info about the players already in the room.
  answer(true, kPeerJoinSuccess);
}

void PeerHub::CreateStagingRoom(PeerKit* kit, int32_t maxPlayers, std::u16string_view password, PeerJoinCallback joined,
                                void* context) {
  {
    // The lock covers only this block, because GetNick and JoinRoom below lock the same mutex, and
    // std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> hold(m_mutex);
    const Session* session = SessionOf(kit);
    // If a staging room already exists under this nick, it keeps its password and player limit,
    // and the join below is checked against those.
    if (session != nullptr && session->state == 3 && m_staging.find(session->nick) == m_staging.end()) {
      RoomState& made = m_staging[session->nick];
      made.name = session->nick;
      made.host = session->nick;
      made.password = std::u16string(password);
      made.maxPlayers = maxPlayers;
    }
  }
  // For a kit that is attached but not connected GetNick returns an empty string, and JoinRoom
  // then answers kPeerJoinNoConnection, so this method needs no failure path of its own.
  JoinRoom(kit, Staging(GetNick(kit)), password, joined, context);
}

void PeerHub::LeaveRoom(PeerKit* kit, int32_t roomType, std::u16string_view reason) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  if (session == nullptr || roomType < 0 || roomType >= kPeerRoomTypes || !session->in[roomType]) return;
  // The leaving kit gets no playerLeft event; the reason goes to the other kits in the room.
  session->in[roomType] = false;
  ExitRoom(session->rooms[roomType], session->nick, reason, kit);
}

bool PeerHub::InRoom(PeerKit* kit, int32_t roomType) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  return session != nullptr && session->state == 3 && roomType >= 0 && roomType < kPeerRoomTypes &&
         session->in[roomType];
}

int32_t PeerHub::GetGroupId(PeerKit* kit) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  return session != nullptr ? session->lastGroup : 0;
}

std::vector<std::pair<std::u16string, int32_t>> PeerHub::Players(PeerKit* kit, int32_t roomType) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  std::vector<std::pair<std::u16string, int32_t>> players;
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || roomType < 0 || roomType >= kPeerRoomTypes ||
      !session->in[roomType]) {
    return players;
  }
  if (const RoomState* room = Find(session->rooms[roomType])) {
    for (const Member& member : room->members) players.emplace_back(member.nick, member.flags);
  }
  return players;
}

bool PeerHub::PlayerInfo(std::u16string_view nick, uint32_t* ip, int32_t* profile) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const auto known = m_known.find(nick);
  if (known == m_known.end() || known->second.ip == 0 || known->second.profile == 0) return false;
  if (ip) *ip = known->second.ip;
  if (profile) *profile = known->second.profile;
  return true;
}

void PeerHub::RequestPlayerInfo(PeerKit* kit, std::u16string_view nick, PeerPlayerInfoCallback answer, void* context) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const auto known = m_known.find(nick);
  if (known != m_known.end() && known->second.ip != 0 && known->second.profile != 0) {
    const std::u16string name(nick);
    const uint32_t ip = known->second.ip;
    const int32_t profile = known->second.profile;
    kit->Raise([kit, answer, context, name, ip, profile] { answer(kit, true, name.c_str(), ip, profile, context); });
    return;
  }
  // With nothing known yet the request waits, with no time limit, until SetPlayerInfo supplies
  // both values or EndSession removes it. It is not tied to a connection state.
  m_infoRequests.push_back({kit, std::u16string(nick), answer, context});
}

bool PeerHub::Ping(PeerKit* kit, std::u16string_view nick, int32_t* ping) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  // A negative value stands for "not known". The kit's own nick gives 0 without a table lookup,
  // and any other nick needs a stored ping of 0 or more.
  int32_t value = -1;
  if (session != nullptr && session->state == 3 && session->nick == nick) {
    value = 0;
  } else if (const auto known = m_known.find(nick); known != m_known.end()) {
    value = known->second.ping;
  }
  if (value < 0) return false;
  if (ping) *ping = value;
  return true;
}

void PeerHub::RequestPing(PeerKit* kit, std::u16string_view nick) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3) return;
  const auto known = m_known.find(nick);
  if (known != m_known.end() && known->second.ping >= 0) {
    const std::u16string name(nick);
    const int32_t ping = known->second.ping;
    kit->Raise([kit, name, ping] {
      if (kit->callbacks.ping) kit->callbacks.ping(kit, name.c_str(), ping, kit->callbacks.context);
    });
    return;
  }
  // Asking again before the answer arrives adds no second entry, so one SetPing brings one
  // callback.
  if (std::find(session->pings.begin(), session->pings.end(), nick) == session->pings.end()) {
    session->pings.emplace_back(nick);
  }
}

bool PeerHub::PlayerFlags(PeerKit* kit, std::u16string_view nick, int32_t roomType, int32_t* flags) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || roomType < 0 || roomType >= kPeerRoomTypes ||
      !session->in[roomType]) {
    return false;
  }
  const RoomState* room = Find(session->rooms[roomType]);
  if (room == nullptr) return false;
  for (const Member& member : room->members) {
    if (member.nick != nick) continue;
    // The output is optional: with a null pointer the call only tests whether the player is in the
    // room. It is left untouched when the result is false.
    if (flags) *flags = member.flags;
    return true;
  }
  return false;
}

bool PeerHub::IsHost(PeerKit* kit, std::u16string_view nick, int32_t roomType) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || roomType != kPeerStagingRoom || !session->in[roomType]) return false;
  const RoomState* room = Find(session->rooms[roomType]);
  return room != nullptr && !nick.empty() && room->host == nick;
}

void PeerHub::SetOwnReady(PeerKit* kit, bool ready) {
  // The nick is copied out under the lock and the lock is released before SetReady, which takes it
  // again.
  std::u16string nick;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    const Session* session = SessionOf(kit);
    if (session == nullptr || session->state != 3 || !session->in[kPeerStagingRoom]) return;
    nick = session->nick;
  }
  SetReady(nick, ready);
}

void PeerHub::KickFromRoom(PeerKit* kit, int32_t roomType, std::u16string_view nick, std::u16string_view reason) {
  Room room;
  std::u16string kicker;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    const Session* session = SessionOf(kit);
    if (session == nullptr || session->state != 3 || roomType < 0 || roomType >= kPeerRoomTypes ||
        !session->in[roomType]) {
      return;
    }
    // The room is copied so that Kick can use it after the lock is released. Kick looks up room
    // and members again, so a change in between is handled there.
    room = session->rooms[roomType];
    const RoomState* state = Find(room);
    if (state == nullptr) return;
    const auto self = std::find_if(state->members.begin(), state->members.end(),
                                   [&](const Member& m) { return m.nick == session->nick; });
    // The kicker must be the room's host or a member with the operator flag. Without either, the
    // call ends silently.
    if (state->host != session->nick && (self == state->members.end() || !HasRights(self->flags))) return;
    kicker = session->nick;
  }
  Kick(room, nick, kicker, reason);
}

void PeerHub::SetMode(PeerKit* kit, int32_t roomType, std::u16string_view nick, int32_t modes) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const Session* session = SessionOf(kit);
  if (session == nullptr || session->state != 3 || roomType < 0 || roomType >= kPeerRoomTypes ||
      !session->in[roomType]) {
    return;
  }
  const Room room = session->rooms[roomType];
  RoomState* state = Find(room);
  if (state == nullptr) return;
  const auto self = std::find_if(state->members.begin(), state->members.end(),
                                 [&](const Member& m) { return m.nick == session->nick; });
  if (state->host != session->nick && (self == state->members.end() || !HasRights(self->flags))) return;
  for (Member& member : state->members) {
    if (member.nick != nick) continue;
    const int32_t old = member.flags;
    // Both rights are replaced together, while other bits such as ready survive. An operator given
    // only the voice mode loses operator and gains voice, and modes of 0 remove both.
    member.flags = (old & ~(kPeerFlagOperator | kPeerFlagVoice)) | ((modes & kPeerModeVoice) ? kPeerFlagVoice : 0) |
                   ((modes & kPeerModeOperator) ? kPeerFlagOperator : 0);
    RaiseFlags(room, nick, old, member.flags);
    return;
  }
}

// ----- reading ----------------------------------------------------------------------------------

std::vector<PeerHub::Sent> PeerHub::SentBy(std::u16string_view nick) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  std::vector<Sent> sent;
  // Walks the record in the order of sending, so the result keeps that order. It matches the
  // sender's nick, not the kit, and covers scripted and real senders alike.
  for (const Sent& s : m_sent) {
    if (s.from == nick) sent.push_back(s);
  }
  return sent;
}

std::vector<std::u16string> PeerHub::Retries() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_retries;
}

std::vector<PeerHub::Registration> PeerHub::Registrations() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_registrations;
}

std::vector<std::u16string> PeerHub::Members(const Room& room) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  std::vector<std::u16string> nicks;
  if (const RoomState* state = Find(room)) {
    for (const Member& member : state->members) nicks.push_back(member.nick);
  }
  return nicks;
}

int32_t PeerHub::FlagsOf(const Room& room, std::u16string_view nick) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (const RoomState* state = Find(room)) {
    for (const Member& member : state->members) {
      if (member.nick == nick) return member.flags;
    }
  }
  // Zero is a valid value for a member without flags, so -1 reports a missing room or player.
  return -1;
}

int32_t PeerHub::ConnectionCount() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Logins still waiting for a nick are not counted, only sessions that are fully connected.
  return static_cast<int32_t>(std::count_if(m_sessions.begin(), m_sessions.end(),
                                            [](const auto& entry) { return entry.second.state == 3; }));
}

}  // namespace platform::gamespy
