// The state dump's printer: a client's dump of its battle as readable lines that compare with diff.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/SampleBattle.h"
#include "logic/Combat/StateDump.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills sample battles, writes them as state dumps and checks the text that the printer makes of
// the bytes. Data runs one way through the helpers: battle to bytes, bytes to text, text to lines,
// and two printouts are then compared line by line. Refusal checks read the captured log, so the
// capture has to exist before the print call. The last test leaves the printer aside and loads
// dumps through the same kind of archive to see what becomes of a unit's prototype pointer.
Bytes Dump(logic::CombatState& state) {
  kv::kvMemStream stream;
  EXPECT_EQ(state.WriteToStream(&stream), 0);
  return stream.ToBytes();
}

// The bytes come by value: the stream gets a writable buffer that lives until the return, and the
// caller's vector cannot change, so one dump can serve several calls.
bool Print(Bytes bytes, std::string& text) {
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  return logic::PrintStateDump(stream, text);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\nb\n" gives "a" (end 1, start 2), then "b" (end 3, start 4), and start equals the size. An
  // empty text gives no lines.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // Characters after the last line end are not returned as a line; only this check reports them.
  // "a\nb" stops with start 2 and size 3.
  EXPECT_EQ(start, text.size()) << "the text ends in a line end";
  return lines;
}

// A line-by-line comparison of two printouts of one structure: the lines that differ.
std::vector<std::pair<std::string, std::string>> DifferingLines(const std::string& a, const std::string& b) {
  const std::vector<std::string> left = Lines(a), right = Lines(b);
  // The function returns a value, so a fatal ASSERT cannot stand here. With unequal counts the
  // loop below compares just the common length.
  EXPECT_EQ(left.size(), right.size());
  std::vector<std::pair<std::string, std::string>> differing;
  for (size_t i = 0; i < left.size() && i < right.size(); ++i)
    if (left[i] != right[i]) differing.emplace_back(left[i], right[i]);
  return differing;
}

// The printer's own record ends what the log says about a refused dump.
bool RefusedByThePrinter(const test::LogCapture& log) {
  const auto lines = log.Lines();
  // With position 0, rfind matches at the start of the line alone. Earlier lines may come from the
  // archive; the last one must be the printer's.
  return !lines.empty() && lines.back().rfind(u"ERROR: logic::PrintStateDump: ", 0) == 0;
}

std::string PrintedSampleBattle(float secondUnitX) {
  logic::CombatState state;
  combat_test::FillSampleBattle(state);
  // Changed after the fill, so two calls with different arguments build battles that differ in
  // this one value.
  state.GetUnit(1)->m_position.x = secondUnitX;
  std::string text;
  EXPECT_TRUE(Print(Dump(state), text));
  return text;
}

TEST(StateDumpPrinter, PrintsASmallBattlesDumpByMemberNameOneRecordALine) {
  const std::string text = PrintedSampleBattle(13.5f);
  const std::vector<std::string> lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  // What follows the '#' is left open.
  EXPECT_EQ(lines.front().rfind("[1] = class logic::CombatState #", 0), 0u) << lines.front();
  // The line end and the spaces around a record pin its depth at two spaces a level: m_units is at
  // level one, m_unitID at three, x at four.
  for (const char* record : {"\n  m_units = ", "\n  m_nextUnitID = 5\n", "      m_unitID = 1\n", "      m_HP = 13\n",
                             "        x = 13.5\n", "        y = 6.5\n", "  m_isEndGame = false\n"})
    EXPECT_NE(text.find(record), std::string::npos) << record;
  for (const std::string& line : lines) {
    const size_t indent = line.find_first_not_of(' ');
    // An empty line gives npos, which must not reach the evenness check, so the test stops here.
    ASSERT_NE(indent, std::string::npos);
    EXPECT_EQ(indent % 2, 0u) << line;
    EXPECT_NE(line.find(" = "), std::string::npos) << line;
  }
  // A second battle built from scratch must print the same text; without that, a diff of two dumps
  // would show more than the changes in the battle.
  EXPECT_EQ(PrintedSampleBattle(13.5f), text);
}

TEST(StateDumpPrinter, TwoDumpsThatDifferInOneUnitsPositionDifferInExactlyThatValuesLine) {
  const auto differing = DifferingLines(PrintedSampleBattle(13.5f), PrintedSampleBattle(13.75f));
  ASSERT_EQ(differing.size(), 1u);
  EXPECT_EQ(differing[0].first, "        x = 13.5");
  EXPECT_EQ(differing[0].second, "        x = 13.75");
}

TEST(StateDumpPrinter, RefusesATruncatedDamagedOrLengthenedDumpAndLeavesTheTextAlone) {
  logic::CombatState state;
  combat_test::FillSampleBattle(state);
  const Bytes whole = Dump(state);
  Bytes lengthened = whole;
  lengthened.push_back(0);
  Bytes damaged = whole;
  // XOR with 0xFF inverts all eight bits, so the byte changes whatever it held.
  damaged[whole.size() / 2] ^= 0xFF;
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"one byte", Bytes(whole.begin(), whole.begin() + 1)},
      {"header only", Bytes(whole.begin(), whole.begin() + 10)},
      {"half", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))},
      {"all but the last byte", Bytes(whole.begin(), whole.end() - 1)},
      {"a byte after it", lengthened},
  };
  for (const auto& [name, bytes] : cases) {
    // A fresh capture for each case: the last line then cannot be the refusal of the case before.
    test::LogCapture log;
    std::string text = "kept";
    EXPECT_FALSE(Print(bytes, text)) << name;
    EXPECT_EQ(text, "kept") << name;
    EXPECT_TRUE(RefusedByThePrinter(log)) << name;
  }
  // A flipped byte may still read as a state; it never crashes, and a refusal says so.
  test::LogCapture log;
  std::string text;
  if (!Print(damaged, text)) {
    EXPECT_TRUE(RefusedByThePrinter(log));
  }
}

// A battle whose units' prototype is stored after it in the same pass, as a tool could write it.
struct BattleThenPrototype {
  logic::CombatState& state;
  void Serialize(kv::Archive& ar) {
    // Saving and loading both name the same dummy object, so the loaded unit's pointer can be
    // compared with the dummy's address.
    ar.Member("(*m_combatState)", kv::CrossTarget(state))
        .Member("unit prototype", kv::CrossTarget(const_cast<logic::UnitPrototype&>(*logic::GetDummyUnitPrototype())));
  }
};

TEST(StateDumpPrinter, APrototypeOutsideTheDumpLoadsAsNullAndOneStoredLaterReachesTheUnit) {
  logic::CombatState state;
  combat_test::FillSampleBattle(state);
  state.GetUnit(1)->m_pPrototype = logic::GetDummyUnitPrototype();
  {
    logic::CombatState loaded;
    Bytes dump = Dump(state);
    kv::kvMemStream stream(dump.data(), static_cast<uint32_t>(dump.size()), true);
    ASSERT_TRUE(kv::LoadRoot(*logic::MakeStateDumpArchive(), stream, loaded));
    // The dump holds the battle alone, so the unit's reference finds no stored prototype.
    EXPECT_EQ(loaded.GetUnit(1)->m_pPrototype, nullptr);
  }
  kv::kvMemStream stream;
  BattleThenPrototype saved{state};
  ASSERT_TRUE(kv::SaveRoot(*logic::MakeStateDumpArchive(), stream, saved));
  logic::CombatState loaded;
  // Wraps the empty battle, so loading this root fills it in place.
  BattleThenPrototype read{loaded};
  Bytes bytes = stream.ToBytes();
  kv::kvMemStream again(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*logic::MakeStateDumpArchive(), again, read));
  EXPECT_EQ(loaded.GetUnit(1)->m_pPrototype, logic::GetDummyUnitPrototype());
}

}  // namespace
