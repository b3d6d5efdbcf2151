// The firing-point search: which units keep their places, which candidates count as good, the
// fallback, the shapes and the layout reference it writes, and its error records.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/Math/FloatMath.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Orders/Layout.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Combat/HandMadeMap.h"

namespace {

using combat_test::CellValue;

constexpr float kTargetX = 100.0f;
constexpr float kTargetY = 100.0f;

class FiringPointsTest : public combat_test::CombatStateTest {
 protected:
  FiringPointsTest() {
    infantry.unit_class = 1;  // layer 0
    FillAll(CellValue{0, 30});
    cs.m_pMap = &map;
  }
  ~FiringPointsTest() override {
    cs.m_pMap = nullptr;
    cs.m_pSegmentCells = nullptr;
  }
  void FillAll(CellValue value) {
    ASSERT_TRUE(combat_test::FillMap(map, 200, 200, [value](uint32_t, uint32_t) { return value; }));
  }
  // A company of infantry units at the points, with an absolute shape at anchor in the layout.
  int32_t AddTroop(std::initializer_list<logic::Position> units, float anchorX = 0.0f, float anchorY = 0.0f) {
    const int32_t company = AddCompany(owner);
    for (const logic::Position& p : units) {
      const int32_t id = AddUnit(company, p.x, p.y, p.heading);
      cs.GetUnit(id)->m_pPrototype = &infantry;
    }
    auto shape = std::make_unique<logic::AbsoluteShape>();
    shape->setPosition(anchorX, anchorY, 0.7f);
    layout.setShape(company, std::move(shape));
    return company;
  }
  const logic::AbsoluteShape& ShapeOf(int32_t company) {
    return *dynamic_cast<logic::AbsoluteShape*>(layout.getShape(company));
  }
  void Run() { cs.FindOptimalPointsForTroopsToFireFrom(kTargetX, kTargetY, &layout, troops); }

  Map map;
  logic::UnitPrototype infantry;
  logic::UnitWeaponInfo rifle;
  logic::Layout layout;
  std::map<int32_t, const logic::UnitWeaponInfo*> troops;
  int32_t owner = AddCombatant();
};

TEST_F(FiringPointsTest, ANarrowRangeRunsNoRingAndUsesTheFallback) {
  rifle.min_range = 10.0f;
  rifle.max_range = 13.9f + 0.0001f;  // the first ring lies at the lower end
  const int32_t company = AddTroop({{150.0f, 100.0f, 0.0f}}, 20.0f, 30.0f);
  troops[company] = &rifle;
  Run();
  // The target itself stands free, so the fallback keeps it.
  EXPECT_FLOAT_EQ(ShapeOf(company).getX(), kTargetX);
  EXPECT_FLOAT_EQ(ShapeOf(company).getY(), kTargetY);
  EXPECT_EQ(ShapeOf(company).getDirection(), 0.0f);
  EXPECT_EQ(ShapeOf(company).getUnitPoint(0), (logic::Position{0.0f, 0.0f, 0.0f}));
}

TEST_F(FiringPointsTest, UnitsInRangeStayAndTheOthersTakeTheNearestRingPoint) {
  rifle.max_range = 50.0f;
  layout.transform(5.0f, 6.0f, 1.5f, false);
  const int32_t company = AddTroop({{130.0f, 100.0f, 1.0f}, {190.0f, 100.0f, 0.0f}});
  troops[company] = &rifle;
  Run();
  const logic::AbsoluteShape& shape = ShapeOf(company);
  EXPECT_FLOAT_EQ(shape.getX(), 130.0f);
  EXPECT_FLOAT_EQ(shape.getY(), 100.0f);
  EXPECT_EQ(shape.getUnitPoint(0), (logic::Position{0.0f, 0.0f, 1.0f}));
  const logic::Position second = shape.getUnitPoint(1);
  EXPECT_NEAR(second.x, 46.1f + kTargetX - 130.0f, 1e-3f);
  EXPECT_NEAR(second.y, 0.0f, 1e-3f);
  // Facing the target straight down -x: a heading of -pi, never the +pi of atan2.
  EXPECT_EQ(second.heading, -logic::kPi);
  // The reference is the shapes' mean, direction 0.
  EXPECT_FLOAT_EQ(layout.getX(), 130.0f);
  EXPECT_FLOAT_EQ(layout.getY(), 100.0f);
  EXPECT_EQ(layout.getAngle(), 0.0f);
}

TEST_F(FiringPointsTest, ACrowdedCandidateIsNeverGoodButCanBeTheBestWithRoom) {
  rifle.max_range = 50.0f;
  infantry.radius = 5.0f;  // needs clearance 19, crowds within 24
  const int32_t company = AddTroop({{140.0f, 100.0f, 0.0f}, {190.0f, 100.0f, 0.0f}});
  troops[company] = &rifle;
  Run();
  // With room all round, the point taken keeps clear of the unit in range.
  const logic::Position open = ShapeOf(company).getUnitPoint(1);
  EXPECT_GE(std::hypot(open.x, open.y), 24.0f);

  // Room only next to the unit in range: the crowded point nearest the unit is still taken.
  ASSERT_TRUE(combat_test::FillMap(map, 200, 200, [](uint32_t x, uint32_t y) {
    return CellValue{0, int16_t(x >= 140 && y >= 92 && y < 108 ? 30 : 0)};
  }));
  Run();
  const logic::Position crowded = ShapeOf(company).getUnitPoint(1);
  EXPECT_NEAR(crowded.x, 146.1f - 140.0f, 1e-3f);
  EXPECT_NEAR(crowded.y, 0.0f, 1e-3f);
}

TEST_F(FiringPointsTest, AWallToTheCompanyMakesACandidateBad) {
  rifle.max_range = 50.0f;
  // A wall impassable for infantry across the line from the ring's nearest point to the unit in
  // range, from (135, 95) to (135, 105).
  static const uint32_t kWallFlags = 1;
  logic::GridSegmentCells cells;
  cells.resize(40, 40, 5);
  cells.cells[27 * 40 + 19].push_back({logic::LineSegmentAndLine::Make(135.0f, 95.0f, 135.0f, 105.0f), &kWallFlags});
  cells.cells[27 * 40 + 20].push_back({logic::LineSegmentAndLine::Make(135.0f, 95.0f, 135.0f, 105.0f), &kWallFlags});
  cs.m_pSegmentCells = &cells;
  const int32_t company = AddTroop({{130.0f, 100.0f, 0.0f}, {190.0f, 100.0f, 0.0f}});
  troops[company] = &rifle;
  Run();
  const logic::Position second = ShapeOf(company).getUnitPoint(1);
  EXPECT_GT(std::abs(second.y), 0.5f) << "the point straight across the wall is not taken";
}

TEST_F(FiringPointsTest, FaultyEntriesAreLoggedAndSkipped) {
  test::LogCapture log(kv::kLogChannelConsole, u"test://firing");
  rifle.max_range = 50.0f;
  const int32_t placed = AddTroop({{130.0f, 100.0f, 0.0f}});
  const int32_t untouched = AddTroop({{10.0f, 10.0f, 0.0f}}, 3.0f, 4.0f);  // in the layout only
  const int32_t shapeless = AddCompany(owner);
  layout.setShape(424242, std::make_unique<logic::AbsoluteShape>());
  const int32_t plain = AddCompany(owner);
  layout.setShape(plain, std::make_unique<logic::Shape>());
  for (int32_t id : {placed, shapeless, plain, 424242}) troops[id] = &rifle;
  Run();
  const std::u16string text = log.Text();
  for (const char16_t* what : {u"no such shape", u"cannot cast to AbsoluteShape", u"no such company"})
    EXPECT_NE(text.find(std::u16string(u"CombatState::FindOptimalPointsForTroopsToFireFrom ") + what),
              std::u16string::npos)
        << std::string(what, what + std::char_traits<char16_t>::length(what));
  EXPECT_FLOAT_EQ(ShapeOf(placed).getX(), 130.0f);
  EXPECT_FLOAT_EQ(ShapeOf(untouched).getX(), 3.0f);
  EXPECT_FLOAT_EQ(layout.getX(), 130.0f);
}

}  // namespace
