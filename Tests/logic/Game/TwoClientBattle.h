#pragma once
// test::TwoClientBattleTest: a lock-step battle of one game server and two game clients in one
// process, for tests that watch what the clients compute in step.
//
// - The host's client joins over "local://game_v1"; the guest's over the loopback layer registered
//   a second time under the scheme "peer", so the server binds it to a remote slot. The host
//   commands combatant 0, the guest combatant 1 (both "human"), in the scenario "scen" of
//   GameModeTest.
// - The game mode carries the multiplayer rule flags and records each error text it is handed,
//   with the id of the client it was handed for, before doing what every mode does.
// - The test's thread plays both program threads: Turn runs the display command queue (the main
//   thread's part), then ticks the logic tree and delivers its events (the logic thread's part);
//   the server's clocks move 100 ms on each turn.
// - Every client keeps the log lines written during its own ticks (the battle's "CRC: %X\t Time: %d"
//   lines among them) and the checksums it reported, in order.
// - TestOrder is an order any test can send through a client: it adds a plain unit for its
//   combatant at a point drawn from the battle's own generator, so every order shows in the
//   checksums, and only a sender that commands the combatant may give it.
// - TestPaddedOrder is a TestOrder padded with bytes, for bursts larger than a packet.
// - TestMarchOrder marches a new company of its combatant with a mover set going as a task force
//   does it, outside any task force: each battle's squads stay with the order's keeper (SquadsOf)
//   until the fixture forgets them, after the battles are gone.
// - TestCompaniesOrder places companies of tanks in one group, for the real orders and the task
//   forces the tactics layer plans from them.
// - TestOccupyOrder builds a trench and a house and orders two infantry companies into them, for
//   the occupations, the house's firepoint company and its firepoint support.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Movement/Mover.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "tests/logic/Game/SteppedClock.h"

namespace test {

class TestOrder : public logic::cmd::control::ControlBase {
 public:
  static constexpr const char* kTypeName = "class test::TestOrder";
  // Registers the class with the command factory once; true afterwards.
  static bool Registered();

  TestOrder() = default;
  TestOrder(int32_t combatant, int32_t value) : m_combatant(combatant), m_value(value) {}
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<ControlBase>(*this).Member("m_combatant", m_combatant).Member("m_value", m_value);
  }
  // Adds a unit at (value + a draw, combatant + a draw).
  void Apply(logic::CombatState& state) override;
  bool IsAdmittedFrom(const logic::cmd::control::ControlSender& sender) const override {
    return sender.Commands(m_combatant);
  }

  int32_t m_combatant = -1;
  int32_t m_value = 0;
};

// TestPaddedOrder is a TestOrder that carries kPadding bytes besides: a burst of them in one step
// is more than one packet carries.
class TestPaddedOrder : public TestOrder {
 public:
  static constexpr const char* kTypeName = "class test::TestPaddedOrder";
  static constexpr size_t kPadding = 1024;
  // Registers the class with the command factory once; true afterwards.
  static bool Registered();

  TestPaddedOrder() = default;
  TestPaddedOrder(int32_t combatant, int32_t value) : TestOrder(combatant, value), m_padding(kPadding, 0x5A) {}
  void Serialize(kv::Archive& ar) override { ar.BaseClass<TestOrder>(*this).Member("m_padding", m_padding); }

  std::vector<uint8_t> m_padding;
};

class TestMarchOrder : public logic::cmd::control::ControlBase {
 public:
  static constexpr const char* kTypeName = "class test::TestMarchOrder";
  static constexpr int32_t kTanks = 4;
  // Registers the class with the command factory once; true afterwards.
  static bool Registered();

  TestMarchOrder() = default;
  TestMarchOrder(int32_t combatant, common::PointT<float> from, common::PointT<float> through, common::PointT<float> to)
      : m_combatant(combatant), m_from(from), m_through(through), m_to(to) {}
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<ControlBase>(*this)
        .Member("m_combatant", m_combatant)
        .Member("m_fromX", m_from.x)
        .Member("m_fromY", m_from.y)
        .Member("m_throughX", m_through.x)
        .Member("m_throughY", m_through.y)
        .Member("m_toX", m_to.x)
        .Member("m_toY", m_to.y);
  }
  // A company of kTanks tanks for the combatant in a square at from, given a mover through the
  // waypoint to a square formation at to facing +x: filled, prepared and scheduled as a task
  // force's squad (object id (2, squad id), first step at the next moment).
  void Apply(logic::CombatState& state) override;
  bool IsAdmittedFrom(const logic::cmd::control::ControlSender& sender) const override {
    return sender.Commands(m_combatant);
  }

  // The squads the orders started in the battle, in order.
  static std::vector<std::unique_ptr<logic::squad::Mover>>& SquadsOf(const logic::CombatState& state);
  // Deletes every battle's squads; only once no battle runs them.
  static void ForgetSquads();

  int32_t m_combatant = -1;
  common::PointT<float> m_from{};
  common::PointT<float> m_through{};
  common::PointT<float> m_to{};
};

// A test order for a combatant at a point; only a sender that commands the combatant may give it.
class TestOrderAtPoint : public logic::cmd::control::ControlBase {
 public:
  TestOrderAtPoint() = default;
  TestOrderAtPoint(int32_t combatant, common::PointT<float> at) : m_combatant(combatant), m_at(at) {}
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<ControlBase>(*this).Member("m_combatant", m_combatant).Member("m_x", m_at.x).Member("m_y", m_at.y);
  }
  bool IsAdmittedFrom(const logic::cmd::control::ControlSender& sender) const override {
    return sender.Commands(m_combatant);
  }

  int32_t m_combatant = -1;
  common::PointT<float> m_at{};
};

// TestCompaniesOrder makes kCompanies companies of kTanks tanks each for its combatant, standing in
// squares 40 apart along +y from its point, all in one new group, as the scenario would place them.
class TestCompaniesOrder : public TestOrderAtPoint {
 public:
  static constexpr const char* kTypeName = "class test::TestCompaniesOrder";
  static constexpr int32_t kCompanies = 3;
  static constexpr int32_t kTanks = 3;
  // Registers the class with the command factory once; true afterwards.
  static bool Registered();

  using TestOrderAtPoint::TestOrderAtPoint;
  void Apply(logic::CombatState& state) override;
};

// TestOccupyOrder builds, east of its point, a trench (three inner positions behind one entrance)
// and a house on a map entity (two inner positions, two windows), then gives two new infantry
// companies of its combatant, each in a group of its own, a "FortificationOccupy" order: the first
// walks into the trench from 20 south of it, the second is to be placed in the house at once
// (company state 0x400). The tactics layer plans the occupations; the fortification manager mans
// the house's windows once it is held. The house's firepoint company needs RegisterHouseFirepoints.
class TestOccupyOrder : public TestOrderAtPoint {
 public:
  static constexpr const char* kTypeName = "class test::TestOccupyOrder";
  static constexpr int32_t kTrenchID = 5;
  static constexpr int32_t kHouseID = 400;
  static constexpr int32_t kHouseEntity = 50;
  // Registers the class with the command factory once; true afterwards.
  static bool Registered();

  using TestOrderAtPoint::TestOrderAtPoint;
  void Apply(logic::CombatState& state) override;
};

// TestTransportOrder makes, at its point, a company of kSoldiers riflemen facing west and 60 east
// of their kLorries lorries (a transport company, the two paired), all in one new group, and gives
// them a transport-unloading order to a row 150 east and 150 north of the point, farther than the
// lorries unload without a ride: the tactics layer boards, carries and unloads them, and the lorries
// drive off.
class TestTransportOrder : public TestOrderAtPoint {
 public:
  static constexpr const char* kTypeName = "class test::TestTransportOrder";
  static constexpr int32_t kSoldiers = 10;
  static constexpr int32_t kLorries = 2;
  // Registers the class with the command factory once; true afterwards.
  static bool Registered();

  using TestOrderAtPoint::TestOrderAtPoint;
  void Apply(logic::CombatState& state) override;
};

// TestGunTransportOrder makes, at its point, a company of kGuns towed guns, armed and facing east,
// 60 east of their kTractors tractors (a transport company, the two paired), all in one new group,
// and gives them a transport-unloading order to a row 150 east and 150 north of the point: the
// tactics layer hooks, tows and unhooks them, and the tractors drive off.
class TestGunTransportOrder : public TestOrderAtPoint {
 public:
  static constexpr const char* kTypeName = "class test::TestGunTransportOrder";
  static constexpr int32_t kGuns = 2;
  static constexpr int32_t kTractors = 2;
  // Registers the class with the command factory once; true afterwards.
  static bool Registered();

  using TestOrderAtPoint::TestOrderAtPoint;
  void Apply(logic::CombatState& state) override;
};

// The "HOUSE_FIREPOINTS" company prototype and its rifleman, in the prototype store; again in every
// test that needs them, as the store is emptied after each test.
void RegisterHouseFirepoints();

// The tank every test order makes; kept for the whole run, as units of every battle point to it.
const logic::UnitPrototype& MarchingTank();

// An attack of a new company of the combatant from `from` on a new enemy company of the other
// combatant at `at`: a group with an attack order on the enemy, left to the tactics layer.
class TestAttackOrder : public logic::cmd::control::ControlBase {
 public:
  static constexpr const char* kTypeName = "class test::TestAttackOrder";
  static constexpr int32_t kTanks = 3;
  // Registers the class with the command factory once; true afterwards.
  static bool Registered();

  TestAttackOrder() = default;
  TestAttackOrder(int32_t combatant, int32_t enemy, common::PointT<float> from, common::PointT<float> at)
      : m_combatant(combatant), m_enemy(enemy), m_from(from), m_at(at) {}
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<ControlBase>(*this)
        .Member("m_combatant", m_combatant)
        .Member("m_enemy", m_enemy)
        .Member("m_fromX", m_from.x)
        .Member("m_fromY", m_from.y)
        .Member("m_atX", m_at.x)
        .Member("m_atY", m_at.y);
  }
  void Apply(logic::CombatState& state) override;
  bool IsAdmittedFrom(const logic::cmd::control::ControlSender& sender) const override {
    return sender.Commands(m_combatant);
  }

  int32_t m_combatant = -1;
  int32_t m_enemy = -1;
  common::PointT<float> m_from{};
  common::PointT<float> m_at{};
};

// The tank of the attack order, armed with a registered gun; kept for the whole run.
const logic::UnitPrototype& ArmedTank();

// A game client that keeps, per tick, what the test compares between clients.
class RecordedClient : public logic::GameClient {
 public:
  struct Report {
    int32_t time;
    uint32_t crc;
  };

  RecordedClient(hrxLogicEntry* parent, const char16_t* uid, const char16_t* uri, LogCapture& log)
      : GameClient(parent, uid, uri, false), m_log(log) {}
  // Draws extraDraws values from the process-wide generator first, then ticks and records.
  void Tick() override;
  // Recorded ("ScheduleCRC <time> <flags>", "OnAbort <reason>"), then done as the client does.
  void ScheduleCRC(int32_t time, int32_t flags) override;
  void OnAbort(int32_t reason) override;

  std::vector<std::u16string> lines;    // log lines written during its ticks
  std::vector<Report> reports;          // checksums it reported, with their game times
  std::vector<std::string> operations;  // the checksum requests and aborts it was given, in order
  int32_t extraDraws = 0;

 private:
  LogCapture& m_log;
};

class TwoClientGame : public logic::LGameBase {
 public:
  struct Error {
    int32_t clientID;  // -1 without a current client
    kv::kvString text;
  };

  TwoClientGame(hrxLogicEntry* parent, const logic::COMBAT_PARAMS& params);
  kv::kvString GetClassName() const override { return u"TwoClientGame"; }
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
  void OnError(const kv::kvString& text) override;

  std::vector<Error> errors;
};

class TwoClientBattleTest : public GameModeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Game mode, server, guest, host, in this order: a host's client is let in only once every
  // remote slot is bound. False when any of them fails to start.
  bool StartBattle();
  // One turn of both threads (see above).
  void Turn();
  // The main thread's part of a turn: every display command queued so far gets one step; a
  // finished one is deleted, the others keep their order for the next turn.
  void RunDisplayQueue();
  // Turns until both clients play; false when the turns ran out first.
  bool RunUntilBothPlay(int32_t turns);
  // Queues a TestOrder on the client, as its interface would.
  static void SendOrder(logic::GameClient& client, int32_t combatant, int32_t value);
  // Queues a TestMarchOrder on the client.
  static void SendMarch(logic::GameClient& client, int32_t combatant, common::PointT<float> from,
                        common::PointT<float> through, common::PointT<float> to);
  static logic::CombatState& BattleOf(logic::GameClient& client);

  dsp::GameTweakables m_savedTweakables;
  SteppedClock m_clock;  // both server clocks move only when the test moves them
  LogCapture m_log{kv::kLogChannelFile, u"test://two-clients"};
  std::vector<std::unique_ptr<dsp::CmdBase>> m_pendingDisplay;
  TwoClientGame* m_game = nullptr;
  logic::GameServer* m_server = nullptr;
  RecordedClient* m_host = nullptr;
  RecordedClient* m_guest = nullptr;
};

}  // namespace test
