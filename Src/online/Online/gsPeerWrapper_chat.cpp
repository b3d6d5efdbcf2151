// gs::PeerWrapper: chat messages and peer commands, sent and received. What other players send
// goes on only as values of the events' key/value payloads.
#include "online/Online/gsPeerWrapper.h"

#include "platform/GameSpy/Peer.h"

namespace gs {

namespace {

namespace kit = platform::gamespy;

// Hands outgoing chat and commands to the kit and turns incoming ones into posted events. A send
// answers 2 when refused and 3 otherwise, which says nothing about delivery. Incoming traffic
// arrives in static callbacks that get the wrapper back from the self pointer, take its guard,
// drop what comes outside the room or connection, and post a payload as kMessage or kCommand. One
// private command, the heartbeat, stops here and only sets a flag.
bool Given(const char16_t* text) { return text != nullptr && *text != 0; }

}  // namespace

int32_t PeerWrapper::SendRoomMessage(int32_t roomType, const char16_t* text) {
  LocableGuard hold(*this);
  // IsInRoom also covers the room index and the connection, so neither needs a check of its own
  // here.
  if (!Given(text) || !IsInRoom(roomType)) return 2;
  kit::PeerMessageRoom(m_peer, roomType, text, 0);
  return 3;
}

int32_t PeerWrapper::SendPlayerMessage(const char16_t* nick, const char16_t* text) {
  LocableGuard hold(*this);
  if (!Given(nick) || !Given(text) || !IsConnected()) return 2;
  kit::PeerMessagePlayer(m_peer, nick, text, 0);
  return 3;
}

int32_t PeerWrapper::SendRoomCommand(int32_t roomType, const char16_t* command, const char16_t* params) {
  LocableGuard hold(*this);
  // A command may go without parameters, but then as an empty string; null is refused.
  if (!Given(command) || params == nullptr || !IsInRoom(roomType)) return 2;
  kit::PeerCommandRoom(m_peer, roomType, command, params, false);
  return 3;
}

int32_t PeerWrapper::SendPlayerCommand(const char16_t* nick, const char16_t* command, const char16_t* params) {
  if (!Given(nick) && !Given(command) && params == nullptr) return 2;
  LocableGuard hold(*this);
  if (m_peer != nullptr) {
    kit::PeerCommandPlayer(m_peer, nick != nullptr ? nick : u"", command != nullptr ? command : u"",
                           params != nullptr ? params : u"", false);
  }
  return 3;
}

void PeerWrapper::OnRoomMessage(kit::PeerKit*, int32_t roomType, const char16_t* nick, const char16_t* text, int32_t,
                                void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!wrapper->IsInRoom(roomType)) return;
  kv::kvDataStorage payload;
  payload.Set(u"nick", nick);
  payload.Set(u"message", text);
  payload.SetInt(u"room", roomType);
  // The uid is drawn on receipt and does not travel with the message, so it cannot identify the
  // same message on another machine. The range starts at 1 and ends at the largest int32_t.
  payload.SetInt(u"uid", wrapper->m_uids.NextInRange(1, 2147483647));
  wrapper->Post(kMessage, &payload);
}

// Posts the same kMessage event as OnRoomMessage but without a "room" value, and that absence is
// what tells a private message from a room message.
void PeerWrapper::OnPlayerMessage(kit::PeerKit*, const char16_t* nick, const char16_t* text, int32_t, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!wrapper->IsConnected()) return;
  kv::kvDataStorage payload;
  payload.Set(u"nick", nick);
  payload.Set(u"message", text);
  payload.SetInt(u"uid", wrapper->m_uids.NextInRange(1, 2147483647));
  wrapper->Post(kMessage, &payload);
}

// The payload does not name the room, so a listener sees the same three keys as for a private
// command.
void PeerWrapper::OnRoomCommand(kit::PeerKit*, int32_t roomType, const char16_t* nick, const char16_t* command,
                                const char16_t* params, bool, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!wrapper->IsInRoom(roomType) || !Given(command)) return;
  kv::kvDataStorage payload;
  payload.Set(u"sender", nick);
  payload.Set(u"cmd", command);
  payload.Set(u"params", params);
  wrapper->Post(kCommand, &payload);
}

void PeerWrapper::OnPlayerCommand(kit::PeerKit*, const char16_t* nick, const char16_t* command, const char16_t* params,
                                  bool, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!wrapper->IsConnected() || !Given(command)) return;
  // The Given check above has to come first, because a string_view cannot be built from a null
  // pointer. A heartbeat raises no event.
  if (std::u16string_view(command) == kHeartbeatCommand) {
    wrapper->m_heartbeatEcho = true;
    return;
  }
  kv::kvDataStorage payload;
  payload.Set(u"sender", nick);
  payload.Set(u"cmd", command);
  payload.Set(u"params", params);
  wrapper->Post(kCommand, &payload);
}

}  // namespace gs
