// The aircraft mover: the weapon texts of the trajectory's key points, the flight's timing and
// formation places, the flight without a trajectory, pursuit of ground targets, the aircraft's
// fall sector, and a battle saved mid-flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/SupportCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Registrations/LogicStartUpNames.h"
#include "logic/Tactics/AirstrikeTaskForce.h"
#include "logic/Tactics/LTracker.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Units/WeaponData.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Tactics/AirstrikeFixture.h"
#include "tests/logic/Tactics/SavedBattle.h"

namespace {

using airstrike_test::AirstrikeTest;
using airstrike_test::StraightMover;
using logic::squad::AircraftMover;
using Usage = AircraftMover::WeaponUsageInfo;

// Priority is compared without a tolerance, so a number read from a text has to come out as the
// same float as the literal: "priority 0.9" must give exactly 0.9f.
bool SameUsage(const Usage& a, const Usage& b) {
  return a.offset == b.offset && a.isActive == b.isActive && a.priority == b.priority;
}

// Items are separated by semicolons, and those naming the same weapon number fill one entry:
// "weapon_1: on;offset_1: 150" ends as the single entry 1 with offset 150, active 1 and the
// default priority 0.75.
TEST(AircraftMoverWeaponsText, ItemsSwitchAimAndWeighTheWeapons) {
  struct Case {
    const char16_t* text;
    std::map<int32_t, Usage> expected;
  };
  // The values read offset, isActive, priority. isActive is 1 for on, 0 for off and -1 when
  // nothing usable was said, as with "burst". A priority item names no weapon and lands under key
  // 0 with isActive -1. Spaces around items are dropped, a negative index is kept as it is, and
  // unknown or empty items make no entry.
  const Case cases[] = {
      {u"weapon_1: on;offset_1: 150", {{1, {150, 1, 0.75f}}}},
      {u"weapon_2: off", {{2, {0, 0, 0.75f}}}},
      {u"weapon_0: burst", {{0, {0, -1, 0.75f}}}},
      {u"priority 0.9", {{0, {0, -1, 0.9f}}}},
      {u"  weapon_3: on ;  offset_3: -40", {{3, {-40, 1, 0.75f}}}},
      {u"weapon_-1: on;weapon_7: on", {{-1, {0, 1, 0.75f}}, {7, {0, 1, 0.75f}}}},
      {u"smoke_1: on;;rockets", {}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    std::map<int32_t, Usage> weapons;
    AircraftMover::ApplyWeaponsText(c.text, weapons);
    // The size check catches entries that were not expected. The count check in the loop has to
    // come before weapons[k] is read, since operator[] would insert a default entry for a missing
    // key.
    ASSERT_EQ(weapons.size(), c.expected.size()) << std::u16string(c.text).size();
    for (const auto& [k, usage] : c.expected) {
      ASSERT_EQ(weapons.count(k), 1u) << k;
      EXPECT_TRUE(SameUsage(weapons[k], usage)) << k << " offset " << weapons[k].offset << " active "
                                                << weapons[k].isActive << " priority " << weapons[k].priority;
    }
  }
}

// Holds the steps that put a mover into the air. Fly overwrites strike at each call, so after
// several flights in one test it names the task force of the latest.
class AircraftMoverTest : public AirstrikeTest {
 protected:
  // The mover, added to an air strike of a group of the company; the flight starts now.
  StraightMover& Fly(std::unique_ptr<StraightMover> mover) {
    // Read before mover is moved into addSquad below. The squad is added directly, without Start
    // on the task force, so these flights need no Airstrike order in the group.
    const int32_t company = mover->m_companyID;
    const int32_t group = AddGroup();
    cs.GetGroup(group)->addCompany(company);
    strike = cs.m_tactics->registerTaskForce(group, std::make_unique<logic::taskforce::Airstrike>(), false);
    strike->AddCompany(company);
    // The squad coming back is the StraightMover handed in, which is what makes the static cast
    // valid.
    return static_cast<StraightMover&>(*strike->addSquad(std::move(mover)));
  }
  // Counts a unit as removed both when its id is no longer found and when it is still there
  // without hit points, so the tests do not depend on which of the two has happened yet.
  bool Removed(int32_t unit) { return cs.GetUnit(unit) == nullptr || cs.GetUnit(unit)->m_HP <= 0; }

  logic::taskforce::TaskForce* strike = nullptr;
};

// --- weapons along the flight --------------------------------------------------------------------------

TEST_F(AircraftMoverTest, KeyPointsSwitchWeaponsOnAndOffOnceAndInvalidIndicesAreLoggedOnce) {
  // The texts go to key points 0 to 3 in order. The flight starts at 1000 ms and reaches the
  // pivot, key point 1, 1000 ms later, so key points 1 and 2 fall at 2000 and 3000. They are
  // passed at the next step, 1 ms after. The texts have to be cached before Fly, which takes up
  // the trajectory.
  CacheTrajectory({u"", u"weapon_1: on;offset_1: 150;priority 0.9",
                                   u"weapon_1: off;weapon_7: on;weapon_-1: on", u""});
  test::LogCapture log;
  const int32_t wing = Company(red, airstrike_test::kWing);
  const int32_t plane = Aircraft(wing);
  Fly(Mover(wing));

  RunUntil(2050);  // key point 1 passed at 2001
  // A reference into the battle, so the checks after later RunUntil calls read the aircraft's
  // current state. It holds only while the aircraft has not been removed.
  const logic::AirStrikeUnit& a = Plane(plane);
  EXPECT_FLOAT_EQ(a.m_priority, 0.9f);
  EXPECT_FLOAT_EQ(a.m_WeaponsData[1].targetPoint.x, a.m_position.x + 150.0f);
  EXPECT_FLOAT_EQ(a.m_WeaponsData[1].targetPoint.y, a.m_position.y);
  EXPECT_TRUE(logic::IsNoPoint(a.m_WeaponsData[0].targetPoint)) << "the priority entry aims nothing";

  RunUntil(3050);  // key point 2 passed at 3001
  EXPECT_TRUE(logic::IsNoPoint(a.m_WeaponsData[1].targetPoint));
  // A marker point set by hand. If the "off" of key point 2 were applied again at one of the steps
  // from 3101 to 3901, the point would be cleared and the comparison below would fail.
  Plane(plane).m_WeaponsData[1].targetPoint = {1.0f, 2.0f};
  RunUntil(3950);
  EXPECT_EQ(a.m_WeaponsData[1].targetPoint, (common::PointT<float>{1.0f, 2.0f})) << "switched off once, then idle";
  const auto lines = log.Lines();
  // The aircraft has three weapon records, so indices 0 to 2 are valid. Many steps follow key
  // point 2 before this count, so two lines also mean that the message is not repeated at each
  // step.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::u16string& l) { return l.find(u"AircraftMover: Invalid weapon ID.") != l.npos; }),
            2)
      << "weapon 7 of 3 and weapon -1, once each";
}

// --- timing, places and flights that never start ------------------------------------------------------

TEST_F(AircraftMoverTest, TheStrikeTimeComesFromTheOrderOrTheItemOrTenSeconds) {
  struct Case {
    const char16_t* prototype;
    int32_t strikeMs;
    int32_t runMs;
  };
  // A strike time of 1000000 leaves the choice to the preferences: 4.5 s for the timed prototype,
  // 10 s where the item gives none. An order time of 2500 is used although the same item says 4.5
  // s.
  const Case cases[] = {
      {airstrike_test::kWing, 1000000, 10000},  // no "target_time": 10 s
      {airstrike_test::kTimed, 1000000, 4500},
      {airstrike_test::kTimed, 2500, 2500},
  };
  for (const Case& c : cases) {
    const int32_t company = Company(red, c.prototype);
    const int32_t plane = Aircraft(company);
    // Takes away what is already posted, so that the single marker counted below belongs to this
    // flight.
    Take<dsp::CmdBase>();
    const int32_t now = cs.GetTime();
    Fly(Mover(company, c.strikeMs));
    EXPECT_EQ(Plane(plane).m_startTime, now);
    EXPECT_EQ(Plane(plane).m_finishTime, now + c.runMs) << c.runMs;
    const auto markers = Take<dsp::cmd::SupportMarker>();
    ASSERT_EQ(markers.size(), 1u);
    // The battle counts in milliseconds and the display in seconds: a run of 4500 ms gives a delay
    // of 4.5.
    EXPECT_FLOAT_EQ(markers[0]->delay, static_cast<float>(c.runMs) * 0.001f);
    EXPECT_EQ(markers[0]->combatantId, red);
    EXPECT_EQ(markers[0]->center[0], 500.0f);
  }
}

TEST_F(AircraftMoverTest, WithoutATrajectoryNothingFliesAndTheAircraftAreRemovedAtTheFirstStep) {
  struct Case {
    const char16_t* prototype;
    bool cached;
    const char* what;
  };
  const Case cases[] = {
      {airstrike_test::kGrounded, true, "an item without trajectory nodes"},
      {airstrike_test::kWing, false, "a trajectory whose file is gone"},
  };
  for (const Case& c : cases) {
    if (!c.cached) {
      // Both steps are needed: without the removal the file could be read again, and without Clear
      // the cached trajectory would still be found. The effect lasts for the rest of the test, so
      // this case stands last.
      trajectories.Remove("AirstrikeTest/strike");
      dsp::TrajectoryManager::Clear();
    }
    const int32_t company = Company(red, c.prototype);
    const int32_t plane = Aircraft(company);
    Take<dsp::CmdBase>();
    StraightMover& mover = Fly(Mover(company));
    EXPECT_EQ(mover.getTracker(), nullptr) << c.what;
    EXPECT_TRUE(Take<dsp::CmdBase>().empty()) << c.what;
    EXPECT_FALSE(Removed(plane)) << c.what;
    // The first step comes 1 ms after the flight is added. Until then the aircraft still exist,
    // although the mover has no tracker and has posted nothing.
    RunUntil(cs.GetTime() + 1);
    EXPECT_TRUE(Removed(plane)) << c.what;
    EXPECT_TRUE(mover.m_mapUnitInfo.empty()) << c.what;
  }
}

// Places are given out in the order the units joined the company, ground units included. The
// ground unit uses up place 1, so the third unit gets place 2, which a formation of two places (0
// and 1) does not have.
TEST_F(AircraftMoverTest, EveryHeldUnitTakesAPlaceAndAShortFormationIsLoggedAndFliesOn) {
  test::LogCapture log;
  const int32_t wing = Company(red, airstrike_test::kWing);
  const int32_t first = Aircraft(wing);
  const int32_t ground = Ground(wing, 10.0f, 10.0f);
  const int32_t third = Aircraft(wing);
  Take<dsp::CmdBase>();
  StraightMover& mover = Fly(Mover(wing));

  EXPECT_EQ(mover.m_mapUnitInfo.at(ground).pathID, 1);
  EXPECT_EQ(mover.m_mapUnitInfo.at(third).pathID, 2);
  EXPECT_EQ(Plane(third).getTracker()->m_iFormationID, 2);
  EXPECT_EQ(Plane(first).getTracker()->m_pTracker, mover.getTracker());
  EXPECT_EQ(Plane(first).m_formationPoint, (common::PointT<float>{0.0f, 10.0f})) << "the offset's x goes to y";
  EXPECT_EQ(Plane(third).m_formationPoint, (common::PointT<float>{0.0f, 0.0f})) << "no place: no offset";
  EXPECT_NE(log.Text().find(u"Trajectory (trj/AirstrikeTest/strike) has 2 formation point, but used with 3 "
                            u"(AirstrikeTest Wing)"),
            std::u16string::npos);
  const auto flights = Take<dsp::CmdAircraft2>();
  ASSERT_EQ(flights.size(), 2u) << "one per aircraft, none for the ground unit";
  EXPECT_EQ(flights[0]->m_iUnitID, first);
  EXPECT_EQ(flights[1]->m_iFormationIndex, 2);
  EXPECT_EQ(flights[0]->m_iCompanyPrototypeID, Prototype(airstrike_test::kWing).prototypeID);
  EXPECT_NE(flights[0]->m_pTracker, nullptr);

  RunUntil(1501);
  // The first flies its place (x = target + 50 per second past the pivot, the tracker having
  // advanced 0.501 s, 10 to the right of the flight); the third, without a place, stays where it was.
  EXPECT_NEAR(Plane(first).m_position.x, 500.0f + 50.0f * (0.501f - 1.0f), 1e-3f);
  EXPECT_NEAR(Plane(first).m_position.y, 400.0f - 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Plane(first).m_moveVector[0], 50.0f * 0.1f / 100.0f) << "distance per ms of one period";
  EXPECT_EQ(Plane(third).m_position, (logic::Position{0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(Plane(first).isUnrestricted(logic::Unit::kRestrictMovement));

  // Past the last key point (3 s) the flight goes on along its final direction, banked level,
  // until it is one map size (1000) beyond the map: (2000 - 600) / 50 = 28 s more.
  RunUntil(4200);
  EXPECT_FALSE(Removed(first));
  EXPECT_NEAR(Plane(first).m_position.x, 500.0f + 50.0f * (3.101f - 1.0f), 0.01f) << "the last step at 4101 ms";
  RunUntil(31800);
  EXPECT_FALSE(Removed(first));
  EXPECT_GT(Plane(first).m_position.x, 1900.0f) << "far beyond the map's east edge";
  EXPECT_EQ(Plane(first).getTracker()->m_pTracker->m_fHeelAngle, 0.0f);
  // Tracker time 0 lies at 1000 ms, so 3 s of key points and 28 s beyond them end at about 32000
  // ms. The times 31800 and 32300 stand on either side of it: at the first the aircraft is at
  // about x = 1985, just short of 2000.
  RunUntil(32300);
  EXPECT_TRUE(Removed(first));
  EXPECT_TRUE(Removed(third));
  EXPECT_TRUE(Removed(ground)) << "every held unit goes with the flight";
}

// --- pursuit ------------------------------------------------------------------------------------------------

class PursuitTest : public AircraftMoverTest {
 protected:
  // The console variable outlives the test, so the destructor switches it off again; otherwise
  // later air strikes in the same process would pursue targets too.
  PursuitTest() { logic::GetLogicConsoleVariables().use_assault_airstrike.Set(true); }
  ~PursuitTest() override { logic::GetLogicConsoleVariables().use_assault_airstrike.Set(false); }
  // The pursuer's aim base: the strike point less its formation point (0, 10).
  static constexpr float kAimX = 500.0f;
  static constexpr float kAimY = 390.0f;
};

TEST_F(PursuitTest, APursuerTakesTheLeastPursuedThenStrictlyNearestEnemy) {
  struct Enemy {
    float dx, dy;
    int32_t pursuers;  // aircraft already after it
  };
  struct Case {
    std::vector<Enemy> enemies;
    int chosen;  // index into enemies, -1 none
    const char* what;
  };
  // The third case sets the two rules against each other: the enemy 10 away already has a pursuer,
  // so the one 40 away with none is taken. The last enemy is alone but too far, which leaves the
  // aircraft with -1.
  const Case cases[] = {
      {{{30, 0, 0}, {0, 20, 0}}, 1, "the nearer"},
      {{{20, 0, 0}, {-20, 0, 0}}, 0, "at equal distance the first in the id table"},
      {{{10, 0, 1}, {40, 0, 0}}, 1, "fewer pursuers before distance"},
      {{{120, 0, 0}}, -1, "beyond assault_airstrike_r"},
  };
  for (const Case& c : cases) {
    const int32_t enemyCompany = AddCompany(blue);
    std::vector<int32_t> enemies;
    for (const Enemy& e : c.enemies) enemies.push_back(Ground(enemyCompany, kAimX + e.dx, kAimY + e.dy));
    // At distance 0 it would win every case if sides were not told apart. Friends and aircraft of
    // earlier cases stay on the map, which does no harm for the same reason.
    Ground(AddCompany(red), kAimX, kAimY);  // a friend right at the aim base
    const int32_t wing = Company(red, airstrike_test::kPursuers);
    const int32_t plane = Aircraft(wing);
    auto mover = Mover(wing);
    // One map serves two purposes: under an aircraft's id it holds the id of its target, under a
    // target's id the number of its pursuers. Seeding a count here before Fly makes the enemy look
    // pursued already; being chosen then raises the count by one.
    for (size_t i = 0; i < c.enemies.size(); ++i)
      if (c.enemies[i].pursuers > 0) mover->m_targetForAssault[enemies[i]] = c.enemies[i].pursuers;
    StraightMover& flying = Fly(std::move(mover));
    const int32_t expected = c.chosen < 0 ? -1 : enemies[static_cast<size_t>(c.chosen)];
    EXPECT_EQ(flying.m_targetForAssault.at(plane), expected) << c.what;
    if (expected != -1) {
      EXPECT_EQ(flying.m_targetForAssault.at(expected), c.enemies[static_cast<size_t>(c.chosen)].pursuers + 1)
          << c.what;
    }
    // Clear the field for the next case.
    for (int32_t e : enemies) cs.RemoveUnit(e);
  }
}

TEST_F(PursuitTest, APursuedTargetIsKeptWhileItExistsAndItsCountStaysWhenItGoes) {
  const int32_t enemyCompany = AddCompany(blue);
  const int32_t pursued = Ground(enemyCompany, kAimX + 50.0f, kAimY);
  const int32_t wing = Company(red, airstrike_test::kPursuers);
  const int32_t plane = Aircraft(wing);
  StraightMover& mover = Fly(Mover(wing));
  ASSERT_EQ(mover.m_targetForAssault.at(plane), pursued);

  // Nearer (5 against 50) and without a pursuer, so a fresh choice would take this one on both
  // counts. That the aircraft stays with its first target shows that no new choice is made while
  // the target exists.
  const int32_t nearer = Ground(enemyCompany, kAimX + 5.0f, kAimY);
  RunUntil(1301);
  EXPECT_EQ(mover.m_targetForAssault.at(plane), pursued) << "kept while it exists";
  cs.RemoveUnit(pursued);
  RunUntil(1401);
  EXPECT_EQ(mover.m_targetForAssault.at(plane), nearer);
  EXPECT_EQ(mover.m_targetForAssault.at(pursued), 1) << "the old count is not decreased";
}

TEST_F(PursuitTest, TheAnchorMovesAtMostOnePeriodOfItsSpeedsForwardAndSideways) {
  const int32_t enemyCompany = AddCompany(blue);
  // Measured from the aim base, 60 ahead and 40 aside. Both distances are far more than the 5 *
  // 0.1 = 0.5 allowed in one period, so both directions are limited.
  Ground(enemyCompany, kAimX + 60.0f, kAimY + 40.0f);
  const int32_t wing = Company(red, airstrike_test::kPursuers);
  const int32_t plane = Aircraft(wing);
  Take<dsp::CmdBase>();
  Fly(Mover(wing));
  // Heading 0: 60 ahead and 40 aside, each cut to 100 ms at the origin speeds of 5.
  EXPECT_FLOAT_EQ(Plane(plane).m_targetPosition.x, 500.5f);
  // The anchor starts from the strike point (500, 400), not from the aim base at y = 390: 400 +
  // 0.5 gives 400.5.
  EXPECT_FLOAT_EQ(Plane(plane).m_targetPosition.y, 400.5f);
  // No time has been run since Fly, so the first move of the anchor already happens while the
  // flight is being set up. Its duration of 0.1 s equals one period.
  const auto changes = Take<dsp::CmdAircraftChangeOrigin>();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]->m_iUnitID, plane);
  EXPECT_FLOAT_EQ(changes[0]->m_vNewOrigin[0], 500.5f);
  EXPECT_FLOAT_EQ(changes[0]->m_vDirection[0], 1.0f);
  EXPECT_FLOAT_EQ(changes[0]->m_fDuration, 0.1f);

}

// --- the fall sector ------------------------------------------------------------------------------------

TEST_F(AircraftMoverTest, AnAircraftsTrackerGivesItsFallSectorAndPlansItsFall) {
  const int32_t wing = Company(red, airstrike_test::kWing);
  const int32_t plane = Aircraft(wing);
  Fly(Mover(wing));
  const logic::LTracker& tracker = *Plane(plane).getTracker();
  // Level flight 120 above the target's ground: near 120, far 480, a quarter-turn wide sector
  // along the heading, from the point below the aircraft.
  const logic::FallArea area = tracker.GetFallSector();
  EXPECT_FLOAT_EQ(area.nearDistance, airstrike_test::kHeight);
  EXPECT_FLOAT_EQ(area.farDistance, 4.0f * airstrike_test::kHeight);
  EXPECT_FLOAT_EQ(area.heading, 0.0f);
  EXPECT_FLOAT_EQ(area.width, 1.5707964f);
  EXPECT_FLOAT_EQ(area.origin.x, Plane(plane).m_position.x);
  EXPECT_FLOAT_EQ(area.origin.y, 400.0f - 10.0f) << "member 0 flies 10 to the right";

  dsp::AircraftFallData fall;
  const int32_t ms = tracker.computeFall({area.origin.x + 200.0f, 400.0f}, fall);
  dsp::AircraftFallData again;
  // The same fall planned directly for formation member 0, which returns seconds. computeFall must
  // give those seconds as whole milliseconds, cut off and not rounded.
  const float seconds = tracker.m_pTracker->PlanFall(0, area.origin.x + 200.0f, 400.0f, again);
  EXPECT_EQ(ms, static_cast<int32_t>(seconds * 1000.0f));
  EXPECT_GT(ms, 0);
  EXPECT_LT(fall.m_vDirection[1], 0.0f) << "the dive ends downward";

  // A tracker not attached to any flight answers with a fall of 0 ms and an empty sector, so
  // callers have to expect zero distances.
  logic::LTracker unbound;
  EXPECT_EQ(unbound.computeFall({1.0f, 1.0f}, fall), 0);
  EXPECT_EQ(unbound.GetFallSector().farDistance, 0.0f);
}

// --- saved games -------------------------------------------------------------------------------------------

// The battle with the pursuers' company prototype and the aircraft's unit prototype.
tactics_test::SavedBattle Battle(logic::CombatState& cs) {
  return {cs, {logic::GetCompanyPrototype(airstrike_test::kPursuers)}, {airstrike_test::PlanePrototype()}};
}

TEST_F(PursuitTest, ABattleSavedMidFlightReloadsAndFliesOnIdentically) {
  CacheTrajectory({u"", u"weapon_2: on;offset_2: 30", u"weapon_2: off", u""});
  const int32_t enemyCompany = AddCompany(blue);
  Ground(enemyCompany, kAimX + 60.0f, kAimY + 30.0f);
  const int32_t wing = Company(red, airstrike_test::kPursuers);
  const int32_t first = Aircraft(wing);
  const int32_t second = Aircraft(wing);
  Fly(Mover(wing));
  // Between key points 1 and 2: weapon 2 has been switched on at 2001 and its "off" at 3001 is
  // still ahead. The save therefore has to carry a state that changes again after the load.
  RunUntil(2250);
  const std::vector<uint8_t> saved = tactics_test::SaveBattle(Battle(cs));
  // The battle never saved flies on first: the load reads the trajectories anew, and the old
  // battle's trackers do not outlive their trajectories.
  RunUntil(3550);
  const std::vector<uint8_t> flownOn = tactics_test::SaveBattle(Battle(cs));
  // A copy of the position, not a reference, so it keeps the value the loaded battle has to reach.
  const logic::Position flownPosition = Plane(second).m_position;

  logic::CombatState loaded;
  ASSERT_TRUE(tactics_test::LoadBattle(saved, Battle(loaded)));
  // The map is not taken from the save here but lent by the fixture, and it has to be in place
  // before the loaded battle is run.
  loaded.m_pMap = &map;
  // Saving straight after loading must give the same bytes, which shows that nothing saved is lost
  // or altered by the load, before any further step can hide a difference.
  EXPECT_EQ(tactics_test::SaveBattle(Battle(loaded)), saved);
  const auto* loadedPlane = dynamic_cast<logic::AirStrikeUnit*>(loaded.GetUnit(first));
  ASSERT_NE(loadedPlane, nullptr);
  ASSERT_NE(loadedPlane->getTracker(), nullptr);
  ASSERT_NE(loadedPlane->getTracker()->m_pTracker, nullptr) << "the aircraft's record points at the loaded tracker";
  EXPECT_EQ(loadedPlane->getTracker()->m_pTracker->GetTrajectory(),
            dsp::TrajectoryManager::GetTrajectory(airstrike_test::kTrajectory))
      << "the loaded tracker flies the reloaded trajectory";

  // The loaded battle runs from 2250 to the same 3550 as the first one, through key point 2, and
  // must end with the same position and the same saved bytes.
  loaded.m_evaluationQueue->RunUntil(3550);
  EXPECT_EQ(loaded.GetUnit(second)->m_position, flownPosition);
  EXPECT_EQ(tactics_test::SaveBattle(Battle(loaded)), flownOn);
  loaded.m_pMap = nullptr;
  // Makes the fixture's battle the current one again: loaded is a local and ends with this test,
  // while cs lives on into the fixture's tear-down.
  logic::SetCurrentCombatState(&cs);
}

}  // namespace
