// The air-strike task force: one mover per company under an Airstrike order, the others dropped,
// never replaced by a re-plan; the display of a shot-down aircraft's fall; and the flight display
// commands' data and saved forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Tactics/AircraftMover.h"
#include "logic/Tactics/AirstrikeTaskForce.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForces.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "tests/logic/Tactics/AirstrikeFixture.h"

namespace {

using airstrike_test::AirstrikeTest;
using logic::squad::AircraftMover;

class AirstrikeTaskForceTest : public AirstrikeTest {
 protected:
  // A group of the companies with the order as its only one.
  int32_t GroupWith(const std::vector<int32_t>& companies, std::unique_ptr<logic::order::OrderBase> order) {
    const int32_t g = AddGroup();
    logic::Group& group = *cs.GetGroup(g);
    for (int32_t c : companies) group.addCompany(c);
    group.m_Orders.clear();
    group.m_Orders.append(std::move(order));
    return g;
  }
};

// The attacking company is added to the same task force but belongs to another group, whose order
// is an Attack. Start goes by the order of each company's own group, so this one is dropped and
// the other two keep their order in the list.
TEST_F(AirstrikeTaskForceTest, EachCompanyUnderTheOrderGetsAMoverSetFromItAndTheOthersAreDropped) {
  const int32_t first = Company(red, airstrike_test::kWing);
  const int32_t second = Company(red, airstrike_test::kWing);
  const int32_t attacking = Company(red, airstrike_test::kWing);
  for (int32_t c : {first, second, attacking}) Aircraft(c);
  auto order = std::make_unique<logic::order::Airstrike>();
  order->m_attackTime = 4000;
  order->m_prototypeID = Prototype(airstrike_test::kWing).prototypeID;
  order->m_OriginalPoint = {300.0f, 200.0f};
  order->m_rArriveDirection = 1.5f;
  order->m_isRandomTrajectory = true;
  // The order is moved into the group here, so the checks below repeat its numbers instead of
  // reading them from the order.
  const int32_t g = GroupWith({first, second}, std::move(order));
  GroupWith({attacking}, std::make_unique<logic::order::Attack>());

  logic::taskforce::TaskForce* strike =
      cs.m_tactics->registerTaskForce(g, std::make_unique<logic::taskforce::Airstrike>(), false);
  for (int32_t c : {first, second, attacking}) strike->AddCompany(c);
  strike->Start();

  EXPECT_EQ(strike->m_companies, (std::vector<int32_t>{first, second}));
  ASSERT_EQ(strike->m_squads.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto* mover = dynamic_cast<const AircraftMover*>(strike->m_squads[i].get());
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->m_companyID, i == 0 ? first : second);
    // The mover holds the whole unit list of its own company, not that of the group, so each mover
    // flies only its company's aircraft.
    EXPECT_EQ(mover->m_units, cs.GetCompany(mover->m_companyID)->m_units);
    EXPECT_EQ(mover->m_prototypeID, Prototype(airstrike_test::kWing).prototypeID);
    EXPECT_EQ(mover->m_rAirstrikeBasePoint.x, 300.0f);
    EXPECT_EQ(mover->m_rAirstrikeBasePoint.y, 200.0f);
    EXPECT_EQ(mover->m_TimeToStrike, 4000);
    EXPECT_EQ(mover->m_rArriveDirection, 1.5f);
    EXPECT_TRUE(mover->m_isRandomTrajectory);
    EXPECT_NE(mover->m_ID, -1) << "added and scheduled";
  }
  // Even the task force itself is refused as a replacement, so a flight under way is not started
  // over by a new plan.
  EXPECT_FALSE(strike->IsReplaceableBy(strike));
  EXPECT_EQ(strike->GetPeriod(), 250);
  EXPECT_NE(dynamic_cast<logic::taskforce::ParashuteDelivery*>(
                logic::taskforce::ParashuteDelivery().CreateEmpty().get()),
            nullptr);
}

// The two companies fail at different points: the first exists but has no group and so no order,
// while the id 4242 leads to no company at all. Neither may stop Start, which ends with both lists
// empty.
TEST_F(AirstrikeTaskForceTest, ACompanyWithoutGroupOrOrderIsDroppedSilently) {
  const int32_t loose = Company(red, airstrike_test::kWing);
  logic::taskforce::Airstrike strike;
  strike.AddCompany(loose);
  strike.AddCompany(4242);  // no such company
  strike.Start();
  EXPECT_TRUE(strike.m_companies.empty());
  EXPECT_TRUE(strike.m_squads.empty());
}

// Uneven in x and z, so that exchanged arguments show: (300, 200) gives 3 + 200 = 203, while (200,
// 300) would give 302.
float Slope(float x, float z) { return 0.01f * x + z; }

TEST_F(AirstrikeTaskForceTest, TheDeathCommandFallsInSecondsToTheTerrainHeight) {
  const int32_t plane = Aircraft(Company(red, airstrike_test::kWing));
  dsp::AircraftFallData fall;
  fall.m_vDirection[0] = 1.0f;
  fall.m_vDirection[1] = -2.0f;
  fall.m_vDirection[2] = 3.0f;
  struct Case {
    int32_t protoID, logicalID;
  };
  dsp::SetTerrainHeightQuery(&Slope);
  // The second case passes -1 for both ids, which has to arrive in the command as -1 and not be
  // replaced by some default.
  for (const Case& c : {Case{12, 345}, Case{-1, -1}}) {
    logic::PostAircraftDeathCommand(*cs.GetUnit(plane), 300.0f, 200.0f, 2500, c.protoID, c.logicalID, fall);
    const auto deaths = Take<dsp::CmdAircraft2Death>();
    ASSERT_EQ(deaths.size(), 1u);
    const dsp::CmdAircraft2Death& d = *deaths[0];
    EXPECT_EQ(d.m_zLogicalID, plane);
    // The fall time is given in milliseconds and the command holds seconds: 2500 becomes 2.5.
    EXPECT_FLOAT_EQ(d.m_fFallTime, 2.5f);
    EXPECT_EQ(d.m_vFallPoint[0], 300.0f);
    // The display's points have the height in the middle: the map's x and y go to elements 0 and
    // 2, and element 1 is asked from the terrain query.
    EXPECT_FLOAT_EQ(d.m_vFallPoint[1], 203.0f) << "the terrain height, not 0";
    EXPECT_EQ(d.m_vFallPoint[2], 200.0f);
    EXPECT_EQ(d.m_FallData.m_vDirection[2], 3.0f);
    EXPECT_FLOAT_EQ(d.m_Destructiveness, 0.1f);
    EXPECT_FLOAT_EQ(d.m_Health, 0.9f);
    EXPECT_EQ(d.m_MapEntityProtoID, c.protoID);
    EXPECT_EQ(d.m_MapEntityLogicalID, c.logicalID);
    EXPECT_EQ(d.m_rWeaponRadius, 1.0f);
    EXPECT_EQ(d.m_nWeaponPrototypeID, -1);
  }
  // The query is a global setting, so it is taken back before the test ends; otherwise later tests
  // would get heights from Slope.
  dsp::SetTerrainHeightQuery(nullptr);
  EXPECT_EQ(dsp::GetTerrainHeight(300.0f, 200.0f), 0.0f) << "flat without a landscape";

  // A saved display queue keeps the whole command, its destruction part included.
  logic::PostAircraftDeathCommand(*cs.GetUnit(plane), 300.0f, 200.0f, 2500, 12, 345, fall);
  const auto posted = Take<dsp::CmdAircraft2Death>();
  ASSERT_EQ(posted.size(), 1u);
  dsp::CmdAircraft2Death loaded;
  // Loaded into a default command, so each value checked below must have come through the archive.
  ASSERT_TRUE(order_test::Load(order_test::Save(*posted[0]), loaded));
  EXPECT_EQ(loaded.m_zLogicalID, plane);
  EXPECT_FLOAT_EQ(loaded.m_Destructiveness, 0.1f);
  EXPECT_FLOAT_EQ(loaded.m_Health, 0.9f);
  EXPECT_EQ(loaded.m_MapEntityLogicalID, 345);
  EXPECT_EQ(loaded.m_MapEntityProtoID, 12);
  EXPECT_FLOAT_EQ(loaded.m_fFallTime, 2.5f);
  EXPECT_EQ(loaded.m_FallData.m_vDirection[1], -2.0f);
}

TEST_F(AirstrikeTaskForceTest, FlightCommandsBindTheirOwnTrackerAndKeepItThroughASavedQueue) {
  const dsp::TrajectoryBase* trajectory = dsp::TrajectoryManager::GetTrajectory(airstrike_test::kTrajectory);
  const crvVec3 target{300.0f, 0.0f, 200.0f};
  // The direction is given as the pair (0, 1), which makes the heading atan2(1, 0), a quarter
  // turn. The target is a display point with the height in the middle, while the command's origins
  // are map points: x = 300 and z = 200 become elements 0 and 1.
  dsp::CmdAircraftAssault assault(trajectory, 1, target, 0.0f, 1.0f, -1, 77, 1001, -1, 2.5f, 1000.0f, 800.0f);
  EXPECT_FLOAT_EQ(assault.m_fHeading, std::atan2(1.0f, 0.0f));
  EXPECT_EQ(assault.m_vOriginFrom[0], 300.0f);
  EXPECT_EQ(assault.m_vOriginTo[1], 200.0f);
  EXPECT_EQ(assault.m_Destructiveness, 0.5f);
  EXPECT_TRUE(assault.m_destroyUnit);
  ASSERT_NE(assault.m_pTracker, nullptr);
  EXPECT_EQ(assault.m_pTracker->GetTrajectory(), trajectory);
  EXPECT_EQ(assault.m_pTracker->m_vTarget.x, 300.0f);
  EXPECT_FLOAT_EQ(assault.m_pTracker->m_fTime, -1.5f) << "the pivot key point, at 1 s, 2.5 s ahead";

  // Clone does not copy: it makes an empty command of the same class, with unit -1 and no tracker.
  // Code that needs the data of a command cannot get it from here.
  std::unique_ptr<dsp::CmdBase> clone(assault.Clone());
  const auto* fresh = dynamic_cast<const dsp::CmdAircraftAssault*>(clone.get());
  ASSERT_NE(fresh, nullptr) << "a new default command of the same class";
  EXPECT_EQ(fresh->m_iUnitID, -1);
  EXPECT_EQ(fresh->m_pTracker, nullptr);

  // Saved with the trajectory cache, as the display saves its queue: the tracker refers to the
  // trajectory the cache reloads.
  struct SavedFlight {
    dsp::TrajectoryManager trajectories;
    dsp::CmdAircraft2 flight;
    // The cache is written and read before the flight, in the same pass, so the trajectory is
    // there again by the time the flight's tracker has to find it.
    void Serialize(kv::Archive& ar) { ar.Member("dsp::TrajectoryManager()", trajectories).Member("flight", flight); }
  };
  SavedFlight saved{{}, {trajectory, 1, target, 1.0f, 0.0f, -1, 77, 1001, -1, 2.5f, 1000.0f, 800.0f}};
  // Moves the tracker from 1 - 2.5 = -1.5 s to -0.25 s. The loaded value can then be told apart
  // from that of a tracker newly set up from the command's arguments.
  saved.flight.m_pTracker->Advance(1.25f);
  SavedFlight restored;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(saved), restored));
  const dsp::CmdAircraft2& loaded = restored.flight;
  ASSERT_NE(loaded.m_pTracker, nullptr);
  ASSERT_NE(loaded.m_pTracker->GetTrajectory(), nullptr);
  // Compared with a new lookup and not with the pointer taken at the start of the test, since
  // loading the cache makes the trajectories anew.
  EXPECT_EQ(loaded.m_pTracker->GetTrajectory(), dsp::TrajectoryManager::GetTrajectory(airstrike_test::kTrajectory))
      << "the reloaded trajectory";
  EXPECT_FLOAT_EQ(loaded.m_pTracker->m_fTime, -0.25f);
  EXPECT_EQ(loaded.m_iFormationIndex, 1);
  EXPECT_EQ(loaded.m_iUnitID, 77);
  EXPECT_EQ(loaded.m_iCompanyID, 1001);
  EXPECT_TRUE(loaded.m_destroyUnit);

  // The arguments are the unit, the new origin (10, 20), the direction (0.6, 0.8) and the duration
  // in seconds. All differ, so values exchanged in the archive would show.
  dsp::CmdAircraftChangeOrigin change(77, 10.0f, 20.0f, 0.6f, 0.8f, 0.1f);
  dsp::CmdAircraftChangeOrigin changeLoaded;
  ASSERT_TRUE(order_test::Load(order_test::Save(change), changeLoaded));
  EXPECT_EQ(changeLoaded.m_iUnitID, 77);
  EXPECT_EQ(changeLoaded.m_vNewOrigin[1], 20.0f);
  EXPECT_EQ(changeLoaded.m_vDirection[1], 0.8f);
  EXPECT_EQ(changeLoaded.m_fDuration, 0.1f);
  // The same rule as for the flight commands: the clone is a default command, so its unit is -1
  // and not 77.
  std::unique_ptr<dsp::CmdBase> changeClone(change.Clone());
  EXPECT_EQ(static_cast<dsp::CmdAircraftChangeOrigin&>(*changeClone).m_iUnitID, -1);
}

}  // namespace
