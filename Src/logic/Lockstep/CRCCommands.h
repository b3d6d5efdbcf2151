#pragma once
// The protocol's checksum commands: CalculateClientCRC (server to client) asks for the combat
// state's checksum at a game time; ClientCRCCalculated (client to server) answers it.
// Rules: logic thread only.
#include <cstdint>

#include "logic/Core/Command.h"
#include "logic/Lockstep/ProtocolContext.h"

namespace logic::cmd::protocol {

class CalculateClientCRC : public Command<ClientParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::CalculateClientCRC";
  // The flags a check carries when it is built with none.
  static constexpr int32_t kDefaultFlags = 3;

  CalculateClientCRC() = default;
  // Flags 0 become the default flags.
  CalculateClientCRC(int32_t time, int32_t flags) : m_time(time), m_flags(flags == 0 ? kDefaultFlags : flags) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_time", m_time).Member("m_flags", m_flags); }
  void Apply(ClientParam& context) override {
    if (context.client) context.client->ScheduleCRC(m_time, m_flags);
  }

  int32_t m_time = 0;  // game time of the check, ms
  int32_t m_flags = kDefaultFlags;
};

class ClientCRCCalculated : public Command<ServerParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::ClientCRCCalculated";

  ClientCRCCalculated() = default;
  ClientCRCCalculated(uint32_t clientID, uint32_t checksum) : m_clientID(clientID), m_checksum(checksum) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_clientID", m_clientID).Member("m_checksum", m_checksum); }
  void Apply(ServerParam& context) override {
    if (context.server) context.server->OnClientState(m_clientID, ServerOperations::kChecksum, m_checksum);
  }

  uint32_t m_clientID = 0;
  uint32_t m_checksum = 0;
};

}  // namespace logic::cmd::protocol
