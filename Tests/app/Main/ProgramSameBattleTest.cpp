// Two runs of one played script, side by side on a machine they load together, play the same
// battle: at a fixed frame rate the main thread and the logic thread take turns, and nothing a
// frame sees may depend on how far the other thread has got. The battle's records (the game
// client's orders and phases with their game times, the battle's events, the mission script's
// lines: the logic thread's) are the same in both logs, line for line, and so are the input
// script's (the main thread's, with the battle times its steps met); how the two threads' lines
// interleave in the log is theirs to choose. The script selects a company, orders it to attack
// an enemy under the mouse and lets the battle run on with the order.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Support/RequireOpenGl.h"
#include "tests/app/Main/PlayedMission.h"

namespace {

using test::PlayedMission;

TEST(ProgramSameBattleTest, TwoRunsSideBySideWriteTheSameLog) {
  FIELDRUN_REQUIRE_OPENGL();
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

  const std::vector<std::string> first = PlayedMission::ReadLog(folders[0]);
  const std::vector<std::string> second = PlayedMission::ReadLog(folders[1]);
  // The order was given and reached the battle (else the runs would agree for want of input).
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const std::string& line) {
    return line.find("GameClient: order class logic::cmd::control::AttackEnemy at game time") != std::string::npos;
  }));
  const std::vector<std::vector<std::string>> groups = {{"GameClient: ", "Battle: ", "sample_mission: "},
                                                        {"input_script: "}};
  for (const std::vector<std::string>& prefixes : groups) {
    const auto records = [&prefixes](const std::vector<std::string>& log) {
      std::vector<std::string> kept;
      for (const std::string& line : log) {
        if (std::any_of(prefixes.begin(), prefixes.end(),
                        [&line](const std::string& prefix) { return line.rfind(prefix, 0) == 0; }))
          kept.push_back(line);
      }
      return kept;
    };
    const std::vector<std::string> a = records(first);
    const std::vector<std::string> b = records(second);
    EXPECT_GT(a.size(), 5u) << prefixes[0];
    const auto [at, bt] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(at == a.end() && bt == b.end())
        << "the records part at the " << (at - a.begin() + 1) << "th of \"" << prefixes[0] << "\" and its kind:\n  "
        << (at != a.end() ? *at : "(end)") << "\n  " << (bt != b.end() ? *bt : "(end)");
  }
  std::error_code error;
  for (const std::string& folder : folders) std::filesystem::remove_all(folder, error);
}

}  // namespace
