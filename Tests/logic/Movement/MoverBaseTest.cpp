// The mover base: which unit takes which formation slot, sending one unit, the group's centre and
// heading, and the per-unit flag words of the extended base.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>

#include "engine/Math/FloatMath.h"
#include "tests/logic/Movement/MoverFixture.h"

namespace {

using logic::Position;
using movement_test::MoverTest;

class FlagMover : public logic::squad::MoverBaseEx {
 public:
  const logic::Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {}; }
};

using MoverBaseTest = MoverTest;

TEST_F(MoverBaseTest, UnitsStandingOnSlotsKeepThemWhateverTheirIds) {
  const auto& soldier = Infantry();
  // Ids ascend from left to right, the slots run the other way.
  const int32_t a = Member(soldier, 10.0f, 0.0f), b = Member(soldier, 20.0f, 0.0f), c = Member(soldier, 30.0f, 0.0f);
  const auto shape = Formation({20.0f, 0.0f, 0.0f}, {{30.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}});
  auto mover = Make(*shape);
  mover->MoverBase::Prepare();
  EXPECT_EQ(mover->m_unitShapeIndex, (std::map<int32_t, int32_t>{{a, 1}, {b, 2}, {c, 0}}));
  for (int32_t id : {a, b, c}) {
    const Position slot = mover->getUnitShapePosition(id);
    EXPECT_TRUE(logic::squad::SamePlace(slot.x, slot.y, U(id).m_position.x, U(id).m_position.y)) << id;
  }
}

TEST_F(MoverBaseTest, TheSumOfSquaredWalksDecides) {
  struct Case {
    const char* name;
    float secondUnitX;  // the first unit stands at (0, 0)
    common::PointT<float> slot0, slot1;
    int32_t firstUnitSlot;
  };
  const Case cases[] = {
      // Crossing: two walks of 1 instead of two of 9.
      {"crossing", 10.0f, {9.0f, 0.0f}, {1.0f, 0.0f}, 1},
      // Equal plain sums (4 + 4 and 6 + 2): the squares (32 against 40) keep the straight pairs.
      {"balanced", 2.0f, {4.0f, 0.0f}, {6.0f, 0.0f}, 0},
  };
  const auto& soldier = Infantry();
  const int32_t u0 = Member(soldier, 0.0f, 0.0f);
  const int32_t u1 = Member(soldier, 2.0f, 0.0f);
  for (const Case& c : cases) {
    U(u1).m_position.x = c.secondUnitX;
    const auto shape = Formation({5.0f, 0.0f, 0.0f}, {c.slot0, c.slot1});
    auto mover = Make(*shape);
    mover->MoverBase::Prepare();
    EXPECT_EQ(mover->getUnitShapeIndex(u0), c.firstUnitSlot) << c.name;
    EXPECT_EQ(mover->getUnitShapeIndex(u1), 1 - c.firstUnitSlot) << c.name;
  }
}

TEST_F(MoverBaseTest, EveryUnitGetsASlotAndAnEmptySquadKeepsItsMap) {
  const auto& soldier = Infantry();
  const int32_t a = Member(soldier, 0.0f, 0.0f), b = Member(soldier, 5.0f, 0.0f), c = Member(soldier, 9.0f, 9.0f);
  const auto shape = Formation({50.0f, 50.0f, 0.0f}, {{50.0f, 50.0f}, {55.0f, 50.0f}});
  auto mover = Make(*shape);
  ASSERT_EQ(mover->getShape()->getUnitCount(), 2u);
  mover->MoverBase::Prepare();
  std::map<int32_t, int32_t> indices = mover->m_unitShapeIndex;
  ASSERT_EQ(indices.size(), 3u);
  std::set<int32_t> slots;
  for (const auto& [id, slot] : indices) slots.insert(slot);
  EXPECT_EQ(slots, (std::set<int32_t>{0, 1, 2}));
  // The extra index lies where the absolute shape puts points past its list: offset by the index
  // (2, 2) from its anchor.
  const int32_t extra = indices.at(a) == 2 ? a : indices.at(b) == 2 ? b : c;
  EXPECT_EQ(mover->getUnitShapePosition(extra).x, 52.0f);
  EXPECT_EQ(mover->getUnitShapePosition(extra).y, 52.0f);
  EXPECT_EQ(mover->getUnitShapeIndex(12345), -1);

  for (int32_t id : {a, b, c}) cs.RemoveUnit(id);
  mover->MoverBase::Prepare();
  EXPECT_TRUE(mover->m_units.empty());
  EXPECT_EQ(mover->m_unitShapeIndex, indices);
}

TEST_F(MoverBaseTest, SendingAUnitRespectsTheFinalApproachAndAnswersArrival) {
  const auto& tank = Tank();
  const int32_t id = Member(tank, 10.0f, 10.0f, 0.5f);
  const auto shape = Formation({10.0f, 10.0f, 0.5f}, {{10.0f, 10.0f}});
  auto mover = Make(*shape);
  Record(id).finalDest = {10.0f, 10.0f, 0.5f};
  // At its final pose: nothing left to do, but the goal is still recorded.
  EXPECT_FALSE(mover->moveUnit(id, 0.5f, {10.0f, 10.0f}, 700, 2, true));
  EXPECT_EQ(Record(id).arrivalTime, 700);
  EXPECT_EQ(Record(id).movementFlags, 2u);
  // Another heading: not there yet.
  EXPECT_TRUE(mover->moveUnit(id, 1.5f, {30.0f, 10.0f}, 900, 6, false));
  EXPECT_EQ(Record(id).finalDest.heading, 1.5f);
  EXPECT_EQ(Record(id).attractionPoint.x, 30.0f);

  // In the final approach the traffic controller keeps the unit.
  Record(id).actionFlags = logic::TrafficController::kFinalApproach;
  const logic::TrafficController::UnitData before = Record(id);
  EXPECT_TRUE(mover->moveUnit(id, -2.0f, {90.0f, 90.0f}, 5000, 0x400, true));
  EXPECT_EQ(Record(id).attractionPoint.x, before.attractionPoint.x);
  EXPECT_EQ(Record(id).finalDest.heading, before.finalDest.heading);
  EXPECT_EQ(Record(id).arrivalTime, before.arrivalTime);
  EXPECT_FALSE(mover->moveUnit(9999, 0.0f, {}, 0, 0, false));  // no such unit
}

TEST_F(MoverBaseTest, AUnitThatMayNotFireOnTheMoveIsHeldFromFiringWhileAway) {
  logic::UnitPrototype& gun = Tank();
  gun.unit_class = 0x3EC113;  // artillery: may not fire on the move
  const int32_t id = Member(gun, 0.0f, 0.0f);
  const auto shape = Formation({50.0f, 0.0f, 0.0f}, {{50.0f, 0.0f}});
  auto mover = Make(*shape);
  Record(id).finalDest = {50.0f, 0.0f, 0.0f};
  EXPECT_TRUE(mover->moveUnit(id, 0.0f, {20.0f, 0.0f}, 100, 2, false));
  EXPECT_EQ(U(id).getRestrictionExpiry(2), cs.GetTime() + 500);
  EXPECT_TRUE(U(id).isUnrestricted(1));

  // A unit standing at its goal is not held.
  logic::UnitPrototype& other = Tank();
  other.unit_class = 0x3EC113;
  const int32_t still = Member(other, 20.0f, 0.0f);
  mover->m_units.push_back(still);
  EXPECT_TRUE(mover->moveUnit(still, 0.0f, {20.0f, 0.0f}, 100, 2, false));
  EXPECT_TRUE(U(still).isUnrestricted(2));
}

TEST_F(MoverBaseTest, TheGroupHeadingIsTheCircularMean) {
  const auto& soldier = Infantry();
  const float deg179 = 179.0f * logic::kPi / 180.0f;
  Member(soldier, 0.0f, 0.0f, deg179);
  Member(soldier, 4.0f, 2.0f, -deg179);
  const auto shape = Formation({0.0f, 0.0f, 0.0f}, {{0.0f, 0.0f}, {1.0f, 0.0f}});
  auto mover = Make(*shape);
  const Position centre = mover->getUnitsCenter();
  EXPECT_EQ(centre.x, 2.0f);
  EXPECT_EQ(centre.y, 1.0f);
  EXPECT_EQ(centre.heading, -logic::kPi);  // not the plain mean 0
}

TEST(MoverBaseEx, KeepsAFlagWordPerUnit) {
  FlagMover mover;
  mover.setUnitMovementFlags(7, 0x3, 0);
  mover.setUnitMovementFlags(7, 0x4, 0x6);
  EXPECT_EQ(mover.getUnitMovementFlags(7), 0x5u);
  mover.setUnitMovementFlags(8, 0x4, 0x6);
  EXPECT_EQ(mover.getUnitMovementFlags(8), 0x4u);
  mover.setUnitMovementFlags(-1, 0x4, 0);
  EXPECT_EQ(mover.getUnitMovementFlags(-1), 0u);
  EXPECT_EQ(mover.m_unitUnitMovementFlags.size(), 2u);
  mover.eraseUnitMovementFlags(7);
  mover.eraseUnitMovementFlags(99);
  EXPECT_EQ(mover.getUnitMovementFlags(7), 0u);
  EXPECT_EQ(mover.GetKind(), 1);
}

}  // namespace
