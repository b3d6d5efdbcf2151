// The road of a LAN game between two processes: a host and a guest copy of the road driver, each
// with a home and XDG folders of its own, find each other on 127.0.0.1 only, meet in the host's
// lobby, see each other's keys and the host's "GStart", start the battle (the host's game server
// and own client, the guest's client over the host's UDP address), agree on its first checksum
// round and end with exit code 0. Each copy checks that LAN mode made no peer wrapper (it would
// take the queries the other copy's browser sends).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/System/Files.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Platform/GameSpy/LanPortsLock.h"
#include "tests/Support/TempHome.h"

namespace {

class LanRoadTest : public test::TempHomeTest {
 protected:
  test::LanPortsLock lanPorts;  // the two drivers browse 127.0.0.1
  // HOME and the XDG folders under the folder (made), for the next child; the fixture restores them.
  static void PointHomeAt(const std::string& home) {
    std::filesystem::create_directories(home + "/run");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The "checksum round 1 ..." line of a copy's output, "" when it wrote none.
  static std::string RoundLine(const std::string& lines) {
    const size_t at = lines.find("checksum round 1 ");
    return at == std::string::npos ? std::string() : lines.substr(at, lines.find('\n', at) - at);
  }
  // Starts a copy of the driver in its own home; its output goes to "<role>.txt" in the fixture's.
  std::unique_ptr<test::ChildProcess> Start(const std::string& role, const std::string& nick) {
    PointHomeAt(InHome(role));
    test::ChildProcess::Redirects redirects;
    redirects.standardOutput = InHome(role + ".txt");
    redirects.standardError = InHome(role + ".err");
    redirects.folder = InHome(role);
    return std::make_unique<test::ChildProcess>(platform::JoinPath(platform::ExecutableDirectory(), "lan_road_driver"),
                                                std::vector<std::string>{role, nick}, redirects);
  }
};

TEST_F(LanRoadTest, AHostAndAGuestMeetInTheLobbyStartTheBattleAndAgreeOnItsFirstChecksumRound) {
  auto host = Start("host", "Anna");
  auto guest = Start("guest", "Bert");
  ASSERT_TRUE(host->Started());
  ASSERT_TRUE(guest->Started());
  const int guestExit = guest->Wait(std::chrono::seconds(200));
  const int hostExit = host->Wait(std::chrono::seconds(40));
  const std::string hostLines = Read(InHome("host.txt"));
  const std::string guestLines = Read(InHome("guest.txt"));
  EXPECT_EQ(hostExit, 0) << hostLines << Read(InHome("host.err"));
  EXPECT_EQ(guestExit, 0) << guestLines << Read(InHome("guest.err"));
  EXPECT_NE(hostLines.find("guest nick Bert\n"), std::string::npos) << hostLines;
  EXPECT_NE(guestLines.find("host nick Anna\n"), std::string::npos) << guestLines;
  EXPECT_NE(guestLines.find("ok GStart's sender is the host\n"), std::string::npos) << guestLines;
  EXPECT_NE(guestLines.find("game server udp://game_v1@127.0.0.1:"), std::string::npos) << guestLines;
  EXPECT_NE(hostLines.find("ok the server's first round agrees\n"), std::string::npos) << hostLines;
  // Both copies computed the same first round: the same game time, the same checksum.
  const std::string hostRound = RoundLine(hostLines);
  EXPECT_FALSE(hostRound.empty()) << hostLines;
  EXPECT_EQ(hostRound, RoundLine(guestLines)) << guestLines;
  for (const std::string* lines : {&hostLines, &guestLines}) {
    EXPECT_NE(lines->find("ok no peer wrapper in LAN mode\n"), std::string::npos) << *lines;
    EXPECT_NE(lines->find("road walked\n"), std::string::npos) << *lines;
  }
}

}  // namespace
