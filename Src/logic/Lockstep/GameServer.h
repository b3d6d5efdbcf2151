#pragma once
// logic::GameServer: the game server of a battle hosted here, a logic entry under its game mode
// and the owner of the transport endpoint "game_v1". It reads its client slots from the battle
// description ("_server/clients/client" under the scenario node), binds the clients' sessions to
// them through the handshake, and is the clock of the lock-step battle: once per logic tick it
// advances the game time when every client acknowledged the last step, stamps and relays orders,
// plays recorded orders back, skips scripted scenes in chunks, relays pauses, compares the
// clients' checksums, and sends every client its queued commands, in order, in as few packets as
// the transport's payload allows.
// Lock-step authorisation: a packet's sender is the slot bound to the session it arrived through;
// ids inside messages never name it. A packet that does not decode (command containers past their
// bounds among them) closes its session. A session without a slot may send only a top-level
// handshake request; reports for another client, phase reports out of turn, orders the sender may
// not give and skips from anyone but the host are dropped with one error record (channels
// kRefusalLogChannels). The host's slot is the first; the computer combatants of a description
// are the host's to command: a remote slot commands only its players' combatants.
// Rules: logic thread only (transport events are delivered there). At most one server exists; it
// is the current one from its construction to its destruction.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Process/hrxLogicEntry.h"
#include "app/Transport/hrxTransportConnector.h"
#include "logic/Lockstep/GameInfo.h"
#include "logic/Lockstep/HandshakeAnswers.h"
#include "logic/Lockstep/ProtocolContext.h"
#include "platform/System/NamedEvent.h"
#include "zorez/Text/kvString.h"

class HRX_SESSION;

namespace kv {
class Archive;
}

namespace logic {

class GameServer : public hrxLogicEntry,
                   public hrxTransportConnector,
                   public cmd::protocol::ServerOperations {
 public:
  static constexpr const char* kTypeName = "class logic::GameServer";
  // Scenario node id of a server restored from a saved game (its slots come from the archive).
  static constexpr int32_t kNoScenario = -1;
  static constexpr const char16_t* kEndpoint = u"game_v1";

  // Server state bits.
  static constexpr uint32_t kStateActive = 0x01;
  static constexpr uint32_t kStateWaiting = 0x10;   // waiting for every slot to be bound
  static constexpr uint32_t kStateRestored = 0x20;  // loaded from a saved game
  // Slot state bits (GameClientInfo::m_State).
  static constexpr uint32_t kSlotStarted = protocol::kClientStartedState;
  static constexpr uint32_t kSlotLoaded = protocol::kClientLoadedState;
  static constexpr uint32_t kSlotReady = protocol::kClientStartReadyState;
  static constexpr uint32_t kSlotAcknowledged = 0x200;
  static constexpr uint32_t kSlotChecksum = 0x400;

  static constexpr int32_t kNoTimeBase = 2147483647;
  static constexpr double kWaitTimeoutSeconds = 25.0;
  // The longest hold of the steps (HoldStepsUntil), in real-clock seconds: far above a loading
  // screen's last lines and fade-out even at a slow frame rate.
  static constexpr double kStepHoldLimitSeconds = 10.0;
  static constexpr int32_t kMinStepMs = 15;
  static constexpr int32_t kMaxStepMs = 2000;
  static constexpr int32_t kSkipChunkMs = 1900;
  static constexpr int32_t kReplayLeadMs = 2000;
  static constexpr int32_t kReplayWindowMs = 4000;
  // Log channels of the records of refused and dropped messages (the log file among them).
  static constexpr int32_t kRefusalLogChannels = 201 | 2;

  // A server outside any tree, restored (tests of the protocol side).
  GameServer() : GameServer(nullptr, kNoScenario) {}
  // A server under parent (its game mode) for the scenario node of that id.
  GameServer(hrxLogicEntry* parent, int32_t scenarioNodeId);
  ~GameServer() override;
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  kv::kvString GetClassName() const override { return u"logic::GameServer"; }
  // Registers the endpoint "game_v1" (when a transport exists) and, unless restored, reads the
  // slots of the description: state 0x11. False, with "GameServer::onInitInstance: ..." in the
  // log, when the scenario node, its "_server" child or a slot cannot be made.
  bool onInitInstance() override;
  // One server step (see the .cpp): the waiting time-out, stepping, skipping, replay playback,
  // then every bound slot's queue in as many packets as it needs.
  void Tick() override;
  // "m_pGameInfo", "m_ClientList", "m_lReplayFromTimeIndex"; a loaded server is restored (0x21):
  // the host's client binds the first slot on connection, and every slot counts as having
  // acknowledged the last step, so that the time handshake starts again with the saved time.
  void Serialize(kv::Archive& ar);
  // Takes no step (the game time stands, the queues still go out) until the event is set, or
  // until kStepHoldLimitSeconds of the real clock have passed without it (one warning then: the
  // display that was to set it never will, and the battle runs on rather than stand for good); the
  // step clock counts from then, as after a load. A loaded battle waits so for its display. A null
  // event holds nothing. Display-side: never saved.
  void HoldStepsUntil(platform::EventHandle event);
  bool IsHoldingSteps() const { return m_stepGate != nullptr; }

  // The endpoint's connection filter: forwards to the current server; false without one.
  static bool OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText);
  // The filter's decision for a request of the URI on the session; reason set on refusal.
  bool AcceptConnection(const kv::kvString& uri, int32_t session, kv::kvString& reason);

  void OnConnect() override {}
  // A lost session: its slot (if any) loses it and every client gets AbortGame(1, uid).
  void OnDisconnect() override;
  // The packet of the current transport event, through ReceivePacket; a dropped one closes the
  // session it came through.
  void OnReceive() override;
  // Decodes a packet (transport header first) and applies it as sent by the slot bound to the
  // header's session. False, with one refusal record, when it must be dropped and that session
  // closed: it does not decode, or a session without a slot sent anything but a top-level
  // handshake request.
  bool ReceivePacket(const uint8_t* data, size_t size);
  // What OnDisconnect does for the session.
  void LoseSession(int32_t session);

  // Answers the request to the context's session; closes that session when the answer cannot be
  // sent. Once every slot is bound the server stops waiting for connections.
  void OnHandshake(const std::u16string& text, const cmd::protocol::ServerParam& context) override;
  // Acknowledgement, checksum or phase of the client; a packet may only report its sender's own,
  // and a phase only as the slot's next report (protocol::NextReport), once.
  void OnClientState(uint32_t clientID, int32_t kind, uint32_t value) override;
  // Relays the block byte for byte, stamped with the game time, when the sender may give it.
  void BroadcastControl(const std::vector<uint8_t>& block) override;
  // Relays the pause to every client, naming the sender's slot as its requester (-1 outside a
  // packet).
  void OnPauseRequest(uint32_t kind, bool value) override;
  // Skips to the target: only the host may, and a target not after the game time is ignored.
  void SetSkipTarget(int32_t time) override;

  // True when every slot acknowledged the last step and has loaded (true with no slots), unless
  // "disable_gameserver_time_adjustment" is set.
  bool CanAdvance() const;
  // False when the answered checksums differ; equal answers schedule the next check. Each round
  // compared is one log line: how many clients agree, or every client's checksum when they differ.
  bool CheckCRCResults();
  // Queues the recorded orders of the next window while a replay plays back; an order that does
  // not decode (every client drops it) gets an error naming its time, and the replay's end is
  // announced once.
  void PlayReplayCommands();
  // A copy of the command for every slot's queue, bound or not; nothing when it cannot be written.
  void QueueForAllClients(std::unique_ptr<cmd::Command<cmd::protocol::ClientParam>> command);
  // Sends each bound slot's queue, in order, in as many packets as it needs, and empties it.
  void FlushClientQueues();
  GameClientInfo* FindClient(int32_t clientID);
  int32_t CountConnectedClients() const;

  int32_t GetScenarioNodeId() const { return m_scenarioNodeId; }
  uint32_t GetState() const { return m_state; }
  bool IsWaitingForClients() const { return (m_state & kStateWaiting) != 0; }
  int32_t GetGameTime() const { return m_gameInfo.m_Time; }
  int32_t GetEndpoint() const { return m_endpoint; }
  int32_t GetReplayPosition() const { return m_replayFrom; }

  protocol::ClientSlots m_clients;
  GameInfo m_gameInfo;

 private:
  // The slot bound to the session, null when none.
  GameClientInfo* SlotOfSession(int32_t session);
  // The host's slot is bound through "local://" on a layer that serves that scheme.
  bool IsHostSlot(const GameClientInfo& slot) const;
  // Whether the session came through "local://" on a layer that serves that scheme.
  bool IsLocalSession(int32_t session) const;
  // game time += step and AdjustClientTime(game time) for all.
  void AdvanceBy(int32_t step);
  void ScheduleChecksum();
  // The step clock in whole milliseconds.
  static int32_t StepClockMs();
  // A record on the refusal channels.
  void Refuse(const char16_t* method, const kv::kvString& what);

  uint32_t m_state = 0;
  int32_t m_scenarioNodeId;
  int32_t m_endpoint = -1;
  int32_t m_timeBase = kNoTimeBase;
  int32_t m_replayFrom = 0;  // the first game time not yet played back
  // The checksum rounds for the log: how many were compared and the game time the pending one is
  // computed at. Display-only: neither saved nor checksummed.
  int32_t m_checksumRounds = 0;
  int32_t m_checksumRoundTime = 0;
  int32_t m_skipRemaining = 0;
  double m_skipDeadline = 0.0;  // step-clock seconds, 0 for none
  int32_t m_skipClientTarget = 0;
  double m_waitStart = 0.0;
  bool m_firstStepPending = true;
  // Set by loading: the first step after it is a step of 0 ms, which sends every client the
  // saved game time again and waits for the answers (no minimum step, so that the game times
  // after a load keep the step grid they had before it).
  bool m_handshakeRestored = false;
  bool m_timedOut = false;
  platform::EventHandle m_stepGate;  // see HoldStepsUntil; null when none holds the steps
  double m_stepGateSince = 0.0;      // real-clock seconds the hold began at
  // While a packet is applied: true, and the slot it came from (null for a session without one).
  bool m_receiving = false;
  GameClientInfo* m_sender = nullptr;
  // Bound sessions whose peer has left, noted once each until their disconnect unbinds them.
  std::set<int32_t> m_leftSessions;
};

// The current game server, null when there is none.
GameServer* GetCurrentGameServer();

}  // namespace logic
