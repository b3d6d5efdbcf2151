// The scene camera commands through the dispatcher and the camera handler on the engine timer,
// frame by frame, the engine camera read after each: the jump and the glide (waiting while a
// scene runs), the lock, the cinematic maneuvers on the scene's camera channel with a camera
// algorithm installed for the test (its own path, end pose and clock), and their saved forms.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/FancyBuzzingFactory.h"
#include "app/Camera/FancyManeuver.h"
#include "app/Hooks/PauseRequests.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/StopMOBCmd.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/Support/LogCapture.h"
#include "tests/app/Hooks/RecordingPauseOverlay.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

namespace cmd = dsp::cmd;
constexpr float kDegree = 3.14159265f / 180.0f;
constexpr float kFrame = 0.25f;  // the engine timer's fixed step

// Looking along the ground at the yaw (degrees from +X towards +Z), no pitch or roll, scaled.
crvMat34 Yawed(float degrees, const crvVec3& position, float scale = 1.0f) {
  const float a = degrees * kDegree;
  crvMat34 m;
  m.x = crvVec3{std::sin(a), 0.0f, -std::cos(a)} * scale;
  m.y = crvVec3{0.0f, 1.0f, 0.0f} * scale;
  m.z = crvVec3{std::cos(a), 0.0f, std::sin(a)} * scale;
  m.translation = position;
  return m;
}

float YawOf(const crvMat34& m) { return std::atan2(m.z.z, m.z.x) / kDegree; }

void ExpectNear(const crvVec3& a, const crvVec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const crvMat34& a, const crvMat34& b, float tolerance = 1e-4f) {
  ExpectNear(a.x, b.x, tolerance);
  ExpectNear(a.y, b.y, tolerance);
  ExpectNear(a.z, b.z, tolerance);
  ExpectNear(a.translation, b.translation, tolerance);
}

// --- the test's camera algorithm ---------------------------------------------------------------
// It flies in a straight line from `from` to `to` over `seconds` on its own clock, and ends at
// `to`. The maneuver's data file names the path.
struct Path {
  crvVec3 from;
  crvVec3 to;
  float seconds = 1.0f;
};
std::map<std::u16string, Path>& Paths() {
  static std::map<std::u16string, Path> paths;
  return paths;
}
crvMat34 PathPose(const crvVec3& position) { return Yawed(30.0f, position); }

struct Flights {
  int32_t made = 0;
  int32_t alive = 0;
  int32_t algorithm = -1;  // of the last started
  bool wallClock = false;
  std::vector<int32_t> units;
};
Flights g_flights;

class PathAlgorithm : public app::FancyBuzzing {
 public:
  explicit PathAlgorithm(int32_t id) : m_id(id) {
    ++g_flights.made;
    ++g_flights.alive;
  }
  ~PathAlgorithm() override { --g_flights.alive; }
  int32_t GetType() const override { return m_id; }
  void Start(const app::FancyManeuver& maneuver, const app::FancyEventOccurrence& target) override {
    m_fStartTime = GetTime();
    m_path = Paths()[maneuver.dataFileName];
    g_flights.algorithm = maneuver.algType;
    g_flights.wallClock = IsWallClock();
    g_flights.units = target.unitIds;
  }
  void Update() override {
    const float t = std::min(1.0f, (GetTime() - m_fStartTime) / m_path.seconds);
    corvidEngSetCameraTransformation(PathPose(m_path.from + (m_path.to - m_path.from) * t));
  }
  float GetDuration() const override { return m_path.seconds; }
  void GetFinalTransform(crvMat34& out) const override { out = PathPose(m_path.to); }

 private:
  int32_t m_id;
  Path m_path;
};

template <int32_t Id>
std::unique_ptr<app::FancyBuzzing> MakePath() {
  return std::make_unique<PathAlgorithm>(Id);
}

// Puts the test's path flights under the five algorithm ids, or takes them away.
void InstallPaths(bool on) {
  app::FancyBuzzingFactory::Register(0, on ? &MakePath<0> : nullptr);
  app::FancyBuzzingFactory::Register(1, on ? &MakePath<1> : nullptr);
  app::FancyBuzzingFactory::Register(2, on ? &MakePath<2> : nullptr);
  app::FancyBuzzingFactory::Register(3, on ? &MakePath<3> : nullptr);
  app::FancyBuzzingFactory::Register(4, on ? &MakePath<4> : nullptr);
}

template <class T>
struct Root {
  T* object;
  void Serialize(kv::Archive& ar) { object->Serialize(ar); }
};

class SceneCamera : public testing::Test {
 protected:
  void SetUp() override {
    dsp::CmdQueue::getInstance()->Clear();
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    corvidEngResetTimer();
    test::ZeroEngineRealTime();  // maneuvers on application time count exact quarter seconds
    corvidEngSetTimeMode(4, 1.0f);
    app::PauseRequests::SetOverlay(&overlay);
    handler = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(handler);
    handler->SetWorldSize(1024, 1024);
    g_flights = Flights{};
    Paths().clear();
    dispatcher = std::make_unique<dsp::CmdDispatcher>();
  }
  void TearDown() override {
    InstallPaths(false);
    if (dispatcher != nullptr) dispatcher->DestroyEntities();
    dispatcher.reset();
    dsp::CmdQueue::getInstance()->Clear();
    EXPECT_EQ(handler->GetLockCount(), 0) << "every holder gave the count back";
    EXPECT_TRUE(handler->GetModifiers().empty()) << "every modifier left the list";
    EXPECT_EQ(g_flights.alive, 0) << "every algorithm was deleted";
    kv::SubsystemRegistry::ShutdownSubsystem(handler);
    app::PauseRequests::SetOverlay(nullptr);
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    test::ResetEngineFacade();
  }
  static void Queue(dsp::CmdBase* command) { dsp::CmdQueue::getInstance()->PushLocked(command); }
  // One frame as the main process runs it: the timer, the dispatcher's pass, the camera.
  void Frame() {
    crv::getEngineTimer()->update();
    dispatcher->Update();
    handler->Update();
  }
  static crvMat34 Camera() {
    crvMat34 now;
    corvidEngGetCameraTransformation(now);
    return now;
  }
  dsp::MOBEntity& Scene() { return *dispatcher->GetMOBEntity(); }
  static cmd::CameraManeuver* Maneuver(const char16_t* path, float delay, bool isStatic = false, int32_t company = -1,
                                       int32_t unitIdx = -1) {
    auto* command = new cmd::CameraManeuver();
    command->m_maneuver = std::make_unique<app::MOBCameraManeuver>();
    command->m_maneuver->dataFileName = path;
    command->m_maneuver->isStatic = isStatic;
    command->m_maneuver->company = company;
    command->m_maneuver->unitIdx = unitIdx;
    command->SetDelay(delay);
    return command;
  }
  void AddUnit(int32_t id, int32_t company) {
    auto unit = std::make_unique<dsp::UnitEntity>();
    unit->m_companyID = company;
    ASSERT_NE(dispatcher->AddUnitEntity(std::move(unit), id), nullptr);
  }
  // Saves the display state of the dispatcher.
  static void Save(dsp::CmdDispatcher& from, kv::kvMemStream& stream) {
    ArchiveHolder holder;
    Root<dsp::CmdDispatcher> root{&from};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
  }
  static void Load(dsp::CmdDispatcher& into, kv::kvMemStream& stream) {
    stream.Seek(0, kv::kvSeekBegin);
    ArchiveHolder holder;
    Root<dsp::CmdDispatcher> root{&into};
    ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, root));
  }

  test::RecordingPauseOverlay overlay;
  app::CameraHandler* handler = nullptr;
  std::unique_ptr<dsp::CmdDispatcher> dispatcher;
};

// --- the jump and the glide ----------------------------------------------------------------------

TEST_F(SceneCamera, AGlideOfTwoSecondsIsLinearInPositionSphericalInRotationAndEndsOnItsTarget) {
  struct Case {
    float toYaw;
    float sign;  // the way the shorter arc turns
  };
  for (const Case& c : {Case{120.0f, 1.0f}, Case{270.0f, -1.0f}}) {
    SCOPED_TRACE(c.toYaw);
    const crvMat34 from = Yawed(0.0f, {100.0f, 30.0f, 100.0f});
    corvidEngSetCameraTransformation(from);
    const int32_t before = handler->GetLockCount();
    auto* glide = new cmd::CameraMoveTime();
    glide->time = 2.0f;
    glide->toM34 = Yawed(c.toYaw, {140.0f, 50.0f, 60.0f}, 2.0f);  // rows of length 2
    Queue(glide);
    const float arc = c.sign > 0.0f ? c.toYaw : c.toYaw - 360.0f;
    for (int frame = 0; frame < 8; ++frame) {
      Frame();
      SCOPED_TRACE(frame);
      ASSERT_EQ(handler->GetModifiers().size(), 1u);
      EXPECT_EQ(handler->GetLockCount(), before + 1);
      const float t = frame * kFrame / 2.0f;
      const crvMat34 now = Camera();
      ExpectNear(now.translation, crvVec3{100.0f + 40.0f * t, 30.0f + 20.0f * t, 100.0f - 40.0f * t});
      EXPECT_NEAR(YawOf(now), arc * t, 1e-2f);
      EXPECT_NEAR(now.x.y, 0.0f, 1e-5f) << "the glide turns about the vertical only";
    }
    const crvMat34 lastStep = Camera();
    ASSERT_EQ(dispatcher->GetCommandCount(), 1u);
    Frame();  // 2 s after the start
    const crvMat34 end = Camera();
    ExpectNear(end, Yawed(c.toYaw, {140.0f, 50.0f, 60.0f}), 1e-5f);
    EXPECT_NE(lastStep.translation, end.translation);
    EXPECT_TRUE(handler->GetModifiers().empty());
    EXPECT_EQ(handler->GetLockCount(), before);
    EXPECT_TRUE(dispatcher->IsEmpty());
    Frame();
    ExpectNear(Camera(), end, 1e-6f);
  }
}

TEST_F(SceneCamera, AGlideOfNoTimeEndsInItsFirstRunWithTheCameraUnmoved) {
  const crvMat34 from = Yawed(10.0f, {200.0f, 40.0f, 200.0f});
  corvidEngSetCameraTransformation(from);
  auto* glide = new cmd::CameraMoveTime();
  glide->toM34 = Yawed(90.0f, {300.0f, 60.0f, 300.0f});
  Queue(glide);
  Frame();
  EXPECT_TRUE(dispatcher->IsEmpty());
  ExpectNear(Camera(), from, 1e-5f);
  EXPECT_TRUE(handler->GetModifiers().empty());
  EXPECT_EQ(handler->GetLockCount(), 0);
}

TEST_F(SceneCamera, TheJumpAndTheGlideWaitWhileASceneRuns) {
  const crvMat34 start = Camera();
  Scene().m_bSceneRunning = true;
  auto* jump = new cmd::CameraSet();
  jump->camM34 = Yawed(45.0f, {10.0f, 20.0f, 30.0f}, 3.0f);
  Queue(jump);
  auto* glide = new cmd::CameraMoveTime();
  glide->time = 1.0f;
  glide->toM34 = Yawed(45.0f, {20.0f, 20.0f, 30.0f});
  Queue(glide);
  for (int frame = 0; frame < 6; ++frame) Frame();
  EXPECT_EQ(dispatcher->GetCommandCount(), 2u);
  EXPECT_EQ(Camera(), start);
  EXPECT_TRUE(handler->GetModifiers().empty()) << "the glide has not begun";
  Scene().m_bSceneRunning = false;
  Frame();  // the jump, then the glide's start from where the jump put the camera
  ExpectNear(Camera(), Yawed(45.0f, {10.0f, 20.0f, 30.0f}), 1e-5f);
  EXPECT_EQ(dispatcher->GetCommandCount(), 1u);
  Frame();
  Frame();
  ExpectNear(Camera().translation, crvVec3{15.0f, 20.0f, 30.0f});
  Frame();
  Frame();
  ExpectNear(Camera(), Yawed(45.0f, {20.0f, 20.0f, 30.0f}), 1e-5f);
  EXPECT_TRUE(dispatcher->IsEmpty());
}

// A glide queued inside a scene, as a mission's opening scene queues its way to the battle view:
// it waits through the scene, and once the finalisation has put the start camera back it glides
// from there, frame by frame.
TEST_F(SceneCamera, AGlideQueuedInASceneGlidesFromTheStartCameraOnceTheSceneIsOver) {
  const crvMat34 start = Yawed(20.0f, {300.0f, 40.0f, 200.0f});
  corvidEngSetCameraTransformation(start);
  Queue(new cmd::MOBBegin());
  auto* glide = new cmd::CameraMoveTime();
  glide->time = 1.0f;
  glide->toM34 = Yawed(80.0f, {340.0f, 60.0f, 240.0f});
  Queue(glide);
  Queue(new cmd::StopMOBCmd(1.0f, 0));
  Frame();
  corvidEngSetCameraTransformation(Yawed(0.0f, {0.0f, 90.0f, 0.0f}));  // the scene's camera work
  for (int frame = 0; frame < 4; ++frame) Frame();  // the stop at 1 s, the finalisation after it
  EXPECT_FALSE(Scene().m_bSceneRunning);
  ExpectNear(Camera(), start, 1e-5f);
  EXPECT_TRUE(handler->GetModifiers().empty()) << "the glide waited through the scene";
  for (int frame = 0; frame <= 4; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    const float t = frame / 4.0f;
    EXPECT_EQ(handler->GetModifiers().size(), frame < 4 ? 1u : 0u);
    ExpectNear(Camera().translation, crvVec3{300.0f + 40.0f * t, 40.0f + 20.0f * t, 200.0f + 40.0f * t});
    EXPECT_NEAR(YawOf(Camera()), 20.0f + 60.0f * t, 1e-2f);
  }
  EXPECT_TRUE(dispatcher->IsEmpty());
  EXPECT_EQ(handler->GetLockCount(), 0);
}

// The handler's list and count are not saved: the loaded glide takes both again, so its end
// gives back only what it took and the count returns to where it was before the glide.
TEST_F(SceneCamera, AGlideSavedAndLoadedMidwayRunsOnAndGivesTheCountBack) {
  handler->IncrementLockCount();  // another holder's
  corvidEngSetCameraTransformation(Yawed(0.0f, {0.0f, 30.0f, 0.0f}));
  auto* glide = new cmd::CameraMoveTime();
  glide->time = 2.0f;
  glide->toM34 = Yawed(90.0f, {80.0f, 30.0f, 0.0f});
  Queue(glide);
  for (int frame = 0; frame < 5; ++frame) Frame();  // 1 s
  EXPECT_EQ(handler->GetLockCount(), 2);
  kv::kvMemStream stream;
  Save(*dispatcher, stream);
  dispatcher.reset();  // the game the save replaces goes, with its glide
  EXPECT_EQ(handler->GetLockCount(), 1);
  EXPECT_TRUE(handler->GetModifiers().empty());
  dispatcher = std::make_unique<dsp::CmdDispatcher>();
  Load(*dispatcher, stream);
  ASSERT_EQ(dispatcher->GetCommandCount(), 1u);
  const auto& loaded = dynamic_cast<const cmd::CameraMoveTime&>(*dispatcher->GetFirstPending());
  EXPECT_TRUE(loaded.m_isModCam);
  EXPECT_FALSE(loaded.m_isFirstRun);
  EXPECT_EQ(loaded.m_endTime, 2.0f);
  Frame();  // 1.25 s
  EXPECT_EQ(handler->GetLockCount(), 2);
  EXPECT_EQ(handler->GetModifiers().size(), 1u);
  ExpectNear(Camera().translation, crvVec3{50.0f, 30.0f, 0.0f});
  EXPECT_NEAR(YawOf(Camera()), 56.25f, 1e-2f);
  for (int frame = 0; frame < 3; ++frame) Frame();
  ExpectNear(Camera(), Yawed(90.0f, {80.0f, 30.0f, 0.0f}), 1e-5f);
  EXPECT_TRUE(dispatcher->IsEmpty());
  EXPECT_EQ(handler->GetLockCount(), 1) << "back to its value before the glide";
  EXPECT_TRUE(handler->GetModifiers().empty());
  handler->DecrementLockCount();
}

TEST_F(SceneCamera, AGlideWhoseClockWentBackStartsOverAndStillEnds) {
  for (int frame = 0; frame < 40; ++frame) Frame();  // 10 s of game time
  auto* glide = new cmd::CameraMoveTime();
  glide->time = 1.0f;
  glide->toM34 = Yawed(0.0f, {20.0f, 30.0f, 20.0f});
  Queue(glide);
  Frame();
  Frame();
  corvidEngResetTimer();  // game time starts again at 0
  corvidEngSetTimeMode(4, 1.0f);
  for (int frame = 0; frame < 4; ++frame) Frame();
  EXPECT_EQ(handler->GetLockCount(), 1) << "gliding again from the clock's new start";
  Frame();
  EXPECT_TRUE(dispatcher->IsEmpty());
  EXPECT_EQ(handler->GetLockCount(), 0);
  ExpectNear(Camera(), Yawed(0.0f, {20.0f, 30.0f, 20.0f}), 1e-5f);
}

// --- the lock ----------------------------------------------------------------------------------

TEST_F(SceneCamera, LockLockUnlockLeavesTheCountWhereItWas) {
  for (bool lock : {true, true}) {
    auto* command = new cmd::CameraLock();
    command->isLock = lock;
    Queue(command);
  }
  Frame();
  EXPECT_TRUE(Scene().IsCameraLocked());
  EXPECT_EQ(handler->GetLockCount(), 1);
  EXPECT_EQ(handler->GetModifiers().size(), 1u);
  Queue(new cmd::CameraLock());
  Frame();
  EXPECT_FALSE(Scene().IsCameraLocked());
  EXPECT_EQ(handler->GetLockCount(), 0);
  EXPECT_TRUE(handler->GetModifiers().empty());
  EXPECT_TRUE(dispatcher->IsEmpty());
}

// --- maneuvers ---------------------------------------------------------------------------------

TEST_F(SceneCamera, AManeuverFliesItsAlgorithmOnChannelTwoAndLeavesItsEndCamera) {
  InstallPaths(true);
  Paths()[u"fly"] = Path{{0.0f, 20.0f, 0.0f}, {40.0f, 20.0f, 0.0f}, 1.0f};
  cmd::CameraManeuver* maneuver = Maneuver(u"fly", 0.5f);
  maneuver->SetAppTime(true);
  Queue(maneuver);
  Frame();
  EXPECT_EQ(g_flights.made, 0) << "the delay runs";
  EXPECT_EQ(handler->GetLockCount(), 0);
  Frame();  // due
  EXPECT_EQ(g_flights.made, 1);
  EXPECT_EQ(g_flights.algorithm, 1) << "a trajectory camera without a unit";
  EXPECT_TRUE(g_flights.wallClock) << "on the command's clock";
  EXPECT_EQ(Scene().Get(dsp::MOBEntity::kCameraChannel), maneuver);
  EXPECT_EQ(handler->GetLockCount(), 1);
  EXPECT_TRUE(handler->IsScriptedCamera());
  ASSERT_NE(cmd::ManeuverExecutor::GetCurrent(), nullptr);
  EXPECT_EQ(&cmd::ManeuverExecutor::GetCurrent()->GetAlgorithm(), &maneuver->m_executor->GetAlgorithm());
  ExpectNear(Scene().m_endCamera, PathPose({40.0f, 20.0f, 0.0f}), 1e-6f);
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    ExpectNear(Camera().translation, crvVec3{10.0f * frame, 20.0f, 0.0f});
    Frame();
  }
  // 1 s after the start: the end time; the command gives the camera back.
  EXPECT_TRUE(dispatcher->IsEmpty());
  EXPECT_EQ(Scene().Get(dsp::MOBEntity::kCameraChannel), nullptr);
  EXPECT_EQ(handler->GetLockCount(), 0);
  EXPECT_FALSE(handler->IsScriptedCamera());
  EXPECT_EQ(cmd::ManeuverExecutor::GetCurrent(), nullptr);
}

TEST_F(SceneCamera, AManeuverFollowsTheUnitOfItsCompanyInTableOrder) {
  InstallPaths(true);
  AddUnit(4, 5);
  AddUnit(6, 2);
  AddUnit(9, 5);
  struct Case {
    bool isStatic;
    int32_t company;
    int32_t unitIdx;
    int32_t algorithm;
    std::vector<int32_t> units;
  };
  const Case cases[] = {
      {false, 5, 3, 3, {9}},  {false, 5, 1, 3, {9}}, {false, 5, 0, 3, {4}}, {false, 5, -1, 3, {4}},
      {false, 7, 0, 1, {}},   {true, 5, 1, 2, {9}},  {true, -1, 0, 2, {}},  {false, 2, 2, 3, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.company) + " " + std::to_string(c.unitIdx));
    g_flights.algorithm = -1;
    Queue(Maneuver(u"stay", 0.0f, c.isStatic, c.company, c.unitIdx));
    Frame();
    EXPECT_EQ(g_flights.algorithm, c.algorithm);
    EXPECT_EQ(g_flights.units, c.units);
    for (int frame = 0; frame < 5 && !dispatcher->HasNoPendingCommands(); ++frame) Frame();
    EXPECT_TRUE(dispatcher->HasNoPendingCommands());
  }
}

TEST_F(SceneCamera, ALaterManeuverTakesTheCameraAndTheFirstEndsInTheNextFrame) {
  InstallPaths(true);
  Paths()[u"long"] = Path{{0.0f, 20.0f, 0.0f}, {100.0f, 20.0f, 0.0f}, 10.0f};
  Paths()[u"short"] = Path{{0.0f, 50.0f, 0.0f}, {0.0f, 50.0f, 10.0f}, 1.0f};
  cmd::CameraManeuver* first = Maneuver(u"long", 0.0f);
  Queue(first);
  Queue(Maneuver(u"short", 0.75f));
  Frame();
  Frame();
  EXPECT_EQ(Scene().Get(dsp::MOBEntity::kCameraChannel), first);
  Frame();  // the second is due and takes the channel
  dsp::CmdBase* holder = Scene().Get(dsp::MOBEntity::kCameraChannel);
  EXPECT_NE(holder, first);
  EXPECT_EQ(dispatcher->GetCommandCount(), 2u);
  EXPECT_EQ(handler->GetLockCount(), 2);
  Frame();  // the first ends
  EXPECT_EQ(dispatcher->GetCommandCount(), 1u);
  EXPECT_EQ(Scene().Get(dsp::MOBEntity::kCameraChannel), holder) << "the first left the channel to the second";
  EXPECT_EQ(handler->GetLockCount(), 1);
  EXPECT_EQ(handler->GetModifiers().size(), 1u);
  EXPECT_TRUE(handler->IsScriptedCamera()) << "the second still flies";
  ExpectNear(Camera().translation, crvVec3{0.0f, 50.0f, 2.5f});
  ExpectNear(Scene().m_endCamera, PathPose({0.0f, 50.0f, 10.0f}), 1e-6f);  // the later maneuver's end
  for (int frame = 0; frame < 4 && !dispatcher->IsEmpty(); ++frame) Frame();
  EXPECT_TRUE(dispatcher->IsEmpty());
  EXPECT_FALSE(handler->IsScriptedCamera());
}

// The scene does not return to its start camera, so its finalisation shows the end camera that
// the closed maneuver left.
TEST_F(SceneCamera, AManeuverStoppedBeforeItsDelayStillLeavesItsEndCamera) {
  InstallPaths(true);
  Paths()[u"late"] = Path{{0.0f, 20.0f, 0.0f}, {70.0f, 25.0f, 35.0f}, 2.0f};
  Queue(new cmd::MOBBegin());
  auto* keep = new cmd::MOBSaveStartCamera();
  keep->m_save = false;
  Queue(keep);
  Queue(Maneuver(u"late", 5.0f));
  Queue(new cmd::StopMOBCmd(1.0f, 0));
  for (int frame = 0; frame < 6; ++frame) Frame();
  EXPECT_EQ(g_flights.made, 1) << "made for its end camera only";
  EXPECT_EQ(g_flights.alive, 0) << "and deleted at once";
  EXPECT_EQ(handler->GetLockCount(), 0) << "it never flew";
  EXPECT_FALSE(Scene().m_bSceneRunning);
  EXPECT_TRUE(dispatcher->IsEmpty());
  ExpectNear(Camera(), PathPose({70.0f, 25.0f, 35.0f}), 1e-5f);
}

TEST_F(SceneCamera, WithoutAnAlgorithmAManeuverLogsOnceKeepsTheEndCameraAndEnds) {
  crvMat34 kept;
  kept.translation = {1.0f, 2.0f, 3.0f};
  Scene().m_endCamera = kept;
  test::LogCapture log;
  cmd::CameraManeuver* maneuver = Maneuver(u"none", 1.0f);
  Queue(maneuver);
  Frame();
  maneuver->Close(dispatcher.get());  // the stop of its scene, before it flew
  Frame();
  EXPECT_TRUE(dispatcher->IsEmpty());
  Queue(Maneuver(u"none", 0.0f));
  Frame();
  EXPECT_TRUE(dispatcher->IsEmpty());
  EXPECT_EQ(Scene().m_endCamera, kept);
  EXPECT_EQ(handler->GetLockCount(), 0);
  EXPECT_EQ(Scene().Get(dsp::MOBEntity::kCameraChannel), nullptr);
  size_t records = 0;
  for (const std::u16string& line : log.Lines()) records += line.find(u"no camera algorithm") != std::u16string::npos;
  EXPECT_EQ(records, 2u) << "one per maneuver";
}

// The definition is not saved: a loaded maneuver gives back the channel it held and ends, and
// the game it replaced took its executor with it.
TEST_F(SceneCamera, AManeuverSavedInFlightLoadsWithoutItsDefinitionAndEnds) {
  InstallPaths(true);
  Paths()[u"fly"] = Path{{0.0f, 20.0f, 0.0f}, {40.0f, 20.0f, 0.0f}, 5.0f};
  Queue(Maneuver(u"fly", 0.0f));
  Frame();
  Frame();
  ASSERT_NE(Scene().Get(dsp::MOBEntity::kCameraChannel), nullptr);
  kv::kvMemStream stream;
  Save(*dispatcher, stream);
  dispatcher.reset();
  EXPECT_EQ(handler->GetLockCount(), 0);
  EXPECT_FALSE(handler->IsScriptedCamera());
  dispatcher = std::make_unique<dsp::CmdDispatcher>();
  Load(*dispatcher, stream);
  ASSERT_EQ(dispatcher->GetCommandCount(), 1u);
  const auto* loaded = dynamic_cast<const cmd::CameraManeuver*>(dispatcher->GetFirstPending());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_maneuver, nullptr);
  EXPECT_EQ(Scene().Get(dsp::MOBEntity::kCameraChannel), loaded) << "the channel came back with its holder";
  Frame();
  EXPECT_TRUE(dispatcher->IsEmpty());
  EXPECT_EQ(Scene().Get(dsp::MOBEntity::kCameraChannel), nullptr);
  EXPECT_EQ(g_flights.made, 1);
}

// Commands saved before they ran load and run on: the jump, the lock and the command that does
// nothing saved in the queue, the glide saved waiting for its scene, which it waits for again.
TEST_F(SceneCamera, CameraCommandsSavedBeforeTheyRanLoadAndRunOn) {
  auto* jump = new cmd::CameraSet();
  jump->camM34 = Yawed(60.0f, {5.0f, 25.0f, 5.0f}, 0.5f);
  Queue(jump);
  auto* lock = new cmd::CameraLock();
  lock->isLock = true;
  Queue(lock);
  auto* nothing = new cmd::CameraFancyManeuver();
  nothing->SetDelay(1.5f);
  Queue(nothing);
  kv::kvMemStream queued;
  Save(*dispatcher, queued);
  dsp::CmdQueue::getInstance()->Clear();
  dispatcher = std::make_unique<dsp::CmdDispatcher>();
  Load(*dispatcher, queued);
  Frame();
  ExpectNear(Camera(), Yawed(60.0f, {5.0f, 25.0f, 5.0f}), 1e-5f);
  EXPECT_TRUE(Scene().IsCameraLocked());
  EXPECT_EQ(handler->GetLockCount(), 1);
  EXPECT_EQ(dispatcher->GetCommandCount(), 1u) << "the command that does nothing waits its delay";
  Queue(new cmd::CameraLock());
  Frame();
  EXPECT_EQ(handler->GetLockCount(), 0);

  Scene().m_bSceneRunning = true;
  auto* glide = new cmd::CameraMoveTime();
  glide->time = 0.5f;
  glide->toM34 = Yawed(60.0f, {15.0f, 25.0f, 5.0f});
  Queue(glide);
  Frame();
  kv::kvMemStream waiting;
  Save(*dispatcher, waiting);
  dispatcher = std::make_unique<dsp::CmdDispatcher>();
  Load(*dispatcher, waiting);
  ASSERT_EQ(dispatcher->GetCommandCount(), 2u);
  // A scene saved halfway is running when loaded: its glide still waits for the scene's end.
  EXPECT_TRUE(Scene().m_bSceneRunning) << "the running flag is saved";
  Frame();
  EXPECT_EQ(handler->GetLockCount(), 0) << "the glide waits while the scene runs";
  ExpectNear(Camera(), Yawed(60.0f, {5.0f, 25.0f, 5.0f}), 1e-5f);
  Scene().m_bSceneRunning = false;  // what the scene's finalisation does
  Frame();
  EXPECT_EQ(handler->GetLockCount(), 1);
  Frame();
  ExpectNear(Camera().translation, crvVec3{10.0f, 25.0f, 5.0f});
  Frame();
  ExpectNear(Camera(), Yawed(60.0f, {15.0f, 25.0f, 5.0f}), 1e-5f);
  EXPECT_EQ(handler->GetLockCount(), 0);
  EXPECT_TRUE(dispatcher->HasNoPendingCommands()) << "the command that does nothing ended after its delay";
}

}  // namespace
