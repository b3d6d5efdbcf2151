// The display tweakables: the thirteen console-bound members print and set through their console
// variables with the console's texts, "help -a" lists them with the display commands' variables,
// the capture rule refuses a change while the guard says so, and the record copies as a snapshot.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dsp/Commands/GameTweakables.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Console/kvConsole.h"

namespace {

// Types lines at the real console, captures what it prints and compares that with the shared
// tweakables record. Record, guard and console variables belong to the whole program, so each test
// has to leave them as it found them.
class GameTweakablesTest : public testing::Test {
 protected:
  // The console variables come with the record, which the program makes at its start: a test
  // run alone must do the same before it types a name at the console.
  void SetUp() override { dsp::GetGameTweakables(); }
  void TearDown() override {
    // Assigning a fresh record resets every member in place; the console variables stay bound to
    // the same object.
    dsp::GetGameTweakables() = dsp::GameTweakables();
    // A guard left installed would go on deciding in later tests whether the capture rule may
    // change.
    dsp::SetBattleRuleChangeGuard(nullptr);
  }
  // "@": the console does not echo the line.
  bool Run(const std::u16string& line) { return kv::kvConsole::getInstance()->Execute((u"@" + line).c_str()); }
  std::vector<std::u16string> Lines() const { return m_log.Lines(); }

  // A member, so capturing starts when the fixture is constructed, before SetUp runs.
  test::LogCapture m_log{kv::kLogChannelConsole, u"test://console"};
};

// Each bound member: its console name, the text of its default, a value to set and its text.
struct Bound {
  const char16_t* name;
  // Kept as text because it is compared with the printed line; numbers for comparison come from
  // read and AsInt.
  const char16_t* shown;
  const char16_t* set;
  const char16_t* shownAfterSet;
  // A plain function pointer, which lambdas without captures convert to. It returns int32_t for
  // every member, so one comparison serves flags and numbers alike.
  int32_t (*read)();
};

int32_t Read(bool value) { return value ? 1 : 0; }

// In each row the value to set differs from the default; otherwise a set that did nothing would
// pass.
const Bound kBound[] = {
    {u"disable_gameserver_time_adjustment", u"0", u"1", u"1",
     [] { return Read(dsp::GetGameTweakables().disable_gameserver_time_adjustment); }},
    {u"ignore_all_dsp_commands", u"0", u"1", u"1",
     [] { return Read(dsp::GetGameTweakables().ignore_all_dsp_commands); }},
    {u"use_unit_precaching", u"1", u"0", u"0", [] { return Read(dsp::GetGameTweakables().use_unit_precaching); }},
    {u"enable_cp_controversial_neutral", u"1", u"0", u"0",
     [] { return static_cast<int32_t>(dsp::GetGameTweakables().enable_cp_controversial_neutral.load()); }},
    {u"FANCY_MODE", u"0", u"2", u"2", [] { return dsp::GetGameTweakables().FANCY_MODE.load(); }},
    {u"FANCY_MODE_TIME", u"20", u"45", u"45", [] { return dsp::GetGameTweakables().FANCY_MODE_TIME.load(); }},
    {u"PERVERTED_MOUSE_BUTTONS", u"0", u"1", u"1",
     [] { return dsp::GetGameTweakables().PERVERTED_MOUSE_BUTTONS.load(); }},
    {u"cam_zoom_type", u"0", u"1", u"1", [] { return dsp::GetGameTweakables().cam_zoom_type.load(); }},
    {u"MP_CALCULATE_CRC_TIME", u"20000", u"5000", u"5000",
     [] { return dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME.load(); }},
    {u"dump_on_crc_fail", u"1", u"3", u"3", [] { return dsp::GetGameTweakables().dump_on_crc_fail.load(); }},
    {u"phantom_time_to_sticky", u"1000000", u"250", u"250",
     [] { return dsp::GetGameTweakables().phantom_time_to_sticky.load(); }},
    {u"effects", u"1", u"0", u"0", [] { return Read(dsp::GetGameTweakables().effects); }},
    {u"MaxInfantryInPhysics", u"50", u"12", u"12", [] { return dsp::GetGameTweakables().MaxInfantryInPhysics.load(); }},
};

// The closing newline is part of the printed line: "effects" with "1" gives "The effects is '1'"
// and a line break.
std::u16string Shown(const std::u16string& name, const std::u16string& value) {
  return u"The " + name + u" is '" + value + u"'\n";
}

// Narrows each char16_t to a char, which is enough for the table's ASCII digits; std::stoi throws
// on text that is not a number.
int32_t AsInt(const char16_t* text) { return std::stoi(std::string(text, text + std::char_traits<char16_t>::length(text))); }

TEST_F(GameTweakablesTest, EachBoundMemberPrintsAloneSetsWithOneWordAndOnlyPrintsWithTwo) {
  for (const Bound& b : kBound) {
    SCOPED_TRACE(std::string(b.name, b.name + std::char_traits<char16_t>::length(b.name)));
    // One log serves all rows, so the previous row's lines have to go before this row is compared.
    m_log.Clear();
    const std::u16string name = b.name;
    ASSERT_TRUE(Run(name));
    ASSERT_TRUE(Run(name + u" " + b.set));
    EXPECT_EQ(b.read(), AsInt(b.set));
    // No row sets 7, so taking either of the two words as the new value would show.
    ASSERT_TRUE(Run(name + u" 7 7"));
    EXPECT_EQ(b.read(), AsInt(b.set)) << "two words only print";
    // Two lines for three commands: the print, nothing for the set, and the print caused by the
    // two words.
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{Shown(name, b.shown), Shown(name, b.shownAfterSet)}));
  }
}

TEST_F(GameTweakablesTest, TheChecksumIntervalReadsTwentyThousandAndFiveThousandSetsTheNextInterval) {
  ASSERT_TRUE(Run(u"MP_CALCULATE_CRC_TIME"));
  EXPECT_EQ(Lines(), std::vector<std::u16string>{u"The MP_CALCULATE_CRC_TIME is '20000'\n"});
  ASSERT_TRUE(Run(u"MP_CALCULATE_CRC_TIME 5000"));
  EXPECT_EQ(dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME, 5000);
  ASSERT_TRUE(Run(u"MP_CALCULATE_CRC_TIME 300 400"));
  EXPECT_EQ(dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME, 5000);
  EXPECT_EQ(Lines().back(), u"The MP_CALCULATE_CRC_TIME is '5000'\n");
}

TEST_F(GameTweakablesTest, HelpAllListsTheBoundMembersAndTheDisplayCommandsVariables) {
  // These variables come into being on first use, so they must be asked for before help lists what
  // is registered.
  dsp::GetDisplayCommandVariables();
  ASSERT_TRUE(Run(u"help -a"));
  const std::u16string listed = m_log.Text();
  std::vector<std::u16string> names;
  for (const Bound& b : kBound) names.push_back(b.name);
  for (const char16_t* name :
       {u"time_for_dead_air", u"destroy_aircraft", u"destroy_base_H_min", u"destroy_base_H_max",
        u"destroy_tower_H_min_drop_gun", u"destroy_tower_H_max_drop_gun", u"destroy_tower_H_min_keep_gun",
        u"destroy_tower_H_max_keep_gun", u"destroy_g", u"destroy_tower_angle_hor_amp",
        u"destroy_tower_angle_vert_stay", u"destroy_tower_angle_vert_throw", u"destroy_tower_rotate_min",
        u"destroy_prob_of_vert_jump", u"destroy_prob_of_move_gun", u"destroy_number_iter", u"destroy_stop_S",
        u"destroy_direct_change_model"}) {
    names.push_back(name);
  }
  for (const std::u16string& name : names) {
    // The space after the name keeps a longer name from standing in for it: "FANCY_MODE " is not
    // found in "FANCY_MODE_TIME ".
    EXPECT_NE(listed.find(name + u" "), std::u16string::npos) << std::string(name.begin(), name.end());
  }
  m_log.Clear();
  ASSERT_TRUE(Run(u"help FANCY_MODE"));
  // Matched exactly, with two spaces after the dash and, unlike the value lines, no newline at the
  // end.
  EXPECT_EQ(Lines(), std::vector<std::u16string>{u"FANCY_MODE -  T variable. Syntax: FANCY_MODE [new value]"});
}

TEST_F(GameTweakablesTest, TheDisplayCommandsVariablesHoldTheirDefaults) {
  dsp::DisplayCommandVariables& variables = dsp::GetDisplayCommandVariables();
  EXPECT_EQ(variables.time_for_dead_air.Get(), 100);
  EXPECT_TRUE(variables.destroy_aircraft.Get());
  EXPECT_FLOAT_EQ(variables.destroy_g.Get(), 9.8f);
  EXPECT_EQ(variables.destroy_number_iter.Get(), 1);
  EXPECT_TRUE(variables.destroy_direct_change_model.Get());
  ASSERT_TRUE(Run(u"destroy_stop_S"));
  ASSERT_TRUE(Run(u"time_for_dead_air 250"));
  EXPECT_EQ(variables.time_for_dead_air.Get(), 250);
  // TearDown resets the tweakables record and not these variables, so the changed one is put back
  // by hand.
  variables.time_for_dead_air = 100;
  // The float prints with six decimals, so 0.1 reads '0.100000'. Setting the other variable
  // printed nothing.
  EXPECT_EQ(Lines(), std::vector<std::u16string>{u"The destroy_stop_S is '0.100000'\n"});
}

// The guard is asked at the time of the change, so the same line is refused under one guard and
// accepted under the next.
TEST_F(GameTweakablesTest, TheCaptureRuleRefusesAChangeWhileTheGuardSaysSo) {
  dsp::SetBattleRuleChangeGuard([] { return true; });
  // Execute returns true even though the change is refused: the line was handled, and the refusal
  // shows only in the message and the unchanged value.
  ASSERT_TRUE(Run(u"enable_cp_controversial_neutral 0"));
  EXPECT_EQ(dsp::GetGameTweakables().enable_cp_controversial_neutral, 1);
  EXPECT_EQ(Lines(), std::vector<std::u16string>{u"The enable_cp_controversial_neutral can't be changed in a multiplayer game.\n"});
  dsp::SetBattleRuleChangeGuard([] { return false; });
  ASSERT_TRUE(Run(u"enable_cp_controversial_neutral 0"));
  EXPECT_EQ(dsp::GetGameTweakables().enable_cp_controversial_neutral, 0);
}

// The reader copies the value into seen until told to stop, while this thread changes it through
// the console and waits for the new value to arrive.
TEST_F(GameTweakablesTest, AnotherThreadSeesAConsoleChangeAtItsNextRead) {
  std::atomic<bool> stop{false};
  // Starts at 0, which is neither the default 20000 nor the new 4000, so only a real read of the
  // change ends the wait.
  std::atomic<int32_t> seen{0};
  // The lambda holds both atomics by reference, so the thread must be joined before they go out of
  // scope.
  std::thread reader([&] {
    while (!stop.load()) seen.store(dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME);
  });
  ASSERT_TRUE(Run(u"MP_CALCULATE_CRC_TIME 4000"));
  while (seen.load() != 4000) std::this_thread::yield();
  // Set only after 4000 has been seen; stopping earlier could end the reader before it read the
  // change.
  stop.store(true);
  reader.join();
  EXPECT_EQ(seen.load(), 4000);
}

// The numbers checked first are plain members with no row in the table of console names, so their
// defaults are tested here.
TEST_F(GameTweakablesTest, TheFixedDisplayNumbersHoldTheirValuesAndACopyIsASnapshot) {
  dsp::GameTweakables& tweakables = dsp::GetGameTweakables();
  EXPECT_FLOAT_EQ(tweakables.m_fCatchUpThreshold, 2.0f);
  EXPECT_FLOAT_EQ(tweakables.m_fRepeatClickTime, 0.5f);
  EXPECT_FLOAT_EQ(tweakables.m_fHoverDelay, 0.2f);
  EXPECT_FLOAT_EQ(tweakables.m_fReinforcementDelay, 4.0f);
  EXPECT_FLOAT_EQ(tweakables.m_fShakeAmplitude, 2.0f);
  EXPECT_FLOAT_EQ(tweakables.m_fShakeDistance, 15.0f);
  EXPECT_EQ(tweakables.m_nShakeTime, 250);
  EXPECT_EQ(tweakables.m_nShakeMinInterval, 350);
  EXPECT_FLOAT_EQ(tweakables.m_fSelectionFadeIn, 0.7f);
  EXPECT_FLOAT_EQ(tweakables.m_fSelectionFadeOut, 3.0f);
  EXPECT_FLOAT_EQ(tweakables.m_fMarkerScale, 6.0f);
  EXPECT_FLOAT_EQ(tweakables.m_fMinimapBlink, 0.2f);

  // A copy by value: the console writes to the shared record, so effects turns false there and
  // stays true in the copy.
  const dsp::GameTweakables saved = tweakables;
  ASSERT_TRUE(Run(u"effects 0"));
  EXPECT_FALSE(tweakables.effects);
  EXPECT_TRUE(saved.effects);
  // Assigning the snapshot back undoes the console change in the same object that the console is
  // bound to.
  tweakables = saved;
  EXPECT_TRUE(tweakables.effects);
}

}  // namespace
