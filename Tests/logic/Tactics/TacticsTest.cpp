// The tactics layer (its passes over the groups, the plans it installs, the combat state's calls)
// and the task-force base (squads, split, debug name).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/TFRepeater.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/OrderRules.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForces.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Tactics/SavedBattle.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::Evaluation;
using logic::Group;
using logic::taskforce::TaskForce;

// Drives the tactics layer through planning passes, removals, moves, id reuse and saving, and
// exercises squads and splits on task forces that stand alone. Probe task forces write their
// start, stop and take-over into one static log, which the fixture clears before a test. TableRule
// reads the fixture's table, so a test changes a plan by assigning to table, making the group due
// with resetUpdateTime and then running the queue with Advance. The order tests call the layer's
// step directly instead. Afterwards the tests compare the log, the group's task forces and the
// queue's registrations.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// A task force of kind N that reports its start, stop and take-over.
template <int N>
class Probe : public TaskForce {
 public:
  // A part cut off from a task force has the class of the original, which is why the cut-offs in
  // the three-way split log as 1#1 and 1#2.
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Probe>(); }
  void Start() override { Events().push_back("Start " + Name(*this)); }
  void Stop() override { Events().push_back("Stop " + Name(*this)); }
  void TakeOver(TaskForce* previous) override { Events().push_back("TakeOver " + Name(*this) + "<-" + Name(*previous)); }
  // Takes the base class because a predecessor may be a Probe of another kind. The id is -1 until
  // the task force is registered, so "3#-1" is a candidate that has no id yet.
  static std::string Name(const TaskForce& tf) {
    std::string kind = "?";
    if (dynamic_cast<const Probe<1>*>(&tf)) kind = "1";
    if (dynamic_cast<const Probe<2>*>(&tf)) kind = "2";
    if (dynamic_cast<const Probe<3>*>(&tf)) kind = "3";
    return kind + "#" + std::to_string(tf.m_taskForceID);
  }
};

// Plans the companies of its table as Probe<kind>.
class TableRule final : public logic::rule::Rule {
 public:
  explicit TableRule(const std::map<int32_t, int>& table) : m_table(table) {}
  // A company missing from the table is left to the other rules, which is how tests with an empty
  // table get the default task force.
  bool IsApplicable(logic::CombatState&, const logic::Company* company, logic::order::OrderBase*) const override {
    return m_table.count(company->m_companyID) != 0;
  }
  std::unique_ptr<TaskForce> CreateTaskForce(logic::CombatState&, const logic::Company* company,
                                             logic::order::OrderBase*) const override {
    // The lookup throws for a company outside the table, so IsApplicable has to be asked first.
    // Values other than 1 and 2 give kind 3.
    switch (m_table.at(company->m_companyID)) {
      case 1: return std::make_unique<Probe<1>>();
      case 2: return std::make_unique<Probe<2>>();
      default: return std::make_unique<Probe<3>>();
    }
  }

 private:
  // A reference, so an assignment to the fixture's table is seen by the next pass without
  // registering the rule again.
  const std::map<int32_t, int>& m_table;
};

// A squad that claims any other squad of its company as the same; counts its deletions.
class Walker : public logic::squad::SquadBase {
 public:
  explicit Walker(int32_t companyID, int* deleted = nullptr) : m_deleted(deleted) { m_companyID = companyID; }
  ~Walker() override {
    if (m_deleted) ++*m_deleted;
  }
  // Compares company ids alone: a squad of company 5 claims another of company 5 but not one of
  // company 6.
  bool IsSameSquadAs(const SquadBase* other) const override { return other->m_companyID == m_companyID; }
  int* m_deleted;
};

// Task forces and squads share one queue, and the first argument keeps their keys apart: task
// force 0 and squad 0 have different keys.
uint32_t TaskForceKey(int32_t id) { return Evaluation::MakeTypeId(4, id); }
uint32_t SquadKey(int32_t id) { return Evaluation::MakeTypeId(2, id); }

class TacticsTest : public combat_test::CombatStateTest {
 protected:
  TacticsTest() {
    // The log is static and outlives the fixture, so events of an earlier test in the same process
    // would otherwise show up here.
    Events().clear();
    tactics.GetRuleProcessor().AddRule(std::make_unique<TableRule>(table), 1.0f);
  }
  // A group of n new companies of the owner.
  int32_t MakeGroup(int n, std::vector<int32_t>& companies) {
    // The new ids are appended to the caller's vector, so a test that calls this twice with one
    // vector finds the second group's companies after the first's.
    const int32_t g = AddGroup();
    for (int i = 0; i < n; ++i) {
      const int32_t c = AddCompany(owner);
      cs.GetGroup(g)->addCompany(c);
      companies.push_back(c);
    }
    return g;
  }
  std::vector<TaskForce*> Forces(int32_t g) const { return tactics.GetTaskForces(g); }
  // The argument is a point in time, not a duration: Advance(700) after Advance(0) runs up to 700
  // ms.
  void Advance(int32_t time) { cs.m_evaluationQueue->RunUntil(time); }
  // Queues the orders, the first made current, each started at startTime.
  void SetOrders(int32_t g, std::vector<std::unique_ptr<logic::order::OrderBase>> orders, int32_t startTime) {
    Group& group = *cs.GetGroup(g);
    // Drops the orders the group already has, so that the first one appended becomes the current
    // order.
    group.m_Orders.clear();
    for (auto& order : orders) {
      order->m_StartTime = startTime;
      group.m_Orders.append(std::move(order));
    }
  }

  logic::Tactics& tactics = *cs.m_tactics;
  std::map<int32_t, int> table;
  int32_t owner = AddCombatant();
};

// --- passes ---------------------------------------------------------------------------------------

TEST_F(TacticsTest, ADefaultOnlyGroupIsReplannedEvery3500MsAndNeverFinished) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(1, c);
  Advance(0);  // the layer's first run is the queue's first moment
  ASSERT_EQ(Forces(g).size(), 1u);
  TaskForce* running = Forces(g)[0];
  EXPECT_NE(dynamic_cast<logic::taskforce::Default*>(running), nullptr);
  EXPECT_EQ(cs.GetGroup(g)->m_LastUpdateTime, 0);
  Advance(2800);
  EXPECT_EQ(cs.GetGroup(g)->m_LastUpdateTime, 0) << "not due before 3500 ms";
  Advance(3500);
  EXPECT_EQ(cs.GetGroup(g)->m_LastUpdateTime, 3500);
  // 14000 is four times 3500, so a replanning falls exactly on the last moment and the update time
  // equals it.
  Advance(14000);
  EXPECT_EQ(cs.GetGroup(g)->m_LastUpdateTime, 14000);
  EXPECT_EQ(Forces(g), std::vector<TaskForce*>{running}) << "the same plan keeps the running task force";
  EXPECT_EQ(cs.GetGroup(g)->m_Orders.size(), 1u);
  EXPECT_EQ(cs.GetGroup(g)->currentOrder()->getTypeId(), logic::order::kOrderDefault);
}

TEST_F(TacticsTest, AFinishedOrderRunsAnotherPassInTheSameStep) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(1, c);
  Advance(1000);
  std::vector<std::unique_ptr<logic::order::OrderBase>> orders;
  orders.push_back(std::make_unique<logic::order::CancelActivity>());
  orders.push_back(std::make_unique<logic::order::Neutral>());
  // Started at 200 with the clock at 1000, the orders are 800 ms old, past the 700 ms an order
  // must exceed before it can finish.
  SetOrders(g, std::move(orders), 200);
  cs.GetGroup(g)->currentOrder()->setCompanyComplete(c[0], true);
  cs.GetGroup(g)->resetUpdateTime();

  // Called directly, with the clock still at 1000, so that finishing the first order and planning
  // the second must both happen within this one call.
  tactics.step(cs);
  const Group& group = *cs.GetGroup(g);
  ASSERT_EQ(group.m_Orders.size(), 1u);
  EXPECT_EQ(group.currentOrder()->getTypeId(), logic::order::kOrderNeutral);
  EXPECT_TRUE(group.currentOrder()->m_initialized) << "initialised in the second pass";
  EXPECT_EQ(group.m_LastUpdateTime, 1000);
  ASSERT_EQ(Forces(g).size(), 1u);
  EXPECT_NE(dynamic_cast<logic::taskforce::NeutralBehaviour*>(Forces(g)[0]), nullptr);
}

TEST_F(TacticsTest, OnlyDueGroupsAreInitialisedAndPlanned) {
  std::vector<int32_t> c;
  const int32_t recent = MakeGroup(1, c);
  const int32_t reset = MakeGroup(1, c);
  Advance(5000);
  for (int32_t g : {recent, reset}) {
    std::vector<std::unique_ptr<logic::order::OrderBase>> orders;
    orders.push_back(std::make_unique<logic::order::Neutral>());
    SetOrders(g, std::move(orders), 5000);
  }
  // The group was updated 3499 ms ago, one millisecond short of being due, while the other group
  // is due through its reset.
  cs.GetGroup(recent)->m_LastUpdateTime = 5000 - 3499;
  cs.GetGroup(reset)->resetUpdateTime();
  tactics.step(cs);
  EXPECT_FALSE(cs.GetGroup(recent)->currentOrder()->m_initialized);
  // The task force from the earlier default plan is still in place, since the new order has not
  // been planned.
  EXPECT_EQ(dynamic_cast<logic::taskforce::NeutralBehaviour*>(Forces(recent).at(0)), nullptr);
  EXPECT_EQ(cs.GetGroup(recent)->m_LastUpdateTime, 5000 - 3499);
  EXPECT_TRUE(cs.GetGroup(reset)->currentOrder()->m_initialized);
  EXPECT_NE(dynamic_cast<logic::taskforce::NeutralBehaviour*>(Forces(reset).at(0)), nullptr);
  EXPECT_EQ(cs.GetGroup(reset)->m_LastUpdateTime, 5000);
}

TEST_F(TacticsTest, AnOrderIsFinishedOnlyWhenOlderThan700Ms) {
  struct Case {
    int32_t age;
    bool finished;
  };
  for (const Case& k : {Case{700, false}, Case{701, true}}) {
    // Each case gets a fresh group, so the order and completion mark of the first case cannot
    // affect the second.
    std::vector<int32_t> c;
    const int32_t g = MakeGroup(1, c);
    Advance(cs.GetTime() + 2000);
    std::vector<std::unique_ptr<logic::order::OrderBase>> orders;
    orders.push_back(std::make_unique<logic::order::CancelActivity>());
    SetOrders(g, std::move(orders), cs.GetTime() - k.age);
    cs.GetGroup(g)->currentOrder()->setCompanyComplete(c[0], true);
    cs.GetGroup(g)->resetUpdateTime();
    tactics.step(cs);
    // When its single order finishes, the group falls back to a default order, so the type of the
    // current order tells whether it finished: no at 700 ms, yes at 701.
    EXPECT_EQ(cs.GetGroup(g)->currentOrder()->getTypeId() == logic::order::kOrderDefault, k.finished) << k.age;
  }
}

TEST_F(TacticsTest, ACreatedCompanyHasItsGroupPlannedAtOnce) {
  std::vector<int32_t> c;
  Advance(100);
  const int32_t g = MakeGroup(1, c);
  // The layer has already run by the time this group is made, so the group has no plan yet.
  EXPECT_TRUE(Forces(g).empty());
  logic::PostLogicMessage(logic::RegisterLogicMessageName(u"CS::Company::Create"));
  // The clock stays at 100; dispatching the message is enough to plan the group, without waiting
  // for its next regular pass.
  logic::DispatchLogicMessages();
  ASSERT_EQ(Forces(g).size(), 1u);
  EXPECT_EQ(cs.GetGroup(g)->m_LastUpdateTime, 100);
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(TaskForceKey(Forces(g)[0]->m_taskForceID)), 1u);
}

// --- plans ----------------------------------------------------------------------------------------

TEST_F(TacticsTest, ThePlanOfTheSameClassAndCompaniesKeepsTheRunningTaskForce) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(2, c);
  table = {{c[0], 1}, {c[1], 1}};
  Advance(0);
  ASSERT_EQ(Forces(g).size(), 1u);
  TaskForce* running = Forces(g)[0];
  EXPECT_EQ(running->m_companies, (std::vector<int32_t>{c[0], c[1]}));
  // Without the reset the group would not be due at 700 ms, and the unchanged result would prove
  // nothing about the second plan.
  cs.GetGroup(g)->resetUpdateTime();
  Advance(700);
  EXPECT_EQ(Forces(g), std::vector<TaskForce*>{running});
  EXPECT_EQ(running->m_taskForceID, 0);
  // A single start after two passes: the matching second plan neither restarts the task force nor
  // takes it over.
  EXPECT_EQ(Events(), std::vector<std::string>{"Start 1#0"});
}

TEST_F(TacticsTest, CompaniesParted3WaysSplitTheTaskForceAndTheNewPartsReplaceTheCutOffs) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(3, c);
  table = {{c[0], 1}, {c[1], 1}, {c[2], 1}};
  Advance(0);
  ASSERT_EQ(Forces(g).size(), 1u);
  TaskForce* first = Forces(g)[0];
  // The first company still plans as kind 1, so #0 survives with that company alone. The other two
  // change kind, and their parts are cut off under ids 1 and 2 before the replacements take 3 and
  // 4.
  table = {{c[0], 1}, {c[1], 2}, {c[2], 3}};
  cs.GetGroup(g)->resetUpdateTime();
  Advance(700);
  // The cut-offs #1 (b, c) and #2 (c) are registered without Start and replaced at once.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Start 1#0", "TakeOver 2#-1<-1#1", "Stop 1#1", "Start 2#3",
                                                "TakeOver 3#-1<-1#2", "Stop 1#2", "Start 3#4"}));
  const auto forces = Forces(g);
  ASSERT_EQ(forces.size(), 3u);
  EXPECT_EQ(forces[0], first);
  EXPECT_EQ(first->m_companies, std::vector<int32_t>{c[0]});
  EXPECT_EQ(forces[1]->m_companies, std::vector<int32_t>{c[1]});
  EXPECT_EQ(forces[2]->m_companies, std::vector<int32_t>{c[2]});
  // The cut-offs must leave the queue as well as the group, or they would go on being run after
  // their replacement.
  for (int32_t gone : {1, 2}) EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(TaskForceKey(gone)), 0u);
  for (int32_t live : {0, 3, 4}) EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(TaskForceKey(live)), 1u);
}

TEST_F(TacticsTest, ACandidateOfTwoOldTaskForcesTakesOverBothEachEndedRightAfter) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(2, c);
  table = {{c[0], 1}, {c[1], 2}};
  Advance(0);
  ASSERT_EQ(Forces(g).size(), 2u);
  // Two task forces of different kinds now map to one candidate. It takes over and ends them one
  // after the other, and starts once under id 2 when both are gone.
  table = {{c[0], 3}, {c[1], 3}};
  cs.GetGroup(g)->resetUpdateTime();
  Advance(700);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Start 1#0", "Start 2#1", "TakeOver 3#-1<-1#0", "Stop 1#0",
                                                "TakeOver 3#-1<-2#1", "Stop 2#1", "Start 3#2"}));
  ASSERT_EQ(Forces(g).size(), 1u);
  EXPECT_EQ(Forces(g)[0]->m_companies, (std::vector<int32_t>{c[0], c[1]}));
  EXPECT_EQ(Forces(g)[0]->m_OrderStartTime, cs.GetGroup(g)->currentOrder()->m_StartTime);
}

// --- the combat state's calls ----------------------------------------------------------------------

TEST_F(TacticsTest, CompaniesAndGroupsThatGoTakeTheirTaskForcesWithThem) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(3, c);
  table = {{c[0], 1}, {c[1], 1}, {c[2], 2}};
  Advance(0);
  ASSERT_EQ(Forces(g).size(), 2u);
  EXPECT_EQ(tactics.findMovementTaskForce(c[2]), Forces(g)[1]);
  EXPECT_EQ(tactics.findMovementTaskForce(99999), nullptr);

  // Removing the company empties its task force but does not end it; the task force stays in the
  // group until the next pass stops it.
  cs.RemoveCompany(c[2]);
  EXPECT_TRUE(Forces(g)[1]->m_companies.empty()) << "ended by the next walk";
  cs.GetGroup(g)->resetUpdateTime();
  Advance(700);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Start 1#0", "Start 2#1", "Stop 2#1"}));
  ASSERT_EQ(Forces(g).size(), 1u);

  // Here no pass is needed: once the last company leaves, the group is removed and its task force
  // is stopped within the call.
  cs.RemoveCompany(c[0]);
  cs.RemoveCompany(c[1]);  // the emptied group goes, and its task forces with it
  EXPECT_EQ(Events().back(), "Stop 1#0");
  EXPECT_TRUE(Forces(g).empty());
  Advance(701);
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(TaskForceKey(0)), 0u);
}

TEST_F(TacticsTest, MovingATaskForceWholeGivesItANewIdAndMakesTheOldGroupDue) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(3, c);
  const int32_t n = AddGroup();
  table = {{c[0], 1}, {c[1], 1}, {c[2], 1}};
  Advance(0);
  TaskForce* tf = Forces(g).at(0);

  // The listed company is split off into a new task force with id 1, while the original keeps its
  // id and its other companies.
  tactics.moveTaskForceToGroup(tf, {c[2]}, n);  // a part
  ASSERT_EQ(Forces(n).size(), 1u);
  EXPECT_EQ(Forces(n)[0]->m_companies, std::vector<int32_t>{c[2]});
  EXPECT_EQ(Forces(n)[0]->m_taskForceID, 1);
  EXPECT_EQ(tf->m_companies, (std::vector<int32_t>{c[0], c[1]}));

  // Refreshes the update time first, so that the replan mark checked below has to come from the
  // move.
  cs.GetGroup(g)->touch();
  // The list names every company the task force still has, so the object itself changes groups
  // instead of being split. Its key changes from 0 to 2, and the old one must vanish from the
  // queue.
  tactics.moveTaskForceToGroup(tf, {c[0], c[1]}, n);  // whole
  EXPECT_TRUE(Forces(g).empty());
  EXPECT_EQ(Forces(n).back(), tf);
  EXPECT_EQ(tf->m_taskForceID, 2);
  EXPECT_EQ(cs.GetGroup(g)->m_LastUpdateTime, Group::kReplanNow);
  Advance(1);
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(TaskForceKey(0)), 0u);
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(TaskForceKey(2)), 1u);
  EXPECT_EQ(Events(), std::vector<std::string>{"Start 1#0"}) << "no Stop, no Start";
}

TEST_F(TacticsTest, PastTheLastKeyOfItsKindATaskForceTakesTheSmallestFreeId) {
  std::vector<int32_t> c;
  const int32_t keep = MakeGroup(1, c);
  table = {{c[0], 1}};
  Advance(0);
  ASSERT_EQ(Forces(keep).at(0)->m_taskForceID, 0);
  // 65539 more task forces come and go.
  for (int i = 0; i < 65539; ++i) {
    const int32_t id = tactics.registerTaskForce(77, std::make_unique<Probe<2>>(), false)->m_taskForceID;
    ASSERT_LT(id, 65535);
    // Ids climb by one per round because a released id is not reused at first. Round 65533 gets
    // 65534, the highest; round 65534 and the four after it get 1, the smallest id not in use.
    if (i < 65534) ASSERT_EQ(id, i + 1);
    else ASSERT_EQ(id, 1) << "id 0 is still held";
    // Releases the id again, which is why the last rounds can take 1 repeatedly.
    tactics.removeGroup(77);
  }
  Advance(700);
  // The layer is itself an entry in the queue and has to survive all those registrations and
  // removals.
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(logic::Tactics::kOwnKey), 1u);
  // At 700 ms the group is not yet due, so its time stays 0; the reset below makes it due and the
  // pass at 1400 shows the layer working.
  EXPECT_EQ(cs.GetGroup(keep)->m_LastUpdateTime, 0) << "the layer still runs";
  cs.GetGroup(keep)->resetUpdateTime();
  Advance(1400);
  EXPECT_EQ(cs.GetGroup(keep)->m_LastUpdateTime, 1400);
}

// --- the task-force base --------------------------------------------------------------------------

TEST_F(TacticsTest, AnAbsorbedSquadIsDeletedAndTheHeldOneRunsAgainNextMillisecond) {
  // Moves the clock off zero, so that the rerun expected at 51 is clearly the current time plus
  // one.
  Advance(50);
  logic::taskforce::Default tf;
  int deleted = 0;
  logic::squad::SquadBase* held = tf.addSquad(std::make_unique<Walker>(5, &deleted));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->m_ID, 0);
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(SquadKey(0)), 1u);
  // The held squad claims the new one, so the caller gets the held pointer back and the new object
  // is deleted. The result must be used in place of the squad passed in.
  EXPECT_EQ(tf.addSquad(std::make_unique<Walker>(5, &deleted)), held);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(tf.m_squads.size(), 1u);
  // Absorbing registers the held squad once more under the same key, in addition to its first
  // registration.
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(SquadKey(0)), 2u);
  for (const Evaluation* e : cs.m_evaluationQueue->PeriodicInRunOrder())
    if (e->GetObjectID() == SquadKey(0)) {
      EXPECT_EQ(e->GetTime(), 51);
    }
  EXPECT_EQ(tf.addSquad(std::make_unique<Walker>(6))->m_ID, 1) << "another company's squad is added";
}

TEST_F(TacticsTest, SplitMovesTheListedCompaniesWithTheirSquads) {
  logic::taskforce::Default tf;
  // The squads are pushed directly, bypassing addSquad, so the next line gives them their ids by
  // hand.
  for (int32_t company : {1, 2, 1, 2}) tf.m_squads.push_back(std::make_unique<Walker>(company));
  for (int32_t i = 0; i < 4; ++i) tf.m_squads[static_cast<size_t>(i)]->m_ID = i;
  tf.m_companies = {1, 2};
  auto ids = [](const TaskForce& t) {
    std::vector<int32_t> out;
    for (const auto& s : t.m_squads) out.push_back(s->m_ID);
    return out;
  };

  // An empty list still returns a task force of the same class, with no companies or squads, and
  // leaves the source as it was.
  std::unique_ptr<TaskForce> none = tf.Split({});
  EXPECT_NE(dynamic_cast<logic::taskforce::Default*>(none.get()), nullptr);
  EXPECT_TRUE(none->m_companies.empty());
  EXPECT_TRUE(none->m_squads.empty());
  EXPECT_EQ(ids(tf), (std::vector<int32_t>{0, 1, 2, 3}));

  // Companies by squad are 1, 2, 1, 2. The left end stops at squad 1, the right end at squad 2,
  // and swapping them gives 0, 2, 1, 3, which is cut after the second.
  std::unique_ptr<TaskForce> part = tf.Split({1});
  EXPECT_EQ(ids(*part), (std::vector<int32_t>{0, 2})) << "the two-ended partition swaps 1 and 2";
  EXPECT_EQ(ids(tf), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(part->m_companies, std::vector<int32_t>{1});

  // Taking the last company leaves the source empty but alive; ending it is up to the caller.
  std::unique_ptr<TaskForce> all = tf.Split({2});
  EXPECT_EQ(ids(*all), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(tf.m_companies.empty());
  EXPECT_TRUE(tf.m_squads.empty());
}

TEST_F(TacticsTest, TheDebugNameIsTheBareClassIdAndCompanies) {
  logic::taskforce::Movement tf;
  tf.m_taskForceID = 3;
  tf.m_companies = {7, 9};
  kv::kvString name;
  // The name is written into the caller's string, and that same string is returned.
  EXPECT_EQ(&tf.GetDebugName(name), &name);
  // The base text, then the movement's own tail with the destination's reference point.
  EXPECT_EQ(name, u"Movement(3)\nCompanies: 7 9 ,\n destination:  0, 0 \n Enemies:");
}

TEST_F(TacticsTest, ADeletedTaskForceLeavesNoSquadEvaluationOrId) {
  auto tf = std::make_unique<logic::taskforce::Default>();
  tf->addSquad(std::make_unique<Walker>(1));
  tf->addSquad(std::make_unique<Walker>(2));
  EXPECT_EQ(tf->m_squads.size(), 2u);
  // Removing a company also deletes its squad, so one squad is left for the destructor to clean
  // up.
  tf->RemoveCompany(1);
  EXPECT_EQ(tf->m_squads.size(), 1u);
  tf.reset();
  Advance(1);
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(SquadKey(0)), 0u);
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(SquadKey(1)), 0u);
  // New ids start from the smallest free one, so getting 0 and then 1 shows that both removal
  // paths gave their id back.
  EXPECT_EQ(tactics.newSquadId(), 0) << "both ids were released";
  EXPECT_EQ(tactics.newSquadId(), 1);
}

// --- saved games ------------------------------------------------------------------------------------

std::vector<uint8_t> SaveGame(logic::CombatState& cs) { return tactics_test::SaveBattle({cs, {}, {}}); }

TEST_F(TacticsTest, ABattleSavedMidPlanReloadsAndRunsOnIdentically) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(2, c);
  MakeGroup(1, c);
  Advance(0);
  // A plain squad is added so that the saved battle also contains a squad and its place in the
  // queue.
  Forces(g).at(0)->addSquad(std::make_unique<logic::squad::SquadBase>());
  std::vector<std::unique_ptr<logic::order::OrderBase>> orders;
  orders.push_back(std::make_unique<logic::order::CancelActivity>());
  SetOrders(g, std::move(orders), 0);
  cs.GetGroup(g)->resetUpdateTime();
  // 300 lies between the passes at 0 and 700, so the save catches a group that is due but whose
  // new order has not been planned.
  Advance(300);
  const std::vector<uint8_t> saved = SaveGame(cs);

  logic::CombatState loaded;
  ASSERT_TRUE(tactics_test::LoadBattle(saved, {loaded, {}, {}}));
  // Saving the loaded battle must give the same bytes, which shows that loading lost or changed
  // nothing that is saved.
  EXPECT_EQ(SaveGame(loaded), saved);
  EXPECT_EQ(loaded.m_tactics->GetTaskForces(g).size(), Forces(g).size());

  loaded.m_evaluationQueue->RunUntil(8000);
  const std::vector<uint8_t> fromLoaded = SaveGame(loaded);
  // The loaded battle has just been run, so cs is made the current state again before it goes on;
  // code that asks for the current state must find the battle being run.
  logic::SetCurrentCombatState(&cs);
  Advance(8000);
  // Both battles have reached 8000 ms separately, so a difference in their bytes would mean that
  // something affecting the run was not restored.
  EXPECT_EQ(SaveGame(cs), fromLoaded);
  // The cancel order completed on both: its task force marks every company complete.
  EXPECT_EQ(cs.GetGroup(g)->currentOrder()->getTypeId(), logic::order::kOrderDefault);
}

}  // namespace
