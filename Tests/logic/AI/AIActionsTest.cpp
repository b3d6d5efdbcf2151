// The computer opponent's actions: how two compare, the one command each sends for a group on a
// capturing client, and the saved form.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "logic/AI/AIActions.h"
#include "logic/AI/AIGroup.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using namespace logic::aiaction;
using logic::cmd::control::CompanyList;

// The default argument is an empty std::function, and calling one throws, so the setter runs only
// when given. T is named explicitly at the call, which lets a generic lambda such as [](auto& m)
// convert to the parameter. Without a setter the action keeps its class defaults.
template <class T>
std::unique_ptr<T> Make(std::function<void(T&)> set = {}) {
  auto action = std::make_unique<T>();
  if (set) set(*action);
  return action;
}

// Holds one pair and the verdict expected of it. The unique_ptr members make the struct move-only,
// so the cases are pushed one at a time; a braced vector initializer would have to copy them.
struct EqualityCase {
  const char* what;
  std::unique_ptr<IAction> a;
  std::unique_ptr<IAction> b;
  bool equal;
};

TEST(AIActionEquality, FollowsEachClassesRules) {
  std::vector<EqualityCase> cases;
  // Points match within a tolerance. These two are about 0.014 apart in a straight line and count
  // as equal, while the next pair, about 0.022 apart, does not.
  cases.push_back({"moves 0.01 apart in x and y", Make<ActionMove>([](auto& m) { m.point = {10, 10}; }),
                   Make<ActionMove>([](auto& m) { m.point = {10.01f, 10.01f}; }), true});
  cases.push_back({"moves 0.02 apart", Make<ActionMove>([](auto& m) { m.point = {10, 10}; }),
                   Make<ActionMove>([](auto& m) { m.point = {10.02f, 10.01f}; }), false});
  // The factor is the largest float below 1, so the product is the float just under the maximum.
  // That single step must already tell the actions apart: speed limits get no tolerance.
  cases.push_back({"speed limits a float apart", Make<ActionMove>(),
                   Make<ActionMove>([](auto& m) { m.fSpeedLimit = std::numeric_limits<float>::max() * 0.99999994f; }),
                   false});
  // Directions are compared as angles. 0.5 and about 6.783 differ as plain numbers but point the
  // same way.
  cases.push_back({"directions a turn apart", Make<ActionMove>([](auto& m) { m.direction = 0.5f; }),
                   Make<ActionMove>([](auto& m) { m.direction = 0.5f + 6.2831853f; }), true});
  cases.push_back({"final shapes", Make<ActionMove>(), Make<ActionMove>([](auto& m) { m.sFinalShape = u"line"; }),
                   false});
  // Path id 0 differs from the default, so 0 must not be used to mean "no path".
  cases.push_back({"paths", Make<ActionMove>(), Make<ActionMove>([](auto& m) { m.pathID = 0; }), false});
  // The order of the enemies does not matter, but repeats do: the next case adds a second 3 and
  // must differ, which a comparison of plain sets would miss.
  cases.push_back({"{3, 7} and {7, 3}", Make<ActionAttack>([](auto& a) { a.lstEnemies = {3, 7}; }),
                   Make<ActionAttack>([](auto& a) { a.lstEnemies = {7, 3}; }), true});
  cases.push_back({"{3, 7} and {3, 3, 7}", Make<ActionAttack>([](auto& a) { a.lstEnemies = {3, 7}; }),
                   Make<ActionAttack>([](auto& a) { a.lstEnemies = {3, 3, 7}; }), false});
  cases.push_back({"attacks leaving fortifications", Make<ActionAttack>(),
                   Make<ActionAttack>([](auto& a) { a.bLeaveFortification = true; }), false});
  cases.push_back({"ground attacks ignoring enemies", Make<ActionAttackGround>(),
                   Make<ActionAttackGround>([](auto& a) { a.bIgnoreEnemy = true; }), false});
  // Two guard actions with identical members are still reported as different, so equality cannot
  // be used to recognise a repeated guard order.
  cases.push_back({"a guard zone and itself", Make<ActionGuardZone>(), Make<ActionGuardZone>(), false});
  // The forced flag takes no part in equality, whereas bLoading below does.
  cases.push_back({"unloadings forced and not", Make<TransportLoad>(),
                   Make<TransportLoad>([](auto& t) { t.bForced = true; }), true});
  cases.push_back({"loading and unloading", Make<TransportLoad>(),
                   Make<TransportLoad>([](auto& t) { t.bLoading = true; }), false});
  // A heading difference of 0.01 is enough here, although points in a move may be that far apart
  // on both axes.
  cases.push_back({"unloadings turned apart", Make<TransportLoad>(),
                   Make<TransportLoad>([](auto& t) { t.position.heading = 0.01f; }), false});
  cases.push_back({"two stops", Make<Stop>(), Make<Stop>(), true});
  // IsEqual must cope with an argument of another class and answer false.
  cases.push_back({"a stop and a move", Make<Stop>(), Make<ActionMove>(), false});
  for (const EqualityCase& c : cases) {
    EXPECT_EQ(c.a->IsEqual(*c.b), c.equal) << c.what;
    // Both methods are checked on each pair, so IsDifferent has to stay the exact negation of
    // IsEqual, even for the guard zones that never match.
    EXPECT_EQ(c.a->IsDifferent(*c.b), !c.equal) << c.what;
  }
}

TEST(AIActionReferences, TheLastReleaseDeletesTheAction) {
  // A new action already carries one reference, which is why the first AddRef gives 2. It is held
  // by a raw pointer because the last Release deletes it; a unique_ptr would delete it again.
  auto* action = new Stop();
  EXPECT_EQ(action->AddRef(), 2u);
  EXPECT_FALSE(action->Release());
  EXPECT_TRUE(action->Release());  // the sanitizer build reports a leak or a double delete
}

// Gives each test a fresh battle with two hostile combatants, AI data for paths and zones, and a
// client whose outgoing controls show what an action sent.
class AIActionRunTest : public testing::Test {
 protected:
  void SetUp() override {
    battle.Start();
    side = battle.AddCombatant(std::make_unique<logic::Combatant>());
    enemy = battle.AddCombatant(std::make_unique<logic::Combatant>());
    // Enmity is entered once in each direction.
    battle.AddEnemy(side, enemy);
    battle.AddEnemy(enemy, side);
  }
  // The client comes from a plain new and is given up through Destroy, so tests must not delete
  // it.
  void TearDown() override { client->Destroy(); }
  // A company of the combatant with one unit at (x, y).
  int32_t CompanyAt(int32_t combatant, float x, float y) {
    const int32_t company = battle.AddCompany(std::make_unique<logic::Company>(), combatant, -1);
    // The company has to exist first, since its id is needed to add the unit. The position is set
    // before the unit is moved into the battle.
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position = {x, y, 0.0f};
    battle.AddUnit(std::move(unit), company);
    return company;
  }
  // The context refers to the fixture's own battle, client and AI data, and takes side as filled
  // in by SetUp.
  ActionContext Context() { return {battle, *client, &ai, side}; }
  // The one command sent, of class T; null (and a failure) otherwise.
  template <class T>
  const T* Sent() {
    // Controls pile up over a test, so this fits only when exactly one command was sent in total.
    // A command of another class comes back as null, which the callers' ASSERT_NE catches before
    // they dereference it. The client keeps ownership of the result.
    const auto& sent = client->GetOutgoingControls();
    EXPECT_EQ(sent.size(), 1u);
    return sent.size() == 1 ? dynamic_cast<const T*>(sent.front().get()) : nullptr;
  }
  size_t SentCount() const { return client->GetOutgoingControls().size(); }

  logic::CombatState battle;
  logic::CommonAIData ai;
  logic::GameClient* client = new logic::GameClient();
  int32_t side = -1;
  int32_t enemy = -1;
};

TEST_F(AIActionRunTest, AMoveToAPointSendsOneShapePerCompanyCentredOnThePoint) {
  const int32_t a = CompanyAt(side, 10, 10);
  const int32_t b = CompanyAt(side, 30, 10);
  ActionMove move;
  move.point = {200, 100};
  move.direction = 1.0f;
  move.bIgnoreEnemy = true;
  move.sTempShape = u"column";
  move.fSpeedLimit = 4.0f;
  // Id 99 names no company and is dropped, so {a, 99, b} becomes {a, b} with two places in the
  // layout.
  EXPECT_TRUE(move.Run(logic::AIGroup({a, 99, b}), Context()));
  const auto* sent = Sent<logic::cmd::control::MoveCompaniesToPoint>();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->m_companies, (CompanyList{a, b}));
  EXPECT_EQ(sent->m_layout.size(), 2u);
  // The layout is centred on the target (200, 100), not on the companies' own middle at (20, 10).
  EXPECT_FLOAT_EQ(sent->m_layout.getReference().x, 200.0f);
  EXPECT_FLOAT_EQ(sent->m_layout.getReference().y, 100.0f);
  EXPECT_FLOAT_EQ(sent->m_layout.getAngle(), 1.0f);
  EXPECT_TRUE(sent->m_waypoints.empty());
  EXPECT_TRUE(sent->m_bIgnoreEnemies);
  EXPECT_EQ(sent->m_sTempShape, u"column");
  EXPECT_EQ(sent->m_fSpeedLimit, 4.0f);
  EXPECT_FALSE(sent->m_bIgnoreCommonSpeed);
}

TEST_F(AIActionRunTest, AMoveAlongAPathGoesToItsLastPointAndShortOrUnknownPathsSendNothing) {
  const int32_t a = CompanyAt(side, 10, 10);
  const int32_t three = ai.CreatePath();
  // The path is (10, 5), (20, 5), (30, 5). Its last point becomes the layout's reference and the
  // earlier ones become waypoints, so the goal is not listed twice.
  for (float x : {1.0f, 2.0f, 3.0f}) ai.AddToPath(three, x * 10, 5);
  const int32_t one = ai.CreatePath();
  ai.AddToPath(one, 7, 7);
  ActionMove move;
  move.pathID = three;
  EXPECT_TRUE(move.Run(logic::AIGroup({a}), Context()));
  const auto* sent = Sent<logic::cmd::control::MoveCompaniesToPoint>();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->m_waypoints, (std::list<common::PointT<float>>{{10, 5}, {20, 5}}));
  EXPECT_FLOAT_EQ(sent->m_layout.getReference().x, 30.0f);
  // A path with a single point and an id that was never created are both refused.
  for (int32_t path : {one, 77}) {
    move.pathID = path;
    EXPECT_FALSE(move.Run(logic::AIGroup({a}), Context())) << path;
  }
  // The one command is still that of the first Run; the two refused runs added none.
  EXPECT_EQ(SentCount(), 1u);
}

TEST_F(AIActionRunTest, AGroupWithoutCompaniesSendsNothing) {
  // Built by a lambda because unique_ptr elements cannot be copied out of an initializer list;
  // this way the vector can still be const.
  const std::vector<std::unique_ptr<IAction>> actions = [] {
    std::vector<std::unique_ptr<IAction>> all;
    all.push_back(std::make_unique<ActionMove>());
    all.push_back(std::make_unique<ActionAttack>());
    all.push_back(std::make_unique<ActionAttackGround>());
    all.push_back(std::make_unique<ActionGuardZone>());
    all.push_back(std::make_unique<TransportLoad>());
    all.push_back(std::make_unique<Stop>());
    return all;
  }();
  // The battle holds no companies here, so ids 41 and 42 resolve to nothing and Run must return
  // false for every action class.
  for (const auto& action : actions) EXPECT_FALSE(action->Run(logic::AIGroup({41, 42}), Context()));
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(AIActionRunTest, RidersAreNamedByTheirTransportOncePerRider) {
  const int32_t truck = CompanyAt(side, 0, 0);
  const int32_t first = CompanyAt(side, 0, 0);
  const int32_t second = CompanyAt(side, 0, 0);
  for (int32_t rider : {first, second}) {
    // Riding takes both the state bits and the transport's id, which is the company the command
    // will name.
    battle.GetCompany(rider)->m_companyState |= logic::AIGroup::kRidingBits;
    battle.GetCompany(rider)->m_transportCompany = truck;
  }
  Stop stop;
  EXPECT_TRUE(stop.Run(logic::AIGroup({first, second}), Context()));
  const auto* sent = Sent<logic::cmd::control::CancelAllOrders>();
  ASSERT_NE(sent, nullptr);
  // Two riders of one truck give the truck twice: the ids are replaced one for one and duplicates
  // are kept.
  EXPECT_EQ(sent->m_companies, (CompanyList{truck, truck}));
}

TEST_F(AIActionRunTest, AnAttackLeavesOutEnemiesThatAreGoneAndKeepsItsFlags) {
  const int32_t a = CompanyAt(side, 0, 0);
  const int32_t target = CompanyAt(enemy, 50, 50);
  ActionAttack attack;
  // Id 88 does not exist. It is left out, and the attack still goes ahead on the remaining target.
  attack.lstEnemies = {88, target};
  attack.bLeaveFortification = true;
  EXPECT_TRUE(attack.Run(logic::AIGroup({a}), Context()));
  const auto* sent = Sent<logic::cmd::control::AttackEnemy>();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->m_enemies, (CompanyList{target}));
  EXPECT_TRUE(sent->m_bLeaveFortification);
  EXPECT_FALSE(sent->m_bIgnoreEnemies);
}

TEST_F(AIActionRunTest, AForcedUnloadingNamesTransportsOfLoadedCompaniesWithAnEmptyLayout) {
  const int32_t truck = CompanyAt(side, 0, 0);
  const int32_t loaded = CompanyAt(side, 0, 0);
  const int32_t walking = CompanyAt(side, 5, 5);
  // Only the loaded company is replaced by its transport; the walking one has no such bit and is
  // named itself. The truck appears in the command although it is not in the group.
  battle.GetCompany(loaded)->m_companyState |= TransportLoad::kLoadedBit;
  battle.GetCompany(loaded)->m_transportCompany = truck;
  TransportLoad unload;
  unload.bForced = true;
  EXPECT_TRUE(unload.Run(logic::AIGroup({loaded, walking}), Context()));
  const auto* sent = Sent<logic::cmd::control::TransportUnloading>();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->m_companies, (CompanyList{truck, walking}));
  // A forced unloading carries no places at all, unlike the unforced one in the next test, which
  // has one per company.
  EXPECT_EQ(sent->m_layout.size(), 0u);
}

TEST_F(AIActionRunTest, AnUnloadingPlacesTheLayoutAtItsPosition) {
  const int32_t a = CompanyAt(side, 0, 0);
  TransportLoad unload;
  // The third value is the heading, which becomes the layout's angle.
  unload.position = {300, 40, 0.5f};
  EXPECT_TRUE(unload.Run(logic::AIGroup({a}), Context()));
  const auto* sent = Sent<logic::cmd::control::TransportUnloading>();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->m_layout.size(), 1u);
  EXPECT_FLOAT_EQ(sent->m_layout.getReference().x, 300.0f);
  EXPECT_FLOAT_EQ(sent->m_layout.getAngle(), 0.5f);
}

TEST_F(AIActionRunTest, AGuardedZoneAttacksTheEnemyNearestTheGroupsCentreAndAnEmptyOneNothing) {
  // The group's centre is (20, 0). The enemies at (25, 50) and (15, 50) both lie at a squared
  // distance of 2525 from it, so the lower id wins. Measured from company a alone, (15, 50) would
  // be nearer, so the test also proves that the centre is used.
  const int32_t a = CompanyAt(side, 0, 0);
  const int32_t b = CompanyAt(side, 40, 0);
  const int32_t zone = ai.CreateZone();
  for (auto [x, y] : {std::pair{0, 0}, {200, 0}, {200, 200}, {0, 200}}) ai.AddPointToZone(zone, x, y);
  const int32_t empty = ai.CreateZone();
  for (auto [x, y] : {std::pair{300, 300}, {390, 300}, {390, 390}}) ai.AddPointToZone(empty, x, y);
  // The zone table is read with the battle's own cell size.
  ai.FinalizeZones(400, 400, logic::BattleRules::m_nZoneCellSize);
  CompanyAt(enemy, 150, 150);
  const int32_t nearest = CompanyAt(enemy, 25, 50);
  CompanyAt(enemy, 15, 50);  // as near, but later in id order
  // At distance 20 this company is closer to the centre than any enemy, so picking by distance
  // alone would choose a friend.
  CompanyAt(side, 20, 20);   // a friend in the zone
  CompanyAt(enemy, 500, 20); // an enemy outside
  ActionGuardZone guard;
  // The empty zone is tried first: Sent accepts exactly one command, so a stray one from this run
  // would fail the test.
  guard.zoneID = empty;
  EXPECT_FALSE(guard.Run(logic::AIGroup({a, b}), Context()));
  guard.zoneID = zone;
  EXPECT_TRUE(guard.Run(logic::AIGroup({a, b}), Context()));
  const auto* sent = Sent<logic::cmd::control::AttackEnemy>();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->m_companies, (CompanyList{a, b}));
  EXPECT_EQ(sent->m_enemies, (CompanyList{nearest}));
  EXPECT_FALSE(sent->m_bIgnoreEnemies);
  EXPECT_FALSE(sent->m_bLeaveFortification);
}

// Holds one action as an owned polymorphic object.
struct Holder {
  static constexpr const char* kTypeName = "struct Holder";
  std::unique_ptr<IAction> action;
  // The same method serves saving and loading. The member is a pointer to the base class, so the
  // loader has to recreate the right derived class.
  void Serialize(kv::Archive& ar) { ar.Member("action", action); }
};

TEST(AIActionArchive, AnActionComesBackWithItsMembersAndTheLoadersOneReference) {
  Holder saved;
  auto move = std::make_unique<ActionMove>();
  move->point = {12.5f, -3.0f};
  move->direction = 2.0f;
  move->pathID = 4;
  move->bIgnoreEnemy = true;
  move->sTempShape = u"column";
  move->sFinalShape = u"line";
  move->fSpeedLimit = 6.0f;
  // Raises the count to 3 before saving, so that a count restored from the archive would show up
  // as something other than 1. The unique_ptr deletes the action directly, so these references
  // need no matching Release.
  move->AddRef();
  move->AddRef();
  saved.action = std::move(move);
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  std::vector<uint8_t> bytes = stream.ToBytes();
  Holder loaded;
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  // Confirms the class before the static_cast below relies on it.
  ASSERT_NE(dynamic_cast<ActionMove*>(loaded.action.get()), nullptr);
  EXPECT_TRUE(loaded.action->IsEqual(*saved.action));
  EXPECT_EQ(static_cast<ActionMove&>(*loaded.action).sFinalShape, u"line");
  // The loaded action has a single owner, the holder, whatever count the saved one had.
  EXPECT_EQ(loaded.action->GetRefCount(), 1u) << "the stored count of 3 decides nothing";
}

}  // namespace
