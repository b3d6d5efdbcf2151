// Two runs of one played script, side by side on a machine they load together, play the same
// battle: at a fixed frame rate the main thread and the logic thread take turns, and nothing a
// frame sees may depend on how far the other thread has got. Their logs are the same line for
// line but the first (the start's date and time). The script selects a company, orders it to
// attack an enemy under the mouse and lets the battle run on with the order.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

using test::PlayedMission;

TEST(ProgramSameBattleTest, TwoRunsSideBySideWriteTheSameLog) {
  std::string why;
  if (!platform::d3d9::gl::GlContext::CreateOffscreen(why)) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and no offscreen OpenGL context: " << why;
    GTEST_SKIP() << "no offscreen OpenGL context: " << why;
  }
  const std::string script =
      "window switchMarkers0\npress left\nframes 2\nrelease left\n"
      "mouse 222 733\nframes 3\npress left\nframes 2\nrelease left\nframes 5\n"
      "battle 10000\nstill\npoint other 0\nframes 3\npress right\nframes 2\nrelease right\n"
      "battle +8000\n";
  std::vector<std::string> folders;
  for (int run = 0; run < 2; ++run) {
    std::string failure;
    folders.push_back(PlayedMission::MakeGameFolder(script, "", PlayedMission::From::Mission, failure));
    ASSERT_FALSE(folders.back().empty()) << failure;
  }
  std::vector<std::unique_ptr<test::ChildProcess>> programs;
  for (const std::string& folder : folders) {
    const PlayedMission::UserFolders user(folder);
    programs.push_back(std::make_unique<test::ChildProcess>(folder + "/fieldrun", std::vector<std::string>{"-cheats=1"},
                                                            test::ChildProcess::Redirects{}));
  }
  for (const auto& program : programs) EXPECT_EQ(program->Wait(std::chrono::seconds(240)), 0) << "the program's exit";

  std::vector<std::string> first = PlayedMission::ReadLog(folders[0]);
  std::vector<std::string> second = PlayedMission::ReadLog(folders[1]);
  // The order was given and reached the battle (else the runs would agree for want of input).
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const std::string& line) {
    return line.find("GameClient: order class logic::cmd::control::AttackEnemy at game time") != std::string::npos;
  }));
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  first.erase(first.begin());
  second.erase(second.begin());
  const auto [a, b] = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
  EXPECT_TRUE(a == first.end() && b == second.end())
      << "the logs part at line " << (a - first.begin() + 2) << ":\n  " << (a != first.end() ? *a : "(end)")
      << "\n  " << (b != second.end() ? *b : "(end)");
  std::error_code error;
  for (const std::string& folder : folders) std::filesystem::remove_all(folder, error);
}

}  // namespace
