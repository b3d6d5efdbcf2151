// The computer player over the lock-step road: the host's client runs the computer sides, so what
// their helper sends leaves once, is stamped by the server and applied by both clients alike; the
// same creation sent from a guest's slot is refused at the server and reaches no battle.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "logic/AI/AIGroup.h"
#include "logic/AI/AIHelper.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Movement/LocalTrajectoryBuilderFactory.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "tests/logic/Scenario/Script/ScriptApiState.h"

namespace {

using test::RecordedClient;

constexpr const char16_t* kTanks = u"ComputerPlayerTest Tanks";

// Registers a company prototype of two tanks (the store is emptied after every test).
void RegisterTanks() {
  auto unit = std::make_unique<logic::UnitPrototype>();
  unit->name = u"ComputerPlayerTest Tank";
  unit->m_baseName = unit->name;
  unit->unit_class = 2;
  unit->radius = 3.0f;
  unit->max_HP = 50;
  logic::UnitStateInfo& state = unit->m_states.emplace_back();
  state.velocity = 8.0f;
  state.angular_velocity = 1.0f;
  state.acceleration = 4.0f;
  unit->traj_builder = u"Tracks";
  unit->m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(unit->traj_builder);
  const logic::UnitPrototype* tank = logic::RegisterUnitPrototype(std::move(unit));
  auto company = std::make_unique<logic::CompanyPrototype>();
  company->name = kTanks;
  company->m_baseName = kTanks;
  company->units_count = 2;
  company->m_pPrimaryUnit = tank;
  logic::RegisterCompanyPrototype(std::move(company));
}

// The id of the battle's company with the tag; -1 for none.
int32_t TaggedCompany(const logic::CombatState& battle, int32_t tag) {
  for (const auto& [id, company] : battle.m_companies)
    if (company != nullptr && company->m_Tag == tag) return id;
  return -1;
}

class ComputerPlayerLockstep : public test::TwoClientBattleTest {
 protected:
  // The type of the current order of the company's group on the client; -1 for none.
  static int32_t CurrentOrderType(RecordedClient& client, int32_t companyId) {
    const logic::CombatState& battle = BattleOf(client);
    const logic::Company* company = battle.GetCompany(companyId);
    const logic::Group* group = company != nullptr ? battle.GetGroup(company->m_groupID) : nullptr;
    return group != nullptr && group->currentOrder() != nullptr ? group->currentOrder()->getTypeId() : -1;
  }
  void TurnFor(int32_t turns) {
    for (int32_t i = 0; i < turns; ++i) Turn();
  }
};

TEST_F(ComputerPlayerLockstep, TheHostsComputerPlayerCreatesAndMovesACompanyOnBothClientsAndAGuestMayNotCreate) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  RegisterTanks();
  dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = 400;
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  test::LogCapture refusals(201);  // the server's refusal channels

  logic::AIHelper hostAI(0), guestAI(1);
  logic::AICompanyParams params;
  params.prototype = kTanks;
  params.x = 50.0f;
  params.y = 50.0f;
  {
    logic::CurrentGameClientScope scope(m_host);
    EXPECT_EQ(hostAI.CreateCompanyEx(params), 0);
  }
  {
    logic::CurrentGameClientScope scope(m_guest);
    EXPECT_EQ(guestAI.CreateCompanyEx(params), 65536) << "the tag is handed out before the server decides";
  }
  TurnFor(20);
  const int32_t created = TaggedCompany(BattleOf(*m_host), 0);
  ASSERT_NE(created, -1);
  EXPECT_EQ(TaggedCompany(BattleOf(*m_guest), 0), created);
  for (RecordedClient* client : {m_host, m_guest}) {
    SCOPED_TRACE(client->GetClientID());
    EXPECT_EQ(TaggedCompany(BattleOf(*client), 65536), -1) << "the guest's creation reached no battle";
    EXPECT_EQ(BattleOf(*client).GetCompany(created)->m_units.size(), 2u) << "created once";
  }
  EXPECT_EQ(refusals.Lines(), std::vector<std::u16string>{u"ERROR: GameServer::BroadcastControl: a class "
                                                         u"logic::cmd::control::CreateCompany order of client 1 was refused"});

  // The move, asked for in two script steps: sent once, applied on both. Side 0 is the host's
  // person's, so the computer first takes the company from the player, as a scene takes units.
  {
    logic::CurrentGameClientScope scope(m_host);
    ASSERT_TRUE(hostAI.ControlGroup(logic::AIGroup({created}), false));
  }
  for (int32_t step = 0; step < 2; ++step) {
    logic::CurrentGameClientScope scope(m_host);
    ASSERT_TRUE(hostAI.DoMove(logic::AIGroup({created}), 150.0f, 120.0f, 0.0f, false));
    hostAI.Update();
    Turn();
  }
  TurnFor(40);
  const logic::Group* hostGroup = BattleOf(*m_host).GetGroup(BattleOf(*m_host).GetCompany(created)->m_groupID);
  const logic::Group* guestGroup = BattleOf(*m_guest).GetGroup(BattleOf(*m_guest).GetCompany(created)->m_groupID);
  ASSERT_NE(hostGroup, nullptr);
  ASSERT_NE(guestGroup, nullptr);
  EXPECT_EQ(hostGroup->currentOrder()->getTypeId(), guestGroup->currentOrder()->getTypeId());
  EXPECT_EQ(hostGroup->m_Orders.size(), guestGroup->m_Orders.size());
  // The company marched, to the same places on both clients.
  const auto& hostUnits = BattleOf(*m_host).GetCompany(created)->m_units;
  const auto& guestUnits = BattleOf(*m_guest).GetCompany(created)->m_units;
  ASSERT_EQ(hostUnits, guestUnits);
  for (int32_t id : hostUnits) {
    EXPECT_EQ(BattleOf(*m_host).GetUnit(id)->m_position, BattleOf(*m_guest).GetUnit(id)->m_position) << id;
    EXPECT_GT(BattleOf(*m_host).GetUnit(id)->m_position.x, 60.0f) << id;
  }

  const size_t rounds = std::min(m_host->reports.size(), m_guest->reports.size());
  ASSERT_GE(rounds, 2u);
  for (size_t i = 0; i < rounds; ++i) {
    EXPECT_EQ(m_host->reports[i].time, m_guest->reports[i].time) << i;
    EXPECT_EQ(m_host->reports[i].crc, m_guest->reports[i].crc) << i;
  }
  EXPECT_FALSE(BattleOf(*m_host).m_GameStatistics->isCRCFail());
  EXPECT_FALSE(BattleOf(*m_guest).m_GameStatistics->isCRCFail());
}

// The same road from the scripts: the host's script creates a company and moves it as a group;
// both clients apply each command at one stamp. The guest's script, sending from a remote slot,
// gets its tag but its creation is refused at the server and reaches neither battle.
TEST_F(ComputerPlayerLockstep, TheHostsScriptCreatesAndMovesACompanyOnBothClientsAtOneStampAndAGuestsScriptMayNot) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  RegisterTanks();
  dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = 400;
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  test::LogCapture refusals(201);

  logic::ScriptHelper hostHelper(0, u"ai", nullptr), guestHelper(1, u"ai", nullptr);
  test::ScriptApiState lua;
  lua.SetHelper("host", hostHelper);
  lua.SetHelper("guest", guestHelper);
  const std::string create = ":do_CreateCompany(-1, 'ComputerPlayerTest Tanks', 50, 50, 0)";
  {
    logic::CurrentGameClientScope scope(m_host);
    EXPECT_EQ(lua.Show("hostAI" + create), "0");
  }
  {
    logic::CurrentGameClientScope scope(m_guest);
    EXPECT_EQ(lua.Show("guestAI" + create), "65536");
  }
  // Turn by turn: the company appears on both clients in the same turn, at the same game time.
  int32_t created = -1;
  for (int32_t turn = 0; turn < 20 && created == -1; ++turn) {
    Turn();
    created = TaggedCompany(BattleOf(*m_host), 0);
    EXPECT_EQ(TaggedCompany(BattleOf(*m_guest), 0), created) << "turn " << turn;
  }
  ASSERT_NE(created, -1);
  EXPECT_EQ(BattleOf(*m_host).GetTime(), BattleOf(*m_guest).GetTime());
  TurnFor(20);
  for (RecordedClient* client : {m_host, m_guest})
    EXPECT_EQ(TaggedCompany(BattleOf(*client), 65536), -1) << "the guest's creation reached no battle";
  EXPECT_EQ(refusals.Lines(), std::vector<std::u16string>{u"ERROR: GameServer::BroadcastControl: a class "
                                                         u"logic::cmd::control::CreateCompany order of client 1 was refused"});

  // The group move, asked for in the host's script step and sent at its end (side 0 is the host's
  // person's: the script takes the company from the player first, as a scene does).
  {
    logic::CurrentGameClientScope scope(m_host);
    ASSERT_EQ(lua.Show("hostAI:ControlGroup({" + std::to_string(created) + "}, false)"), "true");
    ASSERT_EQ(lua.Show("hostAI:do_Move({" + std::to_string(created) + "}, 150, 120, 0, false)"), "true");
    hostHelper.GetAI()->Update();
  }
  // Each turn both clients have the same order for it: the move starts on both at one stamp.
  for (int32_t turn = 0; turn < 20; ++turn) {
    Turn();
    EXPECT_EQ(CurrentOrderType(*m_host, created), CurrentOrderType(*m_guest, created)) << "turn " << turn;
  }
  TurnFor(40);
  const auto& hostUnits = BattleOf(*m_host).GetCompany(created)->m_units;
  ASSERT_EQ(hostUnits, BattleOf(*m_guest).GetCompany(created)->m_units);
  for (int32_t id : hostUnits) {
    EXPECT_EQ(BattleOf(*m_host).GetUnit(id)->m_position, BattleOf(*m_guest).GetUnit(id)->m_position) << id;
    EXPECT_GT(BattleOf(*m_host).GetUnit(id)->m_position.x, 60.0f) << "the company marched";
  }
  EXPECT_FALSE(BattleOf(*m_host).m_GameStatistics->isCRCFail());
  EXPECT_FALSE(BattleOf(*m_guest).m_GameStatistics->isCRCFail());
}

}  // namespace
