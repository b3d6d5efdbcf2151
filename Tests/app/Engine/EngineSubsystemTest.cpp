// The engine start and stop against the headless engine: prerequisites, the first-run detection,
// the start record, what the start leaves in the engine and the order of its engine events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Engine/DisplayDispatcher.h"
#include "engine/Facade/crvEngineInitParams.h"
#include "app/Engine/EngineSubsystem.h"
#include "app/Engine/EngineTimeControl.h"
#include "app/Hooks/AppHooks.h"
#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Random/SingletonRandom.h"
#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvMain.h"
#include "engine/Particles/ParticlesService.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "zorez/Events/kvEventManager.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "tests/app/Engine/FakeProfile.h"
#include "tests/Support/LogCapture.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/MessageBox.h"

namespace {

// A headless back end whose renderer keeps the start record and starts only when told to.
class RecordingBackEnd : public crv::EngineBackEnd {
 public:
  // Writes into the back end that made it, so that back end must outlive it. The fixture keeps to
  // this by resetting the facade in TearDown while m_backEnd still exists.
  class Renderer : public crv::HeadlessRenderer {
   public:
    explicit Renderer(RecordingBackEnd& owner) : m_owner(owner) {}
    // The record and the count are taken before the outcome is decided, so a refused start is
    // still counted. With engineStarts false the && stops early and the headless renderer is never
    // initialised.
    bool initialize(const crvEngineInitParams& params) override {
      m_owner.started = params;
      ++m_owner.starts;
      return m_owner.engineStarts && crv::HeadlessRenderer::initialize(params);
    }

   private:
    RecordingBackEnd& m_owner;
  };
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    // Only render type 0, the one the engine start asks for, gets a renderer.
    if (renderType != 0) return nullptr;
    return std::make_unique<Renderer>(*this);
  }
  crvEngineInitParams started;
  int starts = 0;
  bool engineStarts = true;
};

// The engine events the start raises, as "code/sub-command".
struct EventJournal : crvEventHandler {
  // Code 18 with sub-command 512 is kept as "18/512"; the data pointer is dropped, so the journal
  // shows order and kind only.
  void handleEvent(int32_t code, int32_t subCommand, void*) override {
    events.push_back(std::to_string(code) + "/" + std::to_string(subCommand));
  }
  std::vector<std::string> events;
};

// The user profile's service, as far as the registry sees it.
class ProfileService : public kv::SubsystemImpl<ProfileService> {
 public:
  // The registry lists dependencies under this name, which is how a test can ask for the
  // dependants of "test::ProfileService".
  static constexpr const char* kTypeName = "test::ProfileService";
};

// The display command dispatcher, as far as the engine start sees it.
class Dispatcher : public kv::SubsystemImpl<Dispatcher>, public app::DisplayDispatcher {
 public:
  // Takes the interface's own type name, so that the engine start finds this double where it looks
  // for the dispatcher; the registry then lists it as "dsp::CmdDispatcher".
  static constexpr const char* kTypeName = app::DisplayDispatcher::kTypeName;
  void Update() override {}
  void QueueMemoryReport(float /*intervalSeconds*/) override {}
};

// Boots the real EngineSubsystem through the registry, with the machine, the profile and the back
// end replaced by doubles. A test first sets m_adapter, m_profile or m_engineStarts, then calls
// Register and boots the result, and finally reads m_started, the saved profile values, the log or
// the facade. Facade, registry, installed back end and forced-physics switch are shared by the
// whole process, so SetUp and TearDown bring them to a known state around each test.
class EngineSubsystemTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxEcho(false);
    test::ResetEngineFacade();
    // Cleared here and again in TearDown, because a boot can switch it on and it would carry over
    // into the next test.
    crv::SetPhysicsForcedDisable(false);
    auto* events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    // The event manager is booted before a queue is asked of it, and both come before the engine,
    // whose start relies on them.
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(events));
    ASSERT_EQ(events->CreateQueue(), 0);
    // The engine start only reads through the resource manager; no mounts are needed here.
    auto* resources = new kv::kvResourceManager();
    kv::SubsystemRegistry::RegisterSubsystem(resources);
    resources->SetState(kv::Subsystem::State::Active);
    // Registered but not booted: the engine's activation names it as a prerequisite.
    m_profileService = new ProfileService();
    kv::SubsystemRegistry::RegisterSubsystem(m_profileService);
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&m_backEnd);
  }
  void TearDown() override {
    // The subsystems go down first, while the facade and the back end they use are still there;
    // the previous back end returns only after the reset has let go of the recording renderer.
    kv::SubsystemRegistry::DeactivateAll();
    test::ResetEngineFacade();
    crv::EngineBackEnd::install(m_previousBackEnd);
    crv::SetPhysicsForcedDisable(false);
    platform::SetMessageBoxEcho(true);
  }

  // Registers the engine subsystem over the test's machine and profile.
  crv::EngineSubsystem* Register(bool withProfile = true) {
    // The version and adapter lambdas read the fixture's members when they are called, so what
    // counts is the value at boot and not at registration.
    crv::EngineMachine machine;
    machine.systemVersion = [this] { return m_version; };
    machine.graphicsAdapter = [this] { return m_adapter; };
    machine.desktopSize = [] { return platform::ScreenSize{1920, 1080}; };
    // 4096 << 20 is 4,294,967,296, one more than 32 bits can hold; without the uint64_t it would
    // not fit.
    machine.physicalMemoryBytes = [] { return uint64_t{4096} << 20; };
    machine.processorCount = [] { return 2u; };
    // 2,400,000,000 is above the largest signed 32-bit number, hence the 64-bit product.
    machine.cpuFrequency = [] { return uint64_t{2400} * 1000000u; };
    // Left empty when withProfile is false, which is how a test boots the engine without a
    // profile.
    crv::EngineProfileSource source;
    if (withProfile) {
      source = [this] { return crv::EngineProfile{m_profileService, &m_profile}; };
    }
    // The registry gets the object; the returned pointer is for booting and inspecting it, and the
    // fixture never deletes it.
    auto* engine = new crv::EngineSubsystem(std::move(machine), std::move(source));
    kv::SubsystemRegistry::RegisterSubsystem(engine);
    return engine;
  }

  ProfileService* m_profileService = nullptr;
  test::FakeProfile m_profile = test::FakeProfile::WithGraphicsKeys();
  platform::SystemVersion m_version{6, 1, 1};
  platform::GraphicsAdapterInfo m_adapter{};
  RecordingBackEnd m_backEnd;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
  // Short names for fields of m_backEnd. They are declared after it because members are
  // initialised in declaration order and these bind to its insides.
  bool& m_engineStarts = m_backEnd.engineStarts;
  crvEngineInitParams& m_started = m_backEnd.started;
};

TEST_F(EngineSubsystemTest, AFirstRunDetectsTheLevelStoresItsPresetAndStartsTheEngine) {
  // 512 << 20 is 536,870,912 bytes, enough to be accepted; the refusal test uses 64 << 20.
  m_adapter.videoMemoryBytes = uint64_t{512} << 20;
  // A stored value that the detected preset must overwrite: 8 becomes 0 both in the saved profile
  // and in the start record.
  m_profile.values["settings/graphics/Multisampling"] = 8;
  crv::EngineSubsystem* engine = Register();
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(engine));

  EXPECT_EQ(m_profile.saveCount, 1);
  // The flag is saved as 0, so the next start takes the stored settings and does not detect again.
  EXPECT_EQ(m_profile.saved["settings/graphics/FirstAppRun"], 0);
  EXPECT_EQ(m_profile.saved["settings/graphics/Multisampling"], 0);
  EXPECT_EQ(m_profile.saved["settings/graphics/Shadows"], 1);
  EXPECT_EQ(m_profile.saved["settings/graphics/SunFlaresEnabled"], 1);
  EXPECT_EQ(m_started.multisampling, 0);
  EXPECT_EQ(m_started.graphics.Get(GraphicsSettings::ModelsQuality), 1);
  EXPECT_EQ(m_started.fullScreen, 1);
  // The size comes from the machine's desktopSize, 1920 x 1080.
  EXPECT_EQ(m_started.width, 1920u);
  EXPECT_EQ(m_started.height, 1080u);
  EXPECT_EQ(std::u16string(m_started.title), u"IRONVALE");
  EXPECT_EQ(m_started.renderType, 0);
  EXPECT_EQ(m_started.window, nullptr);
  EXPECT_NE(m_started.getFileCallback, nullptr);
  EXPECT_NE(m_started.findFilesCallback, nullptr);

  EXPECT_NE(engine->GetGUIRenderer(), nullptr);
  EXPECT_NE(engine->GetInputHandler(), nullptr);
  EXPECT_EQ(m_backEnd.starts, 1);
  EXPECT_TRUE(corvidEngIsCreated());
  // The four outputs are set by the start; in the test without a profile, which fails earlier, the
  // message output is still null.
  const crv::LogOutput& output = crv::LogOutput::Instance();
  EXPECT_NE(output.Message(), nullptr);
  EXPECT_NE(output.Warning(), nullptr);
  EXPECT_NE(output.Error(), nullptr);
  EXPECT_NE(output.Statistics(), nullptr);
}

TEST_F(EngineSubsystemTest, OnTheStandInAdapterNothingIsDetectedOrStoredAndTheLogSaysSo) {
  m_adapter.standIn = true;
  crv::EngineSubsystem* engine = Register();
  test::LogCapture log;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(engine));
  EXPECT_EQ(m_profile.saveCount, 0);
  // The flag stays 1 and is not saved, so the first run remains pending although the engine itself
  // does start.
  EXPECT_EQ(m_profile.values["settings/graphics/FirstAppRun"], 1);
  EXPECT_EQ(m_profile.saved.count("settings/graphics/FirstAppRun"), 0u);
  EXPECT_EQ(log.Text().find(u"Detecting performance"), std::u16string::npos);
  EXPECT_NE(log.Text().find(
                u"crv::EngineSubsystem::Initialize: the graphics adapter is a stand-in that names no real device"),
            std::u16string::npos);
  EXPECT_NE(crvMain::pRenderer, nullptr);
}

TEST_F(EngineSubsystemTest, AfterTheEngineStartsTheSettingsAreAppliedBetweenCameraAndFlag) {
  // With the flag at 0 the boot skips detection and uses the values as stored, hence no save
  // below. The later tests that set it do so for the same reason.
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  m_profile.values["settings/graphics/Anisotropy"] = 2;
  EventJournal journal;  // made before the engine: it hears the whole start
  // The counter runs for the whole process, so only its growth during this boot means anything.
  const int packagesBefore = crv::ParticleScriptPackagesOpened();
  crv::EngineSubsystem* engine = Register();
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(engine));
  EXPECT_EQ(m_profile.saveCount, 0);
  // The engine announces its new Lua state during its start (17), and the GUI renderer (already
  // made) registers the script packages in it; the settings' flags (shadows 16, reflections 128,
  // water 64, sun flares 1024) and the shader quality (11) are announced before flag 1 is cleared.
  EXPECT_EQ(crv::ParticleScriptPackagesOpened(), packagesBefore + 1);
  // The renderer adds its own: its start switches the clouds off (18/512) and the shadows start
  // off (10/0); each flag change but 1 makes it apply its flag-dependent state again, which
  // announces the shadows (10/1; flag 16 also tells it directly, a second 10/1).
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"17/0", "18/512", "10/0", "21/0", "18/16", "10/1", "10/1", "11/0", "18/128",
                                      "18/64", "18/1024", "10/1", "18/1"}));
  EXPECT_EQ(corvidEngGetMain()->getCameraHandler(), nullptr);
  // A reference dynamic_cast throws on the wrong type, so the test fails here instead of reading
  // through a null pointer.
  const auto& renderer = dynamic_cast<const crv::HeadlessRenderer&>(*crvMain::pRenderer);
  EXPECT_EQ(renderer.clearColor(), 0xFF000000u);
  EXPECT_EQ(renderer.anisotropy(), 2);
  EXPECT_TRUE(renderer.shadowsActive());
  EXPECT_EQ(renderer.shadowTextureSide(), 2048);
  EXPECT_TRUE(corvidEngGetPhysicsManager()->isEnabled());
  EXPECT_EQ(corvidEngGetPhysicsManager()->iterationCount(), 32);
  EXPECT_FALSE(corvidEngTestFlag(1 | 64 | 128 | 1024));
}

TEST_F(EngineSubsystemTest, TheDisplayDispatcherIsRecordedAsDependingOnTheEngine) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  // Registered before the engine boots, since the dependency is recorded during the engine's
  // start; the dispatcher itself is not booted.
  kv::SubsystemRegistry::RegisterSubsystem(new Dispatcher());
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(Register()));
  const auto dependants = kv::SubsystemRegistry::DependantsOf("crv::EngineSubsystem");
  // Searches the list, as the engine may have other dependants; the profile's list below is
  // compared whole, because the engine must be its only one.
  EXPECT_NE(std::find(dependants.begin(), dependants.end(), "dsp::CmdDispatcher"), dependants.end());
  const auto prerequisites = kv::SubsystemRegistry::DependantsOf("test::ProfileService");
  EXPECT_EQ(prerequisites, std::vector<std::string>{"crv::EngineSubsystem"});
}

TEST_F(EngineSubsystemTest, PhysicsForcedOffReachesTheEngineOnALaterRun) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  // With this vendor the start forces physics off. The engine receives -1 in its start record,
  // while the profile keeps the user's 1: the override is not written back.
  m_adapter.vendorId = 0x10DE;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(Register()));
  EXPECT_TRUE(crv::isForcedDisable());
  EXPECT_EQ(m_started.graphics.Get(GraphicsSettings::PhysicsQuality), -1);
  EXPECT_EQ(m_profile.values["settings/graphics/PhysicsQuality"], 1);
}

TEST_F(EngineSubsystemTest, WithoutTheProfileTheStartFailsNamingIt) {
  test::LogCapture log;
  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(Register(false)));
  const auto lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  // The very first line must name the missing prerequisite, so nothing else may be logged before
  // it.
  EXPECT_EQ(lines[0], u"ERROR: crv::EngineSubsystem::Initialize: subsystem activation failed (app::Profile)");
  EXPECT_FALSE(corvidEngIsCreated());
  EXPECT_EQ(crv::LogOutput::Instance().Message(), nullptr) << "nothing of the engine was touched";
}

TEST_F(EngineSubsystemTest, ARefusedAdapterStopsTheStartBeforeTheEngineInitialises) {
  test::LogCapture log;
  // 64 << 20 is 67,108,864 bytes. The refusal comes before the back end is asked for a start and
  // before a preset is stored, so both counters stay 0.
  m_adapter.videoMemoryBytes = uint64_t{64} << 20;
  crv::EngineSubsystem* engine = Register();
  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(engine));
  EXPECT_EQ(m_backEnd.starts, 0);
  EXPECT_EQ(m_profile.saveCount, 0);
  bool boxShown = false;
  for (const std::u16string& line : log.Lines()) {
    // Switching the echo off in SetUp does not keep the box out of the log, where its text appears
    // as the message key.
    if (line == u"MessageBox (error) [] MSG_D3D_INCOMPATIBLE_VIDEO") boxShown = true;
  }
  EXPECT_TRUE(boxShown);
}

TEST_F(EngineSubsystemTest, AnEngineThatDoesNotStartFailsTheActivationWithoutInputHandler) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  // Here the renderer's initialize does run and returns false, so starts is 1, unlike the refused
  // adapter's 0.
  m_engineStarts = false;
  crv::EngineSubsystem* engine = Register();
  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(engine));
  EXPECT_EQ(engine->GetInputHandler(), nullptr);
  EXPECT_EQ(m_backEnd.starts, 1);
  // The time control must not be left installed after a failed start, since it reads the engine's
  // timers.
  EXPECT_EQ(app::EngineTimeControl::Installed(), nullptr);
}

TEST_F(EngineSubsystemTest, TheParticlesFollowTheEngineUpAndDown) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  // The engine is registered but not booted by the test; booting the particles must bring it up as
  // their prerequisite.
  Register();
  auto* particles = new crv::ParticlesSubsystem();
  kv::SubsystemRegistry::RegisterSubsystem(particles);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(particles));
  EXPECT_NE(crv::PS_Root(), nullptr);
  // The particle system below reaches the service through its own interface.
  const crv::ParticlesService* service = kv::SubsystemRegistry::Find<crv::ParticlesService>();
  ASSERT_EQ(service, particles);
  EXPECT_TRUE(service->IsParticlesActive());
  EXPECT_NE(app::EngineTimeControl::Installed(), nullptr);
  // Shutting down the engine must first take down what depends on it. The particles are then
  // checked through Instance() and PS_Root(), not through the old pointer.
  kv::SubsystemRegistry::ShutdownSubsystem(crv::EngineSubsystem::Instance());
  EXPECT_EQ(crv::PS_Root(), nullptr);
  EXPECT_EQ(crv::ParticlesSubsystem::Instance(), nullptr);
  EXPECT_FALSE(corvidEngIsCreated());
  EXPECT_EQ(app::EngineTimeControl::Installed(), nullptr);
}

TEST_F(EngineSubsystemTest, TheParticlesFailWhenTheEngineFailsNamingIt) {
  m_engineStarts = false;
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  Register();
  auto* particles = new crv::ParticlesSubsystem();
  kv::SubsystemRegistry::RegisterSubsystem(particles);
  test::LogCapture log;
  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(particles));
  EXPECT_EQ(crv::PS_Root(), nullptr);
  bool named = false;
  for (const std::u16string& line : log.Lines()) {
    // The whole log is searched because the engine's own failure can be reported before the
    // particles' line.
    if (line == u"ERROR: crv::ParticlesSubsystem::Initialize: subsystem activation failed (crv::EngineSubsystem)") {
      named = true;
    }
  }
  EXPECT_TRUE(named);
}

TEST_F(EngineSubsystemTest, TheEngineLogOutputsReachTheLogAsPlainTextByTheirMeaning) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(Register()));
  // Both captures start after the boot, so the lines of the start itself do not count; one listens
  // to each channel.
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  test::LogCapture console(kv::kLogChannelConsole, u"test://console");
  const crv::LogOutput& output = crv::LogOutput::Instance();
  // The percent signs must arrive unchanged: engine text is plain text and not a format string,
  // and a %s or %n read as one would reach for arguments that are not there.
  output.WriteMessage(u"device lost %s %n");
  output.WriteWarning(u"texture missing: 100%");
  output.WriteError(u"renderer broken");
  output.WriteStatistics(u"textures - total : %i");
  // The main output carries the engine's log lines and assertion texts: messages, not errors.
  EXPECT_EQ(file.Lines(), (std::vector<std::u16string>{u"device lost %s %n", u"texture missing: 100%",
                                                       u"ERROR: renderer broken"}));
  // Statistics go to the console channel alone, and the file lines above hold no trace of them.
  EXPECT_EQ(console.Lines(), std::vector<std::u16string>{u"textures - total : %i"});
}

TEST_F(EngineSubsystemTest, WhileTheEngineRunsTheApplicationTimeIsTheFacadeTimer) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(Register()));
  app::EngineTimeControl* control = app::EngineTimeControl::Installed();
  ASSERT_NE(control, nullptr);
  control->ShowFrameRate(true);
  // Flag 1 is the frame rate display, the same flag the start clears at its end, so it is off
  // until the control sets it.
  EXPECT_TRUE(corvidEngTestFlag(1));
  control->ShowFrameRate(false);
  EXPECT_FALSE(corvidEngTestFlag(1));
  EXPECT_FLOAT_EQ(control->GetFrameTime(), corvidEngGetFrameTime());
  EXPECT_FLOAT_EQ(GetTimeSeconds(true), corvidEngGetRealTotalTime());
  EXPECT_FLOAT_EQ(GetTimeSeconds(false), corvidEngGetGameTime());
}

TEST_F(EngineSubsystemTest, TheEngineDrawsFromTheProcessGeneratorWhileItRuns) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(Register()));
  ASSERT_NE(crv::CosmeticRandomSource::Installed(), nullptr);
  // Seeds through the engine's side and compares with a separate generator of the same seed. Each
  // draw advances once and keeps the low 15 bits, so the results lie between 0 and 32767.
  crv::SeedCosmeticRandom(1234);
  app::RandomCongruent reference(1234);
  for (int i = 0; i < 5; ++i) {
    reference.Advance();
    EXPECT_EQ(crv::CosmeticRandom(), static_cast<int32_t>(reference.Value() & 0x7FFFu)) << i;
  }
  // Now seeds the application's generator directly. The same seed giving the same engine draw
  // twice shows that the engine has no generator of its own while it runs.
  app::SingletonRandom::Instance().Seed(1234);
  const int32_t first = crv::CosmeticRandom();
  app::SingletonRandom::Instance().Seed(1234);
  EXPECT_EQ(crv::CosmeticRandom(), first);
  kv::SubsystemRegistry::ShutdownSubsystem(crv::EngineSubsystem::Instance());
  // The source must be uninstalled with the engine, or later draws would still go through it.
  EXPECT_EQ(crv::CosmeticRandomSource::Installed(), nullptr);
}

}  // namespace
