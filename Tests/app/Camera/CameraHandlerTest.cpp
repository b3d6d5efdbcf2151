// The camera handler's part of a battle's start (the start view and the world size) and the
// console command "camera", against the headless engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"

namespace {

// Sends world sizes, console lines and modifiers to a camera handler and checks what reaches the
// headless engine, the logs and the handler's getters. The engine is global state, so it is reset
// and started at 640 by 480 before a test and reset again after it; the handler is a fixture
// member and is therefore constructed before the engine starts. Console tests go through Run,
// which splits a line into words for OnConsoleCommand, and Camera() then reads the resulting pose
// back from the engine.
class CameraHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(640, 480));
  }
  void TearDown() override { test::ResetEngineFacade(); }

  static crvMat34 Camera() {
    crvMat34 now;
    corvidEngGetCameraTransformation(now);
    return now;
  }
  // Splits the line at spaces, drops empty pieces so that runs of spaces do not matter, and
  // returns the handler's verdict. "camera set" gives "camera" from 0 to 6 and "set" from 7; there
  // find returns npos, which min clamps to the size 10, and start 11 ends the loop. The command
  // word itself stays the first argument.
  bool Run(const char16_t* line) {
    std::vector<kv::kvString> words;
    std::u16string text(line);
    for (size_t start = 0; start < text.size();) {
      const size_t end = std::min(text.find(u' ', start), text.size());
      if (end > start) words.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    return m_handler.OnConsoleCommand(kv::kvConsoleArgs(std::move(words)));
  }

  app::CameraHandler m_handler;
};

TEST_F(CameraHandlerTest, ABattleStartsAtItsStartViewAndKeepsTheWorldSizeAndTheSunDirection) {
  corvidEngSetSunLightDir({0.0f, -1.0f, 0.0f});
  crvVec3 sun;
  // The expected direction is read back from the engine, not taken from the literal, so a change
  // the engine makes on storing it does not matter here.
  corvidEngGetSunLightDir(sun);
  m_handler.SetWorldSize(64, 48);
  int32_t x = 0, z = 0;
  m_handler.GetWorldSize(x, z);
  EXPECT_EQ(x, 64);
  EXPECT_EQ(z, 48);
  EXPECT_EQ(m_handler.GetSavedSunDirection(), sun);
  const crvMat34 start = Camera();
  // The start view looks along +x with y up, and right = up x view gives (0, 0, -1). Its position
  // does not follow from the 64 by 48 world.
  EXPECT_EQ(start.x, (crvVec3{0.0f, 0.0f, -1.0f}));
  EXPECT_EQ(start.y, (crvVec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(start.z, (crvVec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(start.translation, (crvVec3{500.0f, 100.0f, 500.0f}));
}

TEST_F(CameraHandlerTest, SetMovesTheCameraAndWithoutValuesPrintsALineThatPutsItBack) {
  // The twelve numbers are the position, then the x, y and z axes. The axes are orthonormal: 0.8
  // and 0.6 give unit length, and y dot z is -0.48 + 0.48 = 0.
  ASSERT_TRUE(Run(u"camera set 32 30 -20   1 0 0   0 0.8 0.6   0 -0.6 0.8"));
  const crvMat34 set = Camera();
  EXPECT_EQ(set.translation, (crvVec3{32.0f, 30.0f, -20.0f}));
  EXPECT_EQ(set.y, (crvVec3{0.0f, 0.8f, 0.6f}));
  EXPECT_EQ(set.z, (crvVec3{0.0f, -0.6f, 0.8f}));

  // Opened after the first command, so that the single line counted below can come from the query
  // alone.
  test::LogCapture log(kv::kLogChannelFile);
  ASSERT_TRUE(Run(u"camera set"));
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::u16string line = log.Lines()[0];
  // Positions are printed with three decimals and axes with five, in the order the command reads
  // them, so the line can be run again unchanged.
  EXPECT_EQ(line,
            u"camera set 32.000 30.000 -20.000   1.00000 0.00000 0.00000   0.00000 0.80000 0.60000   "
            u"0.00000 -0.60000 0.80000");
  // After this call the camera is expected at the start view, as the first test checks, so the
  // replayed line has a pose to restore.
  m_handler.SetWorldSize(10, 10);
  ASSERT_TRUE(Run(line.c_str()));
  EXPECT_EQ(Camera(), set);
}

TEST_F(CameraHandlerTest, NumbersThatAreNotFiniteAreRefusedNamedAndLeaveTheCameraAsItWas) {
  // A pose unlike the start view, so that both a partial write and a reset to the start would
  // show.
  ASSERT_TRUE(Run(u"camera set 32 30 -20   1 0 0   0 0.8 0.6   0 -0.6 0.8"));
  const crvMat34 before = Camera();
  struct Case {
    const char16_t* line;
    const char16_t* named;
  };
  // The bad number stands first, last or in between, so a handler that applied values while still
  // reading would move the camera. 1e39 is well formed but exceeds the float range of about
  // 3.4e38; it occurs twice in its line and is still reported once.
  const Case cases[] = {
      {u"camera set nan 30 -20 1 0 0 0 0.8 0.6 0 -0.6 0.8", u"nan"},
      {u"camera set 32 30 -20 1 0 0 0 0.8 0.6 0 -0.6 inf", u"inf"},
      {u"camera set 32 -inf -20 1 0 0 0 0.8 0.6 0 -0.6 0.8", u"-inf"},
      {u"camera set 1e39 30 1e39 0 0 0 0 0 0 0 0 0", u"1e39"},
      {u"camera altitude nan", u"nan"},
      {u"camera init_altitude 10 inf", u"inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.line).ToUtf8());
    // A new capture for each case keeps the messages of earlier cases out of the exact comparison.
    test::LogCapture console(kv::kLogChannelConsole);
    EXPECT_FALSE(Run(c.line));
    EXPECT_EQ(Camera(), before);
    EXPECT_EQ(console.Lines(), std::vector<std::u16string>{u"Error: '" + std::u16string(c.named) +
                                                           u"' is not a finite number; the camera is left as it was"});
  }
  test::LogCapture console(kv::kLogChannelConsole);
  EXPECT_FALSE(Run(u"camera move_speed nan"));
  EXPECT_FALSE(Run(u"camera zoom_factor -inf"));
  EXPECT_EQ(console.Lines().size(), 2u);
  test::LogCapture log(kv::kLogChannelFile);
  // Without a value the command prints the current setting, so a nan that had been stored would
  // appear in the log.
  ASSERT_TRUE(Run(u"camera move_speed"));
  ASSERT_TRUE(Run(u"camera zoom_factor"));
  for (const std::u16string& line : log.Lines()) EXPECT_EQ(line.find(u"nan"), std::u16string::npos) << kv::kvString(line).ToUtf8();
}

TEST_F(CameraHandlerTest, BoundBorderAndUnknownWords) {
  EXPECT_TRUE(m_handler.IsBound());
  EXPECT_TRUE(Run(u"camera unbound"));
  EXPECT_FALSE(m_handler.IsBound());
  EXPECT_TRUE(Run(u"camera bound"));
  EXPECT_TRUE(m_handler.IsBound());
  // The border is the world size under another name: GetWorldSize returns what the command set.
  EXPECT_TRUE(Run(u"camera border 128 96"));
  int32_t x = 0, z = 0;
  m_handler.GetWorldSize(x, z);
  EXPECT_EQ(x, 128);
  EXPECT_EQ(z, 96);

  // Values go to the console and the log, the error to the console only.
  test::LogCapture log(kv::kLogChannelFile);
  test::LogCapture console(kv::kLogChannelConsole);
  EXPECT_TRUE(Run(u"camera border"));
  EXPECT_FALSE(Run(u"camera"));
  EXPECT_FALSE(Run(u"camera Set 1 2 3"));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"current camera border 128 96"}));
  EXPECT_EQ(console.Lines(),
            (std::vector<std::u16string>{u"current camera border 128 96", u"Error: Parameters format not correct",
                                         u"Error: Parameters format not correct"}));
}

// The modifier list holds each modifier once, at the front or the end as asked; the lock count is
// the holders' own to move.
TEST_F(CameraHandlerTest, ModifiersAreLinkedOnceAtTheFrontOrTheEndAndUnlinked) {
  app::CameraModifier first;
  app::CameraModifier last;
  app::CameraModifier front;
  EXPECT_FALSE(first.IsActive());
  m_handler.AddModifier(&first, false);
  m_handler.AddModifier(&last, false);
  m_handler.AddModifier(&front, true);
  // first is already linked, so asking for the front neither adds it again nor moves it; the null
  // pointer after it is ignored.
  m_handler.AddModifier(&first, true);
  m_handler.AddModifier(nullptr, true);
  EXPECT_EQ(m_handler.GetModifiers(), (std::list<app::CameraModifier*>{&front, &first, &last}));
  m_handler.RemoveModifier(&first);
  // Removing a modifier that is no longer in the list does nothing.
  m_handler.RemoveModifier(&first);
  EXPECT_EQ(m_handler.GetModifiers(), (std::list<app::CameraModifier*>{&front, &last}));
  EXPECT_EQ(m_handler.GetLockCount(), 0);
  m_handler.IncrementLockCount();
  m_handler.IncrementLockCount();
  m_handler.DecrementLockCount();
  EXPECT_EQ(m_handler.GetLockCount(), 1);
}

}  // namespace
