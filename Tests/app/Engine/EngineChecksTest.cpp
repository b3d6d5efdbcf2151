// The machine checks of the engine start and the performance detection.
#include <gtest/gtest.h>

#include <string>

#include "app/Engine/EngineChecks.h"
#include "app/Engine/EngineLogRouting.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/LogCapture.h"
#include "tests/app/Engine/FakeProfile.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

// A machine whose every answer the test sets; message boxes show "text of <key>".
struct TestMachine {
  // The defaults describe a machine that passes the checks, so a test sets only the facts it is
  // about.
  platform::SystemVersion version{6, 1, 1};
  platform::GraphicsAdapterInfo adapter{};
  // Kept in whole MB and shifted by 20 bits for the machine. 4096 MB is 4294967296 bytes, one more
  // than 32 bits can hold, hence the 64-bit type.
  uint64_t physicalMb = 4096;
  uint32_t processors = 2;
  uint32_t mhz = 2400;

  // The functions keep a pointer to this object and read its fields when they are called. The
  // result must not outlive the TestMachine, and a field changed later still shows through it.
  crv::EngineMachine Machine() {
    crv::EngineMachine machine;
    machine.systemVersion = [this] { return version; };
    machine.graphicsAdapter = [this] { return adapter; };
    machine.desktopSize = [] { return platform::ScreenSize{1920, 1080}; };
    machine.physicalMemoryBytes = [this] { return physicalMb << 20; };
    machine.processorCount = [this] { return processors; };
    // Widened before the multiplication: in 32 bits anything above 4294 MHz would wrap around.
    machine.cpuFrequency = [this] { return static_cast<uint64_t>(mhz) * 1000000u; };
    // The text carries its own key, so a test can tell which message was shown without any
    // language data.
    machine.localise = [](const char* key) { return kv::kvString(u"text of ") + kv::kvString(key); };
    return machine;
  }
};

class EngineChecksTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxEcho(false);
    // The flag is global and a check can set it, so it is cleared before and after each test.
    // Otherwise one test's forced physics would decide the next one's result.
    crv::SetPhysicsForcedDisable(false);
  }
  void TearDown() override {
    platform::SetMessageBoxEcho(true);
    crv::SetPhysicsForcedDisable(false);
  }

  // The message boxes the log received.
  static std::vector<std::u16string> Boxes(const test::LogCapture& log) {
    std::vector<std::u16string> boxes;
    // Other log lines are skipped, so the tests count boxes whatever else a check writes.
    for (const std::u16string& line : log.Lines()) {
      if (line.starts_with(u"MessageBox")) boxes.push_back(line);
    }
    return boxes;
  }

  TestMachine m_machine;
};

TEST_F(EngineChecksTest, SystemVersionsAreCheckedWithTheirServicePacks) {
  struct Case {
    platform::SystemVersion version;
    const char16_t* refusal;  // null: accepted
  };
  // Versions below 5.1 are refused whatever their service pack. 5.1 needs service pack 2 and 6.0
  // needs service pack 1, and each of the two has its own message. 5.2, 6.1 and 10.0 pass without
  // any.
  const Case cases[] = {
      {{5, 0, 4}, u"MSG_WIN_MINIMUM_REUIRED"},  {{4, 9, 0}, u"MSG_WIN_MINIMUM_REUIRED"},
      {{5, 1, 1}, u"MSG_WINXP_SP2_REUIRED"},    {{5, 1, 2}, nullptr},
      {{5, 2, 0}, nullptr},                     {{6, 0, 0}, u"MSG_WINVISTA_SP1_REUIRED"},
      {{6, 0, 1}, nullptr},                     {{6, 1, 0}, nullptr},
      {{10, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    m_machine.version = c.version;
    const bool accepted = crv::CheckWindowsVersion(m_machine.Machine());
    const std::string name = std::to_string(c.version.major) + "." + std::to_string(c.version.minor) +
                             " sp" + std::to_string(c.version.servicePack);
    EXPECT_EQ(accepted, c.refusal == nullptr) << name;
    const auto boxes = Boxes(log);
    if (c.refusal) {
      // An ASSERT, because the next line reads the first box and must not run on an empty list.
      ASSERT_EQ(boxes.size(), 1u) << name;
      EXPECT_EQ(boxes[0], u"MessageBox (error) [] text of " + std::u16string(c.refusal)) << name;
    } else {
      EXPECT_TRUE(boxes.empty()) << name;
    }
  }
}

TEST_F(EngineChecksTest, AdaptersAreRefusedForShaderModelOrTooLittleVideoMemory) {
  struct Case {
    const char* name;
    uint32_t shaderVersion;
    uint64_t videoMb;
    bool capsReadable;
    bool accepted;
  };
  // The limit for video memory lies above 64 MB and no higher than 100 MB. A size of 0 means that
  // it could not be measured and does not count as too little. Unreadable capabilities are refused
  // even when the version and the memory would do.
  const Case cases[] = {
      {"shader model 3 with 512 MB", 0xFFFF0300u, 512, true, true},
      {"64 MB is too little", 0xFFFF0300u, 64, true, false},
      {"100 MB is enough", 0xFFFF0300u, 100, true, true},
      {"unmeasured memory is accepted", 0xFFFF0300u, 0, true, true},
      {"shader model 2.0 passes the version word test", 0xFFFF0200u, 256, true, true},
      {"no pixel shader at all", 0, 256, true, false},
      {"unreadable capabilities", 0xFFFF0300u, 256, false, false},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    m_machine.adapter.pixelShaderVersion = c.shaderVersion;
    m_machine.adapter.videoMemoryBytes = c.videoMb << 20;
    m_machine.adapter.capsReadable = c.capsReadable;
    GraphicsSettings settings;
    // A value that no case expects. The check has to write the size in each case, also when it
    // refuses the adapter or the size is 0.
    uint32_t videoMb = 12345;
    EXPECT_EQ(crv::CheckDirect3D(m_machine.Machine(), videoMb, settings, nullptr), c.accepted) << c.name;
    EXPECT_EQ(videoMb, c.videoMb) << c.name;
    const auto boxes = Boxes(log);
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0], u"MessageBox (error) [] text of MSG_D3D_INCOMPATIBLE_VIDEO") << c.name;
    }
  }
}

TEST_F(EngineChecksTest, WithoutTheGraphicsInterfaceTheStartIsRefused) {
  test::LogCapture log;
  m_machine.adapter.interfaceAvailable = false;
  GraphicsSettings settings;
  uint32_t videoMb = 0;
  EXPECT_FALSE(crv::CheckDirect3D(m_machine.Machine(), videoMb, settings, nullptr));
  // A missing interface has its own message, and it is the only box: the adapter tests add no
  // second one.
  EXPECT_EQ(Boxes(log), std::vector<std::u16string>{u"MessageBox (error) [] text of MSG_NO_D3D"});
}

TEST_F(EngineChecksTest, AnUnmeasuredVideoMemoryIsReportedExceptOnTheHeadlessStandIn) {
  // The report is an engine text: it reaches the log through the engine log output's routing.
  crv::RouteEngineLogOutputs();
  for (const bool standIn : {false, true}) {
    m_machine.adapter.standIn = standIn;
    test::LogCapture log;
    EXPECT_EQ(crv::MeasureVideoMemory(m_machine.Machine()), 0u);
    EXPECT_EQ(log.Lines(), standIn ? std::vector<std::u16string>{}
                                   : std::vector<std::u16string>{u"Could not measure Video Memory Amount"});
  }
  test::ResetEngineFacade();
}

TEST_F(EngineChecksTest, ThatVendorOnSystemSixForcesPhysicsOff) {
  // The default version is 6.1, so vendor and system together meet the condition. Physics is then
  // off in two places: the global flag and a quality of -1.
  m_machine.adapter.vendorId = 0x10DE;
  GraphicsSettings settings;
  uint32_t videoMb = 0;
  ASSERT_TRUE(crv::CheckDirect3D(m_machine.Machine(), videoMb, settings, nullptr));
  EXPECT_TRUE(crv::isForcedDisable());
  EXPECT_EQ(settings.Get(GraphicsSettings::PhysicsQuality), -1);

  // The flag has to be cleared before the second half, or the first check's result would still be
  // there. With the same vendor on 5.1 the flag stays off and the quality is 1.
  crv::SetPhysicsForcedDisable(false);
  m_machine.version = {5, 1, 3};
  GraphicsSettings older;
  ASSERT_TRUE(crv::CheckDirect3D(m_machine.Machine(), videoMb, older, nullptr));
  EXPECT_FALSE(crv::isForcedDisable());
  EXPECT_EQ(older.Get(GraphicsSettings::PhysicsQuality), 1);
}

TEST_F(EngineChecksTest, PhysicsForcedOffOnAnEarlierRunComesBackAsTwoAndIsStored) {
  // The stored -1 is what a forced disable leaves behind. This machine does not meet the
  // condition, so the quality becomes 2 instead of staying off for good.
  test::FakeProfile profile = test::FakeProfile::WithGraphicsKeys({{"settings/graphics/PhysicsQuality", -1}});
  GraphicsSettings settings;
  settings.Load(profile);
  uint32_t videoMb = 0;
  ASSERT_TRUE(crv::CheckDirect3D(m_machine.Machine(), videoMb, settings, &profile));
  EXPECT_FALSE(crv::isForcedDisable());
  EXPECT_EQ(settings.Get(GraphicsSettings::PhysicsQuality), 2);
  EXPECT_EQ(profile.values["settings/graphics/PhysicsQuality"], 2);
  // The new value is written into the profile, but the check does not save the profile itself.
  EXPECT_EQ(profile.saveCount, 0);
}

// The Direct3D 10 build's step: the back end's measured bytes in whole MB, no device test (an
// adapter the Direct3D check refuses passes), and only a PhysicsQuality not chosen yet changes.
TEST_F(EngineChecksTest, TheMeasuringBackEndsStepTakesTheMemoryAndChoosesPhysicsOnce) {
  m_machine.adapter.pixelShaderVersion = 0;
  m_machine.adapter.vendorId = 0x10DE;
  // Only the negative value counts as not chosen. 0 is a valid choice and has to survive, just
  // like 3.
  for (const int32_t stored : {-1, 0, 3}) {
    test::FakeProfile profile = test::FakeProfile::WithGraphicsKeys({{"settings/graphics/PhysicsQuality", stored}});
    GraphicsSettings settings;
    settings.Load(profile);
    uint32_t videoMb = 0;
    // The 1000 bytes above 512 MB are dropped, since the size is rounded down to whole MB.
    ASSERT_TRUE(crv::CheckGraphicsHardware(m_machine.Machine(), (512ull << 20) + 1000, videoMb, settings, &profile));
    EXPECT_EQ(videoMb, 512u);
    EXPECT_FALSE(crv::isForcedDisable());
    const int32_t expected = stored < 0 ? 2 : stored;
    EXPECT_EQ(settings.Get(GraphicsSettings::PhysicsQuality), expected) << stored;
    EXPECT_EQ(profile.values["settings/graphics/PhysicsQuality"], expected) << stored;
  }
  // The adapter is not tested in this step, but the system version still is: 5.0 is refused.
  m_machine.version = {5, 0, 0};
  GraphicsSettings settings;
  uint32_t videoMb = 0;
  EXPECT_FALSE(crv::CheckGraphicsHardware(m_machine.Machine(), 0, videoMb, settings, nullptr));
}

TEST_F(EngineChecksTest, PerformanceLevelThresholds) {
  struct Case {
    uint32_t videoMb;
    uint64_t physicalMb;
    uint32_t processors;
    uint32_t mhz;
    int32_t level;
  };
  // Video memory sets the level: 1 below 450 MB, 2 from 450, 3 from 600. Too little memory or
  // processor speed then takes one level off: 700 MB with 1999 MB of memory gives 2, and 500 MB
  // with 999 MB gives 1. Processor speed is the sum over all processors, so 2 x 999 = 1998 falls
  // short of 2000 just as 1 x 1999 does. The level does not fall below 1, and unmeasured video
  // memory counts as the lowest.
  const Case cases[] = {
      {512, 4096, 2, 2400, 2},  {700, 4096, 2, 2400, 3}, {449, 4096, 2, 2400, 1},
      {450, 4096, 2, 2400, 2},  {599, 4096, 2, 2400, 2}, {600, 4096, 2, 2400, 3},
      {0, 4096, 2, 2400, 1},    {700, 1999, 2, 2400, 2}, {700, 2000, 2, 2400, 3},
      {700, 900, 2, 2400, 2},   {500, 900, 2, 2400, 1},  {500, 999, 4, 3000, 1},
      {500, 1000, 4, 3000, 2},  {700, 4096, 1, 1999, 2}, {700, 4096, 1, 2000, 3},
      {700, 4096, 2, 999, 2},   {300, 4096, 1, 800, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crv::PerformanceLevelFor(c.videoMb, c.physicalMb, c.processors, c.mhz), c.level)
        << c.videoMb << " MB video, " << c.physicalMb << " MB memory, " << c.processors << " x "
        << c.mhz << " MHz";
  }
}

TEST_F(EngineChecksTest, DetectionLogsTheFactsAndTheLevel) {
  test::LogCapture log;
  int32_t level = 0;
  EXPECT_TRUE(crv::DetectPerformance(m_machine.Machine(), 512, level));
  // 512 MB lies between 450 and 600, which gives 2. 4096 MB of memory and 2 x 2400 = 4800 MHz take
  // nothing off.
  EXPECT_EQ(level, 2);
  // The facts are a single log entry with line breaks inside, so two entries are expected and not
  // five.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
      u"Detecting performance.\nCPU: 2 x 2400 MHz\nPhysical memory: 4096 Mb\nVideo memory: 512 Mb",
      u"Performance detected as 2"}));
}

}  // namespace
