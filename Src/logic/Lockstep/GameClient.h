#pragma once
// logic::GameClient: the game client of the running battle, a logic entry under its game mode and
// the connector of its session to the game server. Its start opens a stream to the server's URI,
// runs the join handshake, sets the battle up from the scenario answer and takes the stream's
// session over; every tick then sends the queued commands as one packet, runs the battle up to
// the time the server allows and reports the loading phases. What the server sends (time steps,
// stamped orders, checksum requests, start and abort) is applied on arrival.
// Rules: logic thread, except SendControl and QueueOutgoing (any thread, under the game-client
// lock). The program keeps one client; while a client starts, ticks or handles its events it is
// the current one (tests run two in one process).
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Process/hrxLogicEntry.h"
#include "app/Transport/hrxTransportConnector.h"
#include "logic/Core/PointT.h"
#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/LogicLuaState.h"
#include "logic/Lockstep/ProtocolContext.h"
#include "platform/System/NamedEvent.h"
#include "zorez/Text/kvString.h"

namespace kv {
class Archive;
class kvDataStorage;
}

namespace logic {

class Combat;
class CombatState;
namespace cmd {
class CommandBase;
namespace control {
class ControlBase;
}
}  // namespace cmd

class GameClient : public hrxLogicEntry, public hrxTransportConnector, public cmd::protocol::ClientOperations {
 public:
  static constexpr const char* kTypeName = "class logic::GameClient";

  // A client outside any tree (tests and the combat state's stand-in users).
  GameClient();
  // A client under parent (its game mode) of the player uid on the server at uri; a restored
  // client (a loaded game) takes its state from the archive instead of a handshake.
  GameClient(hrxLogicEntry* parent, const kv::kvString& uid, const kv::kvString& uri, bool restored);
  ~GameClient() override;
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  kv::kvString GetClassName() const override { return u"logic::GameClient"; }
  // Connects to the server and joins (see GameClient_session.cpp); a restored client only
  // attaches to its URI's endpoint and leaves the battle to the loaded game. Holds the lock.
  bool onInitInstance() override;
  // Flush, logic step, phase step (GameClient_tick.cpp).
  void Tick() override;
  void OnConnect() override {}
  // A lost session: closed, then OnAbort(1).
  void OnDisconnect() override;
  // One packet of the server: decoded and applied; one that does not decode is logged and ends
  // the battle as a lost server does (the session closed, then OnAbort(1)).
  void OnReceive() override;
  // Applies a packet (with its transport header) as from the server; false when it was dropped,
  // with why in `reason` when given (nothing logged then), else in one error record.
  bool ReceivePacket(const uint8_t* data, size_t size, std::string* reason = nullptr);
  // The scenario answer: script state, battle, combatants and first allowed time. False on any
  // missing part.
  bool LoadScenario(const kv::kvDataStorage& answer);
  // Writes the battle state to the file ("replay/client_%d_%06d.bin" when empty); nothing when
  // dump_on_crc_fail is 0 or the file does not open.
  void DumpState(const kv::kvString& fileName = kv::kvString());

  ClientPhase GetPhase() const { return m_phase; }
  // Changes the phase and raises "StateChanged" with {"from": old phase, "to": new phase} (posted
  // only while the client is registered); nothing when the phase is the current one.
  void SetState(ClientPhase phase) override;

  // Appends a protocol command to the outgoing list; the client owns it. Null is ignored.
  void QueueOutgoing(std::unique_ptr<cmd::CommandBase> command);
  // Hands a control command to the server: kept in the outgoing control list until the protocol's
  // game-control request carries it. Null is ignored.
  void SendControl(std::unique_ptr<cmd::control::ControlBase> command);
  // The client's saved state (GameClient_archive.cpp): "scenarioName" (reading it prepares the
  // script state again; a scenario that is gone fails the archive), "*m_pCombat", "m_luaState"
  // (the script globals and math.random's generator), "m_sServerURI", "m_dwClientID",
  // "m_OutgoingCmds", "m_PrimaryCombatantID", "m_localCombatantID", "m_phase".
  void Serialize(kv::Archive& ar);

  const kv::kvString& GetUID() const { return m_uid; }
  const kv::kvString& GetURI() const { return m_uri; }
  bool IsRestored() const { return m_restored; }

  // The battle entry, a child of this client; null before it exists and after it is gone.
  Combat* GetCombat() const { return m_pCombat; }
  // Called by the battle entry as it goes: the client no longer has it.
  void ForgetCombat(const Combat* battle) {
    if (m_pCombat == battle) m_pCombat = nullptr;
  }
  // The first human or tutorial combatant this copy plays, -1 before there is one; the scenario
  // answer sets it, a saved game brings it back.
  int32_t GetLocalCombatantID() const { return m_localCombatantID; }
  void SetLocalCombatantID(int32_t id) { m_localCombatantID = id; }
  // The combatant played on this copy, -1 when none.
  int32_t GetPrimaryCombatantID() const { return m_primaryCombatantID; }
  // Whether a person plays the side, on this copy or another: the scenario answer gave it the
  // mode "human" or "tutorial", or the battle holds an entry of that kind for it (a restored one).
  // No computer group orders such a side's companies.
  bool IsPlayedByPerson(int32_t combatantID) const;
  void SetPlayedByPerson(int32_t combatantID) { m_personCombatants.insert(combatantID); }
  // The modes in which a person plays a side.
  static bool IsPersonMode(const kv::kvString& mode) { return mode == u"human" || mode == u"tutorial"; }
  // The last checksum a checksum request computed and its game time (-1 before the first); the
  // request notes it as it reports it to the server.
  void NoteChecksum(uint32_t crc, int32_t time) {
    m_lastCRC = crc;
    m_lastCRCTime = time;
  }
  uint32_t GetLastCRC() const { return m_lastCRC; }
  int32_t GetLastCRCTime() const { return m_lastCRCTime; }
  // The game time the battle has simulated up to, ms (the server's skips wait for it): each tick
  // takes it from the battle; a client without a battle keeps the time it is given.
  int32_t GetSimulatedTime() const { return m_simulatedTime; }
  void SetSimulatedTime(int32_t time) { m_simulatedTime = time; }
  // The session to the server, -1 while not connected.
  int32_t GetEndpoint() const { return m_endpoint; }
  // Allowed time minus game time at the last time step, ms; 0 again after a catch-up tick.
  int32_t GetLag() const { return m_lag; }
  // What waits for the next packet, oldest first: protocol commands and orders. Logic thread;
  // other threads append only through QueueOutgoing and SendControl.
  const std::vector<std::unique_ptr<cmd::CommandBase>>& GetOutgoing() const { return m_outgoing; }
  const std::vector<std::unique_ptr<cmd::control::ControlBase>>& GetOutgoingControls() const {
    return m_outgoingControls;
  }

  // The operations the server's protocol commands reach (GameClient_protocol.cpp). An order that
  // comes while there is no battle is dropped with an error record. A time step more than
  // kMaxTimeStepMs beyond the battle's game time is refused and the session ends as lost.
  void AdjustTime(int32_t time) override;
  void ScheduleControl(std::unique_ptr<cmd::control::ControlBase> command, int32_t time) override;
  void ScheduleCRC(int32_t time, int32_t flags) override;
  void OnAbort(int32_t reason) override;
  int32_t GetClientID() const override { return m_clientID; }
  // The mission state of the client's battle; null before the battle exists.
  ScenarioTracker* GetScenarioTracker() override;
  // The current game mode's rule flags; 0 outside a game.
  uint32_t GetGameFeatures() const override;

  // The battle's mission-script state, prepared when the scenario is loaded (and again when a
  // saved game is read), closed with the client.
  LogicLuaState& GetLuaState() { return m_luaState; }
  // The id of the client's event "StateChanged" for that name, -1 for any other.
  int32_t GetEventId(const kv::kvString& eventName) const override;

 private:
  // Sends the outgoing commands as one packet when there are any and a session exists.
  void Flush();
  // The session to the server is gone or useless: closed, then OnAbort(1).
  void LoseServer(int32_t session);
  // Moves the queued protocol commands into the container and appends a request for each queued
  // order (the orders stay queued); returns how many queued commands it moved. Holds the lock.
  size_t CollectOutgoing(cmd::protocol::ServerCmdContainer& container);
  // "m_OutgoingCmds": the waiting commands as one container; the lists are unchanged by saving.
  void SerializeOutgoing(kv::Archive& ar);
  // The phase step of one tick.
  void StepPhase();
  // Enters a phase that the server hears of (ClientStateUpdated).
  void ReportPhase(ClientPhase phase);
  // Waits (on the logic thread of the program) until the loading screen signals the event or
  // the logic process is asked to stop.
  void WaitForPlayer(const platform::EventHandle& event);
  // Logs the phase once it differs from the one logged last ("GameClient: phase 4 (started) at
  // game time T"): a headless run has no loading screen, so the log tells how far the battle has come.
  void NotePhase();

  kv::kvString m_uid;
  kv::kvString m_uri;
  bool m_restored = false;
  LogicLuaState m_luaState;
  int32_t m_stateEvent = -1;  // the id of "StateChanged", -1 before the start registers it
  ClientPhase m_phase = ClientPhase::Joining;
  // The phase the log last named: every phase entered is logged once, by name (NotePhase).
  int32_t m_loggedPhase = -1;
  // The battle's time when a command changed the phase (-1: the phase changed between steps). A
  // copy catching up runs several steps in one tick, so the time after the tick would differ
  // between copies that entered the phase at the same step.
  int32_t m_phaseTime = -1;
  int32_t m_localCombatantID = -1;
  int32_t m_primaryCombatantID = -1;
  std::set<int32_t> m_personCombatants;  // the sides the scenario answer gave a person
  uint32_t m_lastCRC = 0;
  int32_t m_lastCRCTime = -1;
  Combat* m_pCombat = nullptr;
  // Commands for the server, oldest first (the logic thread sends them once the protocol exists),
  // under the game-client lock.
  std::vector<std::unique_ptr<cmd::CommandBase>> m_outgoing;
  std::vector<std::unique_ptr<cmd::control::ControlBase>> m_outgoingControls;
  int32_t m_clientID = -1;  // the id the server answered to "join"
  int32_t m_simulatedTime = 0;
  int32_t m_endpoint = -1;
  // The session to a server that has left, once noted (-1: none).
  int32_t m_leftEndpointNoted = -1;
  int32_t m_lag = 0;
  // The context of the packet being applied, while one is: a command of it may end the game and
  // with it this client (an abort before the battle runs), and the packet's later commands then
  // find no client in it instead of a freed one.
  cmd::protocol::ClientParam* m_applying = nullptr;
  // Lets the battle run up to the time (ms) and notes the lag: a server's step, or the start-up's
  // own time, which may lie any distance ahead (the battle catches up).
  void AllowTimeUpTo(int32_t time);

 public:
  // Above this lag (ms) one tick runs with the interface thread suspended.
  static constexpr int32_t kCatchUpLagMs = 2000;
  // The largest time step taken from a server (ms). A server steps at most two seconds at a time,
  // also while it skips a scene; a step of more than a minute comes only from a faulty or hostile
  // host, and one of days would keep this thread simulating, the interface parked, for hours.
  static constexpr int32_t kMaxTimeStepMs = 60000;
  // The orders one tick may send: the rest of a larger burst is refused with a record. The orders
  // sent go in as many packets as their size needs, in order.
  static constexpr size_t kMaxOrdersPerTick = 2048;
};

// Makes the client (and its battle) current for the scope and restores the previous binding.
class CurrentGameClientScope {
 public:
  explicit CurrentGameClientScope(GameClient* client);
  ~CurrentGameClientScope();
  CurrentGameClientScope(const CurrentGameClientScope&) = delete;
  CurrentGameClientScope& operator=(const CurrentGameClientScope&) = delete;

 private:
  GameClient* m_client;
  GameClient* m_previous;
  CombatState* m_previousState;
  CombatState* m_bound;  // the state current inside the scope
};

// The current game client, null when there is none.
GameClient* GetCurrentGameClient();

// The interface thread's view of the running battle (GameClient_access.cpp), under the
// game-client lock, which keeps the client and its battle alive while they read.
// The cell-flag word of the battle map's cell under the point (column and row the coordinates
// truncated); -1 outside the map, for a point that is not finite, and unless the current client
// plays (the running phase) a battle that has a map.
int32_t GetBattleGridCell(const common::PointT<float>& point);
// The same without waiting: nullopt while another thread holds the game-client lock. The logic
// thread holds it while it makes a battle, and waits there for the main thread (the combat
// screen is made on it): a per-frame reader on the main thread must not wait for the lock then.
std::optional<int32_t> TryGetBattleGridCell(const common::PointT<float>& point);
// CombatState::FindPassablePoint of the current client's battle with the arguments unchanged;
// the requested point itself without a battle.
common::PointT<float> FindBattlePassablePoint(int32_t layerType, const common::PointT<float>& point, float radius,
                                              float towardX = -1000.0f, float towardY = -1000.0f);

}  // namespace logic
