// The screen mode of the engine start: switches, profile values and the settings store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorez/CommandLine/kvCommandLine.h"
#include "app/Engine/ScreenMode.h"
#include "tests/app/Engine/FakeProfile.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace {

// The desktop differs from the 1024 x 768 window default and from the stored 1280 x 720, so an
// expected size shows which source it came from.
constexpr platform::ScreenSize kDesktop{1920, 1080};

// The list is taken by value, so putting the program's name in front, where argv[0] stands, leaves
// the caller's switches as they were.
kv::kvCommandLine Switches(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "fieldrun");
  return kv::kvCommandLine(arguments, "/opt/fieldrun/fieldrun", kv::kvString(u"1.0.0.0"));
}

// One row of the table: the inputs first, then the mode expected from them. Rows are filled by
// position, so the order of the fields matters.
struct Case {
  const char* name;
  std::vector<std::string> switches;
  std::map<std::string, int32_t> profile;
  bool fullScreen;
  uint32_t width;
  uint32_t height;
  int32_t refreshRate;
  bool verticalSync;
};

TEST(ScreenModeTest, SwitchesAndProfileChooseTheMode) {
  const std::map<std::string, int32_t> stored = {{"settings/graphics/Width", 1280},
                                                 {"settings/graphics/Height", 720},
                                                 {"settings/graphics/VSync", 1},
                                                 {"settings/graphics/RefreshRate", 75}};
  // Width and height are settled separately: -width=800 over the stored 1280 x 720 gives 800 x
  // 720, and a profile with only a height of 900 gives 1920 x 900. Without a size from either
  // source, full screen takes the desktop's and a window 1024 x 768.
  const Case cases[] = {
      {"nothing given: full screen at the desktop size", {}, {}, true, 1920, 1080, 0, false},
      {"fullscreen 0: a 1024 by 768 window", {"-fullscreen=0"}, {}, false, 1024, 768, 0, false},
      {"a window has no refresh rate or vsync", {"-fullscreen=0"}, stored, false, 1280, 720, 0, false},
      {"full screen keeps the stored mode", {}, stored, true, 1280, 720, 75, true},
      {"fullscreen 1 is full screen", {"-fullscreen:1"}, stored, true, 1280, 720, 75, true},
      {"the width switch overrides a stored width", {"-width=800"}, stored, true, 800, 720, 75, true},
      {"both size switches", {"-width=640", "-height=480", "-fullscreen=0"}, {}, false, 640, 480, 0, false},
      {"a stored width of 0 takes the desktop width", {}, {{"settings/graphics/Height", 900}}, true, 1920, 900, 0, false},
      {"a negative stored size counts as none", {}, {{"settings/graphics/Width", -5}}, true, 1920, 1080, 0, false},
  };
  // Left empty for every row, hence the expectation below that multithreadedDevice stays false.
  kv::kvEnvironmentVariables store;
  for (const Case& c : cases) {
    const kv::kvCommandLine commandLine = Switches(c.switches);
    const test::FakeProfile profile(c.profile);
    const crv::ScreenMode mode = crv::ChooseScreenMode(commandLine, profile, store, kDesktop);
    // The row's name goes with each check, since a failed EXPECT lets the loop run on.
    EXPECT_EQ(mode.fullScreen, c.fullScreen) << c.name;
    EXPECT_EQ(mode.width, c.width) << c.name;
    EXPECT_EQ(mode.height, c.height) << c.name;
    EXPECT_EQ(mode.refreshRate, c.refreshRate) << c.name;
    EXPECT_EQ(mode.verticalSync, c.verticalSync) << c.name;
    EXPECT_FALSE(mode.multithreadedDevice) << c.name;
  }
}

TEST(ScreenModeTest, ASizeSwitchThatIsNoPositiveNumberIsIgnoredWithAWarning) {
  // Must exist before the mode is chosen, to catch the warnings given then.
  test::LogCapture log;
  const test::FakeProfile profile({{"settings/graphics/Width", 1280}});
  kv::kvEnvironmentVariables store;
  const crv::ScreenMode mode =
      crv::ChooseScreenMode(Switches({"-width=0", "-height=-600"}), profile, store, kDesktop);
  // Each refused switch falls back by itself: the width to the stored 1280, the height, with none
  // stored, to the desktop's 1080.
  EXPECT_EQ(mode.width, 1280u);
  EXPECT_EQ(mode.height, 1080u);
  const auto lines = log.Lines();
  // One line per refused switch; an ASSERT, because lines[0] is read next.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"crv::EngineSubsystem::Initialize: ignoring the switch width with the value \"0\"");
}

TEST(ScreenModeTest, MultisamplingComesFromTheProfileAndTheDeviceThreadingFromTheStore) {
  const test::FakeProfile profile({{"settings/graphics/Multisampling", 4}});
  kv::kvEnvironmentVariables store;
  store.Set(kv::kvString(u"d3dmultithreaded"), kv::kvString(u"1"));
  const crv::ScreenMode mode = crv::ChooseScreenMode(Switches({}), profile, store, kDesktop);
  EXPECT_EQ(mode.multisampling, 4);
  EXPECT_TRUE(mode.multithreadedDevice);
}

}  // namespace
