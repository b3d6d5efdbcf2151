#pragma once
// The contexts of the lock-step protocol commands and the operations their Apply reaches.
// A command that a client sends is applied on the server with a ServerParam; a command that the
// server sends is applied on a client with a ClientParam. Each names its receiver and the two
// words of the transport header of the packet it came in; the second word is the receiver's
// session through which the packet arrived: replies, handshake bindings and closing use it.
// Rules: logic thread only. The receivers outlive the commands applied to them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Lockstep/ClientPhase.h"

namespace logic {
class ScenarioTracker;
}

namespace logic::cmd::control {
class ControlBase;
}

namespace logic::cmd::protocol {

struct ServerParam;

// What the game server does with the commands its clients send.
class ServerOperations {
 public:
  // The kinds of client report that OnClientState takes.
  static constexpr int32_t kTimeAcknowledged = 0;
  static constexpr int32_t kChecksum = 1;
  static constexpr int32_t kPhaseChanged = 2;

  virtual ~ServerOperations() = default;
  // Answers one handshake request (the record's text) to the context's session.
  virtual void OnHandshake(const std::u16string& text, const ServerParam& context) = 0;
  // A client's report: kind as above, value the checksum or the phase (1 for an acknowledgement).
  virtual void OnClientState(uint32_t clientID, int32_t kind, uint32_t value) = 0;
  // Stamps an encoded control command with the game time and relays it to every client.
  virtual void BroadcastControl(const std::vector<uint8_t>& block) = 0;
  virtual void OnPauseRequest(uint32_t kind, bool value) = 0;
  virtual void SetSkipTarget(int32_t time) = 0;
};

// What a game client does with the commands the server sends.
class ClientOperations {
 public:
  virtual ~ClientOperations() = default;
  // Lets the battle run up to the game time (ms).
  virtual void AdjustTime(int32_t time) = 0;
  // Takes ownership of the decoded order and runs it at the stamped game time.
  virtual void ScheduleControl(std::unique_ptr<control::ControlBase> command, int32_t time) = 0;
  // Moves the client to the phase the server imposes.
  virtual void SetState(ClientPhase phase) = 0;
  virtual void ScheduleCRC(int32_t time, int32_t flags) = 0;
  virtual void OnAbort(int32_t reason) = 0;
  // The client's own id, -1 before the join.
  virtual int32_t GetClientID() const = 0;
  // The running battle's scenario tracker, null while there is no battle.
  virtual ScenarioTracker* GetScenarioTracker() = 0;
  // The feature-flag word of the current game mode (0 outside a game).
  virtual uint32_t GetGameFeatures() const = 0;
};

struct ServerParam {
  static constexpr const char* kContainerTypeName =
      "class logic::cmd::CommandContainer<struct logic::cmd::protocol::ServerParam>";
  ServerOperations* server = nullptr;
  int32_t header = 0;    // the transport header's first word
  int32_t session = -1;  // the receiver's session of the packet
};

struct ClientParam {
  static constexpr const char* kContainerTypeName =
      "class logic::cmd::CommandContainer<struct logic::cmd::protocol::ClientParam>";
  ClientOperations* client = nullptr;
  int32_t header = 0;
  int32_t session = -1;
};

}  // namespace logic::cmd::protocol
