// The sample battle's state dump, written as a client writes it on a checksum mismatch, printed:
// a real battle's units, weapons and orders load from the dump and print by name. The prototypes
// they point at are not in a dump and print as null.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/StateDump.h"
#include "tests/Support/TempHome.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

class SampleBattleDump : public test::TempHomeTest {};

TEST_F(SampleBattleDump, TheSampleBattlesDumpPrintsItsUnitsByMemberName) {
  logic::HeadlessBattleOptions options;
  options.gameFolder = FIELDRUN_SAMPLE_DIR;
  options.params.scenario = u"sample_field";
  options.params.modes[0] = u"ai";
  options.params.modes[1] = u"ai";
  options.endTimeMs = 3000;
  options.maxTurns = 2000;
  std::vector<uint8_t> dump;
  int32_t units = 0;
  options.atEnd = [&] {
    logic::CombatState* state = logic::GetCurrentCombatState();
    ASSERT_NE(state, nullptr);
    units = state->m_units.Count();
    kv::kvMemStream stream;
    ASSERT_EQ(state->WriteToStream(&stream), 0);
    dump = stream.ToBytes();
  };
  ASSERT_TRUE(logic::RunHeadlessBattle(options).ran);
  ASSERT_GT(units, 0);

  kv::kvMemStream stream(dump.data(), static_cast<uint32_t>(dump.size()), true);
  std::string text;
  ASSERT_TRUE(logic::PrintStateDump(stream, text));
  // The unit table's entries: its count, then an id and a unit for each.
  const size_t table = text.find("\n  m_units = object\n    [1] = ");
  ASSERT_NE(table, std::string::npos);
  const int32_t printedUnits = std::atoi(text.c_str() + table + 29);
  EXPECT_EQ(printedUnits, units);
  EXPECT_NE(text.find("\n      Cross(m_pPrototype) = null\n"), std::string::npos);
  EXPECT_EQ(text.find("Cross(m_pPrototype) = -> "), std::string::npos);
}

}  // namespace
