// The front end as a player meets it at several screen sizes: the real program drawn offscreen at
// each size, the main menu opened on its skirmish page by an input script, the shot probed. The
// menu and its pages cover the screen (the interface space is at least 1280 x 800 at every size,
// and the front end's grid is laid out in its middle), their texts grow with the screen, and a
// size the device cannot give is said on the terminal.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

using Picture = test::PlayedMission::Picture;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool found = false;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rectangle of the script's "window <name>" record, in the picture's pixels.
Rect WindowRect(const std::vector<std::string>& log, const std::string& name) {
  Rect r;
  const std::string format = "input_script: window " + name + " at %d,%d,%d,%d";
  for (const std::string& line : log)
    if (std::sscanf(line.c_str(), format.c_str(), &r.left, &r.top, &r.right, &r.bottom) == 4) r.found = true;
  return r;
}

std::optional<Picture> ReadShot(const std::string& path) {
  const std::string text = ReadText(path);
  auto image = platform::d3d9::ReadDds(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (!image || image->At(0, 0).size() != static_cast<size_t>(image->width) * image->height * 4) return std::nullopt;
  return Picture{std::move(*image)};
}

struct FrontEndRun {
  std::string folder;
  int exit = -1;
  std::vector<std::string> log;
  std::string standardError;
};

// One run of the program from the main menu: the script, the start-up console lines and the
// switches besides -cheats=1.
FrontEndRun PlayProgram(const std::string& script, const std::string& startup, const std::vector<std::string>& switches,
                        std::string& failure) {
  FrontEndRun run;
  run.folder = test::PlayedMission::MakeGameFolder(script, startup, test::PlayedMission::From::Menu, failure);
  if (run.folder.empty()) return run;
  {
    const test::PlayedMission::UserFolders user(run.folder);
    test::ChildProcess::Redirects streams;
    streams.standardError = run.folder + "/stderr.txt";
    std::vector<std::string> arguments{"-cheats=1"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    test::ChildProcess program(run.folder + "/fieldrun", arguments, streams);
    run.exit = program.Wait(std::chrono::seconds(240));
  }
  run.log = test::PlayedMission::ReadLog(run.folder);
  run.standardError = ReadText(run.folder + "/stderr.txt");
  return run;
}

// One run at the size the switches ask for, the script opening the skirmish page.
FrontEndRun PlayFrontEnd(uint32_t width, uint32_t height, std::string& failure) {
  const std::string click = "press left\nframes 1\nrelease left\n";
  const std::string script = "wait btn_OnFrontDeathmatch\nwindow main_menu_items_container\nwindow btn_OnFrontDeathmatch\n" +
                             click + "wait btnStartDeathmatch\nframes 5\nshot front.dds\nwindow frontpages_environment\n" +
                             "window btnStartDeathmatch\n";
  return PlayProgram(script, "",
                     {"-fullscreen=0", "-width=" + std::to_string(width), "-height=" + std::to_string(height)}, failure);
}

bool SkipWithoutOpenGl(std::string& why) {
  if (platform::d3d9::gl::GlContext::CreateOffscreen(why)) return false;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") ADD_FAILURE() << "CI=true and no offscreen OpenGL context: " << why;
  return true;
}

// The index of the first log line that begins with the prefix, or -1.
int FirstLine(const std::vector<std::string>& log, const std::string& prefix) {
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

TEST(ProgramFrontEndTest, TheMenuAndItsPagesFillTheScreenAtEverySizeAndAnUngivenSizeIsSaid) {
  std::string why;
  if (SkipWithoutOpenGl(why)) GTEST_SKIP() << "no offscreen OpenGL context: " << why;
  const struct Case {
    uint32_t width, height;          // asked for
    uint32_t givenWidth, givenHeight;
    float scale;                     // the interface scale of the given size
  } cases[] = {
      {640, 480, 640, 480, 0.5f},
      {1024, 768, 1024, 768, 0.8f},
      {1920, 1080, 1920, 1080, 1.35f},
      // No mode of the device has it: the next larger one is taken, and said.
      {1000, 700, 1024, 768, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::string failure;
    const FrontEndRun run = PlayFrontEnd(c.width, c.height, failure);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_EQ(run.exit, 0);
    const bool corrected = c.width != c.givenWidth || c.height != c.givenHeight;
    const std::string said = "the screen is " + std::to_string(c.givenWidth) + " x " + std::to_string(c.givenHeight) +
                             ": the device cannot give the requested " + std::to_string(c.width) + " x " +
                             std::to_string(c.height);
    EXPECT_EQ(run.standardError.find(said) != std::string::npos, corrected) << run.standardError;

    const std::optional<Picture> shot = ReadShot(run.folder + "/front.dds");
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->Width(), c.givenWidth);
    ASSERT_EQ(shot->Height(), c.givenHeight);
    const auto W = static_cast<int>(c.givenWidth), H = static_cast<int>(c.givenHeight);

    // The item column on the left, the page's frame reaching far right and down: the grid is
    // 1024 x 768 interface units in the middle of a space at least 1280 x 800.
    const Rect items = WindowRect(run.log, "main_menu_items_container");
    const Rect item = WindowRect(run.log, "btn_OnFrontDeathmatch");
    const Rect frame = WindowRect(run.log, "frontpages_environment");
    ASSERT_TRUE(items.found && item.found && frame.found);
    EXPECT_LT(items.left, W / 5);
    EXPECT_GT(frame.right, W * 4 / 5);
    EXPECT_GT(frame.bottom, H * 4 / 5);
    EXPECT_NEAR(item.right - item.left, 288 * c.scale, 2.0) << "180 grid units at 1.6";
    // The background covers the whole screen: its lower right is no black.
    const auto corner = shot->Pixel(static_cast<uint32_t>(W * 0.95), static_cast<uint32_t>(H * 0.95));
    EXPECT_GT(corner[0] + corner[1] + corner[2], 40) << corner[0] << "," << corner[1] << "," << corner[2];

    // The start button's text grows with the screen (22 grid units' type): at 640 x 480 it once
    // was 5 pixels tall.
    const Rect start = WindowRect(run.log, "btnStartDeathmatch");
    ASSERT_TRUE(start.found);
    int rows = 0;
    for (int y = start.top; y < start.bottom; ++y) {
      const int bright = shot->Count(static_cast<uint32_t>(start.left), static_cast<uint32_t>(y),
                                     static_cast<uint32_t>(start.right), static_cast<uint32_t>(y + 1),
                                     [](const std::array<int, 3>& p) { return p[0] > 170 && p[1] > 170 && p[2] > 170; });
      rows += bright > 0 ? 1 : 0;
    }
    EXPECT_GE(rows, static_cast<int>(0.6f * 22.0f * c.scale)) << "rows of the text";
    ASSERT_FALSE(run.log.empty());
    for (const std::string& line : run.log) EXPECT_EQ(line.rfind("ERROR", 0), std::string::npos) << line;
    std::error_code error;
    std::filesystem::remove_all(run.folder, error);
  }
}

// The single scenario page as a player meets it once the campaign has opened the sample mission:
// its item shows the page with the big map (the picture's brick-red town at the crossroads and the
// marker's yellow once the map rests), and its start button starts the quick battle of the mission,
// whose HUD then shows.
TEST(ProgramSingleScenarioTest, ItsItemShowsTheMapWithTheMarkerAndItsStartButtonTheBattlesHud) {
  std::string why;
  if (SkipWithoutOpenGl(why)) GTEST_SKIP() << "no offscreen OpenGL context: " << why;
  const std::string click = "press left\nframes 1\nrelease left\n";
  std::string failure;
  // A frame is a tenth of a second and a glide step: the map rests within 150 frames.
  const FrontEndRun run = PlayProgram("wait btn_OnFrontSingleScenario\nwindow btn_OnFrontSingleScenario\n" + click +
                                          "wait btnStartSingleScenario\nframes 150\nshot map.dds\nwindow BigMap\n"
                                          "text description\nwindow btnStartSingleScenario\n" + click +
                                          "battle 0\nframes 5\nshot hud.dds\nwindow minimap\n",
                                      "profile set settings/single_scenario/open_missions sample_mission", {}, failure);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_EQ(run.exit, 0);
  EXPECT_NE(FirstLine(run.log, "input_script: text description: Take the crossroads"), -1) << "the mission's text";
  const std::optional<Picture> map = ReadShot(run.folder + "/map.dds");
  ASSERT_TRUE(map.has_value());
  const Rect r = WindowRect(run.log, "BigMap");
  ASSERT_TRUE(r.found);
  const auto count = [&](const Picture& shot, int red, int green, int blue) {
    return shot.Count(static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top), static_cast<uint32_t>(r.right),
                      static_cast<uint32_t>(r.bottom), [&](const std::array<int, 3>& p) {
                        return std::abs(p[0] - red) <= 16 && std::abs(p[1] - green) <= 16 && std::abs(p[2] - blue) <= 16;
                      });
  };
  EXPECT_GT(count(*map, 170, 70, 50), 400) << "the town around the crossroads";
  EXPECT_GT(count(*map, 240, 210, 40), 20) << "the marker";
  EXPECT_NE(FirstLine(run.log, "input_script: window minimap at"), -1) << "the player's HUD";
  EXPECT_NE(FirstLine(run.log, "GameClient: phase 5 (running)"), -1);
  const std::optional<Picture> hud = ReadShot(run.folder + "/hud.dds");
  ASSERT_TRUE(hud.has_value());
  EXPECT_LT(count(*hud, 170, 70, 50), 100) << "the menu's map is gone";
  for (const std::string& line : run.log) EXPECT_EQ(line.rfind("ERROR", 0), std::string::npos) << line;
  std::error_code error;
  std::filesystem::remove_all(run.folder, error);
}

// The sample mission started from the menu: its loading screen shows the map's picture, the side's
// flag and "Press any key to begin", none of the status lines meant for the log, and the battle's
// game time stands at the prompt (the game client waits there, in its loading phase) until the
// player clicks. The first second of game time runs behind the loading screen as the client's
// loading phases have it, no more (the mission's first shots came at 2.5 s while the prompt
// still showed).
TEST(ProgramLoadingScreenTest, ThePromptHoldsTheBattleUntilThePlayerAnswersAndShowsNoLogLines) {
  std::string why;
  if (SkipWithoutOpenGl(why)) GTEST_SKIP() << "no offscreen OpenGL context: " << why;
  std::string failure;
  const FrontEndRun run = PlayProgram(
      "prompts\nwait txtPromptMessage\nframes 40\nshot prompt.dds\ntext txtPromptMessage\nmouse 500 400\n"
      "press left\nframes 1\nrelease left\nframes 20\n",
      "game start sample_mission mode0=human mode1=ai", {}, failure);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_EQ(run.exit, 0);
  const int shot = FirstLine(run.log, "input_script: shot prompt.dds");
  const int ready = FirstLine(run.log, "GameClient: phase 3 (ready)");
  ASSERT_GE(shot, 0);
  ASSERT_GT(ready, shot) << "the client is ready only after the answer";
  EXPECT_EQ(run.log[static_cast<size_t>(ready)], "GameClient: phase 3 (ready) at game time 1001")
      << "four seconds of prompt, and the game time stood at 1000 ms";
  for (int i = 0; i < ready; ++i) {
    float seconds = 0.0f;
    if (std::sscanf(run.log[static_cast<size_t>(i)].c_str(), "Battle: [%f s]", &seconds) == 1) {
      EXPECT_LE(seconds, 1.0f) << run.log[static_cast<size_t>(i)];
    }
  }
  EXPECT_NE(FirstLine(run.log, "input_script: text txtPromptMessage: Press any key to begin"), -1);
  EXPECT_NE(FirstLine(run.log, "GameClient: phase 5 (running)"), -1) << "the battle goes on after the click";

  const std::optional<Picture> picture = ReadShot(run.folder + "/prompt.dds");
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->Width(), 1024u);
  // The mission's map picture, stretched: sky above, the red house in the middle.
  const auto sky = picture->Pixel(512, 100);
  EXPECT_GT(sky[2], sky[0] + 60) << "blue sky";
  const auto house = picture->Pixel(512, 400);
  EXPECT_GT(house[0], house[1] + 80) << "the red house";
  // The allies' flag at the top right (its blue half), where the race code "usa" once stood.
  const auto flag = picture->Pixel(960, 60);
  EXPECT_GT(flag[2], 150);
  EXPECT_LT(flag[0], 80);
  // No status line in the lower left corner, where the log label once listed them ("PromptEvent:
  // ...", "Message: $UI_LOADING_PRESS_ANYKEY"): the field's green only.
  const int text = picture->Count(0, 470, 300, 730, [](const std::array<int, 3>& p) { return p[0] > 150 && p[1] > 150; });
  EXPECT_EQ(text, 0);
  std::error_code error;
  std::filesystem::remove_all(run.folder, error);
}

}  // namespace

// A line typed the way a player types it: the script opens the console, clicks its command line
// and types a line with capitals, a digit and shifted symbols; the line shows it as typed.
TEST(ProgramTypedLineTest, TheTypeStepTypesTheLineIntoTheFocusedEdit) {
  std::string why;
  if (SkipWithoutOpenGl(why)) GTEST_SKIP() << "no offscreen OpenGL context: " << why;
  const std::string click = "press left\nframes 1\nrelease left\n";
  std::string failure;
  const FrontEndRun run = PlayProgram("wait btn_OnFrontDeathmatch\nkey 53 down\nframes 1\nkey 53 up\nwait edCmdLine\n"
                                      "window edCmdLine\n" + click + "type echo Hi-5! _x?\nframes 2\ntext edCmdLine\n",
                                      "", {}, failure);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_EQ(run.exit, 0);
  EXPECT_NE(FirstLine(run.log, "input_script: typed echo Hi-5! _x?"), -1);
  EXPECT_NE(FirstLine(run.log, "input_script: text edCmdLine: echo Hi-5! _x?"), -1);
  std::error_code error;
  std::filesystem::remove_all(run.folder, error);
}
