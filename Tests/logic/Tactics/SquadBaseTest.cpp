// The squad base (unit list, company, debug name, layer) and the mover's shape randomizer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Random/Random.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Tactics/ShapeRandomizer.h"
#include "logic/Tactics/SquadBase.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace {

// Checks a squad's unit list and the random offsets that a shape randomizer adds to points. The
// fixture builds one combatant with one company, and Add puts units into that company, which a
// squad then copies as ids. The list tests remove units from the combat state and ask the squad to
// catch up. The randomizer tests pass the current combat state to Deviate but seed and read
// cs.m_random, so the fixture's own state has to be the current one.
class SquadBaseTest : public testing::Test {
 protected:
  SquadBaseTest() {
    // The two classes give different layers: getMapLayerIndex answers 2 with a gun first in the
    // list and 0 with infantry first.
    infantry.unit_class = 0x78101;
    gun.unit_class = 0x3EC113;
    const int32_t side = cs.AddCombatant(std::make_unique<logic::Combatant>());
    company = cs.AddCompany(std::make_unique<logic::Company>(), side, -1);
  }
  int32_t Add(const logic::UnitPrototype& prototype) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_pPrototype = &prototype;
    return cs.AddUnit(std::move(unit), company);
  }
  // Declared before cs and so destroyed after it, because the units in cs hold plain pointers to
  // these prototypes.
  logic::UnitPrototype infantry, gun;
  logic::CombatState cs;
  int32_t company = -1;
};

TEST_F(SquadBaseTest, FillsFromItsCompanyAndDropsUnitsThatDied) {
  const int32_t a = Add(gun), b = Add(infantry), c = Add(infantry);
  logic::squad::SquadBase squad;
  squad.setUnitsOfCompany(9999);  // unknown: no change
  EXPECT_TRUE(squad.m_units.empty());
  EXPECT_EQ(squad.m_companyID, -1);
  squad.setUnitsOfCompany(company);
  squad.setUnitsOfCompany(company);  // twice lists every unit twice
  EXPECT_EQ(squad.m_units, (std::list<int32_t>{a, b, c, a, b, c}));
  EXPECT_EQ(squad.getMapLayerIndex(), 2);  // the first unit is a gun

  // The squad still lists the removed id until RemoveMissingUnits runs, which then drops both
  // entries of a and keeps the order of the rest.
  cs.RemoveUnit(a);
  squad.RemoveMissingUnits();
  EXPECT_EQ(squad.m_units, (std::list<int32_t>{b, c, b, c}));
  EXPECT_EQ(squad.getMapLayerIndex(), 0);
  cs.RemoveUnit(b);
  cs.RemoveUnit(c);
  squad.RemoveMissingUnits();
  EXPECT_TRUE(squad.m_units.empty());
  EXPECT_EQ(squad.getMapLayerIndex(), 0);
}

TEST_F(SquadBaseTest, AnswersThePlainSquadDefaults) {
  logic::squad::SquadBase squad;
  squad.m_ID = 12;
  EXPECT_EQ(squad.GetDebugName(), u"SquadBase(12)");
  EXPECT_EQ(squad.GetKind(), 0);
  EXPECT_EQ(squad.GetPeriod(), 2147483647);
  EXPECT_FALSE(squad.IsFinished());
  EXPECT_FALSE(squad.IsSameSquadAs(&squad));
}

TEST_F(SquadBaseTest, RandomizerWandersWithinItsAmplitudeFromTheBattleGenerator) {
  logic::squad::ShapeRandomizer noiser;
  noiser.Reset(2, 0.0f, 0.0f);
  common::PointT<float> p{3.0f, 4.0f};
  noiser.Deviate(logic::GetCurrentCombatState(), p, 0, 1.0f);
  EXPECT_EQ(p, (common::PointT<float>{3.0f, 4.0f}));  // amplitude 0: unchanged
  noiser.Deviate(logic::GetCurrentCombatState(), p, 2, 1.0f);                         // beyond the deviations: nothing
  EXPECT_EQ(p, (common::PointT<float>{3.0f, 4.0f}));

  noiser.Reset(1, 2.0f, 1.0f);
  for (int i = 0; i < 200; ++i) {
    common::PointT<float> q{};
    noiser.Deviate(logic::GetCurrentCombatState(), q, 0, 1.0f);
    ASSERT_LE(std::abs(q.x), 2.0f);
    ASSERT_LE(std::abs(q.y), 1.0f);
  }
  // A deviation beyond its amplitude (after a smaller reset it is not) shrinks back without a draw.
  noiser.m_Deviations[0] = {5.0f, -3.0f};
  const uint32_t before = cs.m_random->Value();
  common::PointT<float> q{};
  noiser.Deviate(logic::GetCurrentCombatState(), q, 0, 1.0f);
  // Both coordinates move towards zero by their amplitude: 5 - 2 = 3 and -3 + 1 = -2.
  EXPECT_EQ(q, (common::PointT<float>{3.0f, -2.0f}));
  EXPECT_EQ(cs.m_random->Value(), before);
}

TEST_F(SquadBaseTest, RandomizerDrawsXThenYAndResetDropsEveryDeviation) {
  logic::squad::ShapeRandomizer noiser;
  noiser.Reset(3, 10.0f, 10.0f);
  // Two draws are taken by hand, then the same seed is set again so that Deviate repeats them;
  // swapping x and y inside it would fail the checks.
  cs.m_random->Seed(1234);
  const float rx = cs.GetRandomFloat();
  const float ry = cs.GetRandomFloat();
  cs.m_random->Seed(1234);
  common::PointT<float> p{1.0f, 2.0f};
  noiser.Deviate(logic::GetCurrentCombatState(), p, 1, 0.5f);
  // The length of the amplitude vector (10, 10) times the factor 0.5, about 7.07; a draw of 0 or 1
  // then moves a coordinate by 3.54, well below 10.
  const float step = std::sqrt(200.0f) * 0.5f;  // within the amplitude: no clamping
  EXPECT_FLOAT_EQ(noiser.m_Deviations[1].x, (rx - 0.5f) * step);
  EXPECT_FLOAT_EQ(noiser.m_Deviations[1].y, (ry - 0.5f) * step);
  EXPECT_FLOAT_EQ(p.x, 1.0f + noiser.m_Deviations[1].x);
  EXPECT_FLOAT_EQ(p.y, 2.0f + noiser.m_Deviations[1].y);
  EXPECT_EQ(noiser.m_Deviations[0], (common::PointT<float>{})) << "only the index asked for moves";

  noiser.Reset(2, 1.0f, 3.0f);
  EXPECT_EQ(noiser.m_Deviations, (std::vector<common::PointT<float>>(2)));
  EXPECT_EQ(noiser.m_maxAmplitude, (common::PointT<float>{1.0f, 3.0f}));
}

}  // namespace
