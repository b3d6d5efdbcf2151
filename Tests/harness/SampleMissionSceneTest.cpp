// The sample mission's opening scene with the display (the dispatcher and the engine back end on
// the headless engine): the scene's three tanks drive the opening path as their trackers say and
// are gone after the stop at 9 s, the red arrow is held from 1 s to 7 s, the playable zone comes
// from the mission's zone "sample_playable", the scene runs until its stop, and the mission then
// plays on to its usual result.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "harness/HeadlessBattle.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"

namespace {

constexpr const char16_t* kPath = u"data/scenes/sample_opening.trj";
// The mission's timer decides at about 50 s of game time.
constexpr int32_t kEndMs = 52000;
constexpr int32_t kStopMs = 9000;

// One turn of the display as the test saw it.
struct Frame {
  int32_t time = 0;
  int units = 0;          // scene units -10 to -12 with an item
  size_t arrows = 0;      // map arrows the scene entity holds
  bool zone = false;      // the playable zone's border is held
  bool scenePlays = false;
};

class SampleMissionScene : public test::TempHomeTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(crv::RegisterStandInClasses()); }
};

TEST_F(SampleMissionScene, TheOpeningSceneDrivesItsTanksShowsItsArrowAndZoneAndTheMissionIsWon) {
  test::WorkingFolder inHome(Home());
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus | kv::kLogChannelConsole);
  std::vector<Frame> frames;
  std::vector<dsp::cmd::MapPoint> zonePoints;
  int compared = 0;
  float lastTime[3] = {-1.0f, -1.0f, -1.0f};
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_mission", kEndMs, 4000);
  options.display = true;
  options.inTurn = [&](int32_t gameTime) {
    dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    if (dispatcher == nullptr) return;
    Frame frame;
    frame.time = gameTime;
    frame.scenePlays = logic::MOBHelper::isMOBPlay();
    for (int32_t slot = 0; slot < 3; ++slot) {
      const dsp::UnitEntity* entity = dispatcher->GetUnitEntity(-10 - slot);
      dsp::BaseController* item = entity != nullptr ? entity->GetItemController() : nullptr;
      frame.units += item != nullptr && item->GetTransform() != nullptr;
    }
    if (dsp::MOBEntity* scene = dispatcher->GetMOBEntity()) {
      frame.arrows = scene->GetMapArrowCount();
      frame.zone = scene->GetPlayableZone() != nullptr;
      if (frame.zone) zonePoints = scene->GetZoneParams().points;
    }
    frames.push_back(frame);
    // Each running move of the scene's tanks set its item to its slot at its tracker's time.
    for (const dsp::CmdBase* c = dispatcher->GetFirstPending(); c != nullptr; c = c->m_pNext) {
      if (typeid(*c) != typeid(dsp::cmd::FLMoveBase)) continue;
      const auto& move = static_cast<const dsp::cmd::FLMoveBase&>(*c);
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
      EXPECT_NEAR(item->GetTransform()->translation.x, want.translation.x, 1e-3f) << "slot " << slot;
      EXPECT_NEAR(item->GetTransform()->translation.z, want.translation.z, 1e-3f) << "slot " << slot;
      ++compared;
    }
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  ASSERT_FALSE(frames.empty());

  const auto at = [&frames](int32_t ms) -> const Frame& {
    for (const Frame& f : frames)
      if (f.time >= ms) return f;
    return frames.back();
  };
  // The tanks from the first second to the stop, then gone.
  EXPECT_EQ(at(500).units, 3) << "at " << at(500).time;
  EXPECT_EQ(at(8000).units, 3) << "at " << at(8000).time;
  EXPECT_EQ(at(kStopMs + 1000).units, 0) << "at " << at(kStopMs + 1000).time;
  EXPECT_GT(compared, 3 * 40) << "the moves were seen on their way";
  for (float t : lastTime) EXPECT_GT(t, 7.0f) << "each tank near the path's end before the stop";
  // The arrow from 1 s to 7 s.
  EXPECT_EQ(at(500).arrows, 0u);
  EXPECT_EQ(at(4000).arrows, 1u);
  EXPECT_EQ(at(8000).arrows, 0u);
  // The scene plays until its stop; the zone is set from the start and stays.
  EXPECT_TRUE(at(4000).scenePlays);
  EXPECT_FALSE(at(kStopMs + 1000).scenePlays);
  EXPECT_TRUE(at(4000).zone);
  EXPECT_TRUE(frames.back().zone);
  ASSERT_EQ(zonePoints.size(), 4u) << "the zone \"sample_playable\" of the mission's data";
  EXPECT_EQ(zonePoints[0].x, 4.0f);
  EXPECT_EQ(zonePoints[2].y, 60.0f);

  size_t victories = 0;
  for (const std::u16string& line : log.Lines()) victories += line.find(u"sample_mission: victory") != std::u16string::npos;
  EXPECT_EQ(victories, 1u) << "the mission plays on to its usual result";
}

}  // namespace
