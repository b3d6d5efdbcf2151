// The logic's named constants as data files read them, and its console variables' switches.
#include <gtest/gtest.h>

#include "logic/Registrations/LogicStartUpNames.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"

namespace {

// The text takes the route of a data file value: the parser resolves a name after "$" and the
// result is converted to a number.
int32_t DataValue(const char16_t* text) { return kv::kvDataManager::ParseValue(text).toInt(); }

TEST(LogicNamedConstants, DataValuesReadTheRegisteredNumbers) {
  // The names have to be registered before the first parse, since the parser looks them up at that
  // moment.
  logic::RegisterLogicStartUpNames();
  EXPECT_EQ(DataValue(u"$UC_PILLBOX_BODYLESS"), 0x520042);
  // Two names may share one number; both must resolve to it.
  EXPECT_EQ(DataValue(u"$UC_PILLBOX"), 0x520042);
  EXPECT_EQ(DataValue(u"$CT_ENEMY"), 3);
  // The size is pinned, so adding or removing a constant means changing this number as well.
  EXPECT_EQ(logic::LogicNamedConstants().size(), 38u);
  // The framework's table may hold a name first; a different number there would win silently.
  for (const logic::LogicNamedConstant& constant : logic::LogicNamedConstants()) {
    const Variant* registered = kv::kvDataManager::GetNamedConstant(constant.name);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->toInt(), constant.value) << kv::kvString(constant.name).ToUtf8();
  }
}

TEST(LogicConsoleVariables, StartWithTheirDefaultsOrTheSwitchOfTheirName) {
  // This command line holds the program name and no switches, so the values below are the built-in
  // defaults.
  const kv::kvCommandLine plain({"fieldrun"}, "/opt/fieldrun/fieldrun", u"1.0.0.0");
  const logic::LogicConsoleVariables defaults(plain);
  EXPECT_EQ(defaults.parachute_falling_percent.Get(), 80);
  EXPECT_EQ(defaults.g_border_width.Get(), 1.5f);
  EXPECT_EQ(defaults.update_finaldest_tank_points.Get(), 5000);
  EXPECT_FALSE(defaults.use_assault_airstrike.Get());
  EXPECT_EQ(defaults.assault_airstrike_r.Get(), 100.0f);

  // A switch is a dash, the variable's name, "=" and the value. Here 50 replaces the default 80,
  // while parachute_falling_time, which has no switch, keeps its 15.
  const kv::kvCommandLine switched({"fieldrun", "-parachute_falling_percent=50", "-parachute_plane_V=12.5"},
                                   "/opt/fieldrun/fieldrun", u"1.0.0.0");
  const logic::LogicConsoleVariables set(switched);
  EXPECT_EQ(set.parachute_falling_percent.Get(), 50);
  EXPECT_EQ(set.parachute_plane_V.Get(), 12.5f);
  EXPECT_EQ(set.parachute_falling_time.Get(), 15.0f);
}

}  // namespace
