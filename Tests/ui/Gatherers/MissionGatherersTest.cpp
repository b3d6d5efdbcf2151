// The waypoint, path and countdown gatherers over a battle state built by hand.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Movement.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/Support/LogCapture.h"
#include "ui/Gatherers/MissionGatherers.h"

namespace {

using Points = std::list<common::PointT<float>>;

// Fills in the id, both ends and the sort key; the other fields stay as PathTask sets them. The
// key defaults to 0, so tests that pass none give their tasks equal keys.
std::unique_ptr<gatherer::PathTask> Task(int32_t id, float sx, float sy, float ex, float ey, int32_t key = 0) {
  auto task = std::make_unique<gatherer::PathTask>();
  task->id = id;
  task->startX = sx;
  task->startY = sy;
  task->endX = ex;
  task->endY = ey;
  task->sortKey = key;
  return task;
}

// One gatherer over one battle state, both new for each test, so neither pending tasks nor results
// carry over from one test to the next.
class PathGathererTest : public testing::Test {
 protected:
  // Called for its side effect alone: the result is dropped, but from here on the state has a
  // planner that a gatherer can find. The test with the bare state shows what happens without this
  // call.
  PathGathererTest() { state.GetRoadPathFinder(); }  // the battle's planner, as a running battle has it
  // One run of the gatherer followed by the collection of what it finished. The results leave the
  // gatherer with the call, so a second Run returns only tasks finished since the first.
  std::list<std::unique_ptr<gatherer::PathTask>> Run() {
    paths.Gather(state);
    std::list<std::unique_ptr<gatherer::PathTask>> out;
    // Results are read under the gatherer's own lock, as the interface thread has to do while the
    // logic thread may be gathering. The lock is taken after Gather has returned.
    std::lock_guard<std::recursive_mutex> guard(paths.GetLock());
    paths.TakeResults(out);
    return out;
  }
  logic::CombatState state;
  gatherer::PathGatherer paths;
};

// Four additions leave three tasks. A pending task is replaced only when the id matches and both
// ends lie within the tolerance; a different id or one moved end makes a separate task.
TEST_F(PathGathererTest, ATaskWithTheSameIdAndEndsReplacesThePendingOne) {
  paths.AddTask(Task(1, 0, 0, 50, 50));
  paths.AddTask(Task(1, 0.01f, 0, 50, 50.01f));  // within 0.025: replaces
  paths.AddTask(Task(1, 0, 0, 60, 50));           // another end: a second task
  paths.AddTask(Task(2, 0, 0, 50, 50));           // another id
  ASSERT_EQ(paths.GetPending().size(), 3u);
  // The task in front carries the start of the second addition, so the newer task took the older
  // one's place rather than being dropped as a duplicate.
  EXPECT_FLOAT_EQ(paths.GetPending().front()->startX, 0.01f);
}

TEST_F(PathGathererTest, TwelveTasksFinishInRunsOfFiveFiveAndTwoLowestKeyFirst) {
  // Keys run against the order of addition: task 0 gets key 11 and task 11 gets key 0. Finishing
  // in the order added would put key 11 first and fail the test.
  for (int32_t i = 0; i < 12; ++i) paths.AddTask(Task(i, 0, 0, 100.0f + i, 100, 11 - i));
  std::vector<size_t> sizes;
  std::vector<int32_t> firstKeys;
  // Twelve tasks at five a run give keys 0 to 4, then 5 to 9, then 10 and 11. The fourth run finds
  // nothing, which adds a size of 0 but no first key, so the second list has three entries.
  for (int run = 0; run < 4; ++run) {
    auto done = Run();
    sizes.push_back(done.size());
    if (!done.empty()) firstKeys.push_back(done.front()->sortKey);
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{5, 5, 2, 0}));
  EXPECT_EQ(firstKeys, (std::vector<int32_t>{0, 5, 10}));
  EXPECT_EQ(paths.GetState(), gatherer::PathGatherer::kIdle);
}

TEST_F(PathGathererTest, EqualEndsGiveNoPointsAndAPlannedPathRunsFromStartToEnd) {
  // The ends are 0.01 apart and count as equal. The task still comes back as finished, only
  // without points, so whoever asked for it gets an answer. Its key 0 puts it ahead of the second
  // task, whose key is 1.
  paths.AddTask(Task(1, 10, 10, 10.01f, 10));
  paths.AddTask(Task(2, 10, 10, 80, 40, 1));
  auto done = Run();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_TRUE(done.front()->points.empty());
  const Points& planned = done.back()->points;
  // Only the ends of the planned path are fixed; how many points lie between them is the planner's
  // affair, so the test asks for two or more.
  ASSERT_GE(planned.size(), 2u);
  EXPECT_FLOAT_EQ(planned.front().x, 10.0f);
  EXPECT_FLOAT_EQ(planned.back().x, 80.0f);
  EXPECT_TRUE(paths.IsChanged());
}

TEST_F(PathGathererTest, WithoutAPlannerTheTasksGoWithoutResults) {
  logic::CombatState bare;  // never planned: no planner, and the gatherer makes none
  paths.AddTask(Task(1, 0, 0, 50, 50));
  // The task is neither kept for a later run nor handed back empty, as a task with equal ends
  // would be: it leaves the pending list and no result appears.
  paths.Gather(bare);
  std::list<std::unique_ptr<gatherer::PathTask>> out;
  paths.TakeResults(out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(paths.GetPending().empty());
  EXPECT_EQ(bare.PeekRoadPathFinder(), nullptr);
}

TEST(PathSimplification, DetoursBelowThreeCollapseAndTheEndsStay) {
  // The three middle points lie at most 0.5 off the straight line from (0, 0) to (40, 0), well
  // below three, so only the two ends are left.
  Points corridor{{0, 0}, {10, 0.5f}, {20, -0.5f}, {30, 0.4f}, {40, 0}};
  gatherer::PathGatherer::SimplifyPoints(corridor);
  EXPECT_EQ(corridor, (Points{{0, 0}, {40, 0}}));
  // The middle point lies about 14 from the straight line between the ends, far more than three,
  // so all three points stay.
  Points corner{{0, 0}, {20, 0}, {20, 20}};
  gatherer::PathGatherer::SimplifyPoints(corner);
  EXPECT_EQ(corner.size(), 3u);
  // A list with a single point has no stretch to simplify and must come through unchanged.
  Points single{{5, 5}};
  gatherer::PathGatherer::SimplifyPoints(single);
  EXPECT_EQ(single.size(), 1u);
}

TEST(PathGathererRemoveTask, WhenIdleItRemovesThePendingTasksOfTheId) {
  gatherer::PathGatherer paths;
  paths.AddTask(Task(1, 0, 0, 5, 5));
  paths.AddTask(Task(2, 0, 0, 5, 5));
  // The same id with another end is a task of its own, so id 1 is pending twice, on both sides of
  // id 2. RemoveTask has to go through the whole list and not stop at the first match.
  paths.AddTask(Task(1, 0, 0, 9, 9));
  paths.RemoveTask(1);
  ASSERT_EQ(paths.GetPending().size(), 1u);
  EXPECT_EQ(paths.GetPending().front()->id, 2);
}

// Looks for the text anywhere within a line, so a severity prefix in front of the message does not
// matter.
bool Logged(const test::LogCapture& log, const std::u16string& text) {
  for (const std::u16string& line : log.Lines())
    if (line.find(text) != std::u16string::npos) return true;
  return false;
}

// A gatherer whose state word the test sets, as the logic thread would during a run.
class PausedPathGatherer : public gatherer::PathGatherer {
 public:
  // Lets a test put the gatherer into a state that otherwise holds only during a run, so no second
  // thread or exact timing is needed.
  void Force(int32_t state) { ForceStateForTests(state); }
};

TEST(PathGathererRemoveTask, InStateOneItLogsAndChangesNothing) {
  test::LogCapture log;
  PausedPathGatherer paths;
  paths.AddTask(Task(1, 0, 0, 5, 5));
  // RemoveTask is called in three states other than idle: taking, the unknown value 7, and
  // planning. The task with the matching id must still be pending after all three calls.
  paths.Force(gatherer::PathGatherer::kTaking);
  paths.RemoveTask(1);
  paths.Force(7);
  paths.RemoveTask(1);
  paths.Force(gatherer::PathGatherer::kPlanning);
  paths.RemoveTask(1);
  EXPECT_EQ(paths.GetPending().size(), 1u);
  EXPECT_TRUE(Logged(log, u"gatherer::PathGatherer::RemoveTask - can't use function, when gatherer is locked: 1"));
  EXPECT_TRUE(Logged(log, u"gatherer::PathGatherer::RemoveTask - unknown state: 7"));
}

// One company with two units that share a prototype and a weapon mount by pointer and differ only
// in the stamp at which their countdown began.
class CountdownGathererTest : public testing::Test {
 protected:
  CountdownGathererTest() {
    rocket.unit_class = 3 | 0x1000000;
    // Times are in milliseconds. The launcher's 30000 + 2000 + 3000 + 5000 and this 5000 add up to
    // 45000, the 45 seconds the tests expect as the whole cycle.
    rocket.ready_time = 5000;
    launcher.reload_time = 30000;
    launcher.pre_fire_time = 2000;
    launcher.post_fire_time = 3000;
    launcher.max_delay_time = 5000;
    mount.m_pWeapon = &launcher;
    const int32_t owner = state.AddCombatant(std::make_unique<logic::Combatant>(0));
    company = state.AddCompany(std::make_unique<logic::Company>(), owner, -1);
    // Two different stamps, so the tests can tell which one counts: from 60000 the cycle ends at
    // 105000, from 40000 it would already end at 85000.
    for (int32_t stamp : {40000, 60000}) {
      auto unit = std::make_unique<logic::Unit>();
      unit->m_pPrototype = &rocket;
      logic::WeaponData record;
      record.pWeaponSet = &mount;
      record.startCountdownTime = stamp;
      unit->m_WeaponsData.push_back(record);
      units.push_back(state.AddUnit(std::move(unit), company));
    }
  }
  logic::CombatState state;
  logic::UnitPrototype rocket;
  logic::UnitWeaponInfo launcher;
  logic::WeaponSetInfo mount;
  int32_t company = -1;
  std::vector<int32_t> units;
  gatherer::CountdownGatherer countdowns;
};

TEST_F(CountdownGathererTest, TheCycleRunsFromTheLatestStampForItsWholeLength) {
  // At 90000 the cycle begun at 60000 has run for 30 of its 45 seconds, which leaves 15, a third.
  // Counted from the earlier stamp it would be over and GetCountdown would return false.
  state.m_evaluationQueue->RunUntil(90000);
  countdowns.Gather(state);
  EXPECT_TRUE(countdowns.IsChanged());
  float duration = 0.0f;
  float remaining = 0.0f;
  ASSERT_TRUE(countdowns.GetCountdown(company, 1, duration, remaining));
  EXPECT_FLOAT_EQ(duration, 45.0f);
  EXPECT_FLOAT_EQ(remaining, 15.0f);
  EXPECT_FLOAT_EQ(countdowns.GetRemainingFraction(company, 1), 1.0f / 3.0f);
  EXPECT_FALSE(countdowns.GetCountdown(company, 2, duration, remaining));
  EXPECT_FLOAT_EQ(countdowns.GetRemainingFraction(company, 2), 0.0f);

  // One millisecond past the end at 105000. GetCountdown now returns false and the fraction is 0,
  // the same answers as for a cycle that never existed.
  state.m_evaluationQueue->RunUntil(105001);
  countdowns.Gather(state);
  EXPECT_FALSE(countdowns.GetCountdown(company, 1, duration, remaining));
  EXPECT_FLOAT_EQ(countdowns.GetRemainingFraction(company, 1), 0.0f);
}

TEST_F(CountdownGathererTest, ACompanyWhoseRocketUnitsDiedLosesItsEntry) {
  // Gathered at the starting time, before either stamp is reached: the company gets its entry as
  // soon as its units carry such a weapon, not when the cycle begins.
  countdowns.Gather(state);
  ASSERT_EQ(countdowns.GetCountdowns().count(company), 1u);
  // The company keeps a unit without a long-reload weapon.
  auto rifleman = std::make_unique<logic::Unit>();
  // It shares the rocket units' prototype but is given no weapon record, so the prototype alone
  // must not keep the entry alive. It joins before the others leave, so the company is never
  // without a unit.
  rifleman->m_pPrototype = &rocket;
  state.AddUnit(std::move(rifleman), company);
  for (int32_t id : units) state.RemoveUnit(id);
  countdowns.Gather(state);
  EXPECT_EQ(countdowns.GetCountdowns().count(company), 0u);
}

// The version follows what the answers may show: a cycle added or gone, or the game time moved
// while a cycle ran before or runs now; runs that move the time outside every cycle keep it.
TEST_F(CountdownGathererTest, TheVersionMovesOnlyWhenAnAnswerMayHaveChanged) {
  uint32_t version = countdowns.GetVersion();
  // Gathers once and tells whether the version differs from that after the previous call. A time
  // of 0 leaves the clock where it is. The version is stored each time, so every expectation
  // concerns one run only.
  const auto moved = [&](int32_t time) {
    if (time > 0) state.m_evaluationQueue->RunUntil(time);
    countdowns.Gather(state);
    const bool changed = countdowns.GetVersion() != version;
    version = countdowns.GetVersion();
    return changed;
  };
  // The cycle runs from 60 000 for 45 000 ms.
  EXPECT_TRUE(moved(0)) << "the entry added";
  EXPECT_FALSE(moved(0)) << "the same time again";
  EXPECT_FALSE(moved(30000)) << "before the cycle";
  EXPECT_TRUE(moved(90000)) << "inside it";
  EXPECT_TRUE(moved(95000));
  // The cycle no longer runs, but the last answer, 10 seconds left at 95000, is out of date. The
  // version has to move once more so that readers drop it.
  EXPECT_TRUE(moved(105001)) << "it ran at the run before";
  EXPECT_FALSE(moved(120000)) << "after it";
  // The clock stays at 120000 from here on, so only the loss of the entry can move the version.
  for (int32_t id : units) state.RemoveUnit(id);
  EXPECT_TRUE(moved(0)) << "the entry gone";
  EXPECT_FALSE(moved(0));
}

}  // namespace

namespace {

// Two combatants with one company each. The player's group has a move and then an attack queued;
// the enemy's group has a move of its own, so a gatherer that ignored the combatant would show up.
class WaypointGathererTest : public testing::Test {
 protected:
  WaypointGathererTest() {
    player = state.AddCombatant(std::make_unique<logic::Combatant>(0));
    const int32_t enemy = state.AddCombatant(std::make_unique<logic::Combatant>(0));
    mine = state.AddCompany(std::make_unique<logic::Company>(), player, -1);
    target = state.AddCompany(std::make_unique<logic::Company>(), enemy, -1);
    // Orders are queued on groups, not on companies, so each company needs a group before it can
    // be given any.
    const int32_t group = state.CreateGroupFromCompanies({mine});
    const int32_t enemyGroup = state.CreateGroupFromCompanies({target});
    auto move = std::make_unique<logic::order::Movement>();
    // Points are stored under a company's id within the order; the gatherer returns them under the
    // same id.
    move->addIntermediatePoints(mine, {{10, 20}, {30, 40}});
    state.GetGroup(group)->pushOrder(std::move(move));
    auto attack = std::make_unique<logic::order::Attack>();
    attack->m_enemiesIDs = {target};
    attack->m_prolonged = true;
    state.GetGroup(group)->pushOrder(std::move(attack));
    auto theirs = std::make_unique<logic::order::Movement>();
    theirs->addIntermediatePoints(target, {{90, 90}});
    state.GetGroup(enemyGroup)->pushOrder(std::move(theirs));
  }
  logic::CombatState state;
  int32_t player = -1;
  int32_t mine = -1;
  int32_t target = -1;
};

TEST_F(WaypointGathererTest, TheCombatantsOrdersGiveConfirmedWaypointsAndTargetsWhileTheGameTimeMoves) {
  gatherer::WaypointGatherer waypoints(player);
  // The clock moves before the first run because the copy is tied to the game time: a run at a
  // time already gathered leaves the copy as it is.
  state.m_evaluationQueue->RunUntil(100);
  waypoints.Gather(state);
  EXPECT_TRUE(waypoints.IsChanged());
  {
    std::lock_guard<std::recursive_mutex> guard(waypoints.GetLock());
    // The path belongs to the gatherer's container, so it is read only while the lock is held, and
    // the pointer is not used after the block.
    const waypoints::CompanyPath* path = waypoints.GetContainer().FindPath(mine);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->waypoints.size(), 2u);
    EXPECT_FLOAT_EQ(path->waypoints.front().x, 10.0f);
    EXPECT_FLOAT_EQ(path->waypoints.back().y, 40.0f);
    EXPECT_TRUE(path->waypoints.front().confirmed);
    EXPECT_TRUE(path->waypoints.front().needsPath);
    // The attack queued behind the move marks its target at the last waypoint.
    EXPECT_EQ(path->waypoints.back().attackTargets, (std::list<int32_t>{target}));
    EXPECT_EQ(waypoints.GetContainer().FindPath(target), nullptr);  // another combatant's group
  }
  // The game time stands still: the copy stays and no change is reported.
  waypoints.Gather(state);
  EXPECT_FALSE(waypoints.IsChanged());
  EXPECT_NE(waypoints.GetContainer().FindPath(mine), nullptr);
}

TEST(WaypointMerge, TargetsFromTheLogicLeaveOnlyWhenTheLogicDropsThem) {
  waypoints::Waypoint point;
  // Target 1 comes from outside the logic only, 2 from both sides, 3 from the logic only. When the
  // logic then names 3 alone, 2 goes although it was first added from outside, because the logic
  // had taken it over; 1 stays because the logic never named it.
  point.MergeAttackTargets({1, 2}, false);
  point.MergeAttackTargets({2, 3}, true);
  EXPECT_EQ(point.attackTargets, (std::list<int32_t>{1, 2, 3}));
  EXPECT_EQ(point.attackTargetsFromLogic, (std::list<int32_t>{2, 3}));
  point.MergeAttackTargets({3}, true);
  EXPECT_EQ(point.attackTargets, (std::list<int32_t>{1, 3}));
  EXPECT_EQ(point.attackTargetsFromLogic, (std::list<int32_t>{3}));
}

}  // namespace
