// The sender check of control commands through the real request path: a host and two remote
// clients send orders over the loopback transport; the server decodes each one and relays it only
// when the command admits its sender. The test command uses the two shared rules of the command
// families (companies of the sender's combatants, points on the battlefield); the HUD's march and
// attack orders go the same way, so that a guest never moves or fires with the host's companies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/Layout.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Lockstep/ServerTestSupport.h"

namespace {

namespace protocol = logic::cmd::protocol;
using logic::cmd::control::ControlBase;
using logic::cmd::control::ControlSender;

// Orders companies to a point, as the company order commands do.
class OrderCompanies : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class test::OrderCompanies";
  // The server rebuilds the command from the block through this same function, so a member left
  // out here would reach the admission check with its default value instead of the one the sender
  // wrote.
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies).Member("m_x", m_x).Member("m_y", m_y);
  }
  void Apply(logic::CombatState&) override {}
  // Both rules must hold for the whole order: one foreign company among several, or one coordinate
  // out of range, refuses all of it. Nothing is trimmed down to the admissible part.
  bool IsAdmittedFrom(const ControlSender& sender) const override {
    return sender.CommandsCompanies(m_companies) && sender.InsideBattlefield(m_x, m_y);
  }
  std::vector<int32_t> m_companies;
  float m_x = 0.0f;
  float m_y = 0.0f;
};

// A command without a rule of its own.
class Unruled : public ControlBase {
 public:
  // The class doesn't override IsAdmittedFrom, so the rule of ControlBase decides. The table below
  // expects that to let the host through and to refuse both remote clients.
  static constexpr const char* kTypeName = "class test::Unruled";
  void Apply(logic::CombatState&) override {}
};

// The static local makes the registration run once per process, at the first call; later tests get
// the stored result. Registering the same names again in each SetUp would be a second
// registration, not a check.
bool Registered() {
  static const bool registered =
      kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<OrderCompanies>("TestOrderCompanies") &&
      kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<Unruled>("TestUnruled");
  return registered;
}

// A failed encoding is reported as a non-fatal failure and the block is still returned, so the
// calling test goes on with whatever bytes were written.
std::vector<uint8_t> Encode(std::unique_ptr<ControlBase> command) {
  std::vector<uint8_t> block;
  EXPECT_TRUE(protocol::EncodeControl(command, protocol::kControlSimpleArchive, block));
  return block;
}

// The default point (100, 100) lies well inside the 2000 by 1500 map of the fixture, so a row that
// gives no point tests the company rule alone.
std::vector<uint8_t> Order(std::vector<int32_t> companies, float x = 100.0f, float y = 100.0f) {
  auto command = std::make_unique<OrderCompanies>();
  command->m_companies = std::move(companies);
  command->m_x = x;
  command->m_y = y;
  return Encode(std::move(command));
}

// The HUD's own orders: a march of the companies (to the default layout's point) and an attack on
// the enemies.
std::vector<uint8_t> March(const std::vector<int32_t>& companies) {
  auto command = std::make_unique<logic::cmd::control::MoveCompaniesToPoint>();
  command->m_companies.assign(companies.begin(), companies.end());
  return Encode(std::move(command));
}
std::vector<uint8_t> Attack(const std::vector<int32_t>& companies, const std::vector<int32_t>& enemies) {
  // The two lists play different parts in the check: m_companies are the ones ordered and must be
  // the sender's, while m_enemies may belong to others. The guest's attack with {own}, {host's}
  // passes, and the same ids swapped are refused.
  auto command = std::make_unique<logic::cmd::control::AttackEnemy>();
  command->m_companies.assign(companies.begin(), companies.end());
  command->m_enemies.assign(enemies.begin(), enemies.end());
  return Encode(std::move(command));
}

// Holds a started server with three joined clients and a battle in which combatants 1 to 4 own one
// company each. The tests rely on the scenario's slots: host 1, guest 2 and 3, third 4.
class SenderCheck : public test::GameServerTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so the tests may use the server and the slots
    // without checking them again.
    ASSERT_TRUE(Registered());
    ASSERT_NE(StartServer(u"trio"), nullptr);
    JoinThree();
    ASSERT_EQ(m_server->m_clients.size(), 3u);
    // Five combatants are added, one more than the scenario names, so that numbers 1 to 4 exist in
    // the battle; number 0 gets no company.
    for (int32_t i = 0; i <= 4; ++i) m_state.AddCombatant(std::make_unique<logic::Combatant>(0));
    for (int32_t combatant = 1; combatant <= 4; ++combatant)
      m_company[combatant] = m_state.AddCompany(std::make_unique<logic::Company>(), combatant, -1);
    // This company is created only to be removed: its id has been handed out but no longer names a
    // company. The table uses it for an order that arrives after its company was destroyed.
    m_gone = m_state.AddCompany(std::make_unique<logic::Company>(), 4, -1);
    m_state.RemoveCompany(m_gone);
    m_map.m_width = 2000;
    m_map.m_height = 1500;
    m_state.m_pMap = &m_map;
  }
  // Members are destroyed in reverse order, so m_map goes before m_state. Clearing the pointer
  // keeps the state from holding a destroyed map meanwhile.
  void TearDown() override { m_state.m_pMap = nullptr; }

  // Sends the block from the client and answers whether every slot got it relayed.
  bool Relayed(test::ClientConnector& from, const std::vector<uint8_t>& block) {
    // The queues still hold what the join and earlier sends left there; clearing them makes the
    // count below belong to this block alone.
    for (auto& slot : m_server->m_clients) slot.m_Cmds.Clear();
    EXPECT_TRUE(from.Send(std::make_unique<protocol::GameControlRequest>(block)));
    Process();
    // A refused order costs the sender only that order: the session has to stay open, and later
    // rows send over it again.
    EXPECT_FALSE(from.closed);
    size_t relayed = 0;
    for (const auto& slot : m_server->m_clients) {
      const auto& queue = slot.m_Cmds;
      // Other commands may share the queue, so a match needs both the GameControl type and the
      // very bytes that were sent. With three slots a relayed order gives a count of 3.
      for (size_t i = 0; i < queue.Count(); ++i)
        if (const auto* order = dynamic_cast<const protocol::GameControl*>(&queue.At(i)); order && order->m_block == block)
          ++relayed;
    }
    EXPECT_TRUE(relayed == 0 || relayed == m_server->m_clients.size()) << "to every client or to none";
    return relayed == m_server->m_clients.size();
  }

  logic::CombatState m_state;
  Map m_map;
  // Indexed by combatant number, so m_company[2] is the guest's company; index 0 stays -1.
  int32_t m_company[5] = {-1, -1, -1, -1, -1};
  int32_t m_gone = -1;
};

TEST_F(SenderCheck, AnOrderIsRelayedOnlyForItsOwnerAndOnlyWithPointsOnTheBattlefield) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* what;
    test::ClientConnector* from;
    std::vector<uint8_t> block;
    bool relayed;
  };
  // The table is built inside the test because its blocks contain company ids that exist only
  // after SetUp. The margin rows bracket the limit: x = -999 and y = 2499 lie 999 beyond the 2000
  // by 1500 map and pass, x = 3001 lies 1001 beyond and fails. Ids of removed companies and -1 are
  // tolerated beside an own company, but an id not yet handed out is not.
  const Row rows[] = {
      {"the guest's own company", &m_guest, Order({m_company[2]}), true},
      {"the company of the guest's slot's computer combatant", &m_guest, Order({m_company[2], m_company[3]}), false},
      {"the third's own company", &m_third, Order({m_company[4]}), true},
      {"the host's own company", &m_host, Order({m_company[1]}), true},
      {"the guest for the third's company", &m_guest, Order({m_company[2], m_company[4]}), false},
      {"the third for the guest's company", &m_third, Order({m_company[3]}), false},
      {"the host for the guest's company", &m_host, Order({m_company[2]}), false},
      {"a company destroyed meanwhile", &m_third, Order({m_company[4], m_gone, -1}), true},
      {"a company id not handed out yet", &m_third, Order({m_company[4], m_gone + 1}), false},
      {"a point within the margin beyond the edge", &m_guest, Order({m_company[2]}, -999.0f, 2499.0f), true},
      {"a point beyond the margin", &m_guest, Order({m_company[2]}, 3001.0f, 0.0f), false},
      {"a point that is not a number", &m_guest, Order({m_company[2]}, nan, 10.0f), false},
      {"an infinite point", &m_third, Order({m_company[4]}, 10.0f, -inf), false},
      {"the guest's march of its own company", &m_guest, March({m_company[2]}), true},
      {"the guest's march of the host's company", &m_guest, March({m_company[1]}), false},
      {"the guest's attack on the host's company", &m_guest, Attack({m_company[2]}, {m_company[1]}), true},
      {"the guest's order to the host's company to attack", &m_guest, Attack({m_company[1]}, {m_company[2]}), false},
      {"the third's march of its own and the host's company", &m_third, March({m_company[4], m_company[1]}), false},
      {"a class without a rule from the guest", &m_guest, Encode(std::make_unique<Unruled>()), false},
      {"a class without a rule from the third", &m_third, Encode(std::make_unique<Unruled>()), false},
      {"a class without a rule from the host", &m_host, Encode(std::make_unique<Unruled>()), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new capture for each row keeps a refusal of one row from being counted in the next.
    test::LogCapture refusals(201);
    EXPECT_EQ(Relayed(*row.from, row.block), row.relayed);
    EXPECT_EQ(refusals.Lines().size(), row.relayed ? 0u : 1u) << "each refusal is logged once";
  }
}

// A side's start script runs on the client that commands the side: the army it places is relayed
// while that client sets the battle up, for its own side only, and never once it is ready.
TEST_F(SenderCheck, AGuestsArmyIsRelayedOnlyWhileTheGuestSetsTheBattleUp) {
  const auto creation = [](int32_t combatant) {
    auto command = std::make_unique<logic::cmd::control::CreateCompany>();
    command->m_combatantID = combatant;
    command->m_nUnitCount = 1;
    command->m_sPrototypeName = u"rifles";
    auto shape = std::make_unique<logic::RectangularShape>();
    shape->setPosition(100.0f, 100.0f, 0.0f);
    command->m_pShape = std::move(shape);
    return Encode(std::move(command));
  };
  EXPECT_TRUE(Relayed(m_guest, creation(2))) << "the guest's own side while it sets up";
  {
    test::LogCapture refusals(201);
    EXPECT_FALSE(Relayed(m_guest, creation(4))) << "the third's side";
    EXPECT_EQ(refusals.Lines().size(), 1u);
  }
  // The guest's slot is found by its combatant 2, and the ready bit is added to its state
  // directly. The order sent next equals the first one, so only this bit can explain the different
  // answer.
  for (auto& slot : m_server->m_clients)
    for (const auto& combatant : slot.m_Combataints)
      if (combatant.m_combatantID == 2) slot.m_State |= logic::GameServer::kSlotReady;
  {
    test::LogCapture refusals(201);
    EXPECT_FALSE(Relayed(m_guest, creation(2))) << "the guest is ready: its companies are bought now";
    EXPECT_EQ(refusals.Lines().size(), 1u);
  }
  EXPECT_TRUE(Relayed(m_host, creation(4))) << "the host's scripts create for every side";
}

TEST_F(SenderCheck, WithoutABattleNoCompanyCanBeOwnedAndWithoutAMapOnlyFinitenessCounts) {
  ControlSender sender;
  sender.combatants = {2};
  const int32_t ids[] = {-1};
  // Without a battle there is nothing to look the id up in, so even -1, which the table above
  // tolerates beside an own company, is refused.
  EXPECT_FALSE(sender.CommandsCompanies(ids));
  EXPECT_TRUE(sender.CommandsCompanies({})) << "naming no company is nobody's";
  EXPECT_TRUE(sender.InsideBattlefield(1e9f, -1e9f));
  EXPECT_FALSE(sender.InsideBattlefield(std::nanf(""), 0.0f));

  // From here on the sender has a battle with a map, so the same layout is judged by position as
  // well as by finiteness.
  sender.battle = &m_state;
  logic::Layout layout;
  auto shape = std::make_unique<logic::RectangularShape>();
  shape->setPosition(100.0f, 100.0f, 0.5f);
  layout.setShape(m_company[2], std::move(shape));
  EXPECT_TRUE(sender.InsideBattlefield(layout));
  layout.transform(logic::Position{-5000.0f, 0.0f, 0.0f}, false);
  EXPECT_FALSE(sender.InsideBattlefield(layout)) << "the reference lies far off";
  // Moving the reference back to the origin isolates the next case: only the shape's y of 1e7 is
  // then out of range.
  layout.transform(logic::Position{0.0f, 0.0f, 0.0f}, false);
  layout.getShape(m_company[2])->setPosition(100.0f, 1e7f, 0.0f);
  EXPECT_FALSE(sender.InsideBattlefield(layout)) << "a shape lies far off";
  // The position is valid again, so the infinite direction alone must cause the refusal.
  layout.getShape(m_company[2])->setPosition(100.0f, 100.0f, std::numeric_limits<float>::infinity());
  EXPECT_FALSE(sender.InsideBattlefield(layout)) << "a direction that is not finite";
}

}  // namespace
