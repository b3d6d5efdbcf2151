// A LAN match prepared from the main menu by two copies of the program on this machine, each
// offscreen in a game folder and home of its own, played by an input script (LanMatch/host.txt
// and guest.txt, which scripts/lan_battle.py plays on to the battle's outcome). The copies are
// told to play on 127.0.0.1 only, from UDP port 44497 up (the host takes 44497, the guest 44498),
// and run with the console switch, not the cheats, which keep the network pages closed. Both
// reach the LAN network page and list each other, on the page and in their messengers; the host
// picks the guest in its messenger and sends it a line, which shows in the guest's messenger
// history. The host creates a stage of one against one, the guest joins it from the list and
// asks for the host's row, the host accepts the exchange; each sends a line to the stage and sees
// the other's; in the stage each messenger lists the other seat, and the guest's line to all
// players shows in both messengers. The guest gets ready, the host's start button takes input and
// the host starts; the guest takes the start with the host's address; both post the same
// seating, run the battle past the first checksum round, which the host's server finds agreed,
// and show the battle's HUD in their shot. Then the host marches all its companies onto the
// guest's point; the battle ends by annihilation on both copies with one outcome (a beaten host's
// script says its own side's defeat: the server takes no outcome from the guest).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/Platform/GameSpy/LanPortsLock.h"
#include "tests/Support/ScopedEnvironment.h"
#include "tests/app/Main/PlayedMission.h"
#include "zorez/Settings/kvProfile.h"

namespace {

using Picture = test::PlayedMission::Picture;
using Lines = std::vector<std::string>;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Copy {
  std::string folder;
  int exit = -1;
  Lines log;
  std::string errors;
};

class ProgramLanMatchTest : public testing::Test {
 public:
  static void SetUpTestSuite() {
    std::string scripts[2];
    for (int i = 0; i < 2; ++i) {
      const std::string match = ReadText(std::string(FIELDRUN_LAN_MATCH_SCRIPTS) + "/" + kRoles[i] + ".txt");
      if (match.empty()) {
        Shared() = State{};
        Shared().failure = std::string("no script ") + kRoles[i] + ".txt";
        return;
      }
      scripts[i] = match + kMarchToTheOutcome[i] + kNextToTheNetworkPage;
    }
    PlayCopies(scripts, true);
  }

 protected:
  // Plays the host's and the guest's script (main menu on) in two copies at once, the host first;
  // with rememberDuel the host's profile holds one against one from an earlier game. Sets the
  // suite's state, which SetUp checks.
  static void PlayCopies(const std::string (&scripts)[2], bool rememberDuel) {
    State& state = Shared();
    state = State{};
    std::string why;
    if (!platform::d3d9::gl::GlContext::CreateOffscreen(why)) {
      state.skip = "no offscreen OpenGL context: " + why;
      return;
    }
    const test::LanPortsLock lanPorts;  // the copies' ports and browsing on 127.0.0.1 are the machine's
    std::unique_ptr<test::ChildProcess> programs[2];
    for (int i = 0; i < 2; ++i) {
      Copy& copy = state.copies[i];
      copy.folder = test::PlayedMission::MakeGameFolder(scripts[i], "", test::PlayedMission::From::Menu, state.failure);
      if (copy.folder.empty()) return;
      const test::PlayedMission::UserFolders user(copy.folder);
      // The host remembers one against one from an earlier game, so its stage opens on the duel
      // (a person picks it in the game type list; the list takes no click for the moment after
      // each accepted change, which the script's frames do not wait out on the wall clock).
      if (i == 0 && rememberDuel &&
          !kv::kvProfile().WriteInt(kv::kvString(u"UIMultiplayer_HostPage"), kv::kvString(u"GameType"), 0)) {
        state.failure = "the host's profile could not be written";
        return;
      }
      const test::ScopedEnvironment lan({{"USERNAME", kNicks[i]}, {"FIELDRUN_LAN_ADDRESS", "127.0.0.1"},
                                   {"FIELDRUN_LAN_PORT", "44497"}});
      test::ChildProcess::Redirects streams;
      streams.standardError = copy.folder + "/stderr.txt";
      programs[i] = std::make_unique<test::ChildProcess>(copy.folder + "/fieldrun", Lines{"-console=1"}, streams);
      // The guest starts once the host has its game port, so that the host holds the first one.
      if (i == 0 && !WaitForPort(copy)) {
        state.failure = "the host opened no game port: " + Tail(test::PlayedMission::ReadLog(copy.folder));
        return;
      }
    }
    // Each script waits for the other copy at most 6,000 frames a step; the limits only catch a
    // program that hangs on a loaded machine.
    state.copies[1].exit = programs[1]->Wait(std::chrono::seconds(420));
    state.copies[0].exit = programs[0]->Wait(std::chrono::seconds(45));
    for (Copy& copy : state.copies) {
      copy.log = test::PlayedMission::ReadLog(copy.folder);
      copy.errors = ReadText(copy.folder + "/stderr.txt");
    }
  }

  // Waits (two minutes at most) until the copy's log says which game port it opened.
  static bool WaitForPort(const Copy& copy) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const std::string& line : test::PlayedMission::ReadLog(copy.folder))
        if (line.rfind(kPortRecord, 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  static void TearDownTestSuite() {
    std::error_code error;
    for (const Copy& copy : Shared().copies)
      if (!copy.folder.empty()) std::filesystem::remove_all(copy.folder, error);
  }

  static constexpr const char* kRoles[2] = {"host", "guest"};
  static constexpr const char* kNicks[2] = {"Anna", "Bert"};
  static constexpr const char* kPortRecord = "gs::appNetLayerGT2::Open: port ";
  // After the match's scripts: the host selects all its companies (Ctrl+A) and marches them (M, a
  // click on the ground) onto the guest's reinforcement point, where the guest's side holds; then
  // each waits for the end of the battle, its briefing.
  static constexpr const char* kMarchToTheOutcome[2] = {
      "key 224 down\nkey 4 down\nkey 4 up\nkey 224 up\nframes 3\nkey 16 down\nkey 16 up\nframes 1\n"
      "ground 17 32\nframes 2\npress left\nframes 1\nrelease left\nwait btnNext\n",
      "wait btnNext\n"};
  // Then each looks under the messenger's button's place over the briefing, takes the briefing's
  // "Next" and waits for the LAN network page, its "Create game" button taking input, with a
  // window under the mouse (not an empty black screen), and shoots it; there the messenger's
  // button is back in its place and opens the messenger.
  static constexpr const char* kNextToTheNetworkPage =
      "frames 30\nmouse 480 14\nframes 2\nunder\nwindow btnNext\nframes 2\npress left\nframes 1\nrelease left\n"
      "wait btnStageCreate enabled\nframes 30\nunder\nshot after.dds\n"
      "mouse 480 14\nframes 2\nunder\npress left\nframes 1\nrelease left\nwait bodyMessenger\n";

  void SetUp() override {
    const State& state = Shared();
    if (!state.skip.empty()) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and " << state.skip;
      GTEST_SKIP() << state.skip;
    }
    ASSERT_TRUE(state.failure.empty()) << state.failure;
    for (const Copy& copy : state.copies) ASSERT_EQ(copy.exit, 0) << copy.folder << ": " << Tail(copy.log);
  }

  static const Copy& Host() { return Shared().copies[0]; }
  static const Copy& Guest() { return Shared().copies[1]; }

  // The copy's log lines that begin with the prefix.
  static Lines LogLines(const Copy& copy, const std::string& prefix) {
    Lines lines;
    for (const std::string& line : copy.log)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  static bool Logged(const Copy& copy, const std::string& line) { return !LogLines(copy, line).empty(); }
  static std::string Tail(const Lines& log) {
    std::string tail;
    for (size_t i = log.size() > 30 ? log.size() - 30 : 0; i < log.size(); ++i) tail += log[i] + "\n";
    return tail;
  }

  // The index of the first log line that begins with the prefix, or the log's size.
  static size_t LogIndex(const Copy& copy, const std::string& prefix) {
    for (size_t i = 0; i < copy.log.size(); ++i)
      if (copy.log[i].rfind(prefix, 0) == 0) return i;
    return copy.log.size();
  }

  static std::optional<Picture> Shot(const Copy& copy, const std::string& name) {
    const std::string text = ReadText(copy.folder + "/" + name);
    auto image = platform::d3d9::ReadDds(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!image || image->At(0, 0).size() != static_cast<size_t>(image->width) * image->height * 4) return std::nullopt;
    return Picture{std::move(*image)};
  }

  // The seating a copy posted: "mode <n> uri <uri> combatants {...} races {...} modes {...}".
  static std::string Seating(const Copy& copy) {
    const Lines lines = LogLines(copy, "UIMultiplayerGame::StartCombat: ");
    return lines.size() == 1 ? lines[0].substr(32) : std::string();
  }
  // The seating from its maps on (what both copies must agree on).
  static std::string Maps(const std::string& seating) {
    const size_t at = seating.find(" combatants ");
    return at == std::string::npos ? std::string() : seating.substr(at);
  }

 private:
  struct State {
    std::string skip;
    std::string failure;
    Copy copies[2];
  };
  static State& Shared() {
    static State state;
    return state;
  }
};

TEST_F(ProgramLanMatchTest, BothCopiesReachTheNetworkPageAndListEachOther) {
  EXPECT_TRUE(Logged(Host(), std::string(kPortRecord) + "44497")) << Tail(Host().log);
  EXPECT_TRUE(Logged(Guest(), std::string(kPortRecord) + "44498")) << Tail(Guest().log);
  EXPECT_TRUE(Logged(Host(), "input_script: wait lblNickname: shown, Bert")) << Tail(Host().log);
  EXPECT_TRUE(Logged(Guest(), "input_script: wait lblNickname: shown, Anna")) << Tail(Guest().log);
  EXPECT_TRUE(Logged(Guest(), "input_script: wait lblName: shown, Anna")) << "the host's stage in the guest's list";
}

// The messenger's history in a 1024 x 768 shot, one text row (the first at 0) without the
// scroll bar: the pixels of a row's text in a private line's warm colour (0xFFDCA4) or in the
// white of a line to all players, as the font's smoothing leaves them.
struct HistoryRow {
  int warm = 0;
  int white = 0;
};
HistoryRow ReadHistoryRow(const Picture& shot, uint32_t row) {
  constexpr uint32_t kLeft = 318, kRight = 487, kTop = 180, kRowHeight = 12;
  const uint32_t top = kTop + row * kRowHeight;
  HistoryRow seen;
  seen.warm = shot.Count(kLeft, top, kRight, top + kRowHeight,
                         [](const std::array<int, 3>& c) { return c[0] >= 150 && c[0] - c[2] >= 40; });
  seen.white = shot.Count(kLeft, top, kRight, top + kRowHeight, [](const std::array<int, 3>& c) {
    return std::min({c[0], c[1], c[2]}) >= 150 && std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) <= 12;
  });
  return seen;
}
constexpr int kTextPixels = 100;  // a row's text has a few hundred

// Both copies browse: each messenger lists the other copy, the host picks the guest there and
// types a line, and the line shows in the guest's messenger in the colour of a line to the player.
TEST_F(ProgramLanMatchTest, EachMessengerListsTheOtherBrowsingCopyAndADirectLineShowsInTheOthersHistory) {
  const size_t hostListed = LogIndex(Host(), "input_script: wait txtNick: shown, Bert");
  const size_t guestListed = LogIndex(Guest(), "input_script: wait txtNick: shown, Anna");
  EXPECT_LT(hostListed, LogIndex(Host(), "input_script: window btnStageCreate")) << Tail(Host().log);
  EXPECT_LT(guestListed, LogIndex(Guest(), "input_script: window btnStageJoin")) << Tail(Guest().log);
  EXPECT_TRUE(Logged(Host(), "input_script: typed hi Bert from Anna"));
  EXPECT_TRUE(Logged(Guest(), "input_script: wait lbMessages: shown, hi Bert from Anna"));
  const std::optional<Picture> shot = Shot(Guest(), "messenger.dds");
  ASSERT_TRUE(shot.has_value()) << Guest().folder;
  ASSERT_EQ(shot->Width(), 1024u);
  const HistoryRow line = ReadHistoryRow(*shot, 0);
  EXPECT_GE(line.warm, kTextPixels) << "the host's line in the guest's history";
  EXPECT_EQ(line.white, 0);
  const HistoryRow next = ReadHistoryRow(*shot, 1);
  EXPECT_EQ(next.warm + next.white, 0) << "one line";
}

// In the stage each messenger lists the other seat (the game's players, read from the other
// copy's seat) and the guest's line to all players shows in both histories, under the line of
// the network page.
TEST_F(ProgramLanMatchTest, InTheStageEachMessengerListsTheOtherSeatAndALineToAllPlayersReachesBoth) {
  EXPECT_EQ(LogLines(Host(), "input_script: wait txtNick: shown, Bert").size(), 2u) << "browsing, then in the stage";
  EXPECT_EQ(LogLines(Guest(), "input_script: wait txtNick: shown, Anna").size(), 2u);
  EXPECT_TRUE(Logged(Guest(), "input_script: wait txtToName: shown, All players")) << "the messenger opens on all players";
  EXPECT_TRUE(Logged(Host(), "input_script: wait lbMessages: shown, hello all from Bert"));
  for (const Copy* copy : {&Host(), &Guest()}) {
    const std::optional<Picture> shot = Shot(*copy, "stage.dds");
    ASSERT_TRUE(shot.has_value()) << copy->folder;
    ASSERT_EQ(shot->Width(), 1024u);
    EXPECT_GE(ReadHistoryRow(*shot, 0).warm, kTextPixels) << copy->folder << ": the direct line stays";
    const HistoryRow all = ReadHistoryRow(*shot, 1);
    EXPECT_GE(all.white, kTextPixels) << copy->folder << ": the line to all players";
    EXPECT_EQ(all.warm, 0) << copy->folder;
  }
}

TEST_F(ProgramLanMatchTest, TheGuestJoinsAsksForTheHostsRowAndBothChatInTheStage) {
  EXPECT_TRUE(Logged(Host(), "input_script: wait lblNick: shown, Bert")) << "the guest seated at the host's page";
  EXPECT_TRUE(Logged(Host(), "input_script: wait btnYes: shown")) << "the exchange offered to the host";
  EXPECT_TRUE(Logged(Guest(), "input_script: wait lbMessages: shown, hello from Anna"));
  EXPECT_TRUE(Logged(Host(), "input_script: wait lbMessages: shown, hello from Bert"));
}

TEST_F(ProgramLanMatchTest, TheHostStartsOnceTheGuestIsReadyAndBothPostTheSameSeating) {
  EXPECT_TRUE(Logged(Host(), "input_script: wait btnStart: shown, enabled"));
  const std::string host = Seating(Host());
  const std::string guest = Seating(Guest());
  ASSERT_FALSE(host.empty()) << Tail(Host().log);
  ASSERT_FALSE(guest.empty()) << Tail(Guest().log);
  EXPECT_EQ(host.rfind("mode 3 ", 0), 0u) << host;
  // The guest took the host's "GStart" with the address its browser listed.
  EXPECT_EQ(guest.rfind("mode 4 uri udp://game_v1@127.0.0.1:44497 ", 0), 0u) << guest;
  EXPECT_EQ(Maps(host), Maps(guest));
  // One against one after the exchange: two seats, the guest's now the first.
  EXPECT_NE(Maps(host).find("combatants {0="), std::string::npos) << host;
  EXPECT_NE(Maps(host).find(",1="), std::string::npos) << host;
}

TEST_F(ProgramLanMatchTest, BothBattlesRunPastTheFirstAgreedChecksumRoundAndShowTheHud) {
  const Lines rounds = LogLines(Host(), "GameServer: checksum round 1 at ");
  ASSERT_EQ(rounds.size(), 1u) << Tail(Host().log);
  EXPECT_NE(rounds[0].find(": 2 clients agree"), std::string::npos) << rounds[0];
  for (const Copy* copy : {&Host(), &Guest()}) {
    // Each copy's side placed its own army at the start, and the host took it.
    for (const std::string& line : copy->log) EXPECT_EQ(line.find("CreateCompany order of client"), std::string::npos) << line;
    const Lines reached = LogLines(*copy, "input_script: battle at ");
    int time = -1;
    ASSERT_FALSE(reached.empty()) << Tail(copy->log);
    ASSERT_EQ(std::sscanf(reached.back().c_str(), "input_script: battle at %d ms", &time), 1) << reached.back();
    // The server's first checksum round falls 20 s into the battle.
    EXPECT_GE(time, 21000) << "the battle's game time at the last step";
    for (const std::string& line : copy->log) EXPECT_EQ(line.find("the clients disagree"), std::string::npos) << line;
    // The HUD's minimap in the lower left shows the player's own companies in their exact colour.
    const std::optional<Picture> shot = Shot(*copy, "battle.dds");
    ASSERT_TRUE(shot.has_value()) << copy->folder;
    ASSERT_EQ(shot->Width(), 1024u);
    const int own = shot->Count(13, 628, 140, 755, [](const std::array<int, 3>& c) {
      return std::abs(c[0] - 0x30) <= 2 && std::abs(c[1] - 0xa0) <= 2 && std::abs(c[2] - 0x30) <= 2;
    });
    EXPECT_GE(own, 2) << copy->folder << ": the own companies' dots on the HUD's minimap";
  }
}

// The battle ends by annihilation on both copies at one game time with one outcome, the beaten
// side the loser, and both show the briefing. The host's side, marched into the guest's, is
// usually the beaten one: its own script then says its defeat, since the server takes no outcome
// from the guest (before, only the winner's script spoke, there, and the battle never ended).
TEST_F(ProgramLanMatchTest, ABattleDecidedByAnnihilationEndsOnBothCopiesWithOneOutcome) {
  const auto outcomeOf = [](const Copy& copy) {
    std::pair<int, int> wonLost{-1, -1};
    for (const std::string& line : copy.log) {
      float at = 0.0f;
      int side = -1;
      char result[8] = {};
      if (std::sscanf(line.c_str(), "Battle: [%f s] side %d %7s", &at, &side, result) != 3) continue;
      if (std::string(result) == "won") wonLost.first = side;
      if (std::string(result) == "lost") wonLost.second = side;
    }
    return wonLost;
  };
  const Lines hostEnd = LogLines(Host(), "GameClient: phase 6 (outcome) at game time ");
  ASSERT_EQ(hostEnd.size(), 1u) << Tail(Host().log);
  const std::pair<int, int> outcome = outcomeOf(Host());
  ASSERT_TRUE((outcome == std::pair<int, int>{0, 1}) || (outcome == std::pair<int, int>{1, 0})) << Tail(Host().log);
  const std::string beaten = "LogicMain: side " + std::to_string(outcome.second) + " has no company left; side " +
                             std::to_string(outcome.first) + " has won";
  EXPECT_TRUE(Logged(Host(), beaten) || Logged(Guest(), beaten)) << "the beaten side lost";
  // The host commands side 1: beaten, it says so itself.
  if (outcome.second == 1) {
    EXPECT_TRUE(Logged(Host(), beaten)) << Tail(Host().log);
  }
  for (const Copy* copy : {&Host(), &Guest()}) {
    EXPECT_EQ(LogLines(*copy, "GameClient: phase 6 (outcome) at game time "), hostEnd) << copy->folder;
    EXPECT_EQ(outcomeOf(*copy), outcome) << copy->folder;
    EXPECT_TRUE(Logged(*copy, "input_script: wait btnNext: shown")) << copy->folder << ": the briefing";
    for (const std::string& line : copy->log) EXPECT_EQ(line.find("cannot do"), std::string::npos) << line;
  }
}

// The briefing's "Next" after the battle brings each copy back to the LAN network page of the
// multiplayer screen, whose game mode stays for the next match: the page's "Create game" button
// is shown and takes input, a window of the menu is under the mouse, and the page's games list
// is drawn in its blue (before, an empty black screen with the messenger's button was left).
TEST_F(ProgramLanMatchTest, NextAfterTheBattleBringsBothCopiesBackToTheNetworkPage) {
  for (const Copy* copy : {&Host(), &Guest()}) {
    const size_t next = LogIndex(*copy, "input_script: window btnNext");
    ASSERT_LT(next, copy->log.size()) << copy->folder << ": " << Tail(copy->log);
    bool back = false;
    std::string under;
    for (size_t i = next; i < copy->log.size(); ++i) {
      if (copy->log[i] == "input_script: wait btnStageCreate: shown, enabled") back = true;
      if (under.empty() && copy->log[i].rfind("input_script: under: window ", 0) == 0) under = copy->log[i];
    }
    EXPECT_TRUE(back) << copy->folder << ": " << Tail(copy->log);
    ASSERT_FALSE(under.empty()) << copy->folder << ": " << Tail(copy->log);
    EXPECT_EQ(under.rfind("input_script: under: window - ", 0), std::string::npos) << under;
    const std::optional<Picture> shot = Shot(*copy, "after.dds");
    ASSERT_TRUE(shot.has_value()) << copy->folder;
    ASSERT_EQ(shot->Width(), 1024u);
    // The games list fills 16..528 x 36..338 of the shot.
    const int blue =
        shot->Count(20, 60, 500, 330, [](const std::array<int, 3>& c) { return c[2] >= 80 && c[2] > c[0] + 20; });
    EXPECT_GE(blue, 50000) << copy->folder << ": the network page's games list";
  }
}

// The messenger's own button lies over no screen of the battle: where it floats over the network
// page, the HUD (whose switch stands for it) and the briefing show through; back on the network
// page the button is in its place again and opens the messenger's body. (Before, it stayed drawn
// over the HUD and the briefing.)
TEST_F(ProgramLanMatchTest, TheMessengersButtonLeavesTheBattlesScreensAndComesBackOnTheNetworkPage) {
  constexpr const char* kButton = "input_script: under: window btnMaximize units";
  for (const Copy* copy : {&Host(), &Guest()}) {
    // The messenger's place in the HUD, over the briefing, under "Next" on the page, on the page.
    const Lines under = LogLines(*copy, "input_script: under: window ");
    ASSERT_EQ(under.size(), 4u) << copy->folder << ": " << Tail(copy->log);
    EXPECT_LT(LogIndex(*copy, "input_script: battle at "), LogIndex(*copy, under[0])) << copy->folder;
    EXPECT_EQ(under[0].find("btnMaximize"), std::string::npos) << copy->folder << ": in the HUD " << under[0];
    EXPECT_EQ(under[0].find("Messenger"), std::string::npos) << copy->folder << ": " << under[0];
    EXPECT_EQ(under[1].find("btnMaximize"), std::string::npos) << copy->folder << ": over the briefing " << under[1];
    EXPECT_EQ(under[1].find("Messenger"), std::string::npos) << copy->folder << ": " << under[1];
    EXPECT_EQ(under[3], kButton) << copy->folder << ": back on the network page";
    EXPECT_TRUE(Logged(*copy, "input_script: wait bodyMessenger: shown")) << copy->folder << ": the button opened it";
  }
}

// The guest's list of games, one row a stage, while the host holds a stage of two against two
// (the game type a new host starts with): the map's caption is longer than its column, and is cut
// before an ellipsis where the column ends, not drawn over the players column after it (before,
// "Two against two on the sample field" ran through the host's "1 / 4").
class ProgramLanListTest : public ProgramLanMatchTest {
 public:
  static void SetUpTestSuite() {
    const std::string click = "frames 2\npress left\nframes 1\nrelease left\n";
    const std::string toThePage = "boxes\nwait btn_OnFrontLANGame enabled\nwindow btn_OnFrontLANGame\n" + click +
                                  "wait btnStartLANGame enabled\nwindow btnStartLANGame\n" + click +
                                  "wait btnStageCreate enabled\n";
    const std::string scripts[2] = {
        toThePage + "wait lblNickname text Bert\nframes 5\nwindow btnStageCreate\n" + click +
            "wait btnStart\nframes 600\n",
        toThePage + "wait lblType text 2 vs 2\nframes 20\nshot list.dds\n"};
    PlayCopies(scripts, false);
  }
};

TEST_F(ProgramLanListTest, AMapCaptionLongerThanItsColumnStopsBeforeThePlayersColumn) {
  EXPECT_TRUE(Logged(Guest(), "input_script: wait lblType: shown, 2 vs 2")) << Tail(Guest().log);
  const std::optional<Picture> shot = Shot(Guest(), "list.dds");
  ASSERT_TRUE(shot.has_value()) << Guest().folder;
  ASSERT_EQ(shot->Width(), 1024u);
  // The host's stage is the list's second row (under the row of a new game), 58..72; the map's
  // column ends at x 419 and the players' text ("1 / 4") begins at 426. White text pixels just
  // before and in that gap belong to a caption that overran its column.
  const auto white = [](const std::array<int, 3>& c) { return std::min({c[0], c[1], c[2]}) >= 150; };
  EXPECT_LE(shot->Count(415, 58, 425, 72, white), 4) << "the caption reaches into the players column";
  EXPECT_GE(shot->Count(276, 58, 415, 72, white), kTextPixels) << "the caption's start is drawn";
  EXPECT_GE(shot->Count(425, 58, 470, 72, white), 20) << "the players column is drawn";
}

}  // namespace
