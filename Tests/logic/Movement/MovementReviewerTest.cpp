// The movement reviewer: move kinds, display commands, the look-ahead's timing, the sweep of two
// segments and the contacts it reports.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/LineSegmentAndLine.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MovementReviewer.h"
#include "tests/logic/Movement/MovementFixture.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::LineSegmentAndLine;
using logic::MoveSample;
using logic::MovementReviewer;

class ReviewerTest : public movement_test::MovementTest {
 protected:
  // The command queue is one instance for the whole process, so it is emptied before and after
  // each test to keep one test's commands out of the next.
  ReviewerTest() { dsp::CmdQueue::getInstance()->Clear(); }
  ~ReviewerTest() override { dsp::CmdQueue::getInstance()->Clear(); }

  MovementReviewer& reviewer() { return *cs.m_MovementReviewer; }
  // The unit follows the samples (each 0.125 s after the previous one).
  void Follow(int32_t unit, std::vector<MoveSample> samples) {
    float total = 0.0f;
    // Starts at 1 because the first sample is the pose at time 0 and its own time does not count:
    // three samples of 0.125 s last 0.25 s.
    for (size_t i = 1; i < samples.size(); ++i) total += samples[i].time;
    U(unit).m_directMoveData = {std::move(samples), 0.0f, total};
  }
  // The queued movement commands, oldest first; the queue is emptied.
  std::vector<std::unique_ptr<dsp::cmd::MoveBase>> TakeMoves() {
    std::vector<std::unique_ptr<dsp::cmd::MoveBase>> out;
    uint32_t count = 0;
    for (dsp::CmdBase* c = dsp::CmdQueue::getInstance()->TakeAll(count); c != nullptr;) {
      // The link is saved first, because the command is unlinked and then deleted or handed to a
      // unique_ptr. Commands of other kinds are deleted here, since the taken list belongs to the
      // caller.
      dsp::CmdBase* next = c->m_pNext;
      c->m_pPrev = c->m_pNext = nullptr;
      if (auto* move = dynamic_cast<dsp::cmd::MoveBase*>(c))
        out.emplace_back(move);
      else
        delete c;
      c = next;
    }
    return out;
  }
};

TEST_F(ReviewerTest, ClassifyMoveSetsTheMoveKindBits) {
  const auto& tank = Prototype(2, u"Tracks");
  struct Case {
    const char* name;
    std::vector<MoveSample> samples;
    float heading;
    uint32_t flags;
  };
  constexpr float t = 0.125f;
  // Bit 1 accompanies each recognised motion, and starting or stopping is added to the driving
  // direction instead of replacing it. The backward case moves along +x while facing about 3.14.
  // Sideways motion, at right angles to the heading, sets no bit at all.
  const Case cases[] = {
      {"forward", {{0, 0, 0, t}, {1, 0, 0, t}, {2, 0, 0, t}}, 0.0f, 64 | 1},
      {"backward", {{0, 0, 3.14f, t}, {1, 0, 3.14f, t}, {2, 0, 3.14f, t}}, 3.14f, 2 | 1},
      {"turning counter-clockwise", {{0, 0, 0, t}, {0, 0, 0.1f, t}, {0, 0, 0.2f, t}}, 0.0f, 8 | 1},
      {"turning clockwise", {{0, 0, 0, t}, {0, 0, -0.1f, t}, {0, 0, -0.2f, t}}, 0.0f, 4 | 1},
      {"starting", {{0, 0, 0, t}, {0, 0, 0, t}, {1, 0, 0, t}}, 0.0f, 16 | 64 | 1},
      {"stopping", {{0, 0, 0, t}, {1, 0, 0, t}, {1, 0, 0, t}}, 0.0f, 32 | 64 | 1},
      {"sideways", {{0, 0, 0, t}, {0, 1, 0, t}, {0, 2, 0, t}}, 0.0f, 0},
      {"standing", {{0, 0, 0, t}}, 0.0f, 0},
  };
  for (const Case& c : cases) {
    const int32_t unit = AddUnit(tank, 0.0f, 0.0f, c.heading);
    Follow(unit, c.samples);
    EXPECT_EQ(reviewer().classifyMove(unit), c.flags) << c.name;
  }
  // An id without a unit yields no flags.
  EXPECT_EQ(reviewer().classifyMove(999), 0u);
}

TEST_F(ReviewerTest, MovingUnitsAdvanceAndPostFivePoses) {
  const int32_t unit = AddUnit(Prototype(2, u"Tracks"), 10.0f, 10.0f, 0.0f);
  U(unit).m_abilitiesMask = logic::Unit::kMoving;  // no traffic plan replaces the samples
  std::vector<MoveSample> line;
  // Seventeen samples 0.5 apart every 0.125 s make a straight drive of 2 s at 4 units/s, well
  // beyond the 250 ms that are run.
  for (int32_t i = 0; i <= 16; ++i) line.push_back({10.0f + 0.5f * float(i), 10.0f, 0.0f, 0.125f});
  Follow(unit, line);
  // Fixes the start of the move at time 0, from which the travelled time is counted; after the run
  // it has moved on to 250.
  U(unit).setMoveStart(U(unit).m_position, 0);
  cs.m_evaluationQueue->RunUntil(250);
  EXPECT_NEAR(U(unit).m_position.x, 11.0f, 1e-4f);  // 0.25 s at 4 units/s
  EXPECT_NEAR(U(unit).m_moveVector[0], 4.0f, 1e-3f);
  EXPECT_EQ(U(unit).m_moveStartTime, 250);
  const auto moves = TakeMoves();
  ASSERT_EQ(moves.size(), 2u);  // at 0 (standing at its start) and at 250
  EXPECT_EQ(moves[1]->m_zLogicalID, unit);
  EXPECT_FLOAT_EQ(moves[1]->m_fStepTime, 0.125f);
  ASSERT_EQ(moves[1]->m_Steps.size(), 5u);
  EXPECT_EQ(moves[1]->m_MoveKindFlags, 64u | 1u);
}

TEST_F(ReviewerTest, ARestrictedUnitStandsWithOnePoseAndNoFlags) {
  const int32_t unit = AddUnit(Prototype(2, u"Tracks"), 10.0f, 10.0f, 0.5f);
  Follow(unit, {{10, 10, 0.5f, 0.125f}, {11, 10, 0.5f, 0.125f}, {12, 10, 0.5f, 0.125f}});
  // Lasts far longer than the single evaluation at time 0, so the unit is still restricted when it
  // is reviewed.
  U(unit).restrictFor(logic::Unit::kRestrictMovement, 10000);
  cs.m_evaluationQueue->RunUntil(0);
  // The planned path is cut down to the pose the unit stands at, so nothing is left to follow once
  // the restriction ends.
  EXPECT_EQ(U(unit).m_directMoveData.aLocalTraj.size(), 1u);
  EXPECT_EQ(U(unit).m_directMoveData.stopTime, 0.0f);
  EXPECT_EQ(U(unit).m_position.x, 10.0f);
  const auto moves = TakeMoves();
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(moves[0]->m_Steps.size(), 1u);
  EXPECT_EQ(moves[0]->m_Steps[0].heading, 0.5f);
  EXPECT_EQ(moves[0]->m_MoveKindFlags, 0u);
}

TEST_F(ReviewerTest, TheLookAheadRunsOnEveryThirdStepOnly) {
  reviewer().Start();
  // Steps come every 250 ms, so the look-ahead runs at 0, 750 and 1500, and GetLastRun keeps the
  // old time in between. The times must ascend because one queue is run on through the whole loop.
  for (const auto& [time, lastRun] : {std::pair{0, 0}, {250, 0}, {500, 0}, {750, 750}, {1000, 750}, {1500, 1500}}) {
    cs.m_evaluationQueue->RunUntil(time);
    EXPECT_EQ(reviewer().GetLastRun(), lastRun) << time;
  }
}

TEST(ReviewerRepeater, LoadsUnderItsNameAndItsClassName) {
  auto& evaluations = kv::PatternFactory<logic::Evaluation>::getInstance();
  for (const char* key : {"Repeater_MovementReviewer", "class logic::eval::Repeater<class logic::MovementReviewer>"}) {
    std::unique_ptr<logic::Evaluation> loaded(evaluations.CreateById(StringId::Of(key)));
    // Both keys must lead to the same class. The factory returns the base type, so the cast is
    // what proves which class was made.
    EXPECT_NE(dynamic_cast<logic::eval::Repeater<MovementReviewer>*>(loaded.get()), nullptr) << key;
  }
}

TEST(SweepTime, SegmentsMeetWhenTheMovingOneReachesTheFixedOne) {
  const auto S = [](float x0, float y0, float x1, float y1) { return LineSegmentAndLine::Make(x0, y0, x1, y1); };
  // The moving segment stands upright at x = 0 from y = -1 to 1 and travels along x, so only what
  // lies within that span ahead of it can be met.
  const LineSegmentAndLine a = S(0, -1, 0, 1);
  struct Case {
    const char* name;
    LineSegmentAndLine b;
    float wx;
    float expected;
  };
  const float never = MovementReviewer::kNever;
  // "Parallel" means parallel to the motion. The first case is 4 ahead at speed 2, hence 2 s; the
  // parallel one inside the span is met at its near end, 3 / 1 = 3 s. A segment already across the
  // front gives 0, and at rest the answer is either 0 for touching or never.
  const Case cases[] = {
      {"crossing ahead", S(4, -2, 4, 2), 2.0f, 2.0f},
      {"crossing behind", S(-4, -2, -4, 2), 2.0f, never},
      {"crossing beside the upper end", S(4, 1.5f, 4, 3), 2.0f, never},
      {"parallel inside the span", S(3, 0.5f, 5, 0.5f), 1.0f, 3.0f},
      {"parallel outside the span", S(3, 2, 5, 2), 1.0f, never},
      {"parallel behind the front", S(-5, 0.5f, -3, 0.5f), 1.0f, never},
      {"parallel across the front", S(-1, 0.5f, 1, 0.5f), 1.0f, 0.0f},
      {"at rest, touching", S(-1, 0.5f, 1, 0.5f), 0.0f, 0.0f},
      {"at rest, apart", S(3, 0.5f, 5, 0.5f), 0.0f, never},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MovementReviewer::sweepTime(a, c.wx, 0.0f, c.b), c.expected) << c.name;
  // A moving along its own line: from its front.
  EXPECT_FLOAT_EQ(MovementReviewer::sweepTime(S(-1, 0, 1, 0), 2.0f, 0.0f, S(5, 0, 7, 0)), 2.0f);
}

TEST_F(ReviewerTest, AnEntityTouchedTwiceIsReportedOnceWithTheLaterTime) {
  cs.m_grid->init(200, 200, 5);
  // The tank's front edge is at x = 52.5; the fence's two posts stand 0.5 and 1.125 ahead of it.
  logic::Grid::MapEntityData fence(0x2, 7);
  fence.position = {50.0f, 50.0f, 0.0f};
  fence.HP = 10;
  // The outline is relative to the fence's position, which puts the posts at x = 53 and 53.625 and
  // within the tank's width, y from 51 to 53.
  ASSERT_TRUE(cs.m_grid->addMapEntity(fence, {{{3.0f, 1.5f}, {3.0f, 2.5f}}, {{3.625f, 1.5f}, {3.625f, 2.5f}}}));
  const int32_t unit = AddUnit(Prototype(2, u"Tracks"), 50.5f, 52.0f, 0.0f, 1.25f, 0.0f);
  U(unit).m_companyID = 1;  // four outline edges, no diagonals
  reviewer().reviewUnit(unit);
  ASSERT_EQ(cs.m_mapEntityContacts.size(), 1u);
  EXPECT_EQ(cs.m_mapEntityContacts[0].entityID, 7);
  // At 1.25 units/s the gaps of 0.5 and 1.125 take 400 and 900 ms. One contact remains for the
  // entity, with the larger time.
  EXPECT_EQ(cs.m_mapEntityContacts[0].timeMs, 900);
}

TEST_F(ReviewerTest, TheSearchSquareGrowsWithSpeed) {
  cs.m_grid->init(200, 200, 5);
  // The infantryman stands inside the tank's footprint but in the next cell column.
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 50.8f, 52.0f, 0.0f);
  const int32_t soldier = AddUnit(Prototype(1, u"Feet"), 49.5f, 52.0f, 0.0f);
  // The search goes through the grid, so a unit that is not filed there cannot be found.
  for (int32_t unit : {tank, soldier}) cs.m_grid->fileUnit(unit, U(unit).m_position.x, U(unit).m_position.y);
  reviewer().reviewUnit(tank);  // at rest: a square of side 1, the tank's own cell
  EXPECT_GT(U(soldier).m_HP, 0);
  // Only the velocity changes, not the position: the two already overlap, so the first review
  // spared the soldier solely because its search did not reach his cell.
  U(tank).m_moveVector[0] = 4.0f;  // a square of side 3 reaches the next column
  reviewer().reviewUnit(tank);
  EXPECT_LE(U(soldier).m_HP, 0);
}

}  // namespace

namespace {

// Only a vehicle's contact with infantry (or a heavy vehicle's with a light one) is reported as a
// crushing one: the same sweep with the roles swapped harms nobody.
TEST_F(ReviewerTest, AnApproachingTankCrushesTheSoldierAheadButTheSoldierWalkingIntoItHarmsNothing) {
  cs.m_grid->init(200, 200, 5);
  // Both references stay valid although the second call adds a prototype, because the fixture
  // keeps them in a deque that only grows at its end.
  const logic::UnitPrototype& tankKind = Prototype(2, u"Tracks");
  const logic::UnitPrototype& soldierKind = Prototype(1, u"Feet", 8.0f, 1.0f, 4.0f, 0.5f, 1.0f, 1.0f);
  struct Case {
    bool tankMoves;
    bool soldierHarmed;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.tankMoves ? "the tank drives" : "the soldier walks");
    // Apart now, a second of travel or less between them.
    const int32_t tank = AddUnit(tankKind, 50.5f, 52.0f, 0.0f, c.tankMoves ? 4.0f : 0.0f, 0.0f);
    const int32_t soldier = AddUnit(soldierKind, 54.5f, 52.0f, 0.0f, c.tankMoves ? 0.0f : -4.0f, 0.0f);
    for (int32_t unit : {tank, soldier}) cs.m_grid->fileUnit(unit, U(unit).m_position.x, U(unit).m_position.y);
    const int32_t tankHP = U(tank).m_HP;
    const int32_t soldierHP = U(soldier).m_HP;
    // Only the moving unit is reviewed, so the roles in the contact follow from who drives.
    reviewer().reviewUnit(c.tankMoves ? tank : soldier);
    EXPECT_EQ(U(tank).m_HP, tankHP);
    EXPECT_EQ(U(soldier).m_HP <= 0, c.soldierHarmed);
    if (!c.soldierHarmed) {
      EXPECT_EQ(U(soldier).m_HP, soldierHP);
    }
    // Both cases share one combat state and the same positions; without this the second case would
    // also meet the units of the first.
    for (int32_t unit : {tank, soldier}) cs.m_grid->removeUnit(unit);
  }
}

}  // namespace
