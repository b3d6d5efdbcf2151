// The sample battle run headless: it starts from the sample folder through the real server and
// client, reaches the running phase, ends at its game time, and gives the same checksum rounds
// every time it runs. A scenario or folder that cannot start says so and runs nothing. A save of
// the sample battle that is damaged or is another kind of file is refused with a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logic/Game/HeadlessBattle.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Game/SavedGame.h"
#include "logic/Lockstep/GameClient.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"

namespace {

class HeadlessBattle : public test::TempHomeTest {
 protected:
  // The same scenario, combatant modes and checksum interval serve every test, and only the end
  // time varies. Tests that need something else change the returned copy before running it.
  static logic::HeadlessBattleOptions SampleOptions(int32_t endTimeMs) {
    logic::HeadlessBattleOptions options;
    options.gameFolder = FIELDRUN_SAMPLE_DIR;
    options.params.scenario = u"sample_field";
    options.params.modes[0] = u"human";
    options.params.modes[1] = u"ai";
    options.endTimeMs = endTimeMs;
    options.checksumIntervalMs = 1000;
    options.maxTurns = 2000;  // a battle that stops advancing fails instead of hanging
    return options;
  }
  // Looks for a part of a line, since some expected lines go on with a game time that the tests do
  // not fix.
  static bool HasLine(const std::vector<std::u16string>& lines, const std::u16string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
  }
};

TEST_F(HeadlessBattle, TheSampleBattleRunsInPhasesToItsEndWithChecksumRounds) {
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus);
  const logic::HeadlessBattleResult result = RunHeadlessBattle(SampleOptions(10000));
  // Started and ran are separate results. The checks below read the rounds and times of a battle,
  // which mean nothing if none began, so a failure here stops the test.
  ASSERT_TRUE(result.started);
  EXPECT_TRUE(result.ran);
  EXPECT_GE(result.gameTimeMs, 10000);
  EXPECT_LT(result.gameTimeMs, 10000 + 2000) << "ends at the first turn past its end";
  // The server schedules each round a second after the last one's results came in: a second plus
  // the results' way back (two turns) apart, and never two rounds with one checksum.
  ASSERT_GE(result.rounds.size(), 7u);
  // Seven rounds fit even at the widest gap allowed: with the first at 1000, the seventh comes at
  // 1000 + 6 * 1300 = 8800, inside the 10000 of the run.
  EXPECT_GE(result.rounds[0].time, 1000);
  for (size_t i = 1; i < result.rounds.size(); ++i) {
    EXPECT_GE(result.rounds[i].time - result.rounds[i - 1].time, 1000);
    EXPECT_LE(result.rounds[i].time - result.rounds[i - 1].time, 1300);
    EXPECT_NE(result.rounds[i].checksum, result.rounds[i - 1].checksum);
  }
  EXPECT_EQ(logic::GetCurrentGameClient(), nullptr) << "the battle was ended";

  const auto lines = log.Lines();
  EXPECT_TRUE(HasLine(lines, u"GameClient: 0 ready"));
  EXPECT_TRUE(HasLine(lines, u"GameClient: phase 5 at game time"));
  EXPECT_TRUE(HasLine(lines, u"Battle: checksum round 1 at game time"));
  EXPECT_FALSE(HasLine(lines, u"targeting.xml not found")) << "the sample carries its preferences";
}

// Both battles run one after the other in the same process, so this also fails if the first leaves
// something behind that alters the second.
TEST_F(HeadlessBattle, TheSameBattleTwiceGivesTheSameChecksumLog) {
  const logic::HeadlessBattleResult first = RunHeadlessBattle(SampleOptions(6000));
  const logic::HeadlessBattleResult second = RunHeadlessBattle(SampleOptions(6000));
  ASSERT_TRUE(first.ran);
  ASSERT_TRUE(second.ran);
  // Two empty logs would be equal as well, so there must be at least one round before the
  // comparison proves anything.
  ASSERT_FALSE(first.rounds.empty());
  EXPECT_EQ(logic::FormatChecksumRounds(first.rounds), logic::FormatChecksumRounds(second.rounds));
  EXPECT_EQ(first.gameTimeMs, second.gameTimeMs);
}

TEST_F(HeadlessBattle, WhatCannotStartSaysSoAndRunsNothing) {
  struct Case {
    const char* name;
    std::string folder;
    const char16_t* scenario;
    const char16_t* message;
  };
  const Case cases[] = {
      {"unknown scenario", FIELDRUN_SAMPLE_DIR, u"no_such_field", u"RunHeadlessBattle: the scenario 'no_such_field' did not start"},
      {"folder without data", InHome("empty"), u"sample_field", u"RunHeadlessBattle: game/main.xml was not loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so a message from the previous case cannot satisfy this one.
    test::LogCapture log;
    logic::HeadlessBattleOptions options = SampleOptions(1000);
    options.gameFolder = c.folder;
    options.params.scenario = c.scenario;
    const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
    EXPECT_FALSE(result.ran);
    EXPECT_TRUE(result.rounds.empty());
    EXPECT_TRUE(HasLine(log.Lines(), c.message));
    EXPECT_EQ(logic::GetCurrentGameClient(), nullptr);
  }
}

// Message boxes collected instead of shown, for one test.
class BoxCapture {
 public:
  // The sink holds this object's address, so the object must stay where it is for as long as the
  // sink is set. The lock covers the list because a box may be raised from a thread other than the
  // one reading it.
  BoxCapture() {
    platform::SetMessageBoxEcho(false);
    platform::SetMessageBoxSink([this](std::string_view line) {
      std::lock_guard<std::mutex> hold(m_lock);
      m_boxes.emplace_back(line);
    });
  }
  // The destructor body runs before the members are destroyed, so the sink is gone before the list
  // and the lock it uses.
  ~BoxCapture() {
    platform::SetMessageBoxSink(nullptr);
    platform::SetMessageBoxEcho(true);
  }
  // Hands over the boxes so far and leaves the list empty under one lock, so no box is lost or
  // returned twice between reading and clearing.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::exchange(m_boxes, {});
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_boxes;
};

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which the size check in the test below catches.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HeadlessBattle, ADamagedOrForeignSaveOfTheSampleBattleIsRefusedWithAClearMessage) {
  const std::filesystem::path previous = std::filesystem::current_path();
  // The save and replay paths below are relative, so the working folder moves into the temporary
  // home and is put back after the run.
  std::filesystem::current_path(Home());
  BoxCapture boxes;
  // A failed ASSERT inside the callback leaves only the callback, and a callback that is never
  // called fails nothing. This flag is set on its last line, so the test can tell that all of it
  // was carried out.
  bool checked = false;
  logic::HeadlessBattleOptions options = SampleOptions(3000);
  // The checks run as a callback because a save needs a live battle, and by the time
  // RunHeadlessBattle returns the battle has been ended.
  options.atEnd = [&] {
    logic::GAME_INFO info;
    ASSERT_NE(logic::GetCurrentGame(), nullptr);
    ASSERT_TRUE(logic::GetCurrentGame()->FillSaveInfo(info));
    ASSERT_TRUE(logic::SaveGameArchive(u"save/sample.simple", info));
    const std::string good = FileBytes("save/sample.simple");
    // Also makes the cuts below valid: substr(8) and substr(12) would throw on a file shorter than
    // that.
    ASSERT_GT(good.size(), 100u);
    std::string flipped = good;
    // An exclusive or with a value other than zero always changes the byte, whatever it was, and
    // the file keeps its length.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    struct Case {
      const char* name;
      std::string bytes;
      const char* box;
    };
    // The first two cases keep the start of the file and fail later, with the load error. The
    // others fail on the version: one has nothing after the magic, and the last two have their
    // first 8 or 12 bytes replaced by as many others, so their length is unchanged.
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "$MSG_ERROR_GAME_LOAD_TEXT"},
        {"a byte changed", flipped, "$MSG_ERROR_GAME_LOAD_TEXT"},
        {"only the magic", good.substr(0, logic::kSaveMagicBytes), "$MSG_INVALID_ARCHIVE_VERSION"},
        {"another kind of file", std::string("\x89PNG\r\n\x1a\n") + good.substr(8), "$MSG_INVALID_ARCHIVE_VERSION"},
        {"a save of another version", "IVL_INGAME01" + good.substr(12), "$MSG_INVALID_ARCHIVE_VERSION"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::ofstream("save/bad.simple", std::ios::binary | std::ios::trunc) << c.bytes;
      // Drops anything shown earlier, so the single box demanded below belongs to this load.
      boxes.Take();
      EXPECT_FALSE(logic::LoadGameArchive(u"save/bad.simple"));
      const std::vector<std::string> shown = boxes.Take();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find(c.box), std::string::npos) << shown[0];
    }
    // A save is no replay: given as one, it is refused too.
    std::filesystem::create_directories("replay");
    std::filesystem::copy_file("save/sample.simple", "replay/sample.rep");
    logic::ReplayManager replays;
    test::LogCapture log;
    EXPECT_FALSE(replays.LoadByName(u"sample"));
    EXPECT_FALSE(log.Lines().empty()) << "the refusal is logged";
    checked = true;
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  // Restored before the last checks, and with no early return ahead of it, so later tests find the
  // working folder they expect.
  std::filesystem::current_path(previous);
  EXPECT_TRUE(result.ran);
  EXPECT_TRUE(checked);
}

}  // namespace
