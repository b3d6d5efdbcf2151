// The attack dispositions: arcs on the vehicle and infantry rings, the pull in front of projectile
// obstacles, the units' slots, back-off and turns, and the ground disposition's weapon, turn and
// cover rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/AttackDisposition.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/UnitsIntersections.h"
#include "logic/Units/WeaponPrototype.h"

namespace {

using logic::taskforce::AttackDisposition;
using Enemy = logic::taskforce::Attack::AttackEnemyDisposition;
using Ground = logic::taskforce::AttackGround::AttackGroundDisposition;

constexpr int32_t kGun = 0x100000;
constexpr float kEps = 1e-3f;

float Length(const common::PointT<float>& a, const common::PointT<float>& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}
// Shape directions are not wrapped: compare angles modulo a turn.
::testing::AssertionResult AngleNear(float a, float b) {
  const float off = std::remainder(a - b, 2.0f * logic::kPi);
  if (std::fabs(off) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not " << b;
}

// Rings ------------------------------------------------------------------------------------------

TEST(AttackRingsTest, VehiclesFromOneSideStackInwardAndWideOnesStandOnTheRing) {
  AttackDisposition::AttackRings rings({0.0f, 0.0f});
  // The first takes the arc on the ring of max_range, its centre c1 = 8 further in.
  const common::PointT<float> first = rings.Place(100.0f, {300.0f, 0.0f}, 8.0f, 10.0f);
  EXPECT_NEAR(first.x, 92.0f, kEps);
  EXPECT_NEAR(first.y, 0.0f, kEps);
  // The second finds that arc taken down to 92 and goes there, c2 = 6 further in.
  const common::PointT<float> second = rings.Place(100.0f, {300.0f, 0.0f}, 6.0f, 10.0f);
  EXPECT_NEAR(second.x, 86.0f, kEps);
  EXPECT_NEAR(second.y, 0.0f, kEps);
  ASSERT_EQ(rings.m_rings.size(), 2u);
  EXPECT_EQ(rings.m_rings.front().m_radius, 100.0f);
  EXPECT_EQ(rings.m_rings.back().m_radius, 92.0f);
  // Wider than the ring's diameter: on the ring in line with its approach, no arc taken.
  const common::PointT<float> wide = rings.Place(10.0f, {0.0f, 50.0f}, 3.0f, 25.0f);
  EXPECT_NEAR(wide.x, 0.0f, kEps);
  EXPECT_NEAR(wide.y, 10.0f, kEps);
  EXPECT_TRUE(rings.m_rings.back().m_arcs.empty());
}

TEST(AttackRingsTest, AnArcAcrossTheZeroAngleIsStoredAsTwo) {
  AttackDisposition::AttackRings rings({0.0f, 0.0f});
  const common::PointT<float> place = rings.Place(50.0f, {80.0f, 0.0f}, 5.0f, 10.0f);
  EXPECT_NEAR(place.x, 45.0f, kEps);
  EXPECT_NEAR(place.y, 0.0f, kEps);
  const auto& arcs = rings.m_rings.front().m_arcs;
  ASSERT_EQ(arcs.size(), 2u);
  const float half = std::acos(1.0f - 100.0f / 5000.0f) / 2.0f;
  EXPECT_EQ(arcs.front().m_start, 0.0f);
  EXPECT_NEAR(arcs.front().m_end, half, kEps);
  EXPECT_NEAR(arcs.back().m_start, logic::kTwoPi - half, kEps);
  EXPECT_EQ(arcs.back().m_end, logic::kTwoPi);
  // Either half blocks a company approaching from just below or just above the axis.
  EXPECT_EQ(rings.m_rings.front().FreeRadius(0.01f, 0.05f), 45.0f);
  EXPECT_EQ(rings.m_rings.front().FreeRadius(logic::kTwoPi - 0.05f, logic::kTwoPi - 0.01f), 45.0f);
}

TEST(AttackRingsTest, RingsShrunkToNothingSendVehiclesToTheTarget) {
  AttackDisposition::AttackRings rings({5.0f, 7.0f});
  rings.Place(10.0f, {5.0f, 100.0f}, 10.0f, 4.0f);  // takes the whole depth of the ring
  const common::PointT<float> next = rings.Place(10.0f, {5.0f, 100.0f}, 3.0f, 4.0f);
  EXPECT_EQ(next, (common::PointT<float>{5.0f, 7.0f}));
}

TEST(InfantryRingsTest, ABlockedArcTakesTheNearestFreeSideElseMovesInward) {
  AttackDisposition::InfantryRings rings({0.0f, 0.0f});
  const float r = 100.0f, c = 5.0f, w = 20.0f;
  const float width = std::acos(1.0f - w * w / (2.0f * r * r));
  rings.Place(r, {300.0f, 0.0f}, c, w);
  // Approaching a little above the axis: the free arc just above the taken one wins.
  const common::PointT<float> side = rings.Place(r, {300.0f, 30.0f}, c, w);
  EXPECT_NEAR(Length(side, {0.0f, 0.0f}), r - c, kEps) << "on the outer ring";
  // It starts just past the company's own straight arc.
  EXPECT_NEAR(std::atan2(side.y, side.x), std::atan2(30.0f, 300.0f) + width + 0.0001f, kEps);
  EXPECT_EQ(rings.m_candidateRadius, r);

  // The whole outer ring taken: no side arc within reach, the company moves inward.
  AttackDisposition::InfantryRings full({0.0f, 0.0f});
  full.m_rings.push_back({r, {{0.0f, logic::kTwoPi, 12.0f}}});
  const common::PointT<float> inward = full.Place(r, {0.0f, 300.0f}, c, w);
  EXPECT_NEAR(inward.x, 0.0f, kEps);
  EXPECT_NEAR(inward.y, r - 12.0f - c, kEps);
  EXPECT_EQ(full.m_candidateRadius, r - 12.0f);

  // A side beyond 1.5 x pi / 2 of the approach is not taken: here only the far side is free.
  AttackDisposition::InfantryRings narrow({0.0f, 0.0f});
  narrow.m_rings.push_back({r, {{0.0f, 2.5f, 12.0f}, {4.0f, logic::kTwoPi, 12.0f}}});
  const common::PointT<float> blocked = narrow.Place(r, {300.0f, 0.0f}, c, w);
  EXPECT_NEAR(Length(blocked, {0.0f, 0.0f}), r - 12.0f - c, kEps);
  EXPECT_NEAR(std::atan2(blocked.y, blocked.x), 0.0f, kEps);
}

// The disposition on a battle --------------------------------------------------------------------

// Exposes the steps of the procedure.
class Probe : public Enemy {
 public:
  explicit Probe(const common::PointT<float>& target) : Enemy(target) {}
  using AttackDisposition::PlaceCompanyCenter;
};

class AttackDispositionTest : public testing::Test {
 protected:
  AttackDispositionTest() {
    cs.m_grid->init(1000, 1000, 5);
    side = cs.AddCombatant(std::make_unique<logic::Combatant>());
    gun.min_range = 0.0f;
    gun.max_range = 100.0f;
    gun.fire_sector = 0.2f;
    gun.direct_damage[0] = 10;
    mount.m_pWeapon = &gun;
    for (logic::UnitPrototype* p : {&tank, &cannon}) {
      p->unit_class = 0x2;
      p->m_layerClass = 2;
      p->radius = 2.0f;
      logic::UnitStateInfo armed;
      armed.m_weapons.push_back(mount);
      p->m_states.push_back(armed);
      p->m_primaryState = 0;
    }
    cannon.unit_class = kGun | 0x2;
  }
  int32_t Company(const logic::UnitPrototype& prototype, const std::vector<logic::Position>& places) {
    const int32_t id = cs.AddCompany(std::make_unique<logic::Company>(), side, -1);
    for (const logic::Position& p : places) {
      auto unit = std::make_unique<logic::Unit>();
      unit->m_pPrototype = &prototype;
      unit->m_position = p;
      cs.AddUnit(std::move(unit), id);
    }
    return id;
  }
  // The company's shape as the group would build it: its units where they stand.
  void Shape(logic::Layout& layout, int32_t companyID) {
    const logic::Company& company = *cs.GetCompany(companyID);
    auto shape = std::make_unique<logic::AbsoluteShape>();
    const logic::Position centre = company.GetCenterAndDirection();
    shape->setPosition(centre);
    shape->resizePoints(static_cast<int32_t>(company.m_units.size()));
    int32_t i = 0;
    for (int32_t unitID : company.m_units) shape->setUnitPoint(i++, cs.GetUnit(unitID)->m_position);
    layout.setShape(companyID, std::move(shape));
  }
  logic::Position UnitPlace(const logic::Layout& layout, int32_t companyID, int32_t i) {
    return layout.getShape(companyID)->getUnitPosition(i);
  }
  // A projectile obstacle. The map is there only while the line-of-fire regions are built, so that
  // they get its extents; the placements then run without one (passable points are the asked ones).
  void Wall(float x1, float y1, float x2, float y2) {
    cs.m_grid->addMapEntity(logic::Grid::MapEntityData(logic::UnitsIntersections::kProjectileObstacle, 1),
                            {{{x1, y1}, {x2, y2}}});
    Map extents;
    extents.m_width = 1000;
    extents.m_height = 1000;
    cs.m_pMap = &extents;
    cs.m_UnitsIntersections->rebuild();
    cs.m_pMap = nullptr;
  }

  static constexpr float jitter = logic::BattleRules::m_fDestinationScatter;
  logic::CombatState cs;
  int32_t side = -1;
  logic::UnitWeaponInfo gun;
  logic::WeaponSetInfo mount;
  logic::UnitPrototype tank;
  logic::UnitPrototype cannon;
};

TEST_F(AttackDispositionTest, AnObstacleOnTheLineOfFirePullsTheCompanyInFrontOfIt) {
  // c = the jitter's diagonal + 2 x radius 2 + template depth 1 + 2 x 1.5 = 8 + that diagonal.
  Wall(130.0f, 50.0f, 130.0f, 150.0f);  // crosses the line to the target 30 from it
  Probe disposition({100.0f, 100.0f});
  logic::Shape templateShape;
  templateShape.setUnitCount(1, 1.5f);
  logic::Position pos{300.0f, 100.0f, 0.0f};
  EXPECT_TRUE(disposition.PlaceCompanyCenter(pos, templateShape, gun, tank));
  EXPECT_NEAR(pos.x, 122.0f - std::sqrt(2.0f * jitter * jitter), kEps);
  EXPECT_NEAR(pos.y, 100.0f, kEps);

  // Obstructed, every movable unit takes a template slot around the target, also the one that
  // stood in range.
  const int32_t company = Company(tank, {{300.0f, 100.0f, 0.0f}, {160.0f, 104.0f, 1.0f}});
  Enemy enemy({100.0f, 100.0f});
  enemy.m_companyWeapons[company] = &gun;
  logic::Layout layout;
  Shape(layout, company);
  enemy.Compute(layout);
  for (int32_t i = 0; i < 2; ++i) {
    const logic::Position place = UnitPlace(layout, company, i);
    EXPECT_LT(Length({place.x, place.y}, {100.0f, 100.0f}), 40.0f) << i;
    EXPECT_TRUE(AngleNear(place.heading, std::atan2(100.0f - place.y, 100.0f - place.x))) << "faces the target";
  }
}

TEST_F(AttackDispositionTest, UnitsInRangeKeepTheirPlacesAndTurnOnlyBeyondTheFireSector) {
  const int32_t company = Company(tank, {{150.0f, 100.0f, logic::kPi - 0.1f}, {150.0f, 110.0f, 0.0f}});
  Enemy enemy({100.0f, 100.0f});
  enemy.m_companyWeapons[company] = &gun;
  logic::Layout layout;
  Shape(layout, company);
  const logic::Position anchor = layout.getShape(company)->getPosition();
  enemy.Compute(layout);
  EXPECT_EQ(layout.getShape(company)->getX(), anchor.x);
  EXPECT_EQ(layout.getShape(company)->getY(), anchor.y);
  const logic::Position within = UnitPlace(layout, company, 0);
  EXPECT_NEAR(within.x, 150.0f, kEps);
  EXPECT_TRUE(AngleNear(within.heading, logic::kPi - 0.1f)) << "0.1 off, sector 0.2";
  const logic::Position turned = UnitPlace(layout, company, 1);
  EXPECT_NEAR(turned.y, 110.0f, kEps);
  EXPECT_TRUE(AngleNear(turned.heading, std::atan2(-10.0f, -50.0f)));
  // A company the attack has no entry for keeps its shape.
  const int32_t other = Company(tank, {{400.0f, 400.0f, 0.5f}});
  Shape(layout, other);
  enemy.Compute(layout);
  EXPECT_EQ(UnitPlace(layout, other, 0), (logic::Position{400.0f, 400.0f, 0.5f}));
}

TEST_F(AttackDispositionTest, UnitsTooNearBackOffToTheMinimumRangeWhateverTheirAngle) {
  gun.min_range = 20.0f;
  const float reach = 20.0f + std::sqrt(2.0f * jitter * jitter) + 2.0f * tank.radius;
  struct Case {
    logic::Position unit;
    const char* what;
  };
  // The company's centre lies far out at +x, so its line of approach runs along -x.
  const Case cases[] = {
      {{110.0f, 100.0f, 0.0f}, "between the company and the target (gamma = pi)"},
      {{100.0f, 110.0f, 0.0f}, "beside the target (gamma = pi / 2)"},
      {{90.0f, 100.0f, 0.0f}, "straight beyond the target (gamma = 0)"},
      {{104.0f, 93.0f, 0.0f}, "at a general angle"},
  };
  for (const Case& c : cases) {
    const logic::Position far{2 * 300.0f - c.unit.x, 2 * 100.0f - c.unit.y, 0.0f};  // centre (300, 100)
    const int32_t company = Company(tank, {c.unit, far});
    Enemy enemy({100.0f, 100.0f});
    enemy.m_companyWeapons[company] = &gun;
    logic::Layout layout;
    Shape(layout, company);
    enemy.Compute(layout);
    const logic::Position place = UnitPlace(layout, company, 0);
    ASSERT_TRUE(std::isfinite(place.x) && std::isfinite(place.y)) << c.what;
    EXPECT_NEAR(Length({place.x, place.y}, {100.0f, 100.0f}), reach, 0.01f) << c.what;
    EXPECT_NEAR(place.y, c.unit.y, kEps) << c.what << ": moved along the line of approach";
    EXPECT_GT(place.x, 100.0f) << c.what << ": on the company's side";
  }
}

TEST_F(AttackDispositionTest, AGroundGunWhoseCompanyCoversNothingNeitherMovesNorTurns) {
  const int32_t company = Company(cannon, {{400.0f, 100.0f, 1.0f}});
  Ground ground({100.0f, 100.0f});
  logic::Layout layout;
  Shape(layout, company);
  ground.Arrange(layout);
  EXPECT_GT(std::fabs(layout.getShape(company)->getX() - 400.0f), 1.0f) << "the company itself was placed";
  const logic::Position place = UnitPlace(layout, company, 0);
  EXPECT_NEAR(place.x, 400.0f, kEps);
  EXPECT_NEAR(place.y, 100.0f, kEps);
  EXPECT_TRUE(AngleNear(place.heading, 1.0f));

  // In range it covers the point and turns to it.
  const int32_t near = Company(cannon, {{150.0f, 100.0f, 1.0f}});
  logic::Layout inRange;
  Shape(inRange, near);
  ground.Arrange(inRange);
  EXPECT_NEAR(UnitPlace(inRange, near, 0).x, 150.0f, kEps);
  EXPECT_TRUE(AngleNear(UnitPlace(inRange, near, 0).heading, logic::kPi));
}

TEST_F(AttackDispositionTest, TheGroundDispositionFiresTheRocketStateOfNonSalvoRockets) {
  logic::UnitWeaponInfo rocket;
  rocket.max_range = 300.0f;
  logic::UnitPrototype calliope(tank);
  calliope.unit_class = 0x1000000 | 0x2;
  logic::UnitStateInfo rocketState;
  rocketState.name = u"Attack_Rocket";
  logic::WeaponSetInfo rocketMount;
  rocketMount.m_pWeapon = &rocket;
  rocketState.m_weapons.push_back(rocketMount);
  calliope.m_states.push_back(rocketState);
  logic::UnitPrototype salvo(calliope);
  salvo.unit_class |= 0x2000;
  Ground ground({0.0f, 0.0f});
  EXPECT_EQ(&ground.GetWeapon(Company(calliope, {{1.0f, 1.0f, 0.0f}})), &rocket);
  EXPECT_EQ(&ground.GetWeapon(Company(salvo, {{1.0f, 1.0f, 0.0f}})), &gun);
  EXPECT_EQ(&ground.GetWeapon(Company(tank, {{1.0f, 1.0f, 0.0f}})), &gun);
  EXPECT_EQ(&ground.GetWeapon(4242), &AttackDisposition::DefaultWeapon());
  EXPECT_EQ(AttackDisposition::DefaultWeapon().max_range, 100.0f);
  EXPECT_EQ(AttackDisposition::DefaultWeapon().direct_damage[0], 0);
}

TEST_F(AttackDispositionTest, CompaniesImpassableUnderTheTargetGetSingleFiringPoints) {
  Map map;
  map.m_width = 200;
  map.m_height = 200;
  map.m_masks.assign(200u * 200u, 0u);
  map.m_masks[100u * 200u + 100u] = 1u << 1;  // the target's cell: closed to heavy vehicles only
  cs.m_pMap = &map;
  logic::UnitPrototype soldier(tank);
  soldier.unit_class = 0x1;
  soldier.m_layerClass = 1;
  const int32_t vehicles = Company(tank, {{180.0f, 100.0f, 0.0f}});
  const int32_t infantry = Company(soldier, {{100.0f, 190.0f, 0.0f}});
  Enemy enemy({100.5f, 100.5f});
  enemy.m_companyWeapons[vehicles] = &gun;
  enemy.m_companyWeapons[infantry] = &gun;
  gun.max_range = 50.0f;
  logic::Layout layout;
  Shape(layout, vehicles);
  Shape(layout, infantry);
  enemy.Compute(layout);
  ASSERT_NE(layout.getShape(vehicles), nullptr);
  ASSERT_NE(layout.getShape(infantry), nullptr);
  EXPECT_TRUE(enemy.m_vehicleRings.m_rings.empty()) << "the vehicles took no arc";
  ASSERT_EQ(enemy.m_infantryRings.back().m_rings.size(), 1u);
  EXPECT_FALSE(enemy.m_infantryRings.back().m_rings.front().m_arcs.empty()) << "the infantry took one";
  cs.m_pMap = nullptr;
}

}  // namespace
