// The sample mission's opening scene with the display (the dispatcher and the engine back end on
// the headless engine): the scene's three tanks drive the opening path as their trackers say and
// are gone after the stop at 9 s, the red arrow is held from 1 s to 7 s, the playable zone comes
// from the mission's zone "sample_playable", the scene runs until its stop, and the mission then
// plays on to its usual result; saved in the scene with the display and loaded, the scene runs on
// to the same end; skipped at 3 s, the battle jumps past the stop and the scene is finalised.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "engine/Facade/corvidEng.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "harness/HeadlessBattle.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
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
  bool skipping = false;      // the scene entity is being skipped
  bool sceneRunning = false;  // the scene entity's scene began and is not finalised
  crvMat34 camera;            // the engine camera after the turn
};

// What a run of the mission with its display shows, turn by turn.
struct SceneRun {
  std::vector<Frame> frames;
  std::vector<dsp::cmd::MapPoint> zonePoints;
  int compared = 0;                         // tank moves compared with their trackers
  float lastTime[3] = {-1.0f, -1.0f, -1.0f};  // each slot's last tracker time
  size_t victories = 0;

  const Frame& At(int32_t ms) const {
    for (const Frame& f : frames)
      if (f.time >= ms) return f;
    return frames.back();
  }
};

class SampleMissionScene : public test::TempHomeTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(crv::RegisterStandInClasses()); }

  static logic::HeadlessBattleOptions Options(int32_t endMs) {
    logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_mission", endMs, 4000);
    options.display = true;
    return options;
  }

  // Runs the battle, recording each turn's display into run.
  static void Run(logic::HeadlessBattleOptions options, SceneRun& run) {
    test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus | kv::kLogChannelConsole);
    options.inTurn = [&run, inTurn = options.inTurn](int32_t gameTime) {
      Record(gameTime, run);
      if (inTurn) inTurn(gameTime);
    };
    const bool ran = RunHeadlessBattle(options).ran;
    if (!ran)
      for (const std::u16string& line : log.Lines()) ADD_FAILURE() << std::string(line.begin(), line.end());
    ASSERT_TRUE(ran);
    ASSERT_FALSE(run.frames.empty());
    for (const std::u16string& line : log.Lines())
      run.victories += line.find(u"sample_mission: victory") != std::u16string::npos;
  }

  // Saved in the scene once the battle has run to saveMs (the tanks drive; the stop and the glide
  // are pending) into save/scene.simple, then loaded; the frames of both runs.
  static void SaveInTheSceneAndLoad(int32_t saveMs, SceneRun& before, SceneRun& after) {
    logic::HeadlessBattleOptions saving = Options(saveMs);
    bool saved = false;
    saving.atEnd = [&saved] {
      logic::GAME_INFO info;
      saved = logic::GetCurrentGame()->FillSaveInfo(info) && logic::SaveGameArchive(u"save/scene.simple", info);
    };
    Run(saving, before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(before.frames.back().units, 3);
    EXPECT_TRUE(before.frames.back().scenePlays);

    logic::HeadlessBattleOptions loading = Options(kEndMs);
    loading.load = u"save/scene.simple";
    Run(loading, after);
  }

  // Runs the mission with the skip the movie screen's Escape queues at 3 s, and a second one at
  // 20 s, after the scene.
  static void RunSkipped(SceneRun& run, int& skips, int32_t endMs = kEndMs) {
    logic::HeadlessBattleOptions options = Options(endMs);
    options.inTurn = [&skips](int32_t gameTime) {
      if ((skips == 0 && gameTime >= 3000) || (skips == 1 && gameTime >= 20000)) {
        dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::MOBSkipMovieBegin());
        ++skips;
      }
    };
    Run(options, run);
  }

  static void Record(int32_t gameTime, SceneRun& run) {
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
      frame.skipping = scene->m_isSkipedMovie;
      frame.sceneRunning = scene->m_bSceneRunning;
      if (frame.zone) run.zonePoints = scene->GetZoneParams().points;
    }
    corvidEngGetCameraLocalTransformation(frame.camera);
    run.frames.push_back(frame);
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
      EXPECT_GE(tracker->m_fTime, run.lastTime[slot]);
      run.lastTime[slot] = tracker->m_fTime;
      dsp::TrajectoryTrackerBase reference(dsp::TrajectoryManager::GetTrajectory(kPath));
      reference.m_fTime = tracker->m_fTime;
      crvMat34 want;
      ASSERT_TRUE(reference.GetMemberTransform(move.m_FormationID, want));
      EXPECT_NEAR(item->GetTransform()->translation.x, want.translation.x, 1e-3f) << "slot " << slot;
      EXPECT_NEAR(item->GetTransform()->translation.z, want.translation.z, 1e-3f) << "slot " << slot;
      ++run.compared;
    }
  }

  // The pose of data/scenes/sample_battle_view.cam.
  static void ExpectTheBattleView(const crvMat34& camera) {
    EXPECT_NEAR(camera.translation.x, 32.0f, 1e-3f);
    EXPECT_NEAR(camera.translation.y, 30.0f, 1e-3f);
    EXPECT_NEAR(camera.translation.z, 2.0f, 1e-3f);
    EXPECT_NEAR(camera.z.y, -0.559f, 1e-3f) << "the file's forward row";
    EXPECT_NEAR(camera.z.z, 0.8292f, 1e-3f);
  }

  // What the scene leaves after its stop, and the mission's result. The camera keeps its view
  // through the scene (headless no algorithm flies it) and glides after the stop, over 2 s, to
  // the pose of the scene's camera file.
  static void ExpectTheSceneOver(const SceneRun& run) {
    const crvMat34& during = run.At(4000).camera;
    EXPECT_TRUE(run.At(8000).camera == during) << "no glide while the scene runs";
    ExpectTheBattleView(run.At(kStopMs + 4000).camera);
    EXPECT_EQ(run.At(kStopMs + 1000).units, 0) << "at " << run.At(kStopMs + 1000).time;
    EXPECT_EQ(run.At(8000).arrows, 0u) << "the arrow is removed at 7 s";
    EXPECT_FALSE(run.At(kStopMs + 1000).scenePlays);
    EXPECT_TRUE(run.frames.back().zone) << "the playable zone stays";
    for (float t : run.lastTime) EXPECT_GT(t, 7.0f) << "each tank near the path's end before the stop";
    EXPECT_EQ(run.victories, 1u) << "the mission plays on to its usual result";
  }
};

TEST_F(SampleMissionScene, TheOpeningSceneDrivesItsTanksShowsItsArrowAndZoneAndTheMissionIsWon) {
  test::WorkingFolder inHome(Home());
  SceneRun run;
  Run(Options(kEndMs), run);
  // The tanks from the first second to the stop, then gone.
  EXPECT_EQ(run.At(500).units, 3) << "at " << run.At(500).time;
  EXPECT_EQ(run.At(8000).units, 3) << "at " << run.At(8000).time;
  EXPECT_GT(run.compared, 3 * 40) << "the moves were seen on their way";
  // The arrow from 1 s to 7 s.
  EXPECT_EQ(run.At(500).arrows, 0u);
  EXPECT_EQ(run.At(4000).arrows, 1u);
  // The scene plays until its stop; the zone is set from the start.
  EXPECT_TRUE(run.At(4000).scenePlays);
  EXPECT_TRUE(run.At(4000).zone);
  ASSERT_EQ(run.zonePoints.size(), 4u) << "the zone \"sample_playable\" of the mission's data";
  EXPECT_EQ(run.zonePoints[0].x, 4.0f);
  EXPECT_EQ(run.zonePoints[2].y, 60.0f);
  ExpectTheSceneOver(run);
}

// A game saved in the scene loads (its strategic arrow item was once saved under the item's class
// and refused at the load), and the loaded battle runs on with the scene's tanks to the same end.
TEST_F(SampleMissionScene, SavedInTheSceneAndLoadedTheBattleRunsOnWithItsTanksToTheSameEnd) {
  test::WorkingFolder inHome(Home());
  SceneRun before;
  SceneRun after;
  SaveInTheSceneAndLoad(500, before, after);
  ASSERT_FALSE(after.frames.empty());
  EXPECT_EQ(after.frames.front().units, 3) << "the tanks come back with the save";
  EXPECT_EQ(after.At(4000).units, 3);
  EXPECT_GT(after.compared, 3 * 40) << "the loaded moves run on";
  ExpectTheSceneOver(after);
}

// Saved at 3 s, with the arrow on the map, the zone's border shown and the stop pending, and
// loaded: the scene plays on at once with its border and its arrow (which its removal at 7 s
// still finds), and ends at its stop as the scene never saved does.
TEST_F(SampleMissionScene, SavedInTheSceneAndLoadedTheSceneRunsOnToTheSameEnd) {
  test::WorkingFolder inHome(Home());
  SceneRun before;
  SceneRun after;
  SaveInTheSceneAndLoad(3000, before, after);
  EXPECT_EQ(before.frames.back().arrows, 1u);
  EXPECT_TRUE(before.frames.back().zone);
  ASSERT_FALSE(after.frames.empty());
  EXPECT_TRUE(after.frames.front().scenePlays) << "and the pending stop";
  EXPECT_TRUE(after.frames.front().zone) << "the border comes back with the save";
  EXPECT_EQ(after.frames.front().arrows, 1u) << "the arrow comes back with the save";
  EXPECT_EQ(after.At(4000).arrows, 1u);
  EXPECT_TRUE(after.At(kStopMs - 1000).scenePlays);
  // The restore after the load shows the zone of the battle's data, which the battle closed with
  // its first point again; the border drops that repetition.
  std::vector<dsp::cmd::MapPoint> loadedZone = after.zonePoints;
  if (loadedZone.size() > 1 && loadedZone.back() == loadedZone.front()) loadedZone.pop_back();
  EXPECT_EQ(loadedZone, before.zonePoints);
  ExpectTheSceneOver(after);
}

// The skip at 3 s: the screen goes black for 2 s, then the single-player server runs the battle
// to the scene's stop plus 2 s in steps of 1.9 s; the scene is finalised (no skip, no scene, the
// tanks and the arrow gone, the zone kept). A second skip after the scene changes nothing.
// (Headless the display clock keeps the battle's pace, so each fast-forward step waits for the
// engine clock's catching up for some turns; the program's clock steps a second a frame.)
TEST_F(SampleMissionScene, SkippedAt3sTheBattleJumpsPastTheStopAndTheSceneIsFinalised) {
  test::WorkingFolder inHome(Home());
  SceneRun run;
  int skips = 0;
  RunSkipped(run, skips);
  ASSERT_EQ(skips, 2);
  // The first turn past 3 s whose battle time moved by more than the server's normal step.
  size_t jump = 0;
  for (size_t i = 1; i < run.frames.size() && jump == 0; ++i)
    if (run.frames[i - 1].time >= 3000 && run.frames[i].time - run.frames[i - 1].time > 1000) jump = i;
  ASSERT_GT(jump, 0u) << "the battle fast-forwards";
  EXPECT_LT(run.frames[jump - 1].time, 3000 + 3000) << "after the 2 s fade to black";
  EXPECT_TRUE(run.frames[jump - 1].skipping);
  EXPECT_EQ(run.frames[jump].time - run.frames[jump - 1].time, 1900) << "a fast-forward step";
  const Frame& after = run.At(kStopMs + 3000);
  EXPECT_GE(after.time, kStopMs + 2000);
  EXPECT_FALSE(after.skipping);
  EXPECT_FALSE(after.sceneRunning);
  EXPECT_FALSE(after.scenePlays);
  EXPECT_EQ(after.units, 0);
  EXPECT_EQ(after.arrows, 0u);
  EXPECT_TRUE(after.zone) << "the playable zone stays";
  EXPECT_FALSE(run.At(21000).skipping) << "a second skip after the scene does nothing";
  EXPECT_FALSE(run.At(21000).sceneRunning);
  ExpectTheBattleView(run.At(kStopMs + 6000).camera);
}

// The skipped battle is not the unskipped one: through the fast-forward the mission scripts and the
// computer groups run once a 1.9 s step and their orders land at the step's end (the second rifle
// company makes for the house 1.4 s later, the defenders' answer to its fire at 8.4 s is never
// given), and the rifle company on the crossroads is lost at 25.8 s, before the defenders. The
// company holding the house then takes the crossroads in its place, so the mission still ends with
// its usual result, later (about 82 s).
TEST_F(SampleMissionScene, SkippedAt3sTheMissionEndsWithItsUsualResult) {
  test::WorkingFolder inHome(Home());
  SceneRun run;
  int skips = 0;
  RunSkipped(run, skips, 90000);
  ASSERT_EQ(skips, 2);
  EXPECT_EQ(run.victories, 1u);
}

}  // namespace
