// The mission helper's camera moves: camera objects and their moves, the end-of-scene camera,
// camera transform files and trajectory times.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "app/Camera/FancyBuzzingFactory.h"
#include "app/Camera/MOBCameraManeuver.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Trajectories/Trajectory.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "tests/Support/DecimalCommaLocale.h"
#include "tests/Support/FileBytes.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/logic/Scenario/Script/MOBScriptFixture.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

namespace cmd = dsp::cmd;

// A movement that records what it was asked and ends the move at a pose of its own.
struct Recorded {
  int32_t mode = 0;
  bool appTime = false;
  // -2 means that no flight has started yet, -1 that one started without a unit.
  int32_t unitId = -2;
};
// The movement is made by a factory function and handed on, so the test has no pointer to it and
// reads the results here. Nothing resets them between moves; each value is that of the last one.
Recorded g_recorded;

class RecordingMovement : public app::FancyBuzzing {
 public:
  int32_t GetType() const override { return g_recorded.mode; }
  void Update() override {}
  void Start(const app::FancyManeuver&, const app::FancyEventOccurrence& target) override {
    // Only the first unit of the target is kept, which is enough for a move that tracks one unit.
    g_recorded.unitId = target.unitIds.empty() ? -1 : target.unitIds.front();
    // Read at the start, so the clock has to be chosen before Start is called for the check on
    // appTime to hold.
    g_recorded.appTime = IsWallClock();
  }
  float GetDuration() const override { return 0.0f; }
  // Twelve different values, none of them zero, so a test can tell from single elements whether
  // this pose was taken over.
  void GetFinalTransform(crvMat34& out) const override {
    out.x = {1.0f, 2.0f, 3.0f};
    out.y = {4.0f, 5.0f, 6.0f};
    out.z = {7.0f, 8.0f, 9.0f};
    out.translation = {10.0f, 20.0f, 30.0f};
  }
};

// One function per algorithm id, so the mode noted at creation tells which id the helper asked the
// factory for.
template <int32_t Mode>
std::unique_ptr<app::FancyBuzzing> MakeRecording() {
  g_recorded.mode = Mode;
  return std::make_unique<RecordingMovement>();
}

// Puts the recording flights under the three algorithm ids of the scripted cameras, or takes
// them away.
void InstallRecording(bool on) {
  app::FancyBuzzingFactory::Register(1, on ? &MakeRecording<1> : nullptr);
  app::FancyBuzzingFactory::Register(2, on ? &MakeRecording<2> : nullptr);
  app::FancyBuzzingFactory::Register(3, on ? &MakeRecording<3> : nullptr);
}

class CameraTest : public mob_test::MOBScriptTest {
 protected:
  void SetUp() override {
    MOBScriptTest::SetUp();
    ASSERT_TRUE(m_resources.CreateProviders());
    // Scripts reach the test's home folder as "data", so 'data/start.xyz' is the file start.xyz in
    // Home().
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(Home())));
    m_resources.SetInstance(&m_resources);
  }
  void TearDown() override {
    // The factory entries and the trajectory manager's contents are static and would otherwise
    // reach the next test. They are undone here before the base fixture is taken down.
    InstallRecording(false);
    dsp::TrajectoryManager::Clear();
    m_resources.SetInstance(nullptr);
    MOBScriptTest::TearDown();
  }
  // The camera object the script made last.
  app::MOBCameraManeuver* LastCamera() {
    lua_State* L = Lua().GetState();
    // The scripts have to store their camera in the global "camera". The result is null when that
    // global holds anything else.
    lua_getglobal(L, "camera");
    auto* camera = dynamic_cast<app::MOBCameraManeuver*>(kv::CLuaInitableObj::FromLua(L, -1));
    lua_pop(L, 1);
    return camera;
  }

  kv::kvResourceManager m_resources;
};

TEST_F(CameraTest, AStaticCameraOnATrajectoryFileOfAnyCaseIsRefusedAndStaysWithTheHelper) {
  for (const char* file : {"cams/x.TRJ", "CAM.TRJ", "cam.tRj"}) {
    SCOPED_TRACE(file);
    test::LogCapture log;
    Run(std::string("camera = mob:CreateStaticCamera()\n"
                    "InitObject(camera, {dataFileName = '") + file + "'})\n"
                    "mob:AddSpeedCamera(1, camera, 20)");
    EXPECT_TRUE(Queued().empty());
    EXPECT_NE(log.Text().find(u"MOB Invalid file format type. (Static camera using XYZ format type.)"),
              std::u16string::npos);
  }
  // One camera from each of the three passes: a refused move does not remove the object from the
  // helper.
  EXPECT_EQ(MOB().GetCameraCount(), 3u);
  ASSERT_NE(LastCamera(), nullptr);
  EXPECT_EQ(LastCamera()->mainSpeed, 20.0f) << "speed and time are set before the check";

  // The same file name is accepted for a trajectory camera; the refusal above concerns only static
  // ones.
  Run("camera = mob:CreateTrajectoryCamera()\n"
      "InitObject(camera, {dataFileName = 'cams/x.TRJ'})\n"
      "mob:AddTimeCamera(1.5, camera, 8)");
  const auto move = QueuedOne<cmd::CameraManeuver>();
  ASSERT_NE(move->m_maneuver, nullptr);
  EXPECT_NE(move->m_maneuver.get(), LastCamera()) << "the command flies a copy of its own";
  EXPECT_EQ(move->m_maneuver->dataFileName, u"cams/x.TRJ");
  EXPECT_EQ(move->m_maneuver->accomplishingTime, 8.0f);
  EXPECT_FALSE(move->m_maneuver->isStatic);
  EXPECT_EQ(move->GetDelay(), 1.5f);
  EXPECT_EQ(LastCamera()->accomplishingTime, 8.0f);
  // A move by time leaves the speed at -1, the value that stands for no speed.
  EXPECT_EQ(LastCamera()->mainSpeed, -1.0f);
  EXPECT_FALSE(LastCamera()->isStatic);

  Run("mob:AddTimeCamera(1, {}, 8)\nmob:AddTimeCamera(1, nil, 8)");
  EXPECT_TRUE(Queued().empty()) << "anything but a camera of this helper does nothing";
}

// The script may change or free its camera object once the move is queued; the main thread
// reads the command's copy, which keeps the values of the moment it was queued.
TEST_F(CameraTest, AQueuedMoveKeepsTheCameraAsItWasWhenQueued) {
  // One object is used for both moves and changed between them. If the commands shared it, both
  // would show company 9 and 'cams/b.trj'.
  Run("camera = mob:CreateTrajectoryCamera()\n"
      "InitObject(camera, {company = 5, unitIdx = 1, dataFileName = 'cams/a.trj', preSpeed = 3})\n"
      "mob:AddSpeedCamera(2, camera, 40)\n"
      "InitObject(camera, {company = 9, unitIdx = 0, dataFileName = 'cams/b.trj', preSpeed = 4})\n"
      "mob:AddTimeCamera(1, camera, 6)");
  // Kept in a local because the references below point into commands that this queue owns.
  mob_test::Queue queue = Queued();
  ASSERT_EQ(queue.size(), 2u);
  const auto& first = *dynamic_cast<const cmd::CameraManeuver&>(*queue[0]).m_maneuver;
  EXPECT_EQ(first.company, 5);
  EXPECT_EQ(first.unitIdx, 1);
  EXPECT_EQ(first.dataFileName, u"cams/a.trj");
  EXPECT_EQ(first.preSpeed, 3.0f);
  EXPECT_EQ(first.mainSpeed, 40.0f);
  EXPECT_EQ(first.accomplishingTime, -1.0f);
  const auto& second = *dynamic_cast<const cmd::CameraManeuver&>(*queue[1]).m_maneuver;
  EXPECT_EQ(second.company, 9);
  EXPECT_EQ(second.dataFileName, u"cams/b.trj");
  // The first move had set this object's speed to 40, so adding it again by time puts the speed
  // back to -1.
  EXPECT_EQ(second.mainSpeed, -1.0f);
  EXPECT_EQ(second.accomplishingTime, 6.0f);
}

TEST_F(CameraTest, InMovieModeACameraTracksTheUnitAtItsIndexOrLogsAnInvalidIndex) {
  logic::CombatState& cs = *battle->GetCombatState();
  ASSERT_EQ(cs.AddCompany(std::make_unique<logic::Company>(), 0, 5), 5);
  logic::Company* company = cs.GetCompany(5);
  ASSERT_NE(company, nullptr);
  // These are bare ids without unit objects behind them; the list is emptied again at the end of
  // the test.
  company->m_units = {31, 32, 33};
  struct Case {
    int32_t unitIdx;
    int32_t mode;  // the tracking mode the move gets
    int32_t first;  // what it attaches to with sub-type 1
    bool logged;
    int32_t unit;  // the unit the movement tracks
  };
  InstallRecording(true);
  Run("mob:BeginMovie(1)");
  // Takes off what BeginMovie queued, so that QueuedOne below finds the camera move alone.
  Queued();
  // With three units, index -1 falls back to the first (31) and index 2 is the last (33). Index 3
  // lies one past the end and -2 is below the range: both are logged, get mode 1 and attach kind
  // 3, and track no unit.
  for (const Case& c : {Case{-1, 3, 1, false, 31}, Case{2, 3, 1, false, 33}, Case{3, 1, 3, true, -1}, Case{-2, 1, 3, true, -1}}) {
    SCOPED_TRACE(c.unitIdx);
    test::LogCapture log;
    Run("camera = mob:CreateTrajectoryCamera()\n"
        "InitObject(camera, {company = 5, unitIdx = " + std::to_string(c.unitIdx) + ", attach = 1})\n"
        "mob:AddTimeCamera(0, camera, 2)");
    EXPECT_EQ(QueuedOne<cmd::CameraManeuver>()->IsAppTime(), true);
    EXPECT_EQ(LastCamera()->algType, c.mode);
    EXPECT_EQ(LastCamera()->attachKind, c.first);
    EXPECT_EQ(g_recorded.unitId, c.unit);
    EXPECT_EQ(g_recorded.mode, c.mode);
    // The recorded flight and the queued command must agree on the clock, since the command's
    // IsAppTime is true as well.
    EXPECT_TRUE(g_recorded.appTime);
    EXPECT_EQ(log.Text().find(u"MOBHelper::AddCamera: Invalid unit index") != std::u16string::npos, c.logged);
  }
  Run("camera = mob:CreateStaticCamera()\nmob:AddSpeedCamera(0, camera, 2)");
  Queued();
  // In movie mode a static camera gets algorithm 2, whereas the trajectory cameras above get 3 or
  // 1.
  EXPECT_EQ(LastCamera()->algType, 2);
  company->m_units.clear();
}

TEST_F(CameraTest, OnlyAMoveInMovieModeSetsTheEndCameraThatEndMovieHandsOn) {
  Run("camera = mob:CreateStaticCamera()\nmob:AddTimeCamera(0, camera, 2)");
  Queued();
  EXPECT_EQ(LastCamera()->algType, 0) << "outside movie mode nothing is computed";
  EXPECT_EQ(MOB().GetEndCameraRotation()[0], 1.0f) << "without a movement the end camera stays";
  InstallRecording(true);
  // Neither the move before BeginMovie nor the one after BeginMovie(0) may touch the end camera,
  // although a movement is now available to compute one.
  Run("mob:AddTimeCamera(0, camera, 2)\nmob:BeginMovie(0)\nmob:AddTimeCamera(0, camera, 2)");
  Queued();
  // The recorded pose has no zero in it, so a zero here shows that it was not taken over.
  EXPECT_EQ(MOB().GetEndCameraRotation()[1], 0.0f) << "outside movie mode the end camera stays";
  EXPECT_EQ(MOB().GetEndCameraPosition()[0], 0.0f);
  // The first EndMovie closes the movie begun with 0. Only then does BeginMovie(1) start the one
  // whose camera move sets the end pose.
  Run("mob:EndMovie()\nmob:BeginMovie(1)\nmob:AddTimeCamera(0, camera, 2)\nmob:EndMovie()");
  mob_test::Queue queue = Queued();
  ASSERT_EQ(queue.size(), 3u);
  const auto& end = dynamic_cast<const cmd::MOBEnd&>(*queue[2]);
  // The last elements of the recorded rotation and translation, 9 and 30, arrive in the end
  // command.
  EXPECT_EQ(end.m_endCamera.z.z, 9.0f);
  EXPECT_EQ(end.m_endCamera.translation.z, 30.0f);
}

TEST_F(CameraTest, CameraSetAndCameraMoveTimeReadTheFileInAnyLocaleOrQueueNothing) {
  // The unnamed stream closes at the end of this statement, so the file is complete before a
  // script reads it.
  std::ofstream(Home() + "/start.xyz") << "XYZ camera 10.5 20.25 -3";
  struct Locale {
    const char* name;
    bool german;
  };
  for (const Locale& l : {Locale{"C", false}, Locale{"German", true}}) {
    SCOPED_TRACE(l.name);
    {
      // The locale lasts only for the script run. Under a decimal comma a locale-dependent read
      // would stop at the point and turn 10.5 into 10.
      std::optional<test::DecimalCommaLocale> german;
      if (l.german) german.emplace();
      Run("mob:CameraSet('data/start.xyz')\nmob:CameraMoveTime(4, 'data/start.xyz')");
    }
    mob_test::Queue queue = Queued();
    ASSERT_EQ(queue.size(), 2u);
    crvMat34 expected;
    expected.translation = {10.5f, 20.25f, -3.0f};
    EXPECT_EQ(dynamic_cast<const cmd::CameraSet&>(*queue[0]).camM34, expected);
    const auto& glide = dynamic_cast<const cmd::CameraMoveTime&>(*queue[1]);
    EXPECT_EQ(glide.toM34, expected);
    EXPECT_EQ(glide.time, 4.0f);
  }
  test::LogCapture log;
  Run("mob:CameraSet('data/none.xyz')\nmob:CameraMoveTime(1, 'data/none.xyz')");
  // A file that cannot be read gives a log record and no command, so the camera is not sent to a
  // default pose.
  EXPECT_TRUE(Queued().empty());
  EXPECT_NE(log.Text().find(u"failed to fill stringstream from file 'data/none.xyz'"), std::u16string::npos);
}

TEST_F(CameraTest, TrajectoryTimesAreTheLastSegmentsEndTimeOrZero) {
  auto trajectory = std::make_unique<dsp::TrajectoryGround>();
  // Three key points make two segments, ending at 1.5 and 7.25; the time asked for is that of the
  // last one.
  for (float t : {0.0f, 1.5f, 7.25f}) {
    trajectory->m_points.emplace_back();
    trajectory->m_points.back().m_fTime = t;
  }
  test::WriteFileBytes(Home() + "/fly.trj", test::TrajectoryFileBytes(std::move(trajectory)));
  // One key point makes no segment, so the trajectory has no time.
  auto single = std::make_unique<dsp::TrajectoryGround>();
  single->m_points.emplace_back();
  single->m_points.back().m_fTime = 4.0f;
  test::WriteFileBytes(Home() + "/empty.trj", test::TrajectoryFileBytes(std::move(single)));
  Run("known = mob:getTrjTime('data/fly.trj')\nunknown = mob:getTrjTime('data/none.trj')\n"
      "empty = mob:getTrjTime('data/empty.trj')\n"
      "mob:PrefetchTrajectory('data/fly.trj')\nmob:PrefetchTrajectory('data/none.trj')");
  EXPECT_EQ(Global("known"), "7.25");
  EXPECT_EQ(Global("unknown"), "0");
  EXPECT_EQ(Global("empty"), "0");
  // FindName answers "not found" for a trajectory the manager does not hold, so any other name
  // shows that the prefetched file is kept there.
  EXPECT_NE(dsp::TrajectoryManager::FindName(dsp::TrajectoryManager::GetTrajectory(u"data/fly.trj")),
            kv::kvString(u"not found"));
  EXPECT_EQ(dsp::TrajectoryManager::GetTrajectory(u"data/none.trj"), nullptr);
}

TEST_F(CameraTest, SaveStartCameraAndCameraLockQueueTheirFlags) {
  // Each call queues one command, and the queue keeps the order of the calls.
  Run("mob:SaveStartCamera(true)\nmob:CameraLock(true)");
  mob_test::Queue queue = Queued();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_TRUE(dynamic_cast<const cmd::MOBSaveStartCamera&>(*queue[0]).m_save);
  EXPECT_TRUE(dynamic_cast<const cmd::CameraLock&>(*queue[1]).isLock);
}

}  // namespace
