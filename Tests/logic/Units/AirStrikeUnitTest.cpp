// Air-strike aircraft: the speeds of origin over a run, whether an aircraft pursues, its archive
// form, and where a shot-down aircraft crashes: the random crash points, the crash shot that
// leaves its wreck, and the display of its fall.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Random/Random.h"
#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Registrations/LogicStartUpNames.h"
#include "logic/Scenario/GameStatistics.h"
#include "tests/logic/Scenario/StatisticsTotals.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/DamageFixture.h"
#include "tests/logic/Combat/HandMadeMap.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using logic::AirStrikeUnit;

// A tracker with a fixed fall area and fall; counts how often it is asked for the fall.
class FixedTracker : public logic::LTracker {
 public:
  logic::FallArea GetFallSector() const override { return area; }
  int32_t computeFall(const common::PointT<float>& point, dsp::AircraftFallData& fallData) const override {
    asked.push_back(point);
    for (int i = 0; i < 3; ++i) fallData.m_vDirection[i] = direction[i];
    return fallTime;
  }

  logic::FallArea area;
  int32_t fallTime = 1500;
  float direction[3] = {0.0f, -2.0f, 1.0f};  // diving toward +y: the wreck faces pi / 2
  mutable std::vector<common::PointT<float>> asked;
};

// The preferences: the wrecks, the fallback prototype, the crash weapon and the flight items.
constexpr const char* kPreferences = R"(<root><preferences>
<map_entities><items><item name="Burnt_Plane" hp="40"/><item name="Tiger_Wreck" hp="40"/></items></map_entities>
<prototypes>
  <weapons><weapon name="AIRPLANE_DESTROYER"><splash_radius>15</splash_radius></weapon></weapons>
  <units><unit name="Tiger"><dead_body>Tiger_Wreck</dead_body></unit></units>
</prototypes>
<aircrafts><trajectories><item prototype="Stuka" is_pursuer="1"/><item prototype="Calm"/></trajectories></aircrafts>
</preferences></root>)";

class AirStrikeTest : public combat_test::DamageTest {
 protected:
  void SetUp() override {
    data.Initialize();
    data.SetResourceReader([](const kv::kvString&, std::string& bytes) {
      bytes = kPreferences;
      return true;
    });
    data.LoadRoot(u"prefs.xml");
    data.SetInstance(&data);
    // The class registry is reset after every test, so it reads these preferences.
    ASSERT_NE(logic::MapEntities::getMapEntityData(u"burnt_plane"), nullptr);
    plane.max_HP = 50;
    plane.unit_class = (5 << 4) | 4;  // air target, aircraft
    plane.selection_radius = 1.5f;
    plane.width = 4.0f;
    plane.height = 6.0f;
    plane.dead_body = u"burnt_plane";
    ASSERT_TRUE(combat_test::FillMap(map, 200, 200, [](uint32_t, uint32_t) { return combat_test::CellValue{0, 10}; }));
    cs.m_pMap = &map;
    red = AddCombatant();
    blue = AddCombatant();
    cs.m_GameStatistics->insertCombatant(red);
    cs.m_GameStatistics->insertCombatant(blue);
    wing = AddCompany(red);
  }
  void TearDown() override {
    cs.m_pMap = nullptr;
    data.SetInstance(nullptr);
  }

  // An aircraft of the wing at (100, 100) with hp hit points, flying with a tracker whose fall
  // area is one point: the given distance east of it.
  AirStrikeUnit& Aircraft(float distance = 10.0f, int32_t hp = 50) {
    auto unit = std::make_unique<AirStrikeUnit>();
    unit->m_position = {100.0f, 100.0f, 0.0f};
    unit->m_pPrototype = &plane;
    unit->m_HP = hp;
    auto trackerOwned = std::make_unique<FixedTracker>();
    tracker = trackerOwned.get();
    tracker->area = {distance, distance, 0.0f, 0.0f, {100.0f, 100.0f}};
    unit->setTracker(std::move(trackerOwned));
    AirStrikeUnit& aircraft = *unit;
    cs.AddUnit(std::move(unit), wing);
    return aircraft;
  }
  // A blue shot of the gun at the aircraft.
  std::unique_ptr<logic::DamageData> Flak() {
    auto shot = Shot(gun, 100.0f, 100.0f, 0.0f, 0.0f);
    shot->attackerCombatantID = blue;
    return shot;
  }
  // The crash shots in flight.
  std::vector<const logic::DamageAirData*> CrashShots() const {
    std::vector<const logic::DamageAirData*> out;
    for (const auto& shot : cs.m_damages)
      if (const auto* crash = dynamic_cast<const logic::DamageAirData*>(shot.get())) out.push_back(crash);
    return out;
  }
  // The one fall display queued.
  std::unique_ptr<dsp::CmdAircraft2Death> Fall() {
    auto falls = Take<dsp::CmdAircraft2Death>();
    EXPECT_EQ(falls.size(), 1u);
    return falls.empty() ? nullptr : std::move(falls[0]);
  }

  kv::kvDataManager data;
  Map map;
  logic::UnitPrototype plane;
  FixedTracker* tracker = nullptr;
  int32_t red = -1, blue = -1, wing = -1;
};

// The console variables the tests change, put back afterwards.
class ConsoleVariables {
 public:
  ConsoleVariables() : m_saved(logic::GetLogicConsoleVariables().max_speed_of_origin_forward.Get()) {}
  ~ConsoleVariables() {
    logic::LogicConsoleVariables& v = logic::GetLogicConsoleVariables();
    v.max_speed_of_origin_forward.Set(m_saved);
    v.min_speed_of_origin_forward.Set(m_saved);
    v.use_assault_airstrike.Set(false);
  }

 private:
  float m_saved;
};

TEST_F(AirStrikeTest, TheSpeedOfOriginFallsFromMaxToMinOverTheRunAndIsZeroOutsideIt) {
  ConsoleVariables restore;
  logic::LogicConsoleVariables& v = logic::GetLogicConsoleVariables();
  v.max_speed_of_origin_forward.Set(9.0f);
  v.min_speed_of_origin_forward.Set(3.0f);
  AirStrikeUnit& aircraft = Aircraft();
  EXPECT_EQ(aircraft.getForwardSpeedOfOrigin(), 0.0f);  // not started
  const struct {
    int32_t now, start, finish;
    float forward;
  } cases[] = {
      {1000, 1000, 3000, 9.0f},  // start: max
      {2000, 1000, 3000, 6.0f},
      {3000, 1000, 3000, 3.0f},  // end: min
      {3000, 3000, 3000, 9.0f},  // a run that ends where it starts keeps max
      {3001, 1000, 3000, 0.0f},  // after the end
  };
  for (const auto& c : cases) {
    cs.m_evaluationQueue->RunUntil(c.now);
    aircraft.m_startTime = c.start;
    aircraft.m_finishTime = c.finish;
    EXPECT_FLOAT_EQ(aircraft.getForwardSpeedOfOrigin(), c.forward) << c.now << " in " << c.start << "-" << c.finish;
  }
  // The other directions keep their defaults of 5 throughout the run.
  aircraft.m_finishTime = 5000;
  EXPECT_EQ(aircraft.getBackwardSpeedOfOrigin(), 5.0f);
  EXPECT_EQ(aircraft.getSidewaysSpeedOfOrigin(), 5.0f);
}

TEST_F(AirStrikeTest, OnlyAnAircraftWhoseFlightItemSaysSoPursuesAndOnlyWithAssaultsOn) {
  ConsoleVariables restore;
  logic::CompanyPrototype stuka, calm, unlisted, quoted;
  stuka.name = u"Stuka";
  calm.name = u"Calm";
  unlisted.name = u"Heinkel";
  quoted.name = u"Stuka' or @prototype='Calm";
  AirStrikeUnit& aircraft = Aircraft();
  cs.GetCompany(wing)->m_pPrototype = &stuka;
  EXPECT_FALSE(aircraft.isPursuer());  // assaults off

  logic::GetLogicConsoleVariables().use_assault_airstrike.Set(true);
  EXPECT_TRUE(aircraft.isPursuer());
  for (const logic::CompanyPrototype* prototype : {&calm, &unlisted, &quoted}) {
    cs.GetCompany(wing)->m_pPrototype = prototype;
    EXPECT_FALSE(aircraft.isPursuer()) << prototype->name.ToNarrow();
  }
  cs.GetCompany(wing)->m_pPrototype = &stuka;
  aircraft.m_companyID = -1;
  EXPECT_FALSE(aircraft.isPursuer());
}

TEST_F(AirStrikeTest, AShotDownAircraftMakesTheCrashShotThatLeavesItsWreck) {
  cs.m_evaluationQueue->RunUntil(700);
  AirStrikeUnit& aircraft = Aircraft();
  EXPECT_TRUE(aircraft.ApplyDamage(60, Flak().get(), false));
  EXPECT_EQ(aircraft.getRestrictionExpiry(15), INT32_MAX);
  EXPECT_EQ(statistics_test::Kills(*cs.m_GameStatistics, blue), 1);

  const auto crashes = CrashShots();
  ASSERT_EQ(crashes.size(), 1u);
  const logic::DamageAirData& crash = *crashes[0];
  EXPECT_EQ(crash.attackerCombatantID, red);
  EXPECT_EQ(crash.pWeapon, logic::GetWeaponPrototype(u"AIRPLANE_DESTROYER"));
  EXPECT_EQ(crash.pWeapon->splash_radius, 15);
  EXPECT_EQ(crash.shotPoint, (common::PointT<float>{110.0f, 100.0f}));
  EXPECT_EQ(crash.fromPoint, crash.shotPoint);
  EXPECT_EQ(crash.timeDeparture, 700);
  EXPECT_EQ(crash.timeArrival, 700 + 1500);
  const logic::Grid::MapEntityData& wreck = crash.m_gridData;
  EXPECT_EQ(wreck.HP, 50);
  EXPECT_EQ(wreck.max_HP, 50);
  EXPECT_EQ(wreck.nArmorClass, 5);
  EXPECT_NE(wreck.mapProperties & 1u, 0u);
  EXPECT_NE(wreck.entityProperties & logic::kDeadBody, 0u);
  EXPECT_EQ(wreck.position.x, 110.0f);
  EXPECT_FLOAT_EQ(wreck.position.heading, std::atan2(1.0f, 0.0f));
  // Without an outline of its own the wreck takes the footprint (6 along, 4 across) shrunk to a third.
  ASSERT_EQ(crash.m_border.size(), 4u);
  EXPECT_FLOAT_EQ(crash.m_border[0].p0.x, 1.0f);
  EXPECT_FLOAT_EQ(std::fabs(crash.m_border[0].p0.y), 2.0f / 3.0f);
  // The tracker was asked twice for the same fall: for the display and for the crash's arrival.
  ASSERT_EQ(tracker->asked.size(), 2u);
  EXPECT_EQ(tracker->asked[1], crash.shotPoint);

  const auto fall = Fall();
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->m_zLogicalID, aircraft.m_unitID);
  EXPECT_EQ(fall->m_vFallPoint[0], 110.0f);
  EXPECT_EQ(fall->m_vFallPoint[2], 100.0f);
  EXPECT_FLOAT_EQ(fall->m_fFallTime, 1.5f);
  EXPECT_EQ(fall->m_FallData.m_vDirection[1], -2.0f);
  EXPECT_FLOAT_EQ(fall->m_Destructiveness, 0.1f);
  EXPECT_FLOAT_EQ(fall->m_Health, 0.9f);
  EXPECT_EQ(fall->m_MapEntityLogicalID, wreck.ID);
  EXPECT_EQ(fall->m_MapEntityProtoID, logic::MapEntities::getMapEntityData(u"burnt_plane")->index);
  // A crash shows no destruction of the unit kind and leaves no body where it was hit.
  EXPECT_TRUE(Take<dsp::cmd::DestroyBase>().empty());
}

TEST_F(AirStrikeTest, ACrashPointNeedsTheHeavyVehicleGraphAndASquareFreeOfHeavyObstacles) {
  const struct {
    const char* what;
    int16_t basin;                // of the map cells around the crash point
    uint32_t obstacleProperties;  // of a small entity at the crash point; 0 none
    bool site;
  } cases[] = {
      {"clear", 0, 0, true},
      {"off the graph", -1, 0, false},
      {"heavy obstacle", 0, 2, false},
      {"light obstacle", 0, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(combat_test::FillMap(map, 200, 200, [&](uint32_t x, uint32_t) {
      return combat_test::CellValue{static_cast<int16_t>(x >= 105 && x <= 115 ? c.basin : 0), 10};
    }));
    if (c.obstacleProperties != 0) {
      logic::Grid::MapEntityData obstacle;
      obstacle.ID = 900 + static_cast<int32_t>(c.obstacleProperties);
      obstacle.mapProperties = c.obstacleProperties;
      obstacle.position = {110.0f, 100.0f, 0.0f};
      ASSERT_TRUE(cs.m_grid->addMapEntity(obstacle, {{{-0.5f, 0.0f}, {0.5f, 0.0f}}}));
    }
    AirStrikeUnit& aircraft = Aircraft();
    cs.m_damages.clear();
    EXPECT_TRUE(aircraft.ApplyDamage(60, nullptr, false));
    EXPECT_EQ(CrashShots().size(), c.site ? 1u : 0u);
    const auto fall = Fall();
    ASSERT_NE(fall, nullptr);
    // Every candidate is the same point: when it is refused there is no point and no fall time.
    EXPECT_EQ(fall->m_vFallPoint[0], c.site ? 110.0f : -10000.0f);
    EXPECT_FLOAT_EQ(fall->m_fFallTime, c.site ? 1.5f : 0.0f);
    if (c.obstacleProperties != 0) cs.m_grid->removeMapEntity(900 + static_cast<int32_t>(c.obstacleProperties));
  }
}

TEST_F(AirStrikeTest, ATrackedAircraftDrawsSixtyNumbersAndAFirstCandidateOffTheMapLeavesNoWreck) {
  AirStrikeUnit& aircraft = Aircraft();
  tracker->area = {20.0f, 40.0f, 3.0f, 1.0f, {-100.0f, 50.0f}};  // every candidate lies west of the map
  EXPECT_TRUE(aircraft.ApplyDamage(60, nullptr, false));
  EXPECT_TRUE(CrashShots().empty());
  const auto fall = Fall();
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->m_MapEntityLogicalID, -1);
  EXPECT_EQ(fall->m_MapEntityProtoID, -1);
  // The point is the first candidate: within the area's distances and sector.
  const float dx = fall->m_vFallPoint[0] + 100.0f;
  const float dy = fall->m_vFallPoint[2] - 50.0f;
  const float distance = std::sqrt(dx * dx + dy * dy);
  EXPECT_GE(distance, 20.0f - 1e-3f);
  EXPECT_LE(distance, 40.0f + 1e-3f);
  EXPECT_LE(std::fabs(std::remainder(std::atan2(dy, dx) - 3.0f, 2.0f * 3.14159265f)), 0.5f + 1e-4f);

  // The generator stands 60 draws further, though the first candidate was taken.
  app::RandomCongruent reference(logic::CombatState::kRandomSeed);
  for (int i = 0; i < 60; ++i) reference.NextUnit();
  EXPECT_EQ(cs.GetRandomFloat(), static_cast<float>(reference.NextUnit()));
}

TEST_F(AirStrikeTest, AForcedFallingPlaceIsWhereItCrashesWithoutDrawsOrWreck) {
  AirStrikeUnit& aircraft = Aircraft();
  aircraft.m_forceFallingPlace = {50.0f, 60.0f};
  EXPECT_TRUE(aircraft.ApplyDamage(60, nullptr, false));
  EXPECT_TRUE(CrashShots().empty());
  const auto fall = Fall();
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->m_vFallPoint[0], 50.0f);
  EXPECT_EQ(fall->m_vFallPoint[2], 60.0f);
  EXPECT_FLOAT_EQ(fall->m_fFallTime, 1.5f);
  EXPECT_EQ(fall->m_MapEntityLogicalID, -1);
  app::RandomCongruent reference(logic::CombatState::kRandomSeed);
  EXPECT_EQ(cs.GetRandomFloat(), static_cast<float>(reference.NextUnit()));
}

TEST_F(AirStrikeTest, AWreckFromAPrototypeWithoutDeadBodyIsTheFallbacksAndAMissingOneIsNone) {
  plane.dead_body = u"";
  AirStrikeUnit& first = Aircraft();
  EXPECT_TRUE(first.ApplyDamage(60, nullptr, false));
  ASSERT_EQ(CrashShots().size(), 1u);
  auto fall = Fall();
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->m_MapEntityProtoID, logic::MapEntities::getMapEntityData(u"tiger_wreck")->index);

  cs.m_damages.clear();
  plane.dead_body = u"no_such_wreck";
  AirStrikeUnit& second = Aircraft();
  EXPECT_TRUE(second.ApplyDamage(60, nullptr, false));
  EXPECT_TRUE(CrashShots().empty());
  fall = Fall();
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->m_MapEntityLogicalID, -1);
}

TEST_F(AirStrikeTest, WithoutATrackerNothingIsDrawnOrShownAndAVanishingAircraftOnlyDisappears) {
  AirStrikeUnit& untracked = Aircraft();
  untracked.setTracker(nullptr);
  EXPECT_TRUE(untracked.ApplyDamage(60, nullptr, false));
  EXPECT_TRUE(CrashShots().empty());
  EXPECT_TRUE(Take<dsp::CmdAircraft2Death>().empty());
  app::RandomCongruent reference(logic::CombatState::kRandomSeed);
  EXPECT_EQ(cs.GetRandomFloat(), static_cast<float>(reference.NextUnit()));

  AirStrikeUnit& vanishing = Aircraft();
  vanishing.setFlags(logic::Unit::kDisappearsOnDeath);
  EXPECT_TRUE(vanishing.ApplyDamage(60, nullptr, false));
  EXPECT_TRUE(CrashShots().empty());
  uint32_t count = 0;
  std::unique_ptr<dsp::CmdBase> only(dsp::CmdQueue::getInstance()->TakeAll(count));
  ASSERT_EQ(count, 1u);
  EXPECT_NE(dynamic_cast<const dsp::cmd::Disappear*>(only.get()), nullptr);
}

TEST_F(AirStrikeTest, ASurvivorShowsTheHitWithoutALifeCycleChange) {
  AirStrikeUnit& aircraft = Aircraft();
  EXPECT_TRUE(aircraft.ApplyDamage(30, Flak().get(), false));  // from full to below half
  EXPECT_EQ(aircraft.m_HP, 20);
  const auto hits = Take<dsp::cmd::WeaponHit>();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->m_eLifeCycleChange, 0);
  EXPECT_FLOAT_EQ(hits[0]->m_Health, 0.4f);
  EXPECT_TRUE(aircraft.ApplyDamage(5, nullptr, false));  // no shot: nothing shown
  EXPECT_TRUE(Take<dsp::CmdBase>().empty());
  EXPECT_FALSE(aircraft.ApplyDamage(0, Flak().get(), false));
}

TEST(AirStrikeUnitArchive, AnAircraftAndItsTrackerComeBackFromASave) {
  auto saved = std::make_unique<AirStrikeUnit>();
  auto tracker = std::make_unique<logic::LTracker>();
  tracker->m_iFormationID = 3;
  saved->setTracker(std::move(tracker));
  saved->m_priority = 0.75f;
  saved->m_targetPosition = {10.0f, 20.0f};
  saved->m_formationPoint = {0.0f, 7.0f};
  saved->m_forceFallingPlace = {30.0f, 40.0f};
  saved->m_startTime = 100;
  saved->m_finishTime = 900;
  std::unique_ptr<logic::Unit> out = std::move(saved);
  std::unique_ptr<logic::Unit> in;
  ASSERT_TRUE(order_test::Load(order_test::Save(out), in));
  const auto* loaded = dynamic_cast<const AirStrikeUnit*>(in.get());
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->getTracker(), nullptr);
  EXPECT_EQ(loaded->getTracker()->m_iFormationID, 3);
  EXPECT_EQ(loaded->m_priority, 0.75f);
  EXPECT_EQ(loaded->m_targetPosition, (common::PointT<float>{10.0f, 20.0f}));
  EXPECT_EQ(loaded->m_formationPoint, (common::PointT<float>{0.0f, 7.0f}));
  EXPECT_EQ(loaded->m_forceFallingPlace, (common::PointT<float>{30.0f, 40.0f}));
  EXPECT_EQ(loaded->m_startTime, 100);
  EXPECT_EQ(loaded->m_finishTime, 900);

  // An aircraft without a tracker stays without one.
  std::unique_ptr<logic::Unit> bare = std::make_unique<AirStrikeUnit>();
  ASSERT_TRUE(order_test::Load(order_test::Save(bare), in));
  EXPECT_EQ(dynamic_cast<const AirStrikeUnit&>(*in).getTracker(), nullptr);
}

TEST(AirStrikeUnitArchive, TheFallDisplayKeepsItsFallAcrossASave) {
  dsp::AircraftFallData data;
  data.m_vDirection[0] = 1.0f;
  data.m_vDirection[2] = -3.0f;
  auto saved = std::make_unique<dsp::CmdAircraft2Death>(7, 12.0f, 34.0f, 2.5f, data);
  EXPECT_EQ(saved->m_vFallPoint[1], 0.0f);
  std::unique_ptr<dsp::CmdBase> clone(saved->Clone());
  EXPECT_EQ(dynamic_cast<const dsp::CmdAircraft2Death&>(*clone).m_fFallTime, 0.0f);  // a clone is a new command

  std::unique_ptr<dsp::CmdBase> out = std::move(saved);
  std::unique_ptr<dsp::CmdBase> in;
  ASSERT_TRUE(order_test::Load(order_test::Save(out), in));
  const auto* loaded = dynamic_cast<const dsp::CmdAircraft2Death*>(in.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_fFallTime, 2.5f);
  EXPECT_EQ(loaded->m_vFallPoint[0], 12.0f);
  EXPECT_EQ(loaded->m_vFallPoint[2], 34.0f);
  EXPECT_EQ(loaded->m_FallData.m_vDirection[2], -3.0f);
}

}  // namespace
