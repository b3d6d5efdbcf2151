#pragma once
// The protocol's pause commands: GamePauseRequest (client to server) asks the server to pause or
// resume; DoGamePause (server to client) tells every client the pause to show, and in the
// multiplayer mode tells the mission script through a type-11 scenario event.
// The pause value travels as a bool (one byte).
// Rules: logic thread only.
#include <cstdint>

#include "logic/Core/Command.h"
#include "logic/Lockstep/ProtocolContext.h"

namespace logic::cmd::protocol {

class GamePauseRequest : public Command<ServerParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::GamePauseRequest";

  GamePauseRequest() = default;
  GamePauseRequest(uint32_t kind, bool value) : m_kind(kind), m_value(value) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_kind", m_kind).Member("m_value", m_value); }
  void Apply(ServerParam& context) override {
    if (context.server) context.server->OnPauseRequest(m_kind, m_value);
  }

  uint32_t m_kind = 0;
  bool m_value = true;  // true pauses, false resumes
};

class DoGamePause : public Command<ClientParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::DoGamePause";
  // The requesting client id of a pause the server issues itself.
  static constexpr int32_t kServerRequest = -1;

  DoGamePause() = default;
  DoGamePause(uint32_t kind, bool value, int32_t requester, int32_t extra = 0)
      : m_kind(kind), m_value(value), m_requester(requester), m_extra(extra) {}

  void Serialize(kv::Archive& ar) override {
    ar.Member("m_kind", m_kind).Member("m_value", m_value).Member("m_requester", m_requester).Member("m_extra", m_extra);
  }
  // Queues the pause for the interface's overlay; with the feature bit, posts "GAME_NET_SET_PAUSE"
  // while the overlay counts the game paused, else "GAME_NET_SET_PAUSE_LIMIT" to the requesting
  // client and "GAME_NET_RESET_PAUSE" to the others.
  void Apply(ClientParam& context) override;

  uint32_t m_kind = 0;
  bool m_value = false;
  int32_t m_requester = kServerRequest;
  int32_t m_extra = 0;
};

}  // namespace logic::cmd::protocol
