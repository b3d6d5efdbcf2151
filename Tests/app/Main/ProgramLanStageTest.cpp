// A LAN stage hosted from the main menu by one copy of the program (test::PlayedMission from the
// menu, with the console switch: the cheats keep the network pages closed), on 127.0.0.1 only.
// The host's own row holds a player, the host: it shows the player's name alone, where a free
// row shows its status list.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/Platform/GameSpy/LanPortsLock.h"
#include "tests/Support/ScopedEnvironment.h"
#include "tests/app/Main/PlayedMission.h"

namespace {

const std::string kClick = "frames 2\npress left\nframes 1\nrelease left\n";

class ProgramLanStageTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const test::LanPortsLock lanPorts;  // the copy's ports on 127.0.0.1 are the machine's
    const test::ScopedEnvironment lan(
        {{"USERNAME", "Anna"}, {"FIELDRUN_LAN_ADDRESS", "127.0.0.1"}, {"FIELDRUN_LAN_PORT", "44497"}});
    Play("boxes\nwait btn_OnFrontLANGame enabled\nwindow btn_OnFrontLANGame\n" + kClick +
             "wait btnStartLANGame enabled\nwindow btnStartLANGame\n" + kClick +
             "wait btnStageCreate enabled\nwindow btnStageCreate\n" + kClick +
             "wait btnStart\nwait lblNick text Anna\nframes 20\nmouse 4 4\nframes 2\nshot stage.dds\n"
             "window lblNick text Anna\nwindow cbSlotStatus\n",
         "", From::Menu, {"-console=1"});
  }
};

// The host's row shows "Anna" alone: the first status list shown is a free row's, below it, and
// right of the name, in the status list's column, the row shows its own background only.
TEST_F(ProgramLanStageTest, TheHostsRowShowsItsNameWithoutTheStatusList) {
  const auto shot = Shot("stage.dds");
  ASSERT_TRUE(shot);
  const std::array<int, 4> nick = WindowRect("lblNick");
  const std::array<int, 4> status = WindowRect("cbSlotStatus");
  ASSERT_GT(nick[2], nick[0]);
  ASSERT_GT(status[2], nick[2]) << "the status list's column reaches past the name";
  EXPECT_GE(status[1], nick[3]) << "a status list shows in the host's row";
  // The row's background in the gap between the status and race lists, on each line of the name.
  const uint32_t gap = static_cast<uint32_t>(status[2]) + 4;
  int covered = 0;
  for (int y = nick[1]; y < nick[3]; ++y) {
    const std::array<int, 3> background = shot->Pixel(gap, static_cast<uint32_t>(y));
    for (int x = nick[2] + 4; x < status[2]; ++x) {
      const std::array<int, 3> c = shot->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      bool same = true;
      for (int i = 0; i < 3; ++i) same = same && std::abs(c[i] - background[i]) <= 8;
      covered += same ? 0 : 1;
    }
  }
  EXPECT_EQ(covered, 0) << "pixels of a control under the host's name";
}

}  // namespace
