#pragma once
// The protocol's order commands. GameControlRequest (client to server) carries a player's control
// command, encoded by the sending client; the server stamps it with its game time and sends it to
// every client as GameControl, which each client decodes and schedules at the stamp. The block is
// one owned control command written with a simple archive (kind 1) or, for orders replayed from a
// recording, with the replay's binary archive (kind 0).
// Rules: logic thread only (a request is also built on the interface thread, under the
// game-client lock).
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/Command.h"
#include "logic/Lockstep/ProtocolContext.h"

namespace logic::cmd::protocol {

// Archive kinds of a control block.
inline constexpr int32_t kControlBinaryArchive = 0;
inline constexpr int32_t kControlSimpleArchive = 1;

// The control command as a block of the kind; false (block empty) when it cannot be written.
bool EncodeControl(std::unique_ptr<control::ControlBase>& command, int32_t kind, std::vector<uint8_t>& block);
// The control command in a block of the kind; null (logged under where) when it does not decode.
std::unique_ptr<control::ControlBase> DecodeControl(const std::vector<uint8_t>& block, int32_t kind,
                                                    const char* where = "logic::cmd::protocol::GameControl::Apply");

class GameControlRequest : public Command<ServerParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::GameControlRequest";

  GameControlRequest() = default;
  explicit GameControlRequest(std::vector<uint8_t> block) : m_block(std::move(block)) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_block", m_block); }
  void Apply(ServerParam& context) override {
    if (context.server) context.server->BroadcastControl(m_block);
  }

  std::vector<uint8_t> m_block;  // the encoded control command
};

class GameControl : public Command<ClientParam> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::protocol::GameControl";
  // The stamp of an order not stamped yet.
  static constexpr int32_t kNoTime = 2147483647;

  GameControl() = default;
  GameControl(int32_t time, std::vector<uint8_t> block, int32_t kind = kControlSimpleArchive)
      : m_time(time), m_block(std::move(block)), m_kind(kind) {}

  void Serialize(kv::Archive& ar) override { ar.Member("m_time", m_time).Member("m_block", m_block).Member("m_kind", m_kind); }
  // Decodes the order (a block that does not decode is discarded), records it on the replay's
  // order channel while a replay is recorded, and hands it to the client at the stamp.
  void Apply(ClientParam& context) override;

  int32_t m_time = kNoTime;  // the server's game time stamp, ms
  std::vector<uint8_t> m_block;
  int32_t m_kind = kControlSimpleArchive;
};

}  // namespace logic::cmd::protocol
