#pragma once
// A battle for air strikes: a 1000 x 800 map, two hostile sides, the flight preferences of four
// plane company prototypes and an air trajectory file, which the game's air tracker flies.
//
// The trajectory "trj/AirstrikeTest/strike" (a file the tests' writer makes) runs straight along
// its x at kHeight and 50 units a second, key points at 0, 1, 2 and 3 s, the pivot at 1 s; key
// point 0 holds a formation of two places abreast, (10, 0, 0) and (-10, 0, 0): across the flight,
// they fly 10 to its right (the map's -y) and to its left. The texts of its
// "weapons" parameters are the fixture's to set.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "logic/Combat/Map.h"
#include "logic/Orders/Group.h"
#include "logic/Tactics/AircraftMover.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "zorez/Data/kvDataManager.h"

namespace airstrike_test {

inline constexpr const char16_t* kWing = u"AirstrikeTest Wing";            // the trajectory, 10 s
inline constexpr const char16_t* kTimed = u"AirstrikeTest Timed";          // target_time 4.5
inline constexpr const char16_t* kPursuers = u"AirstrikeTest Pursuers";    // is_pursuer
inline constexpr const char16_t* kGrounded = u"AirstrikeTest Grounded";    // no trajectory node
inline constexpr const char16_t* kTrajectory = u"trj/AirstrikeTest/strike";
inline constexpr float kSpeed = 50.0f;
inline constexpr float kHeight = 120.0f;

// The aircraft mover of the tests: the game's own, flying its aircraft with the game's air tracker.
class StraightMover : public logic::squad::AircraftMover {
 public:
  static constexpr const char* kTypeName = "class airstrike_test::StraightMover";
};

// Registers the prototypes and the test classes once per process.
void RegisterOnce();
// The aircraft's unit prototype (50 hit points), the primary unit of every plane company.
const logic::UnitPrototype* PlanePrototype();


class AirstrikeTest : public combat_test::CombatStateTest {
 protected:
  AirstrikeTest();
  ~AirstrikeTest() override;

  const logic::CompanyPrototype& Prototype(const char16_t* name) const;
  // A new company of the side with the plane prototype.
  int32_t Company(int32_t side, const char16_t* prototype);
  // An aircraft of the plane prototype in the company with three weapon records; its id.
  int32_t Aircraft(int32_t company);
  // A ground unit of the company at (x, y); its id.
  int32_t Ground(int32_t company, float x, float y);
  logic::AirStrikeUnit& Plane(int32_t id) { return *static_cast<logic::AirStrikeUnit*>(cs.GetUnit(id)); }
  // A straight mover of the company aimed at (500, 400) from the west (heading 0), strike in
  // strikeMs (1000000: the preferences' time); not yet prepared.
  std::unique_ptr<StraightMover> Mover(int32_t company, int32_t strikeMs = 1000);
  // Runs the battle to the time (the squads' repeaters included).
  void RunUntil(int32_t time);
  // Writes the trajectory's file with the "weapons" texts of its key points (empty: none) and
  // caches it anew.
  void CacheTrajectory(const std::vector<std::u16string>& weapons = {});

  test::TrajectoryFolder trajectories;
  kv::kvDataManager data;
  Map map;
  int32_t red = -1, blue = -1;
};

}  // namespace airstrike_test
