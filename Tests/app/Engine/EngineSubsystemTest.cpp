// The engine start and stop against the stand-in engine: prerequisites, the first-run detection,
// the start record and the exact order of the engine calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Engine/DisplayDispatcher.h"
#include "engine/Facade/crvEngineInitParams.h"
#include "app/Engine/EngineSubsystem.h"
#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Random/SingletonRandom.h"
#include "engine/Core/CosmeticRandom.h"
#include "zorez/Events/kvEventManager.h"
#include "engine/StandIn/EngineRecorder.h"
#include "tests/app/Engine/FakeProfile.h"
#include "tests/Support/LogCapture.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/MessageBox.h"

namespace {

using Calls = std::vector<std::string>;

// The user profile's service, as far as the registry sees it.
class ProfileService : public kv::SubsystemImpl<ProfileService> {
 public:
  static constexpr const char* kTypeName = "test::ProfileService";
};

// The display command dispatcher, as far as the engine start sees it.
class Dispatcher : public kv::SubsystemImpl<Dispatcher>, public app::DisplayDispatcher {
 public:
  static constexpr const char* kTypeName = app::DisplayDispatcher::kTypeName;
  void Update() override {}
  void QueueMemoryReport(float /*intervalSeconds*/) override {}
};

class EngineSubsystemTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxEcho(false);
    crv::recorder::Reset();
    crv::SetPhysicsForcedDisable(false);
    auto* events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(events));
    ASSERT_EQ(events->CreateQueue(), 0);
    // The engine start only reads through the resource manager; no mounts are needed here.
    auto* resources = new kv::kvResourceManager();
    kv::SubsystemRegistry::RegisterSubsystem(resources);
    resources->SetState(kv::Subsystem::State::Active);
    m_profileService = new ProfileService();
    kv::SubsystemRegistry::RegisterSubsystem(m_profileService);
    crv::recorder::SetInitHandler([this](const crvEngineInitParams& params) {
      m_started = params;
      return m_engineStarts;
    });
  }
  void TearDown() override {
    kv::SubsystemRegistry::DeactivateAll();
    crv::recorder::Reset();
    crv::SetPhysicsForcedDisable(false);
    platform::SetMessageBoxEcho(true);
  }

  // Registers the engine subsystem over the test's machine and profile.
  crv::EngineSubsystem* Register(bool withProfile = true) {
    crv::EngineMachine machine;
    machine.systemVersion = [this] { return m_version; };
    machine.graphicsAdapter = [this] { return m_adapter; };
    machine.desktopSize = [] { return platform::ScreenSize{1920, 1080}; };
    machine.physicalMemoryBytes = [] { return uint64_t{4096} << 20; };
    machine.processorCount = [] { return 2u; };
    machine.cpuFrequency = [] { return uint64_t{2400} * 1000000u; };
    crv::EngineProfileSource source;
    if (withProfile) {
      source = [this] { return crv::EngineProfile{m_profileService, &m_profile}; };
    }
    auto* engine = new crv::EngineSubsystem(std::move(machine), std::move(source));
    kv::SubsystemRegistry::RegisterSubsystem(engine);
    return engine;
  }

  static Calls CallsFrom(size_t first) {
    const Calls& all = crv::recorder::Calls();
    return first < all.size() ? Calls(all.begin() + static_cast<std::ptrdiff_t>(first), all.end()) : Calls{};
  }

  ProfileService* m_profileService = nullptr;
  test::FakeProfile m_profile = test::FakeProfile::WithGraphicsKeys();
  platform::SystemVersion m_version{6, 1, 1};
  platform::GraphicsAdapterInfo m_adapter{};
  bool m_engineStarts = true;
  crvEngineInitParams m_started;
};

TEST_F(EngineSubsystemTest, AFirstRunDetectsTheLevelStoresItsPresetAndStartsTheEngine) {
  m_adapter.videoMemoryBytes = uint64_t{512} << 20;
  m_profile.values["settings/graphics/Multisampling"] = 8;
  crv::EngineSubsystem* engine = Register();
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(engine));

  EXPECT_EQ(m_profile.saveCount, 1);
  EXPECT_EQ(m_profile.saved["settings/graphics/FirstAppRun"], 0);
  EXPECT_EQ(m_profile.saved["settings/graphics/Multisampling"], 0);
  EXPECT_EQ(m_profile.saved["settings/graphics/Shadows"], 1);
  EXPECT_EQ(m_profile.saved["settings/graphics/SunFlaresEnabled"], 1);
  EXPECT_EQ(m_started.multisampling, 0);
  EXPECT_EQ(m_started.graphics.Get(GraphicsSettings::ModelsQuality), 1);
  EXPECT_EQ(m_started.fullScreen, 1);
  EXPECT_EQ(m_started.width, 1920u);
  EXPECT_EQ(m_started.height, 1080u);
  EXPECT_EQ(std::u16string(m_started.title), u"IRONVALE");
  EXPECT_EQ(m_started.renderType, 0);
  EXPECT_EQ(m_started.window, nullptr);
  EXPECT_NE(m_started.getFileCallback, nullptr);
  EXPECT_NE(m_started.findFilesCallback, nullptr);

  EXPECT_NE(engine->GetGUIRenderer(), nullptr);
  EXPECT_NE(engine->GetInputHandler(), nullptr);
  const Calls calls = crv::recorder::Calls();
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 6), (Calls{
      "corvidEngSetLogCallback()", "corvidEngSetInfoCallback()", "corvidEngSetWarningCallback()",
      "corvidEngSetTraceCallback()", "corvidEngCreateMain()", "corvidEngInit()"}));
}

TEST_F(EngineSubsystemTest, OnTheStandInAdapterNothingIsDetectedOrStoredAndTheLogSaysSo) {
  m_adapter.standIn = true;
  crv::EngineSubsystem* engine = Register();
  test::LogCapture log;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(engine));
  EXPECT_EQ(m_profile.saveCount, 0);
  EXPECT_EQ(m_profile.values["settings/graphics/FirstAppRun"], 1);
  EXPECT_EQ(m_profile.saved.count("settings/graphics/FirstAppRun"), 0u);
  EXPECT_EQ(log.Text().find(u"Detecting performance"), std::u16string::npos);
  EXPECT_NE(log.Text().find(u"crv::EngineSubsystem::Initialize: the engine is the headless stand-in"),
            std::u16string::npos);
  EXPECT_TRUE(crv::recorder::IsInitialized());
}

TEST_F(EngineSubsystemTest, AfterTheEngineStartsTheSettingsAreAppliedBetweenCameraAndFlag) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  m_profile.values["settings/graphics/Anisotropy"] = 2;
  crv::EngineSubsystem* engine = Register();
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(engine));
  EXPECT_EQ(m_profile.saveCount, 0);
  // The engine announces its new Lua state during its start, and the GUI renderer (already made)
  // registers the script packages in it.
  EXPECT_EQ(CallsFrom(5), (Calls{
      "corvidEngInit()", "OpenParticleScriptPackage(state)",
      "corvidEngSetNewCameraHandler(none)",
      "corvidEngSetClearColor(0xFF000000)",
      "corvidEngSetAnisotropy(2)",
      "corvidEngSetGamma(1)",
      "corvidEngActivateShadows(true, 2048)",
      "corvidEngSetModelsLodsDistScale(1)",
      "corvidEngDivideTextures(1)",
      "corvidEngSetShadersQuality(0)",
      "GrassSwitches::SetGrassEnabled(true)",
      "GrassSwitches::SetGrassDetailEnabled(true)",
      "corvidEngSetPhysicsEnabled(true)",
      "corvidEngSetPhysicsMode(32)",
      "SetTreeShadowsEnabled(true)",
      "SetTrailsEnabled(true)",
      "crvSpeedTreeForest::SetFallState(1)",
      "corvidEngSetFlag(128, false)",
      "corvidEngSetFlag(64, false)",
      "SetSunFlaresEnabled(false)",
      "corvidEngSetFlag(1024, false)",
      "corvidEngSetEngineFlag1(false)",
  }));
}

TEST_F(EngineSubsystemTest, TheDisplayDispatcherIsRecordedAsDependingOnTheEngine) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  kv::SubsystemRegistry::RegisterSubsystem(new Dispatcher());
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(Register()));
  const auto dependants = kv::SubsystemRegistry::DependantsOf("crv::EngineSubsystem");
  EXPECT_NE(std::find(dependants.begin(), dependants.end(), "dsp::CmdDispatcher"), dependants.end());
  const auto prerequisites = kv::SubsystemRegistry::DependantsOf("test::ProfileService");
  EXPECT_EQ(prerequisites, std::vector<std::string>{"crv::EngineSubsystem"});
}

TEST_F(EngineSubsystemTest, PhysicsForcedOffReachesTheEngineOnALaterRun) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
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
  EXPECT_EQ(lines[0], u"ERROR: crv::EngineSubsystem::Initialize: subsystem activation failed (app::Profile)");
  EXPECT_TRUE(crv::recorder::Calls().empty());
}

TEST_F(EngineSubsystemTest, ARefusedAdapterStopsTheStartBeforeTheEngineInitialises) {
  test::LogCapture log;
  m_adapter.videoMemoryBytes = uint64_t{64} << 20;
  crv::EngineSubsystem* engine = Register();
  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(engine));
  EXPECT_FALSE(crv::recorder::IsInitialized());
  EXPECT_EQ(m_profile.saveCount, 0);
  bool boxShown = false;
  for (const std::u16string& line : log.Lines()) {
    if (line == u"MessageBox (error) [] MSG_D3D_INCOMPATIBLE_VIDEO") boxShown = true;
  }
  EXPECT_TRUE(boxShown);
  const Calls& calls = crv::recorder::Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "corvidEngInit()"), 0);
}

TEST_F(EngineSubsystemTest, AnEngineThatDoesNotStartFailsTheActivationWithoutInputHandler) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  m_engineStarts = false;
  crv::EngineSubsystem* engine = Register();
  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(engine));
  EXPECT_EQ(engine->GetInputHandler(), nullptr);
  EXPECT_EQ(crv::recorder::Calls().back(), "corvidEngInit()");
}

TEST_F(EngineSubsystemTest, TheParticlesFollowTheEngineUpAndDown) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  Register();
  auto* particles = new crv::ParticlesSubsystem();
  kv::SubsystemRegistry::RegisterSubsystem(particles);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(particles));
  EXPECT_TRUE(crv::IsParticleSystemRunning());
  crv::recorder::Clear();
  kv::SubsystemRegistry::ShutdownSubsystem(crv::EngineSubsystem::Instance());
  EXPECT_EQ(crv::recorder::Calls(), (Calls{"StopParticleSystem()", "corvidEngCleanUpScene2()"}));
  EXPECT_EQ(crv::ParticlesSubsystem::Instance(), nullptr);
  EXPECT_FALSE(crv::recorder::HasMain());
}

TEST_F(EngineSubsystemTest, TheParticlesFailWhenTheEngineFailsNamingIt) {
  m_engineStarts = false;
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  Register();
  auto* particles = new crv::ParticlesSubsystem();
  kv::SubsystemRegistry::RegisterSubsystem(particles);
  test::LogCapture log;
  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(particles));
  EXPECT_FALSE(crv::IsParticleSystemRunning());
  bool named = false;
  for (const std::u16string& line : log.Lines()) {
    if (line == u"ERROR: crv::ParticlesSubsystem::Initialize: subsystem activation failed (crv::EngineSubsystem)") {
      named = true;
    }
  }
  EXPECT_TRUE(named);
}

TEST_F(EngineSubsystemTest, TheEngineLogOutputsReachTheLogAsPlainText) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(Register()));
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  test::LogCapture console(kv::kLogChannelConsole, u"test://console");
  crv::recorder::LogCallback(0)(u"device lost %s %n");
  crv::recorder::LogCallback(1)(u"renderer ready");
  crv::recorder::LogCallback(2)(u"texture missing: 100%");
  crv::recorder::LogCallback(3)(u"trace %d");
  EXPECT_EQ(file.Lines(), (std::vector<std::u16string>{u"ERROR: device lost %s %n", u"renderer ready",
                                                       u"texture missing: 100%"}));
  EXPECT_EQ(console.Lines(), std::vector<std::u16string>{u"trace %d"});
}

TEST_F(EngineSubsystemTest, TheEngineDrawsFromTheProcessGeneratorWhileItRuns) {
  m_profile.values["settings/graphics/FirstAppRun"] = 0;
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(Register()));
  ASSERT_NE(crv::CosmeticRandomSource::Installed(), nullptr);
  crv::SeedCosmeticRandom(1234);
  app::RandomCongruent reference(1234);
  for (int i = 0; i < 5; ++i) {
    reference.Advance();
    EXPECT_EQ(crv::CosmeticRandom(), static_cast<int32_t>(reference.Value() & 0x7FFFu)) << i;
  }
  app::SingletonRandom::Instance().Seed(1234);
  const int32_t first = crv::CosmeticRandom();
  app::SingletonRandom::Instance().Seed(1234);
  EXPECT_EQ(crv::CosmeticRandom(), first);
  kv::SubsystemRegistry::ShutdownSubsystem(crv::EngineSubsystem::Instance());
  EXPECT_EQ(crv::CosmeticRandomSource::Installed(), nullptr);
}

}  // namespace
