// The move tool's order on the road of a player's order in a lock-step battle of two clients: the
// tool, owned by a player HUD whose companies are copied from the host's battle, sends through the
// HUD's road to the host's game client; the server stamps it, both clients run it at that game
// time and the company's group runs a movement order (type 3) on both; the recorded replay holds
// the order on its order channel at the stamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "ui/InGame/UIActionsMove.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "ui/Mission/UILayoutProcessor.h"

namespace {

// Every pick lands on the order's target.
class TargetGraphics : public test::NullGraphics {
 public:
  crvVec3* GetPickedLocation(crvVec3* out, int32_t, int32_t) override {
    *out = {120.0f, 0.0f, 90.0f};
    return out;
  }
  dsp::BaseController* CreateCursorController(int32_t, float, float) override { return nullptr; }
};

class OrderRoadLockstep : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    graphics.SetInstance(&graphics);
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    graphics.SetInstance(nullptr);
    TwoClientBattleTest::TearDown();
  }
  // The first company of combatant 0 in the host's battle, -1 when none.
  int32_t PlayersCompany() {
    for (const auto entry : BattleOf(*m_host).m_companies)
      if (entry.second != nullptr && entry.second->m_combatantID == 0) return entry.first;
    return -1;
  }
  static int32_t CurrentOrderType(logic::CombatState& battle, int32_t company) {
    const logic::Company* c = battle.GetCompany(company);
    const logic::Group* group = c != nullptr ? battle.GetGroup(c->m_groupID) : nullptr;
    const logic::order::OrderBase* order = group != nullptr ? group->currentOrder() : nullptr;
    return order != nullptr ? order->getTypeId() : -1;
  }

  TargetGraphics graphics;
};

TEST_F(OrderRoadLockstep, TheMoveIsStampedAndBothClientsGroupsMove) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  // A company of the player's: the battle's test march makes one.
  SendMarch(*m_host, 0, {40.0f, 40.0f}, {60.0f, 50.0f}, {80.0f, 60.0f});
  for (int32_t i = 0; i < 50 && PlayersCompany() == -1; ++i) Turn();
  const int32_t company = PlayersCompany();
  ASSERT_NE(company, -1);

  // A window: its tree deletes it (Destroy below).
  auto* owner = new UICombatantHuman(nullptr, 0, 1);
  UICombatantHuman& hud = *owner;
  // The HUD selects only companies it has records of: the records first.
  hud.GetGatherers().GetCompanies().Gather(BattleOf(*m_host));
  hud.SelectCompanies({company});
  ASSERT_EQ(hud.GetSelection(), std::vector<int32_t>{company});
  CursorTargetInfo& target = hud.GetCursorTarget();
  target.SetCursorPoint(120.0f, 90.0f, false);
  target.m_gridCell = 0;

  test::LogCapture orders(kv::kLogChannelFile, u"test://orders");
  std::filesystem::create_directory("replay");
  // The process's replay while the test runs, also when an assertion leaves early.
  struct InstalledReplay : logic::ReplayManager {
    InstalledReplay() { SetInstance(this); }
    ~InstalledReplay() override {
      Clear();
      SetInstance(nullptr);
    }
  } replay;
  ASSERT_TRUE(replay.StartRecording());
  action::Move move;
  move.SetOwner(&hud);
  {
    logic::CurrentGameClientScope scope(m_host);
    ASSERT_EQ(move.doAction(action::kActivate, 1, 0), action::kConsumed);
    ASSERT_NE(move.preview(), nullptr);
    EXPECT_EQ(move.doAction(action::kPress, 400, 300), action::kConsumed);
    ASSERT_TRUE(move.pressed);
    EXPECT_EQ(move.doAction(action::kRelease, 400, 300), action::kDone);
  }
  EXPECT_EQ(move.preview(), nullptr);
  for (int32_t i = 0; i < 40; ++i) Turn();

  EXPECT_EQ(CurrentOrderType(BattleOf(*m_host), company), 3);
  EXPECT_EQ(CurrentOrderType(BattleOf(*m_guest), company), 3);
  size_t stamped = 0;
  int32_t stamp = -1;
  const std::u16string logged = u"GameClient: order class logic::cmd::control::MoveCompaniesToPoint at game time ";
  for (const std::u16string& line : orders.Lines()) {
    const size_t at = line.find(logged);
    if (at == std::u16string::npos) continue;
    ++stamped;
    stamp = std::stoi(kv::kvString(line.substr(at + logged.size())).ToUtf8());
  }
  EXPECT_EQ(stamped, 2u) << "each client schedules the one order at its stamp";

  // Both clients of this process record into the one replay: the order twice, at its stamp.
  replay.Clear();
  ASSERT_TRUE(replay.LoadByName(u"last_replay"));
  logic::ReplayCursor cursor;
  ASSERT_TRUE(replay.OpenCursor(logic::ReplayManager::kChannelOrders, 0, 1 << 30, cursor));
  size_t recorded = 0;
  int32_t size = 0;
  while (replay.ReadNext(cursor, size) != nullptr) {
    ++recorded;
    EXPECT_EQ(cursor.last, stamp);
  }
  replay.CloseCursor(cursor);
  EXPECT_EQ(recorded, 2u);
  EXPECT_EQ(m_game->errors.size(), 0u);
  owner->Destroy();
}

}  // namespace
