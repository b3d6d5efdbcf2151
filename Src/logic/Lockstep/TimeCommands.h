#pragma once
// The protocol's game-time commands: AdjustClientTime (server to client) lets a client simulate
// up to a game time; ClientTimeAdjusted (client to server) acknowledges it; SkipMOB (client to
// server) asks the server to skip game time to a target.
// Rules: logic thread only.
#include <cstdint>

#include "logic/Core/Command.h"
#include "logic/Lockstep/ProtocolContext.h"

namespace logic::cmd::protocol {

class AdjustClientTime : public Command<ClientParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::AdjustClientTime";

  AdjustClientTime() = default;
  explicit AdjustClientTime(int32_t time, bool spare = false) : m_time(time), m_spare(spare) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_time", m_time).Member("m_spare", m_spare); }
  void Apply(ClientParam& context) override {
    if (context.client) context.client->AdjustTime(m_time);
  }

  int32_t m_time = 0;    // game time up to which the client may simulate, ms
  bool m_spare = false;  // always false
};

class ClientTimeAdjusted : public Command<ServerParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::ClientTimeAdjusted";

  ClientTimeAdjusted() = default;
  explicit ClientTimeAdjusted(uint32_t clientID) : m_clientID(clientID) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_clientID", m_clientID); }
  void Apply(ServerParam& context) override {
    if (context.server) context.server->OnClientState(m_clientID, ServerOperations::kTimeAcknowledged, 1);
  }

  uint32_t m_clientID = 0;
};

class SkipMOB : public Command<ServerParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::SkipMOB";

  SkipMOB() = default;
  explicit SkipMOB(int32_t time) : m_time(time) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_time", m_time); }
  void Apply(ServerParam& context) override {
    if (context.server) context.server->SetSkipTarget(m_time);
  }

  int32_t m_time = 0;  // game time to skip to, ms
};

}  // namespace logic::cmd::protocol
