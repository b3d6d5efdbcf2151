// The engine's console variables: names, types and defaults, no switches, console sets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Main/EngineStartUpNames.h"
#include "tests/Support/LogCapture.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Console/kvConsole.h"

namespace {

using crv::EngineConsoleVariables;

// One row serves three checks: the registered name, the text the console prints, and the value the
// engine reads.
struct VariableRow {
  const char16_t* name;
  // What the console shows for the default: "%f" for a float, decimal for an int.
  const char16_t* shown;
  // Integers and floats are both compared as float, so one table holds them all. The largest
  // integer, 16777216, is 2 to the power of 24 and still exact in a float.
  std::function<float(const EngineConsoleVariables&)> value;
};

// The rows stand in the order of EngineConsoleVariableNames(), which the first test walks by
// index. A new variable needs its row at the same position.
const VariableRow kVariables[] = {
    {u"PhysXGravity", u"19.600000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.PhysXGravity.Get()); }},
    {u"GrassMode", u"0", [](const EngineConsoleVariables& v) { return static_cast<float>(v.GrassMode.Get()); }},
    {u"GrassMinRadius", u"70.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.GrassMinRadius.Get()); }},
    {u"GrassMaxRadius", u"100.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.GrassMaxRadius.Get()); }},
    {u"GrassMinHeight", u"30.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.GrassMinHeight.Get()); }},
    {u"GrassMaxHeight", u"60.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.GrassMaxHeight.Get()); }},
    {u"WireGravity", u"-20.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.WireGravity.Get()); }},
    {u"WireTension", u"1000.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.WireTension.Get()); }},
    {u"WireDamping", u"0.950000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.WireDamping.Get()); }},
    {u"WireFriction", u"0.500000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.WireFriction.Get()); }},
    {u"WireRestFriction", u"2.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.WireRestFriction.Get()); }},
    {u"RotateWheelsDistance", u"100", [](const EngineConsoleVariables& v) { return static_cast<float>(v.RotateWheelsDistance.Get()); }},
    {u"GameBorderDistance1", u"100.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.GameBorderDistance1.Get()); }},
    {u"GameBorderDistance2", u"150.000000", [](const EngineConsoleVariables& v) { return static_cast<float>(v.GameBorderDistance2.Get()); }},
    {u"AnimationSequencesMax", u"1024", [](const EngineConsoleVariables& v) { return static_cast<float>(v.AnimationSequencesMax.Get()); }},
    {u"ShellHoleMapCellsMax", u"16777216", [](const EngineConsoleVariables& v) { return static_cast<float>(v.ShellHoleMapCellsMax.Get()); }},
    {u"DamageLevelsMax", u"32", [](const EngineConsoleVariables& v) { return static_cast<float>(v.DamageLevelsMax.Get()); }},
};

// Test traces and std::stof take narrow strings, while the names and values here are UTF-16.
std::string Utf8(const char16_t* text) { return kv::kvString(text).ToUtf8(); }

// What the console shows for the variable of that name.
std::u16string Shown(const char16_t* name) {
  // The capture has to exist before the command runs, because the console answers a bare variable
  // name through its log channel.
  test::LogCapture log(kv::kLogChannelConsole);
  // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_TRUE(kv::kvConsole::getInstance()->Execute(name));
  return log.Text();
}

TEST(EngineConsoleVariables, EachIsAConsoleVariableOfItsNameTypeAndDefault) {
  ASSERT_TRUE(crv::RegisterEngineStartUpNames());
  const EngineConsoleVariables& variables = crv::GetEngineConsoleVariables();
  // Fatal on purpose: with fewer names than rows the index below would run past the end of the
  // name list.
  ASSERT_EQ(crv::EngineConsoleVariableNames().size(), std::size(kVariables));
  size_t index = 0;
  for (const VariableRow& row : kVariables) {
    SCOPED_TRACE(Utf8(row.name));
    EXPECT_EQ(kv::kvString(crv::EngineConsoleVariableNames()[index++]), kv::kvString(row.name));
    // For GrassMode this builds "The GrassMode is '0'". It is searched for within the output, so
    // other text around it does no harm.
    const std::u16string expected = std::u16string(u"The ") + row.name + u" is '" + row.shown + u"'";
    EXPECT_NE(Shown(row.name).find(expected), std::u16string::npos) << kv::kvString(Shown(row.name)).ToUtf8();
    // The expected number is parsed from the shown text, so a default is written once per row.
    // "0.950000" parses to the same float as 0.95f, which makes exact comparison possible.
    EXPECT_EQ(row.value(variables), std::stof(Utf8(row.shown)));
  }
}

TEST(EngineConsoleVariables, ASwitchOfTheirNameChangesNothing) {
  // Each switch names a value other than the default, such as 5 against 19.6, so one that took
  // effect would show. Two are in lower case, to cover a lookup that ignores case.
  const kv::kvCommandLine switched({"fieldrun", "-PhysXGravity=5", "-physxgravity=5", "-GrassMode=1",
                                    "-RotateWheelsDistance=7", "-wiredamping=0.5"},
                                   "/opt/fieldrun/fieldrun", u"1.0.0.0");
  // A separate set built from this command line; the shared one that the other tests read is not
  // touched.
  const EngineConsoleVariables variables(switched);
  for (const VariableRow& row : kVariables) {
    SCOPED_TRACE(Utf8(row.name));
    EXPECT_EQ(row.value(variables), std::stof(Utf8(row.shown)));
  }
}

TEST(EngineConsoleVariables, AValueSetAtTheConsoleIsWhatTheEngineReadsNext) {
  ASSERT_TRUE(crv::RegisterEngineStartUpNames());
  // The shared set, the one the console commands below act on.
  EngineConsoleVariables& variables = crv::GetEngineConsoleVariables();
  kv::kvConsole& console = *kv::kvConsole::getInstance();
  EXPECT_TRUE(console.Execute(u"GrassMode 1"));
  EXPECT_TRUE(console.Execute(u"WireTension 250.5"));
  EXPECT_EQ(variables.GrassMode.Get(), 1);
  // 250.5 has an exact binary form, so it can be compared without a tolerance.
  EXPECT_EQ(variables.WireTension.Get(), 250.5f);
  // Back to the defaults for the tests that follow.
  EXPECT_TRUE(console.Execute(u"GrassMode 0"));
  // The set outlives this test, and the test of the defaults would fail on a value left behind.
  EXPECT_TRUE(console.Execute(u"WireTension 1000"));
  EXPECT_EQ(variables.GrassMode.Get(), 0);
  EXPECT_EQ(variables.WireTension.Get(), 1000.0f);
}

TEST(EngineStartUpValues, TheRaisedFlagHangsAt20Point5AndTheIdentityIsTheUnitMatrix) {
  EXPECT_EQ(crv::kControlPointFlagHeight, 20.5f);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The sixteen values lie row after row: row 1, column 1 is m[5], and the ones stand at 0, 5,
      // 10 and 15.
      EXPECT_EQ(crv::kIdentityTransform.m[row * 4 + column], row == column ? 1.0f : 0.0f) << row << column;
    }
  }
}

}  // namespace
