// Scene units in the sample battle with its display: a script's company of the sample's tanks on
// the sample's opening path appears under the scene ids, each tank standing at its formation slot
// of the path's start, and drives along the path at its slot, turn by turn as its move's tracker
// says, no two tanks closer than two tank radii. The mission's opening scene made the first scene company (0, units -10 to -12); the
// test's company is the second (1, units -13 to -15).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "harness/HeadlessBattle.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"

namespace {

constexpr const char16_t* kPath = u"data/scenes/sample_opening.trj";
constexpr const char* kScript =
    "assert(getScriptHelper().MOB:FLCreateCompany('Tanks', 3, 'data/scenes/sample_opening.trj', 0) == 1)";
// The first scene unit of the test's company.
constexpr int32_t kFirstUnit = -13;

struct Shown {
  bool found = false;
  int32_t company = 0;
  crvVec3 at;
};

class SampleSceneUnits : public test::TempHomeTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(crv::RegisterStandInClasses()); }
};

TEST_F(SampleSceneUnits, AScriptsTankCompanyOnTheOpeningPathStandsAtItsSlots) {
  test::WorkingFolder inHome(Home());
  test::LogCapture log;
  bool asked = false;
  bool ran = false;
  std::vector<Shown> shown(3);
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_mission", 3000, 400);
  options.display = true;
  options.inTurn = [&](int32_t gameTime) {
    if (!asked && gameTime >= 500) {
      asked = true;
      logic::GameClient* client = logic::GetCurrentGameClient();
      ASSERT_NE(client, nullptr);
      ran = client->GetLuaState().ExecuteString(kScript, false);
      return;
    }
    const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    if (!asked || dispatcher == nullptr) return;
    for (int32_t slot = 0; slot < 3; ++slot) {
      const dsp::UnitEntity* entity = dispatcher->GetUnitEntity(kFirstUnit - slot);
      dsp::BaseController* item = entity != nullptr ? entity->GetItemController() : nullptr;
      const crvMat34* transform = item != nullptr ? item->GetTransform() : nullptr;
      if (transform == nullptr) continue;
      Shown& s = shown[static_cast<size_t>(slot)];
      s.found = true;
      s.company = entity->m_companyID;
      s.at = transform->translation;
    }
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  ASSERT_TRUE(ran) << "the script call";
  const dsp::TrajectoryTrackerBase reference(dsp::TrajectoryManager::GetTrajectory(kPath));
  for (int32_t slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    const Shown& s = shown[static_cast<size_t>(slot)];
    ASSERT_TRUE(s.found) << "no scene unit " << kFirstUnit - slot;
    EXPECT_EQ(s.company, -2);
    crvMat34 want;
    ASSERT_TRUE(reference.GetMemberTransform(slot, want));
    EXPECT_NEAR(s.at.x, want.translation.x, 1e-3f);
    EXPECT_NEAR(s.at.z, want.translation.z, 1e-3f);
  }
  EXPECT_NEAR(shown[1].at.x, 8.0f, 1e-3f) << "the wedge's point on the path's first key point";
  EXPECT_NEAR(shown[1].at.z, 8.0f, 1e-3f);
}

constexpr const char* kDriveScript =
    "local mob = getScriptHelper().MOB\n"
    "assert(mob:FLCreateCompany('Tanks', 3, 'data/scenes/sample_opening.trj', 0) == 1)\n"
    "mob:FLMoveCompany(1, 'data/scenes/sample_opening.trj', 0.5)";

TEST_F(SampleSceneUnits, TheTanksDriveAlongTheOpeningPathAtTheirSlotsAsTheirTrackersSay) {
  test::WorkingFolder inHome(Home());
  test::LogCapture log;
  bool asked = false;
  bool ran = false;
  int compared = 0;
  float closest = 1e9f;  // the least distance between two of the tanks, over the drive
  float lastTime[3] = {-1.0f, -1.0f, -1.0f};
  std::vector<Shown> shown(3);
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_mission", 11000, 400);
  options.display = true;
  options.inTurn = [&](int32_t gameTime) {
    if (!asked && gameTime >= 500) {
      asked = true;
      logic::GameClient* client = logic::GetCurrentGameClient();
      ASSERT_NE(client, nullptr);
      ran = client->GetLuaState().ExecuteString(kDriveScript, false);
      return;
    }
    const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    if (!asked || dispatcher == nullptr) return;
    // Each running move set its tank's item to its slot on the path at its tracker's time.
    for (const dsp::CmdBase* c = dispatcher->GetFirstPending(); c != nullptr; c = c->m_pNext) {
      if (typeid(*c) != typeid(dsp::cmd::FLMoveBase)) continue;
      const auto& move = static_cast<const dsp::cmd::FLMoveBase&>(*c);
      if (move.m_FLID > kFirstUnit || move.m_FLID <= kFirstUnit - 3) continue;  // the mission's own scene
      const dsp::TrajectoryTrackerBase* tracker = move.m_pTrajectoryTracker.get();
      const dsp::UnitEntity* entity = dispatcher->GetUnitEntity(move.m_FLID);
      dsp::BaseController* item = entity != nullptr ? entity->GetItemController() : nullptr;
      if (tracker == nullptr || item == nullptr || item->GetTransform() == nullptr) continue;
      const auto slot = static_cast<size_t>(move.m_FormationID);
      ASSERT_LT(slot, 3u);
      EXPECT_GE(tracker->m_fTime, lastTime[slot]);
      lastTime[slot] = tracker->m_fTime;
      dsp::TrajectoryTrackerBase reference(dsp::TrajectoryManager::GetTrajectory(kPath));
      reference.m_fTime = tracker->m_fTime;
      crvMat34 want;
      ASSERT_TRUE(reference.GetMemberTransform(move.m_FormationID, want));
      const crvMat34& at = *item->GetTransform();
      EXPECT_NEAR(at.translation.x, want.translation.x, 1e-3f) << "slot " << slot << " at " << tracker->m_fTime;
      EXPECT_NEAR(at.translation.z, want.translation.z, 1e-3f) << "slot " << slot << " at " << tracker->m_fTime;
      EXPECT_NEAR(at.z.x, want.z.x, 1e-4f);
      ++compared;
    }
    int seen = 0;
    for (int32_t slot = 0; slot < 3; ++slot) {
      const dsp::UnitEntity* entity = dispatcher->GetUnitEntity(kFirstUnit - slot);
      dsp::BaseController* item = entity != nullptr ? entity->GetItemController() : nullptr;
      if (item != nullptr && item->GetTransform() != nullptr) {
        shown[static_cast<size_t>(slot)].found = true;
        shown[static_cast<size_t>(slot)].at = item->GetTransform()->translation;
        ++seen;
      }
    }
    if (seen == 3)
      for (size_t a = 0; a < 3; ++a)
        for (size_t b = a + 1; b < 3; ++b)
          closest = std::min(closest, std::hypot(shown[a].at.x - shown[b].at.x, shown[a].at.z - shown[b].at.z));
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  ASSERT_TRUE(ran) << "the script call";
  EXPECT_GT(compared, 3 * 40) << "the moves were seen on their way";
  for (int32_t slot = 0; slot < 3; ++slot) {
    EXPECT_GT(lastTime[slot], 7.0f) << "slot " << slot << " near the path's end";
    EXPECT_TRUE(shown[static_cast<size_t>(slot)].found);
  }
  EXPECT_GT(shown[1].at.x, 50.0f) << "the wedge's point near the last key point (56, 40)";
  EXPECT_GT(shown[1].at.z, 35.0f);
  // The tanks never drive through each other: their centres stay at least two tank radii (3 m,
  // the unit's radius) apart all the way.
  EXPECT_GE(closest, 6.0f);
}

}  // namespace
