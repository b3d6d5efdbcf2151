// The sample mission's opening scene with the display (the dispatcher and the engine back end on
// the headless engine): the scene's three tanks drive the opening path as their trackers say and
// are gone after the stop at 9 s, the red arrow is held from 1 s to 7 s, the playable zone comes
// from the mission's zone "sample_playable", the scene runs until its stop, and the mission then
// plays on to its usual result; saved in the scene with the display and loaded, the scene runs on
// to the same end; skipped at 3 s, the battle jumps past the stop and the scene is finalised.
// With a camera algorithm of the test's own that flies the scene's camera path through a tracker,
// the engine camera is that tracker's pose in every frame of the flight, and once the scene is
// over the start camera is back and glides to the battle view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/FancyBuzzingFactory.h"
#include "app/Camera/FancyManeuver.h"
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
#include "ui/Registrations/InterfaceRegistrations.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

constexpr const char16_t* kPath = u"data/scenes/sample_opening.trj";
// The mission's timer decides at about 50 s of game time.
constexpr int32_t kEndMs = 52000;
constexpr int32_t kStopMs = 9000;

// The test's trajectory camera (algorithm 1): on its clock it sets the engine camera to member 0
// of its maneuver's trajectory through a tracker, and ends after the maneuver's time. The one
// flying is g_follower.
class TrackerCamera;
TrackerCamera* g_follower = nullptr;
int g_followersMade = 0;

class TrackerCamera : public app::FancyBuzzing {
 public:
  TrackerCamera() {
    g_follower = this;
    ++g_followersMade;
  }
  ~TrackerCamera() override {
    if (g_follower == this) g_follower = nullptr;
  }
  static std::unique_ptr<app::FancyBuzzing> Make() { return std::make_unique<TrackerCamera>(); }
  int32_t GetType() const override { return app::FancyManeuver::kAlongTrajectory; }
  void Start(const app::FancyManeuver& maneuver, const app::FancyEventOccurrence&) override {
    m_fStartTime = GetTime();
    m_duration = maneuver.accomplishingTime;
    tracker = std::make_unique<dsp::TrajectoryTrackerBase>(dsp::TrajectoryManager::GetTrajectory(maneuver.dataFileName));
  }
  void Update() override {
    tracker->m_fTime = GetTime() - m_fStartTime;
    crvMat34 pose;
    if (tracker->GetMemberTransform(0, pose)) corvidEngSetCameraTransformation(pose);
  }
  float GetDuration() const override { return m_duration; }
  void GetFinalTransform(crvMat34& out) const override {
    if (tracker != nullptr) tracker->GetMemberEndTransform(0, out);
  }

  std::unique_ptr<dsp::TrajectoryTrackerBase> tracker;

 private:
  float m_duration = 0.0f;
};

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
  // The test's trajectory camera, while one flies: its tracker's time and member 0 pose.
  bool flying = false;
  float trackerTime = 0.0f;
  crvMat34 trackerPose;
  bool channelHeld = false;  // the scene entity's camera channel has a holder
  int32_t lockCount = 0;     // the camera handler's count of scripted holders
  bool scripted = false;     // the handler's scripted-maneuver flag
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
      frame.channelHeld = scene->Get(dsp::MOBEntity::kCameraChannel) != nullptr;
      if (frame.zone) run.zonePoints = scene->GetZoneParams().points;
    }
    corvidEngGetCameraLocalTransformation(frame.camera);
    if (g_follower != nullptr && g_follower->tracker != nullptr) {
      frame.flying = true;
      frame.trackerTime = g_follower->tracker->m_fTime;
      EXPECT_TRUE(g_follower->tracker->GetMemberTransform(0, frame.trackerPose));
    }
    if (const app::CameraHandler* handler = app::CameraHandler::Instance()) {
      frame.lockCount = handler->GetLockCount();
      frame.scripted = handler->IsScriptedCamera();
    }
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

// The angle (radians) of the rotation from one camera's orientation to another's.
float AngleBetween(const crvMat34& a, const crvMat34& b) {
  const float trace = a.x.dot(b.x) + a.y.dot(b.y) + a.z.dot(b.z);
  return std::acos(std::clamp((trace - 1.0f) / 2.0f, -1.0f, 1.0f));
}
float Distance(const crvVec3& a, const crvVec3& b) {
  const crvVec3 d = a - b;
  return std::sqrt(d.dot(d));
}
void ExpectSamePose(const crvMat34& seen, const crvMat34& want, const std::string& what) {
  EXPECT_LT(Distance(seen.translation, want.translation), 1e-3f) << what;
  EXPECT_LT(Distance(seen.x, want.x) + Distance(seen.y, want.y) + Distance(seen.z, want.z), 1e-3f) << what;
}

// The scene's trajectory camera flown by the test's algorithm: from the scene's first frame to its
// stop the engine camera is the tracker's member 0 pose, the tracker a frame (0.1 s) further each
// time, with the scene's camera channel held and one scripted holder in the camera handler; the
// stop gives the camera back (no holder, no channel) and the finalisation puts the start camera
// back; then the glide to the camera file's pose runs at a steady rate along the straight line
// between them, turning at the same steady rate (linear in position, spherical in rotation).
TEST_F(SampleMissionScene, TheScenesCameraFollowsItsTrackerThenTheStartCameraGlidesToTheBattleView) {
  test::WorkingFolder inHome(Home());
  ui::RegisterInterfaceEntries();  // the program's algorithms first, which the battle's start keeps
  const app::FancyBuzzingFactory::Creator replaced =
      app::FancyBuzzingFactory::Register(app::FancyManeuver::kAlongTrajectory, &TrackerCamera::Make);
  g_followersMade = 0;
  SceneRun run;
  // The program's camera handler, which runs the camera's modifiers (the flight's executor among
  // them) once a frame; the battle's engine is there from the first turn.
  app::CameraHandler* handler = nullptr;
  logic::HeadlessBattleOptions options = Options(20000);
  options.inTurn = [&handler](int32_t) {
    if (handler == nullptr) {
      handler = new app::CameraHandler();
      kv::SubsystemRegistry::RegisterSubsystem(handler);
      handler->SetWorldSize(64, 64);
    }
    handler->Update();
  };
  Run(options, run);
  if (handler != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(handler);
  app::FancyBuzzingFactory::Register(app::FancyManeuver::kAlongTrajectory, replaced);
  EXPECT_EQ(g_followersMade, 1) << "one flight for the scene's one trajectory camera";
  EXPECT_EQ(g_follower, nullptr) << "the flight is deleted when it ends";

  size_t first = 0;
  while (first < run.frames.size() && !run.frames[first].flying) ++first;
  ASSERT_LT(first, run.frames.size()) << "the trajectory camera flies";
  ASSERT_GT(first, 0u) << "the flight starts with the scene";
  EXPECT_LE(run.frames[first].time, 300);
  // The start camera: the view before the flight's first step (headless the handler's own; the
  // scenario's start-up view is a console line, which a headless battle does not run).
  const crvMat34 start = run.frames[first - 1].camera;
  // The frame after the flight was made: its first step came after the frame's display pass.
  size_t flown = first + 1;
  for (; flown < run.frames.size() && run.frames[flown].flying; ++flown) {
    const Frame& f = run.frames[flown];
    SCOPED_TRACE("at " + std::to_string(f.time) + " ms");
    ExpectSamePose(f.camera, f.trackerPose, "the engine camera is the tracker's member 0");
    EXPECT_GT(f.trackerTime, run.frames[flown - 1].trackerTime - 1e-6f) << "on game time";
    EXPECT_TRUE(f.channelHeld);
    EXPECT_TRUE(f.scripted);
    EXPECT_GE(f.lockCount, 1) << "the flight holds the handler's scripted count";
  }
  EXPECT_NEAR(run.frames[flown - 1].trackerTime, kStopMs / 1000.0f, 0.3f) << "the flight lasts to the stop";
  ASSERT_LT(flown, run.frames.size());
  EXPECT_LE(run.frames[flown].time, kStopMs + 300);
  EXPECT_GT(Distance(run.frames[flown - 1].camera.translation, run.frames[first].camera.translation), 10.0f)
      << "the path moves the camera";

  // The finalisation: the start camera, no holder. The glide begins in a later frame.
  size_t over = flown;
  while (over < run.frames.size() && run.frames[over].sceneRunning) ++over;
  ASSERT_LT(over, run.frames.size());
  ExpectSamePose(run.frames[over].camera, start, "the start camera is back");
  EXPECT_FALSE(run.frames[over].channelHeld);
  EXPECT_FALSE(run.frames[over].scripted);
  EXPECT_EQ(run.frames[over].lockCount, run.frames[flown - 1].lockCount - 1) << "the flight gave its count back";
  // The glide's end: the camera file's pose. (Afterwards, with no holder left, the player's
  // bounds may lift the camera into the field.)
  size_t ended = over;
  while (ended < run.frames.size() && Distance(run.frames[ended].camera.translation, {32.0f, 30.0f, 2.0f}) > 1e-3f)
    ++ended;
  ASSERT_LT(ended, run.frames.size()) << "the glide reaches the camera file's pose";
  EXPECT_LE(run.frames[ended].time, run.frames[over].time + 2500) << "in its 2 s";
  const crvMat34& end = run.frames[ended].camera;
  ExpectTheBattleView(end);
  const float path = Distance(end.translation, start.translation);
  const float turn = AngleBetween(start, end);
  ASSERT_GT(path, 1.0f);
  ASSERT_GT(turn, 0.05f);
  std::vector<float> shares;  // of the way, per frame of the glide
  for (size_t i = over; i < ended; ++i) {
    const crvMat34& c = run.frames[i].camera;
    const float along = Distance(c.translation, start.translation) / path;
    if (along < 1e-4f || along > 1.0f - 1e-4f) continue;
    SCOPED_TRACE("at " + std::to_string(run.frames[i].time) + " ms");
    const float off = Distance(start.translation + (end.translation - start.translation) * along, c.translation);
    EXPECT_LT(off, 1e-3f) << "on the straight line";
    EXPECT_NEAR(AngleBetween(start, c) / turn, along, 2e-3f) << "turned as far as moved";
    EXPECT_NEAR(AngleBetween(c, end) / turn, 1.0f - along, 2e-3f) << "about one axis, the shortest way";
    shares.push_back(along);
  }
  // The engine clock steps a tenth of a second (a twentieth of the glide) at a time, however the
  // battle's turns fall.
  ASSERT_GE(shares.size(), 10u) << "the 2 s glide";
  EXPECT_LT(shares.front(), 0.11f);
  EXPECT_GT(shares.back(), 0.89f);
  for (size_t i = 1; i < shares.size(); ++i) {
    const float steps = (shares[i] - shares[i - 1]) / 0.05f;
    EXPECT_GE(steps, -1e-3f) << "onward only";
    EXPECT_NEAR(steps, std::round(steps), 2e-3f) << "a steady rate, at " << shares[i];
  }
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
