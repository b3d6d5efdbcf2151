// The company order commands against a small battle: which companies each command keeps, the
// orders they push, an infantry company riding in a truck, the attack's targets, holding and
// releasing a combatant, putting a company somewhere at once, their archives and which senders
// the server lets them through from.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/Map.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Combat/HandMadeMap.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

namespace control = logic::cmd::control;
using control::ControlSender;

// unit_class values: foot soldiers carried by transports, towed artillery that fires at the
// ground, a tank that fires at the ground, a wheeled transport.
constexpr int32_t kInfantry = 0x101;
// Shares 0x100 with kInfantry and bit 21 (0x200000) with kTank, so it sits in both families the
// filter table tells apart. The low four bits are the layer class that Prototype() takes out: 3
// here, 2 for the tank.
constexpr int32_t kArtillery = 0x200103;
constexpr int32_t kTank = 0x200002;
constexpr int32_t kTruck = 0x203;

std::unique_ptr<logic::Shape> ShapeAt(float x, float y, float direction) {
  auto shape = std::make_unique<logic::Shape>();
  shape->setPosition(x, y, direction);
  return shape;
}

class CompanyCommandsTest : public combat_test::CombatStateTest {
 protected:
  // map is a member of this class and is destroyed before the base class that owns cs, so the
  // pointer is cleared first and the battle's teardown never sees a dead map.
  ~CompanyCommandsTest() override { cs.m_pMap = nullptr; }

  // Returns a pointer into the prototypes list, which the units then hold. A list does not move
  // its elements when it grows, so pointers handed out earlier stay valid.
  const logic::UnitPrototype* Prototype(int32_t unitClass) {
    logic::UnitPrototype& prototype = prototypes.emplace_back();
    prototype.unit_class = unitClass;
    prototype.m_layerClass = unitClass & 0xF;
    prototype.radius = 1.0f;
    return &prototype;
  }
  // A company of the owner with `units` units of the class standing at (x, y), heading 0.
  int32_t Company(int32_t unitClass, uint32_t state = 0, float x = 100.0f, float y = 100.0f, int32_t units = 1,
                  int32_t combatant = -2) {
    // A default argument cannot read the member owner, so -2 stands for it and is swapped here.
    const int32_t id = AddCompany(combatant == -2 ? owner : combatant);
    const logic::UnitPrototype* prototype = Prototype(unitClass);
    // The units stand 1 apart along x: two units at x = 120 stand at 120 and 121, so their middle
    // is 120.5. Tests that check the kept position count on this.
    for (int32_t i = 0; i < units; ++i) cs.GetUnit(AddUnit(id, x + static_cast<float>(i), y))->m_pPrototype = prototype;
    cs.GetCompany(id)->m_companyState = state;
    return id;
  }
  // A company that was never ordered has group id -1, and the tests then expect null here, so
  // check the result before using it.
  logic::Group* GroupOf(int32_t companyID) { return cs.GetGroup(cs.GetCompany(companyID)->m_groupID); }
  // A battlefield of 200 x 600 whose strip x < 70 is blocked on every layer.
  void BlockedStripMap() {
    // The assertion leaves this helper only, not the test that called it, and m_pMap is set just
    // when the fill has worked.
    ASSERT_TRUE(combat_test::FillMap(map, 200, 600, [](uint32_t x, uint32_t) {
      return x >= 70 ? combat_test::CellValue{0, 10} : combat_test::CellValue{-1, 10};
    }));
    cs.m_pMap = &map;
  }

  std::list<logic::UnitPrototype> prototypes;
  Map map;
  // Initialised after the base class is built, so the battle already exists, and each test starts
  // with this combatant in it.
  int32_t owner = AddCombatant();
};

// --- which companies each command keeps ------------------------------------------------------

TEST_F(CompanyCommandsTest, EachCommandKeepsTheCompaniesOfItsFilter) {
  auto fort = std::make_unique<logic::LFortification>();
  fort->m_nFortID = 5;
  fort->m_Centre = {400.0f, 400.0f, 0.0f};
  cs.m_poFortificationManager->addFortification(std::move(fort));

  // One column of the table below. The state goes into m_companyState unchanged, so the bits in it
  // decide the outcome together with the unit class.
  struct Kind {
    const char* name;
    int32_t unitClass;
    uint32_t state;
  };
  // The order matters: the index here is the index into each row's kept string. The last two
  // riding entries differ in 0x40 alone (0x10002 and 0x10042), which separates the effect of
  // getting off from that of riding.
  const Kind kinds[] = {
      {"infantry", kInfantry, 0},
      {"boarding (0x20)", kInfantry, 0x20},
      {"getting off (0x40)", kInfantry, 0x40},
      {"fortified", kInfantry, 0x10081},
      {"riding artillery", kArtillery, 0x10002},
      {"riding artillery getting off", kArtillery, 0x10042},
      {"tank (bit 21)", kTank, 0},
      {"truck", kTruck, 0},
  };
  struct Row {
    const char* command;
    // A factory and not a ready command, so that each cell of the table runs on a fresh object.
    std::function<std::unique_ptr<control::CompanyCommand>()> make;
    int32_t orderType;
    const char* kept;  // per kind, '1' kept, '0' dropped
  };
  // Read a kept string by column. RotateCompanies has "10101111": columns 1 and 3 are '0', so
  // boarding and fortified infantry are dropped. AttackGround has "00000110": riding artillery is
  // dropped in column 4 but kept in column 5 once it is getting off, and the tank is kept in
  // column 6. TransportUnloading drops the last two columns, the classes without 0x100.
  const Row rows[] = {
      {"MoveCompaniesToPoint", [] { return std::make_unique<control::MoveCompaniesToPoint>(); }, 3, "11111111"},
      {"RotateCompanies", [] { return std::make_unique<control::RotateCompanies>(); }, 14, "10101111"},
      {"CancelAllOrders", [] { return std::make_unique<control::CancelAllOrders>(); }, 2, "11001011"},
      {"AttackGround", [] { return std::make_unique<control::AttackGround>(); }, 5, "00000110"},
      {"FortificationOccupy", [] { return std::make_unique<control::FortificationOccupy>(); }, 11, "11110000"},
      {"FortificationLeave", [] { return std::make_unique<control::FortificationLeave>(); }, 13, "11110000"},
      {"TransportLoading", [] { return std::make_unique<control::TransportLoading>(); }, 6, "11111111"},
      {"TransportUnloading", [] { return std::make_unique<control::TransportUnloading>(); }, 7, "11111100"},
      {"ChangeAntiaircraftMode",
       [] {
         auto command = std::make_unique<control::ChangeAntiaircraftMode>();
         command->m_bEnable = true;
         return command;
       },
       12, "11111111"},
  };
  for (const Row& row : rows) {
    for (size_t k = 0; k < std::size(kinds); ++k) {
      SCOPED_TRACE(std::string(row.command) + " on " + kinds[k].name);
      // A new company for each pair of command and kind. It starts without a group, so a group
      // found afterwards can only come from this Apply, and one order in it means exactly one
      // push.
      const int32_t company = Company(kinds[k].unitClass, kinds[k].state);
      std::unique_ptr<control::CompanyCommand> command = row.make();
      command->m_companies = {company};
      command->Apply(cs);
      const logic::Group* group = GroupOf(company);
      if (row.kept[k] == '1') {
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->m_Orders.size(), 1u);
        EXPECT_EQ(group->currentOrder()->getTypeId(), row.orderType);
      } else {
        // A dropped company must not even get a group; an empty one would fail here too.
        EXPECT_EQ(group, nullptr);
      }
    }
  }
}

// ChangeLayout is given a real company and still must leave it without a group. The move names an
// id that no company has, and must not leave an empty group behind once its filter has dropped the
// id.
TEST_F(CompanyCommandsTest, ChangeLayoutAndCommandsNamingNoCompanyChangeNothing) {
  const int32_t company = Company(kInfantry);
  control::ChangeLayout layout;
  layout.m_companies = {company};
  layout.m_nLayout = 3;
  layout.Apply(cs);
  control::MoveCompaniesToPoint move;
  move.m_companies = {999999};
  move.Apply(cs);
  EXPECT_EQ(cs.GetCompany(company)->m_groupID, -1);
  // The whole battle is checked, not just this company, so a group made for nobody would be found.
  EXPECT_EQ(cs.m_groups.begin(), cs.m_groups.end());
}

// --- the move ------------------------------------------------------------------------------------

TEST_F(CompanyCommandsTest, InfantryInATruckMovesAsOneGroupWithTheTruckOnItsShapeBothSnapped) {
  BlockedStripMap();
  // The state alone does not tie the two together. The links below do, and they are set on both
  // sides: the infantry names its truck and the truck its passengers.
  const int32_t infantry = Company(kInfantry, 0x10002, 150.0f, 300.0f, 3);
  const int32_t truck = Company(kTruck, 0x4, 152.0f, 300.0f);
  cs.GetCompany(infantry)->SetTransportCompany(truck, true);
  cs.GetCompany(truck)->SetTransportCompany(infantry, true);

  control::MoveCompaniesToPoint move;
  // Only the infantry is named. The truck has to come in through the transport link, which is why
  // the group is expected to hold two companies.
  move.m_companies = {infantry};
  move.m_layout.setShape(infantry, ShapeAt(50.0f, 500.0f, 1.0f));  // inside the blocked strip
  move.m_waypoints = {{200.0f, 400.0f}};
  move.m_bIgnoreEnemies = true;
  move.m_bIgnoreCommonSpeed = true;
  move.m_sTempShape = u"column";
  move.Apply(cs);

  logic::Group* group = GroupOf(infantry);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(GroupOf(truck), group);
  EXPECT_EQ(group->m_companies.size(), 2u);
  ASSERT_EQ(group->m_Orders.size(), 1u);
  const auto* order = dynamic_cast<const logic::order::Movement*>(group->currentOrder());
  ASSERT_NE(order, nullptr);
  // The modifiers are a bit mask: 1 for ignoring enemies and 2 for ignoring the common speed. Both
  // flags are set here, so 1 + 2 = 3; the attack test sets just the second and expects 2.
  EXPECT_EQ(order->m_Modifiers, 3);
  EXPECT_EQ(order->sTempShape, u"column");
  // This is the largest finite float. The admission test refuses an infinite limit, so "no limit"
  // has to be a finite number.
  EXPECT_EQ(order->fSpeedLimit, 3.4028235e38f) << "the default means no limit";
  // The truck was given no shape of its own, so passing the same checks as the infantry shows that
  // it took over the infantry's shape. Blocked x = 50 must become at least 70, y may shift by up
  // to 1, and the waypoint stays as given.
  for (const int32_t id : {infantry, truck}) {
    SCOPED_TRACE(id);
    const logic::Shape* shape = order->getDestination().getShape(id);
    ASSERT_NE(shape, nullptr);
    EXPECT_GE(shape->getX(), 70.0f) << "snapped out of the blocked strip";
    EXPECT_NEAR(shape->getY(), 500.0f, 1.0f);
    EXPECT_EQ(shape->getDirection(), 1.0f) << "the direction is kept";
    EXPECT_EQ(order->getIntermediatePoints(id), (std::list<common::PointT<float>>{{200.0f, 400.0f}}));
    ASSERT_NE(order->getVisualizationLayout().getShape(id), nullptr);
  }
  EXPECT_NE(order->getDestination().getShape(truck), move.m_layout.getShape(truck)) << "the order holds copies";
}

TEST_F(CompanyCommandsTest, ACompanyWithoutAShapeKeepsWhereItStandsAndAProlongedMoveQueues) {
  const int32_t company = Company(kTank, 0, 120.0f, 130.0f, 2);
  control::MoveCompaniesToPoint move;
  move.m_companies = {company};
  move.Apply(cs);
  logic::Group* group = GroupOf(company);
  ASSERT_NE(group, nullptr);
  const logic::Shape* kept = group->currentOrder()->getDestination().getShape(company);
  ASSERT_NE(kept, nullptr);
  // No shape was set, so the destination is built from the units themselves: they stand at 120 and
  // 121, and the middle is 120.5.
  EXPECT_NEAR(kept->getX(), 120.5f, 1e-4f);
  EXPECT_NEAR(kept->getY(), 130.0f, 1e-4f);

  // Not prolonged, so it replaces the move. Without that the queue would hold three orders below
  // and not two.
  control::AttackGround fire;
  fire.m_companies = {company};
  fire.m_point = {10.0f, 10.0f};
  fire.Apply(cs);
  control::RotateCompanies turn;
  turn.m_companies = {company};
  turn.m_fDirection = 2.0f;
  turn.SetProlonged(true);
  turn.Apply(cs);
  // The group pointer from the first move is used again: later orders to the same company go to
  // the group it already has.
  ASSERT_EQ(group->m_Orders.size(), 2u) << "prolonged: queued behind the attack";
  EXPECT_EQ(group->currentOrder()->getTypeId(), logic::order::kOrderAttackGround);
  EXPECT_EQ(static_cast<const logic::order::Rotate*>(group->lastOrder())->m_fDirection, 2.0f);
}

// --- the attack -------------------------------------------------------------------------------

TEST_F(CompanyCommandsTest, AttackEnemyKeepsOnlyEnemyTargetsAndIsPushedWithoutAny) {
  const int32_t enemySide = AddCombatant();
  const int32_t allySide = AddCombatant();
  // Hostility is declared for this pair alone. allySide is never made an ally; not being an enemy
  // is enough for its company to be dropped as a target.
  cs.AddEnemy(owner, enemySide);
  const int32_t attacker = Company(kTank);
  const int32_t enemy = Company(kTank, 0, 500.0f, 500.0f, 1, enemySide);
  const int32_t ally = Company(kTank, 0, 500.0f, 500.0f, 1, allySide);

  control::AttackEnemy attack;
  attack.m_companies = {attacker};
  // Four cases in one list: a company that is no enemy, an id without a company, a real enemy and
  // the attacker itself. Just the third may survive.
  attack.m_enemies = {ally, 999999, enemy, attacker};
  attack.m_bIgnoreCommonSpeed = true;
  attack.m_bLeaveFortification = true;
  attack.Apply(cs);
  logic::Group* group = GroupOf(attacker);
  ASSERT_NE(group, nullptr);
  const auto* order = dynamic_cast<const logic::order::Attack*>(group->currentOrder());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->m_enemiesIDs, (std::list<int32_t>{enemy}));
  EXPECT_EQ(order->m_Modifiers, 2);
  EXPECT_TRUE(order->m_bLeaveFortification);
  EXPECT_NE(order->getDestination().getShape(attacker), nullptr) << "the group's current formation";

  // With its single target filtered out the command still pushes an order. The order before it
  // held one enemy, so an empty list proves that a new one has taken its place.
  control::AttackEnemy onlyAllies;
  onlyAllies.m_companies = {attacker};
  onlyAllies.m_enemies = {ally};
  onlyAllies.Apply(cs);
  const auto* empty = dynamic_cast<const logic::order::Attack*>(group->currentOrder());
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->m_enemiesIDs.empty());
}

// --- holding a combatant, moving a company at once -------------------------------------------------

TEST_F(CompanyCommandsTest, IdleHoldsEveryGroupOfTheCombatantAndReleasesOnlyCurrentHolds) {
  const int32_t other = AddCombatant();
  std::vector<logic::Group*> groups;
  for (int32_t i = 0; i < 3; ++i) {
    control::MoveCompaniesToPoint move;
    // Each company is moved by its own command, which gives three separate groups. One command
    // naming all three would not show that the hold reaches group after group.
    move.m_companies = {Company(kTank, 0, 100.0f + 10.0f * static_cast<float>(i))};
    move.Apply(cs);
    groups.push_back(GroupOf(move.m_companies.front()));
  }
  // Gives a company of the other combatant a group with a known current order, so that a hold
  // spreading beyond its combatant would be noticed.
  control::CancelAllOrders stop;
  stop.m_companies = {Company(kTank, 0, 50.0f, 50.0f, 1, other)};
  stop.Apply(cs);
  logic::Group* foreign = GroupOf(stop.m_companies.front());

  control::Idle hold;
  hold.m_combatantID = owner;
  hold.Apply(cs);
  for (logic::Group* group : groups) {
    // The hold goes in front of the queue and leaves the rest: the hold first, then the move, two
    // orders in all.
    ASSERT_EQ(group->m_Orders.size(), 2u);
    EXPECT_EQ(group->currentOrder()->getTypeId(), logic::order::kOrderIdle);
    EXPECT_EQ(group->lastOrder()->getTypeId(), logic::order::kOrderMovement) << "the move waits behind the hold";
  }
  EXPECT_EQ(foreign->currentOrder()->getTypeId(), logic::order::kOrderCancelActivity);

  groups[2]->finishCurrentOrder();  // this group's hold is over already
  // Brings the update times to a value other than kReplanNow before the release. Otherwise the
  // checks below could not tell which groups the release asked to replan.
  for (logic::Group* group : groups) group->touch();
  control::Idle release;
  release.m_combatantID = owner;
  release.m_bRelease = true;
  release.Apply(cs);
  for (size_t i = 0; i < 2; ++i) {
    // Releasing does not take the hold out of the queue. It stays the current order, marked as
    // released, and the group is asked to replan at once.
    EXPECT_EQ(static_cast<const logic::order::Idle*>(groups[i]->currentOrder())->m_eStatus, logic::order::Idle::kReleased);
    EXPECT_EQ(groups[i]->m_LastUpdateTime, logic::Group::kReplanNow);
  }
  // The hold here was finished earlier and the move is current, so the release has nothing to mark
  // and must leave the update time alone.
  EXPECT_EQ(groups[2]->currentOrder()->getTypeId(), logic::order::kOrderMovement);
  EXPECT_NE(groups[2]->m_LastUpdateTime, logic::Group::kReplanNow);

  control::Idle nobody;
  nobody.m_combatantID = 77;
  nobody.Apply(cs);
  // Still the released hold and the move. A hold for an id that is no combatant's adds nothing.
  EXPECT_EQ(groups[0]->m_Orders.size(), 2u);
}

TEST_F(CompanyCommandsTest, ModifyPositionPutsTheUnitsAtOnceAndReplacesTheQueueWithADefault) {
  ASSERT_TRUE(combat_test::FillMap(map, 800, 800, [](uint32_t, uint32_t) { return combat_test::CellValue{0, 10}; }));
  cs.m_pMap = &map;
  const int32_t company = Company(kTank, 0, 10.0f, 10.0f, 2);
  // Gives the company a group and a movement order, so there is a queue for ModifyPosition to
  // replace.
  control::MoveCompaniesToPoint move;
  move.m_companies = {company};
  move.Apply(cs);
  logic::Group* group = GroupOf(company);

  control::ModifyPosition put;
  put.m_companyID = company;
  // The heading of 4 lies above pi on purpose. The shape keeps 4 as given, while the units get 4 -
  // 2 * pi, about -2.28.
  put.m_position = {600.0f, 700.0f, 4.0f};
  put.Apply(cs);
  ASSERT_EQ(group->m_Orders.size(), 1u);
  EXPECT_EQ(group->currentOrder()->getTypeId(), logic::order::kOrderDefault);
  const logic::Shape* shape = group->currentOrder()->getDestination().getShape(company);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getPosition(), (logic::Position{600.0f, 700.0f, 4.0f}));
  // Runs along with m_units: the unit at place i of that list belongs at place i of the shape, so
  // the order of the list matters.
  int32_t index = 0;
  for (const int32_t unitID : cs.GetCompany(company)->m_units) {
    const logic::Position expected = shape->getUnitPosition(index++);
    const logic::Position& at = cs.GetUnit(unitID)->m_position;
    EXPECT_NEAR(at.x, expected.x, 1e-4f);
    EXPECT_NEAR(at.y, expected.y, 1e-4f);
    EXPECT_NEAR(at.heading, 4.0f - 2.0f * 3.14159265f, 1e-4f) << "wrapped into [-pi, pi)";
  }

  control::ModifyPosition broken;
  broken.m_companyID = company;
  broken.m_position = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
  // Taken by value, so that it still holds the old position after the command has run.
  const logic::Position before = cs.GetUnit(cs.GetCompany(company)->m_units.front())->m_position;
  broken.Apply(cs);
  EXPECT_EQ(cs.GetUnit(cs.GetCompany(company)->m_units.front())->m_position, before) << "not a number: nothing moves";
}

// --- archives ---------------------------------------------------------------------------------------

TEST_F(CompanyCommandsTest, MoveAndAttackArchivesGiveBackEveryField) {
  control::MoveCompaniesToPoint move;
  move.SetProlonged(true);
  // The ids are in descending order, so an archive that sorted them would fail. No companies with
  // these ids are needed, as saving and loading do not look at the battle.
  move.m_companies = {1003, 1001};
  move.m_layout.setShape(1003, ShapeAt(5.0f, 6.0f, 0.5f));
  move.m_bIgnoreEnemies = true;
  move.m_waypoints = {{1.0f, 2.0f}, {3.0f, 4.0f}};
  move.m_sTempShape = u"wedge";
  move.m_fSpeedLimit = 7.5f;
  move.m_bIgnoreCommonSpeed = true;

  control::AttackEnemy attack;
  attack.m_companies = {1002};
  attack.m_enemies = {1007, 1008};
  attack.m_bIgnoreEnemies = true;
  // False between two flags that are true, so mixing it up with either of them on the way through
  // the archive would show.
  attack.m_bLeaveFortification = false;
  attack.m_bIgnoreCommonSpeed = true;

  // Both archive forms must carry the same fields. Save and Load get the same flag, and each pass
  // loads into new objects, so nothing is left from the pass before.
  for (const bool simple : {false, true}) {
    SCOPED_TRACE(simple ? "simple archive" : "binary archive");
    control::MoveCompaniesToPoint movedBack;
    ASSERT_TRUE(order_test::Load(order_test::Save(move, simple), movedBack, simple));
    EXPECT_TRUE(movedBack.IsProlonged());
    EXPECT_EQ(movedBack.m_companies, move.m_companies);
    ASSERT_NE(movedBack.m_layout.getShape(1003), nullptr);
    EXPECT_TRUE(movedBack.m_layout.isEqual(move.m_layout));
    EXPECT_TRUE(movedBack.m_bIgnoreEnemies);
    EXPECT_EQ(movedBack.m_waypoints, move.m_waypoints);
    EXPECT_EQ(movedBack.m_sTempShape, u"wedge");
    EXPECT_EQ(movedBack.m_fSpeedLimit, 7.5f);
    EXPECT_TRUE(movedBack.m_bIgnoreCommonSpeed);

    control::AttackEnemy attackedBack;
    ASSERT_TRUE(order_test::Load(order_test::Save(attack, simple), attackedBack, simple));
    EXPECT_EQ(attackedBack.m_companies, attack.m_companies);
    EXPECT_EQ(attackedBack.m_enemies, attack.m_enemies);
    EXPECT_TRUE(attackedBack.m_bIgnoreEnemies);
    EXPECT_FALSE(attackedBack.m_bLeaveFortification);
    EXPECT_TRUE(attackedBack.m_bIgnoreCommonSpeed);
  }
}

// --- senders ----------------------------------------------------------------------------------------

TEST_F(CompanyCommandsTest, RemoteSlotsMayOrderOnlyTheirOwnCompaniesWithSaneValues) {
  // The bounds check is wider than the number of cells suggests: on this 100 x 100 field a
  // coordinate of 500 passes, while 5000, -2000 and 1e9 are refused.
  ASSERT_TRUE(combat_test::FillMap(map, 100, 100, [](uint32_t, uint32_t) { return combat_test::CellValue{0, 10}; }));
  cs.m_pMap = &map;
  const int32_t rival = AddCombatant();
  const int32_t mine = Company(kInfantry);
  const int32_t theirs = Company(kInfantry, 0, 100.0f, 100.0f, 1, rival);
  // A guest is judged by the combatants listed for its slot, and the battle is what links a
  // company id to its combatant. The host below lists no combatant and is still let through.
  ControlSender guest;
  guest.combatants = {owner};
  guest.battle = &cs;
  ControlSender host;
  host.host = true;
  host.battle = &cs;
  const float nan = std::numeric_limits<float>::quiet_NaN();

  // Each step breaks one value and puts it right before the next, so that a refusal has a single
  // cause. Keep that order when adding a case.
  control::MoveCompaniesToPoint move;
  move.m_companies = {mine};
  move.m_layout.setShape(mine, ShapeAt(500.0f, 500.0f, 0.0f));
  move.m_waypoints.assign(64, {10.0f, 10.0f});
  EXPECT_TRUE(move.IsAdmittedFrom(guest)) << "64 waypoints";
  move.m_waypoints.push_back({10.0f, 10.0f});
  EXPECT_FALSE(move.IsAdmittedFrom(guest)) << "65 waypoints";
  move.m_waypoints.assign(1, {nan, 10.0f});
  EXPECT_FALSE(move.IsAdmittedFrom(guest)) << "a waypoint that is not a number";
  move.m_waypoints.clear();
  move.m_layout.setShape(mine, ShapeAt(5000.0f, 500.0f, 0.0f));
  EXPECT_FALSE(move.IsAdmittedFrom(guest)) << "a shape outside the map";
  move.m_layout.setShape(mine, ShapeAt(500.0f, 500.0f, nan));
  EXPECT_FALSE(move.IsAdmittedFrom(guest)) << "a direction that is not a number";
  move.m_layout.setShape(mine, ShapeAt(500.0f, 500.0f, 0.0f));
  move.m_fSpeedLimit = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(move.IsAdmittedFrom(guest)) << "an infinite speed limit";
  move.m_fSpeedLimit = 3.4028235e38f;
  // One foreign company refuses the whole command; it is not dropped from the list while the rest
  // goes ahead.
  move.m_companies = {mine, theirs};
  EXPECT_FALSE(move.IsAdmittedFrom(guest)) << "a foreign company";
  EXPECT_TRUE(move.IsAdmittedFrom(host));

  control::AttackEnemy attack;
  attack.m_companies = {mine};
  attack.m_enemies = {theirs};
  EXPECT_TRUE(attack.IsAdmittedFrom(guest)) << "targets are free";
  attack.m_companies = {theirs};
  EXPECT_FALSE(attack.IsAdmittedFrom(guest));

  control::FortificationOccupy occupy;
  occupy.m_companies = {mine};
  occupy.m_nFortID = 12345;
  EXPECT_TRUE(occupy.IsAdmittedFrom(guest)) << "fortification ids are free and no point is no point";
  // The point kept its constructor value above and was accepted as absent. Once it is given as a
  // pair that is not a number, the same command is refused.
  occupy.m_point = {nan, nan};
  EXPECT_FALSE(occupy.IsAdmittedFrom(guest));

  control::AttackGround fire;
  fire.m_companies = {mine};
  fire.m_point = {500.0f, -2000.0f};
  EXPECT_FALSE(fire.IsAdmittedFrom(guest)) << "a target point outside the map";
  fire.m_point = {500.0f, 500.0f};
  EXPECT_TRUE(fire.IsAdmittedFrom(guest));

  control::RotateCompanies turn;
  turn.m_companies = {mine};
  turn.m_fDirection = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(turn.IsAdmittedFrom(guest));

  control::TransportUnloading unload;
  unload.m_companies = {mine};
  unload.m_layout.setShape(mine, ShapeAt(500.0f, 1e9f, 0.0f));
  EXPECT_FALSE(unload.IsAdmittedFrom(guest));

  // These name nothing but the guest's own combatant and company, so the refusal comes from the
  // kind of command and not from ownership.
  control::Idle idle;
  idle.m_combatantID = owner;
  control::ModifyPosition put;
  put.m_companyID = mine;
  control::ChangeLayout layout;
  layout.m_companies = {mine};
  // The list type is spelled out because the three pointers have different types, and a plain
  // braced list could not be deduced.
  for (const control::ControlBase* hostOnly : std::initializer_list<const control::ControlBase*>{&idle, &put, &layout}) {
    EXPECT_FALSE(hostOnly->IsAdmittedFrom(guest));
    EXPECT_TRUE(hostOnly->IsAdmittedFrom(host));
  }
}

}  // namespace
