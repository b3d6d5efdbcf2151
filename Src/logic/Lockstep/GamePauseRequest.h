#pragma once
// logic::cmd::protocol::GamePauseRequest: a client's request to the game server to pause or go
// on; the server decides by the kind whether it pauses (kinds 3 and 5 only under the game mode's
// rule bit 0x100). Archived as kind, then value.
// Rules: built on the logic thread and queued with GameClient::QueueOutgoing.
#include <cstdint>

#include "logic/Combat/Command.h"
#include "zorez/Archive/Archive.h"

namespace logic::cmd::protocol {

class GamePauseRequest : public CommandBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::GamePauseRequest";

  GamePauseRequest() = default;
  GamePauseRequest(uint32_t kind, bool value) : m_kind(kind), m_value(value) {}

  // Runs on the server once the server's pause handling exists; nothing here.
  void Execute(void* /*server*/) override {}
  void Serialize(kv::Archive& ar) override { ar.Member("m_kind", m_kind).Member("m_value", m_value); }

  uint32_t m_kind = 0;
  bool m_value = true;
};

}  // namespace logic::cmd::protocol
