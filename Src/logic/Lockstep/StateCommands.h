#pragma once
// The protocol's phase commands: ClientStateUpdated (client to server) reports a client's new
// phase; StartCombat (server to client) starts the battle; AbortGame (server to client) ends it
// for every client (reason 0: checksums differ, 1: a client's connection was lost).
// Rules: logic thread only.
#include <cstdint>

#include "logic/Core/Command.h"
#include "logic/Lockstep/ProtocolContext.h"
#include "zorez/Text/kvString.h"

namespace logic::cmd::protocol {

class ClientStateUpdated : public Command<ServerParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::ClientStateUpdated";

  ClientStateUpdated() = default;
  ClientStateUpdated(uint32_t phase, uint32_t clientID) : m_phase(phase), m_clientID(clientID) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_phase", m_phase).Member("m_clientID", m_clientID); }
  void Apply(ServerParam& context) override {
    if (context.server) context.server->OnClientState(m_clientID, ServerOperations::kPhaseChanged, m_phase);
  }

  uint32_t m_phase = 0;
  uint32_t m_clientID = 0;
};

class StartCombat : public Command<ClientParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::StartCombat";
  void Serialize(kv::Archive&) override {}
  // Logs "Done:", closes the loading screen ("Close:" on the status channel) and moves the client
  // to its started phase.
  void Apply(ClientParam& context) override;
};

class AbortGame : public Command<ClientParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::AbortGame";
  static constexpr int32_t kChecksumsDiffer = 0;
  static constexpr int32_t kConnectionLost = 1;

  AbortGame() = default;
  AbortGame(int32_t reason, const kv::kvString& uid) : m_reason(reason), m_uid(uid) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_reason", m_reason).Member("m_uid", m_uid); }
  // The uid is not used on arrival.
  void Apply(ClientParam& context) override {
    if (context.client) context.client->OnAbort(m_reason);
  }

  int32_t m_reason = 0;
  kv::kvString m_uid;  // the client concerned, empty by default
};

}  // namespace logic::cmd::protocol
