// The scripted-scene entity: the scene registry and its length, the camera lock through the
// camera handler, the start and end cameras, the map arrows, the playable zone's drop and
// rebuild, the fading of the sound categories, the reset and the saved form.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/MOBCmdBase.h"
#include "dsp/Controllers/ControllerRegistrations.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/MOBEntity.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Display/SceneSkipFakes.h"
#include "tests/dsp/SavedStepCmd.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "engine/Facade/corvidEng.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using test::Journal;

// A scene command of the tests: registers on its first step, unregisters when its steps are done;
// saves its name, delay and steps.
class SceneCmd : public dsp::cmd::MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class test::SceneCmd";
  // Static because commands made by the factory during a load cannot be handed a journal through
  // their constructor. While it is null, steps go unrecorded.
  static inline Journal* journal = nullptr;
  static void Register() { kv::PatternFactory<dsp::CmdBase>::getInstance().Register<SceneCmd>("SceneCmd"); }
  SceneCmd() = default;
  SceneCmd(std::string name, float delay, int32_t steps) : m_name(std::move(name)), m_steps(steps) { SetDelay(delay); }
  // Registers with the scene once, notes its name, counts a step down and returns true when it is
  // finished. The cast requires the full dispatcher, since the base type does not offer the scene
  // entity.
  bool Process(dsp::CmdDispatcherBase* dispatcher) override {
    auto* scene = static_cast<dsp::CmdDispatcher*>(dispatcher)->GetMOBEntity();
    if (!m_registered) scene->AddCommand(this);
    m_registered = true;
    if (journal != nullptr) journal->push_back(m_name);
    // With m_steps at 3 the first two calls leave 2 and 1 and return false; the third reaches 0,
    // unregisters and returns true. A value of 1 finishes in the very first call.
    if (--m_steps > 0) return false;
    scene->RemoveCommand(this);
    return true;
  }
  // Gives a default command and copies none of the fields; when a saved game is loaded, Serialize
  // fills them in.
  CmdBase* Clone() const override { return new SceneCmd(); }
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<dsp::CmdBase>(*this);
    // The delay is reached through its getter and setter, so it passes through a local. On saving,
    // the setter writes back the value just read; on loading, it stores the one from the archive.
    float delay = GetDelay();
    ar.Member("m_name", m_name).Member("m_fDelay", delay).Member("m_steps", m_steps).Member("m_registered", m_registered);
    SetDelay(delay);
  }
  std::string m_name;
  int32_t m_steps = 1;
  // Saved with the command, so that one restored in mid-run does not add itself to the scene a
  // second time; the scene saves its own list of references.
  bool m_registered = false;
};

// Writes its deletion and its wait changes into a list that belongs to the test, which makes
// ownership and order visible. The list must outlive the controller, because the destructor still
// writes to it.
class NotedController : public dsp::BaseController {
 public:
  explicit NotedController(std::vector<std::string>* notes, std::string name) : m_notes(notes), m_name(std::move(name)) {}
  ~NotedController() override { m_notes->push_back("~" + m_name); }
  void SetWaitAnimation(bool wait) override { m_notes->push_back(m_name + (wait ? " wait" : " free")); }
  std::vector<std::string>* m_notes;
  std::string m_name;
};

class RemovalGraphics : public test::NullGraphics {
 public:
  // Deletes the controller like a back end that owns it, and keeps the flag so a test can see
  // whether the geometry was to stay.
  void RemoveController(dsp::BaseController* controller, bool keepGeometry) override {
    removed.push_back(keepGeometry);
    delete controller;
  }
  std::vector<bool> removed;
};

using test::CategorySound;

// Gives the archive a root object that passes straight through to the wrapped one, adding no
// member node of its own.
template <class T>
struct Root {
  T* object;
  void Serialize(kv::Archive& ar) { object->Serialize(ar); }
};

// The entity in a member node of its own, as the dispatcher saves it (the node carries the
// entity's version).
template <class T>
struct EntityRoot {
  T* entity;
  void Serialize(kv::Archive& ar) { ar.Member("m_mobEntity", *entity); }
};

// What a version-1 entity wrote: the channels, the flags, the running commands (none here) and
// the scene length.
struct VersionOneEntity : dsp::CommandChannels {
  // The same type name as the real entity with version 1, so that a stream written from this
  // struct is read back by the current class as an older form of itself.
  static constexpr const char* kTypeName = "class dsp::MOBEntity";
  static constexpr int32_t kArchiveVersion = 1;
  void Serialize(kv::Archive& ar) {
    ar.BaseClass<dsp::CommandChannels>(*this);
    bool pause = true;
    bool skipped = false;
    std::vector<kv::CrossPtr<dsp::CmdBase>> commands;
    // Neither zero nor a delay used elsewhere in the test, so finding 6.5 in the loaded entity
    // proves that the last member was read in its place.
    float length = 6.5f;
    ar.Member("m_isPauseRuning", pause).Member("m_isSkipedMovie", skipped);
    ar.Member("ContainerMethod(m_cmdAr, CrossMethod())", commands).Member("m_lastDelay", length);
  }
};

// After a load the controllers are new objects and their addresses say nothing; the tag is what
// tells which saved controller each one came from.
dsp::BaseController* TaggedController(int32_t tag) {
  auto* controller = new dsp::BaseController();
  controller->m_nOwnerTag = tag;
  return controller;
}

// The camera handler and the sound system exist just in the tests that make them; the others run
// without. TearDown shuts down whichever were made, so neither stays registered for the next test.
class MOBEntityTest : public testing::Test {
 protected:
  void SetUp() override {
    SceneCmd::Register();
    SceneCmd::journal = &journal;
    // The command queue is shared by the whole process. It is emptied before and after each test
    // so that no command left by one test runs in the dispatcher of another.
    dsp::CmdQueue::getInstance()->Clear();
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    SceneCmd::journal = nullptr;
    if (handler != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(handler);
    if (sound != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(sound);
  }
  void MakeHandler() {
    handler = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(handler);
  }
  // The arguments follow the fader's category indices: 0 is "game", 1 "ambient", 2 "music" and 3
  // "effects". The subsystem is also set active here, after it has been registered.
  void MakeSound(float game, float ambient, float music, float effects) {
    sound = new CategorySound();
    kv::SubsystemRegistry::RegisterSubsystem(sound);
    sound->SetState(kv::Subsystem::State::Active);
    sound->volumes = {{u"game", game}, {u"ambient", ambient}, {u"music", music}, {u"effects", effects}};
  }

  Journal journal;
  test::LogCapture log;
  app::CameraHandler* handler = nullptr;
  CategorySound* sound = nullptr;
  // The time the faders read, in seconds. It moves when a test adds to it, so a step has an exact
  // length.
  float now = 100.0f;
};

TEST_F(MOBEntityTest, TheSceneLengthIsTheLargestDelaySinceTheLastReset) {
  dsp::MOBEntity scene;
  // The commands live on the stack: the scene merely refers to them and must not delete them. The
  // reset below empties the registry before they go out of scope.
  SceneCmd a("a", 3.0f, 1), b("b", 10.0f, 1), c("c", 5.0f, 1);
  for (SceneCmd* command : {&a, &b, &c}) scene.AddCommand(command);
  EXPECT_EQ(scene.m_lastDelay, 10.0f);
  scene.RemoveCommand(&b);
  // Removing a command that is no longer registered changes nothing. The length also stays 10,
  // although the longest command still registered has a delay of 5.
  scene.RemoveCommand(&b);
  EXPECT_EQ(scene.m_lastDelay, 10.0f);
  EXPECT_EQ(scene.GetCommands(), (std::vector<dsp::cmd::MOBCmdBase*>{&a, &c}));
  scene.Reset(nullptr);
  EXPECT_EQ(scene.m_lastDelay, 0.0f);
  EXPECT_TRUE(scene.GetCommands().empty());
}

// A registered scene command that the dispatcher deletes unfinished (commands ignored) leaves the
// registry with it, so that no later stop closes a deleted command.
TEST_F(MOBEntityTest, AnIgnoredSceneCommandLeavesTheRegistryWhenDeleted) {
  dsp::CmdDispatcher dispatcher;
  // Five steps, so after one update the command is registered and far from finished when the next
  // update throws it away.
  dsp::CmdQueue::getInstance()->PushLocked(new SceneCmd("long", 2.0f, 5));
  dispatcher.Update();
  ASSERT_EQ(dispatcher.GetMOBEntity()->GetCommands().size(), 1u);
  dsp::GetGameTweakables().ignore_all_dsp_commands = true;
  dispatcher.Update();
  // The switch is global and is turned back right after the one update that needs it, before any
  // expectation is checked.
  dsp::GetGameTweakables().ignore_all_dsp_commands = false;
  EXPECT_EQ(dispatcher.GetCommandCount(), 0u);
  EXPECT_TRUE(dispatcher.GetMOBEntity()->GetCommands().empty());
  // Deletion empties the registry but leaves the scene length alone, just as a normal removal
  // does.
  EXPECT_EQ(dispatcher.GetMOBEntity()->m_lastDelay, 2.0f);
}

TEST_F(MOBEntityTest, TheCameraLockMovesTheHandlersCountByOneAtMost) {
  MakeHandler();
  handler->IncrementLockCount();  // another holder's lock
  {
    dsp::MOBEntity scene;
    scene.LockCamera(true);
    scene.LockCamera(true);
    // One lock from the other holder and one from the scene: the second LockCamera(true) added
    // nothing, or this would be 3.
    EXPECT_EQ(handler->GetLockCount(), 2);
    ASSERT_EQ(handler->GetModifiers().size(), 1u);
    EXPECT_TRUE(handler->GetModifiers().front()->IsActive());
    EXPECT_FALSE(handler->GetModifiers().front()->Update());
    scene.LockCamera(false);
    scene.LockCamera(false);
    // The second unlock must not take away the other holder's lock, so the count stops at 1 and
    // not at 0.
    EXPECT_EQ(handler->GetLockCount(), 1);
    EXPECT_TRUE(handler->GetModifiers().empty());
    scene.LockCamera(true);
    scene.Reset(nullptr);
    EXPECT_FALSE(scene.IsCameraLocked());
    EXPECT_EQ(handler->GetLockCount(), 1);
    // Locked once more so that the entity is destroyed while holding the lock; the checks after
    // the block cover the destructor.
    scene.LockCamera(true);
  }
  EXPECT_TRUE(handler->GetModifiers().empty()) << "a destroyed entity leaves no modifier behind";
  EXPECT_EQ(handler->GetLockCount(), 1) << "nor its lock in the count";
}

TEST_F(MOBEntityTest, TheRestoredCameraAndTheLevelledStartCamera) {
  dsp::MOBEntity scene;
  EXPECT_EQ(scene.GetRestoreCamera(), crvMat34{}) << "a new entity restores the identity";
  // The two cameras differ in their translation, so its x value, 4 or 1, tells which one was
  // chosen.
  scene.m_endCamera.translation = crvVec3{1.0f, 2.0f, 3.0f};
  scene.m_startCamera.translation = crvVec3{4.0f, 5.0f, 6.0f};
  EXPECT_EQ(scene.GetRestoreCamera().translation.x, 4.0f);
  scene.m_bReturnToStartCamera = false;
  EXPECT_EQ(scene.GetRestoreCamera().translation.x, 1.0f);

  // Rolled by 0.3 about a forward axis tilted down.
  const float s = std::sin(0.3f);
  const float c = std::cos(0.3f);
  crvMat34 rolled;
  rolled.z = crvVec3{0.6f, -0.8f, 0.0f};
  const crvVec3 right{0.0f, 0.0f, -1.0f};
  // Forward (0.6, -0.8, 0) crossed with right (0, 0, -1) gives up = (0.8, 0.6, 0). Turning right
  // and up by 0.3 keeps the axes perpendicular but gives the side axis a y part of 0.6 x sin 0.3,
  // about 0.18.
  const crvVec3 up = rolled.z.cross(right);
  rolled.x = right * c + up * s;
  rolled.y = up * c - right * s;
  rolled.translation = crvVec3{7.0f, 8.0f, 9.0f};
  const crvMat34 level = dsp::MOBEntity::LevelCamera(rolled);
  EXPECT_EQ(level.z, rolled.z);
  EXPECT_EQ(level.translation, rolled.translation);
  EXPECT_EQ(level.x.y, 0.0f) << "no roll: the side axis is horizontal";
  // The side and up axes come back to the values from before the roll, (0, 0, -1) and (0.8, 0.6,
  // 0), while the view direction and the position are untouched.
  EXPECT_NEAR(level.x.z, -1.0f, 1e-6f);
  EXPECT_NEAR(level.y.x, 0.8f, 1e-6f);
  EXPECT_NEAR(level.y.y, 0.6f, 1e-6f);

  crvMat34 down;
  // With a vertical view direction there is no single horizontal side axis to level towards, which
  // is the degenerate case of the calculation.
  down.z = crvVec3{0.0f, -1.0f, 0.0f};
  const crvMat34 kept = dsp::MOBEntity::LevelCamera(down);
  EXPECT_EQ(kept.x, (crvVec3{0.0f, 0.0f, 0.0f})) << "straight down: the zero side axis is used as it is";
}

// With an engine: the start camera is read from it levelled, and the camera put back is the start
// or the end one.
TEST_F(MOBEntityTest, TheEngineCameraIsSavedLevelAndPutBack) {
  // The engine facade is process-wide, so it is reset before the start and again at the end of the
  // test.
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  crvMat34 rolled;
  rolled.z = crvVec3{1.0f, 0.0f, 0.0f};
  // A side axis with a y part of 0.6 means a rolled camera. The saved start camera must have 0
  // there, with the same forward axis and position.
  rolled.x = crvVec3{0.0f, 0.6f, -0.8f};
  rolled.y = rolled.z.cross(rolled.x);
  rolled.translation = crvVec3{10.0f, 20.0f, 30.0f};
  corvidEngSetCameraTransformation(rolled);
  dsp::MOBEntity scene;
  scene.SaveStartCamera();
  EXPECT_EQ(scene.m_startCamera.z, rolled.z);
  EXPECT_EQ(scene.m_startCamera.x.y, 0.0f);
  EXPECT_EQ(scene.m_startCamera.translation, rolled.translation);
  scene.m_endCamera.translation = crvVec3{1.0f, 2.0f, 3.0f};
  scene.m_bReturnToStartCamera = false;
  scene.RestoreCamera();
  crvMat34 now;
  corvidEngGetCameraTransformation(now);
  EXPECT_EQ(now, scene.m_endCamera);
  scene.m_bReturnToStartCamera = true;
  scene.RestoreCamera();
  corvidEngGetCameraTransformation(now);
  EXPECT_EQ(now.translation, rolled.translation);
  // The levelled start camera is what goes back to the engine, not the rolled one the engine had
  // when it was saved.
  EXPECT_EQ(now.x.y, 0.0f);
  test::ResetEngineFacade();
}

TEST_F(MOBEntityTest, ArrowsKeepTheFirstOfAnIdAndGoThroughTheBackEndOnReset) {
  std::vector<std::string> notes;
  RemovalGraphics graphics;
  dsp::MOBEntity scene;
  EXPECT_TRUE(scene.AddMapArrow(1, new NotedController(&notes, "one")));
  // On the stack on purpose: a refused arrow stays with the caller, and a scene that kept or
  // deleted it would break here.
  NotedController second(&notes, "second");
  EXPECT_FALSE(scene.AddMapArrow(1, &second));
  size_t logged = 0;
  for (const std::u16string& line : log.Lines()) logged += line.find(u"MOBEntity::AddMapArrow: Invalid ID.") != std::u16string::npos;
  EXPECT_EQ(logged, 1u);
  EXPECT_TRUE(scene.AddMapArrow(2, new NotedController(&notes, "two")));
  // Taking an arrow hands it over to the caller and clears its id, so a second take gives null and
  // the later reset does not touch it.
  std::unique_ptr<dsp::BaseController> taken(scene.TakeMapArrow(2));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(scene.TakeMapArrow(2), nullptr);
  scene.Reset(&graphics);
  // One removal through the back end, for arrow 1, with the geometry not kept. Arrow 2 is still
  // held by the unique_ptr, so its deletion is not among the notes yet.
  EXPECT_EQ(graphics.removed, (std::vector<bool>{false}));
  EXPECT_EQ(notes, (std::vector<std::string>{"~one"}));
  EXPECT_EQ(scene.GetMapArrowCount(), 0u);
}

TEST_F(MOBEntityTest, ADroppedZoneIsQueuedAgainWithItsParameters) {
  std::vector<std::string> notes;
  dsp::MOBEntity scene;
  scene.DropPlayableZone(nullptr);
  EXPECT_FALSE(scene.IsZonePending()) << "no controller: nothing to rebuild";
  scene.SetPlayableZone(nullptr);
  EXPECT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 0u);

  dsp::PlayableZoneParams params;
  params.points = {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 1.0f}};
  params.minimap = u"mini.dds";
  params.texture = u"border.dds";
  params.width = 2.5f;
  params.length = 12.0f;
  // While the camera is not free, a newly set zone controller is told to wait, which is the "zone
  // wait" noted below.
  scene.SetFreeCamera(false);
  scene.SetPlayableZoneState(new NotedController(&notes, "zone"), params);
  EXPECT_EQ(notes, (std::vector<std::string>{"zone wait"}));
  scene.SetFreeCamera(true);
  // Just its address matters: any non-null owner will do to show that such calls are refused.
  int owner = 0;
  scene.DropPlayableZone(&owner);
  EXPECT_NE(scene.GetPlayableZone(), nullptr) << "only the null owner drops it";
  scene.DropPlayableZone(nullptr);
  EXPECT_EQ(scene.GetPlayableZone(), nullptr);
  // The list is exact: the zone was freed once and deleted once, and the refused drop with an
  // owner left no trace in between.
  EXPECT_EQ(notes, (std::vector<std::string>{"zone wait", "zone free", "~zone"}));
  scene.SetPlayableZone(&owner);
  EXPECT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 0u);
  // The first call uses up the pending rebuild, so the second finds nothing to do and the queue
  // holds a single command.
  scene.SetPlayableZone(nullptr);
  scene.SetPlayableZone(nullptr);
  ASSERT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 1u) << "queued once";
  uint32_t count = 0;
  // TakeAll hands over the queued commands as the caller's own. The count was checked to be 1, so
  // one unique_ptr on the returned command frees everything.
  std::unique_ptr<dsp::CmdBase> queued(dsp::CmdQueue::getInstance()->TakeAll(count));
  auto* zone = dynamic_cast<dsp::cmd::SetPlayableZone*>(queued.get());
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->m_points, params.points);
  EXPECT_EQ(zone->m_minimap, params.minimap);
  EXPECT_EQ(zone->m_texture, params.texture);
  EXPECT_EQ(zone->m_width, 2.5f);
  EXPECT_EQ(zone->m_length, 12.0f);

  scene.SetPlayableZoneState(new NotedController(&notes, "again"), params);
  // Without a back end the reset still has to delete the zone controller, and it clears the stored
  // parameters along with it.
  scene.Reset(nullptr);
  EXPECT_EQ(notes.back(), "~again");
  EXPECT_TRUE(scene.GetZoneParams().points.empty());
}

TEST_F(MOBEntityTest, TheFaderMovesAllButTheKeptCategoryTowardsKeptRelativeTargets) {
  MakeSound(1.0f, 0.5f, 0.8f, 0.4f);
  dsp::MOBSoundFader fader;
  fader.SetClock([this] { return now; });
  // Category 0, "game", is the one kept, and the speed is 1.0 of volume per second.
  fader.StartFade(0, 1.0f);
  fader.SetLevel(0.5f);
  // Level 0.5, divided by the loudest saved volume 1.0 and multiplied by the kept 1.0, halves
  // every saved volume. Index 0 gets a target too, though its volume is never moved.
  const float expected[4] = {0.5f, 0.25f, 0.4f, 0.2f};
  for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(fader.GetTarget(i), expected[i]) << i;

  sound->playing = true;
  sound->state = 1.0f;
  // A tenth of a second at speed 1.0 is a step of 0.1: "ambient" goes from 0.5 to 0.4, "music"
  // from 0.8 to 0.7 and "effects" from 0.4 to 0.3.
  now += 0.1f;
  EXPECT_TRUE(fader.Update());
  EXPECT_EQ(sound->volumes[u"game"], 1.0f) << "the kept category never changes";
  EXPECT_NEAR(sound->volumes[u"ambient"], 0.4f, 1e-5f);
  EXPECT_NEAR(sound->volumes[u"music"], 0.7f, 1e-5f);
  EXPECT_NEAR(sound->volumes[u"effects"], 0.3f, 1e-5f);
  EXPECT_TRUE(fader.Update()) << "the same instant: nothing to do";
  now += 5.0f;  // a step larger than every distance stops at the target
  EXPECT_TRUE(fader.Update());
  EXPECT_EQ(sound->volumes[u"ambient"], 0.25f);
  EXPECT_EQ(sound->volumes[u"music"], 0.4f);
  EXPECT_EQ(sound->volumes[u"effects"], 0.2f);
  EXPECT_EQ(sound->volumes[u"game"], 1.0f);

  // A negative level stands for no level: the targets go back to the volumes saved when the fade
  // began.
  fader.SetLevel(-1.0f);
  for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(fader.GetTarget(i), (std::vector<float>{1.0f, 0.5f, 0.8f, 0.4f})[i]);
  fader.Stop();
  EXPECT_FALSE(fader.IsActive());
  EXPECT_EQ(sound->stops, 1);
  // The clock has not moved since the last update, so Stop puts the saved volume back at once
  // instead of fading to it.
  EXPECT_EQ(sound->volumes[u"music"], 0.8f);
}

TEST_F(MOBEntityTest, TheSceneSoundHoldsTheFadeWhileItSoundsOrWithinItsTimeout) {
  MakeSound(1.0f, 1.0f, 1.0f, 1.0f);
  dsp::MOBSoundFader fader;
  fader.SetClock([this] { return now; });
  fader.StartFade(0, 1.0f);
  fader.PlaySound(u"briefing", 0.5f);
  // One PlaySound leaves two records: an empty name at 1.0 first, then the work itself at 0.0.
  ASSERT_EQ(sound->played.size(), 2u);
  EXPECT_EQ(sound->played[0].name, u"");
  EXPECT_EQ(sound->played[0].second, 1.0f);
  EXPECT_EQ(sound->played[1].name, u"briefing");
  EXPECT_EQ(sound->played[1].second, 0.0f);
  EXPECT_TRUE(fader.IsSoundPending());
  sound->state = 0.0f;
  // 4.9 s after the start is still inside the 5 s limit; the next 0.2 s make it 5.1 and end the
  // wait.
  now += 4.9f;
  EXPECT_TRUE(fader.Update()) << "a zero state within 5 s of the start";
  now += 0.2f;
  // Past the timeout: the fade turns back (in that instant there is nothing more to do), and the
  // next update finds the fader done.
  sound->volumes[u"music"] = 0.25f;
  EXPECT_TRUE(fader.Update());
  EXPECT_FALSE(fader.IsSoundPending());
  EXPECT_FLOAT_EQ(fader.GetTarget(2), 1.0f);
  // Two seconds at speed 1.0 allow a step of 2.0, more than the 0.75 missing from 0.25 to 1.0, so
  // the fade arrives within this one update.
  now += 2.0f;
  EXPECT_FALSE(fader.Update());
  EXPECT_EQ(sound->volumes[u"music"], 1.0f) << "back at the saved volume";

  // Every saved volume silent: the targets stay silent.
  sound->volumes = {{u"game", 0.0f}, {u"ambient", 0.0f}, {u"music", 0.0f}, {u"effects", 0.0f}};
  dsp::MOBSoundFader silent;
  silent.SetClock([this] { return now; });
  silent.StartFade(0, 1.0f);
  silent.SetLevel(0.5f);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(silent.GetTarget(i), 0.0f) << i;
}

// MakeSound is not called. StartFade leaves the fader inactive, and the calls after it must cope
// with having no subsystem to talk to.
TEST_F(MOBEntityTest, WithoutASoundSystemTheFaderDoesNothing) {
  dsp::MOBSoundFader fader;
  fader.SetClock([this] { return now; });
  fader.StartFade(0, 1.0f);
  EXPECT_FALSE(fader.IsActive());
  fader.PlaySound(u"x", 0.5f);
  fader.SetLevel(0.5f);
  EXPECT_FALSE(fader.IsSoundPending());
  EXPECT_FALSE(fader.Update());
  fader.Stop();
}

TEST_F(MOBEntityTest, TheRegisteredCommandsSaveAsReferencesAndRunOn) {
  kv::kvMemStream stream;
  {
    dsp::CmdDispatcher dispatcher;
    // Three steps each, of which one is taken before saving; the two left over are what the loaded
    // dispatcher runs below.
    dsp::CmdQueue::getInstance()->PushLocked(new SceneCmd("camera", 4.0f, 3));
    dsp::CmdQueue::getInstance()->PushLocked(new SceneCmd("text", 9.0f, 3));
    dispatcher.Update();
    dsp::MOBEntity* scene = dispatcher.GetMOBEntity();
    ASSERT_EQ(scene->GetCommands().size(), 2u);
    // Puts the first registered command in a channel as well, so the same object is saved from the
    // pending list, the registry and a channel and has to come back as one.
    scene->Set(dsp::MOBEntity::kCameraChannel, scene->GetCommands()[0]);
    scene->m_isPauseRuning = true;
    scene->m_isSkipedMovie = true;
    ArchiveHolder holder;
    Root<dsp::CmdDispatcher> root{&dispatcher};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
    SceneCmd::journal = nullptr;
  }
  SceneCmd::journal = &journal;
  journal.clear();
  dsp::CmdDispatcher loaded;
  // Saving left the stream at its end, so it is wound back before it is read.
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  Root<dsp::CmdDispatcher> root{&loaded};
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, root));
  dsp::MOBEntity* scene = loaded.GetMOBEntity();
  EXPECT_TRUE(scene->m_isPauseRuning);
  EXPECT_TRUE(scene->m_isSkipedMovie);
  EXPECT_EQ(scene->m_lastDelay, 9.0f);
  ASSERT_EQ(scene->GetCommands().size(), 2u);
  // The pending list runs in its saved order after loading (camera, then text), as the registry.
  const dsp::CmdBase* first = loaded.GetFirstPending();
  ASSERT_NE(first, nullptr);
  // Compared by address: the registry must point at the very commands the dispatcher runs, not at
  // copies, or finishing them would not empty it.
  EXPECT_EQ(scene->GetCommands()[0], first);
  EXPECT_EQ(scene->GetCommands()[1], first->m_pNext);
  EXPECT_EQ(scene->Get(dsp::MOBEntity::kCameraChannel), first);

  loaded.Update();
  loaded.Update();
  EXPECT_EQ(journal, (Journal{"camera", "text", "camera", "text"}));
  EXPECT_TRUE(scene->GetCommands().empty()) << "finished commands unregister";
  EXPECT_EQ(scene->m_lastDelay, 9.0f);
  loaded.DestroyEntities();
  // The entity object outlives this call; it is reset, so its length, registry and channels can
  // still be read afterwards.
  EXPECT_EQ(scene->m_lastDelay, 0.0f);
  EXPECT_TRUE(scene->GetChannels().empty());
}

// A game saved in a scene keeps what the scene goes on with: its times and cameras, the arrows
// under their ids and the zone's border with its parameters; the entity loaded into had its own,
// which go.
TEST_F(MOBEntityTest, TheScenesTimesCamerasArrowsAndZoneSaveAndLoadBack) {
  // Loading creates the arrows and the zone controller through the class factory, so their classes
  // have to be registered first.
  ASSERT_TRUE(dsp::RegisterDisplayControllers());
  dsp::PlayableZoneParams params;
  params.points = {{4.0f, 4.0f}, {60.0f, 4.0f}, {60.0f, 60.0f}};
  params.minimap = u"mini.dds";
  params.texture = u"border.dds";
  params.width = 1.5f;
  params.length = 10.0f;
  kv::kvMemStream stream;
  {
    dsp::MOBEntity scene;
    scene.m_fSceneStartTime = 2.5f;
    scene.m_nSceneEndTime = 9016;
    scene.m_bSceneRunning = true;
    scene.m_bReturnToStartCamera = false;
    scene.m_startCamera.translation = {1.0f, 2.0f, 3.0f};
    scene.m_endCamera.translation = {4.0f, 5.0f, 6.0f};
    scene.m_fSavedMasterVolume = 0.25f;
    // The ids 1 and 3 leave a gap, so arrows restored by position instead of by their saved id
    // would be noticed.
    ASSERT_TRUE(scene.AddMapArrow(1, TaggedController(11)));
    ASSERT_TRUE(scene.AddMapArrow(3, TaggedController(33)));
    scene.SetPlayableZoneState(TaggedController(77), params);
    ArchiveHolder holder;
    EntityRoot<dsp::MOBEntity> root{&scene};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
    EXPECT_EQ(scene.GetMapArrowCount(), 2u) << "saving leaves the arrows with the entity";
  }
  std::vector<std::string> notes;
  dsp::MOBEntity loaded;
  // Uses id 1, as the saved scene does. Since a taken id refuses a second arrow, the load must
  // remove the old one before it adds its own.
  ASSERT_TRUE(loaded.AddMapArrow(1, new NotedController(&notes, "old arrow")));
  loaded.SetPlayableZoneState(new NotedController(&notes, "old zone"), dsp::PlayableZoneParams{});
  // Setting the zone may already have noted something; clearing the list leaves just what the load
  // itself does.
  notes.clear();
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  EntityRoot<dsp::MOBEntity> root{&loaded};
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, root));
  EXPECT_EQ(notes, (std::vector<std::string>{"~old arrow", "~old zone"}));
  EXPECT_EQ(loaded.m_fSceneStartTime, 2.5f);
  EXPECT_EQ(loaded.m_nSceneEndTime, 9016);
  EXPECT_TRUE(loaded.m_bSceneRunning);
  EXPECT_EQ(loaded.GetRestoreCamera().translation.x, 4.0f) << "the end camera, as the return flag says";
  EXPECT_EQ(loaded.m_startCamera.translation.z, 3.0f);
  EXPECT_EQ(loaded.m_fSavedMasterVolume, 0.25f);
  ASSERT_EQ(loaded.GetMapArrowCount(), 2u);
  // Taken out of order and into unique_ptrs, as the caller owns a taken arrow and has to free it.
  std::unique_ptr<dsp::BaseController> three(loaded.TakeMapArrow(3));
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->m_nOwnerTag, 33);
  std::unique_ptr<dsp::BaseController> one(loaded.TakeMapArrow(1));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->m_nOwnerTag, 11);
  ASSERT_NE(loaded.GetPlayableZone(), nullptr);
  EXPECT_EQ(loaded.GetPlayableZone()->m_nOwnerTag, 77);
  EXPECT_EQ(loaded.GetZoneParams().points, params.points);
  EXPECT_EQ(loaded.GetZoneParams().minimap, params.minimap);
  EXPECT_EQ(loaded.GetZoneParams().texture, params.texture);
  EXPECT_EQ(loaded.GetZoneParams().width, 1.5f);
  EXPECT_EQ(loaded.GetZoneParams().length, 10.0f);
}

// A game saved before the entity kept its scene loads the version-1 part and leaves the rest.
TEST_F(MOBEntityTest, AVersionOneEntityLoadsItsFlagsAndLeavesTheRest) {
  kv::kvMemStream stream;
  {
    VersionOneEntity old;
    ArchiveHolder holder;
    EntityRoot<VersionOneEntity> root{&old};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
  }
  std::vector<std::string> notes;
  dsp::MOBEntity loaded;
  // Set before the load to a value that the version-1 stream does not contain, so finding 1234
  // afterwards shows that the newer members were skipped, not cleared.
  loaded.m_nSceneEndTime = 1234;
  ASSERT_TRUE(loaded.AddMapArrow(1, new NotedController(&notes, "arrow")));
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  EntityRoot<dsp::MOBEntity> root{&loaded};
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, root));
  EXPECT_TRUE(loaded.m_isPauseRuning);
  EXPECT_EQ(loaded.m_lastDelay, 6.5f);
  EXPECT_EQ(loaded.m_nSceneEndTime, 1234);
  EXPECT_EQ(loaded.GetMapArrowCount(), 1u);
  // No deletion was noted: the arrow that was already there survived the load, unlike in the test
  // with a current save.
  EXPECT_TRUE(notes.empty());
}

}  // namespace
