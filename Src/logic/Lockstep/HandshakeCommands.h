#pragma once
// The handshake's carrying commands: ServerHandshake takes a request from a client to the server,
// ClientHandshake takes the answer back. Each holds one handshake record whose whole key/value
// text travels as one wide string.
// Rules: logic thread only.
#include "logic/Core/Command.h"
#include "logic/Lockstep/ProtocolContext.h"
#include "zorez/Text/kvDataStorage.h"

namespace logic::cmd::protocol {

class ServerHandshake : public Command<ServerParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::ServerHandshake";

  ServerHandshake() = default;
  explicit ServerHandshake(const kv::kvDataStorage& record) : m_record(record) {}

  void Serialize(kv::Archive& ar) override { m_record.Serialize(ar); }
  // The server answers the request to the context's session.
  void Apply(ServerParam& context) override;

  const kv::kvDataStorage& Record() const { return m_record; }

 private:
  kv::kvDataStorage m_record;
};

class ClientHandshake : public Command<ClientParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::ClientHandshake";

  ClientHandshake() = default;
  explicit ClientHandshake(const kv::kvDataStorage& record) : m_record(record) {}

  void Serialize(kv::Archive& ar) override { m_record.Serialize(ar); }
  // Nothing: the waiting client reads the answer directly.
  void Apply(ClientParam&) override {}

  const kv::kvDataStorage& Record() const { return m_record; }

 private:
  kv::kvDataStorage m_record;
};

}  // namespace logic::cmd::protocol
