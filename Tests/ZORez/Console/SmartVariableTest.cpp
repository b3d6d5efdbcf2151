#include <gtest/gtest.h>

#include <atomic>

#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Console/kvSmartVariable.h"
#include "tests/ZORez/Console/ConsoleFixture.h"

namespace {

using SmartVariable = test::ConsoleFixture;

kv::kvCommandLine CommandLine(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "/opt/game/fieldrun");
  return kv::kvCommandLine(arguments, "/opt/game/fieldrun", u"1.0.0.0");
}

TEST_F(SmartVariable, TakesItsStartValueFromTheSwitchOfItsName) {
  const kv::kvCommandLine line = CommandLine({"-t_speed=7.5", "/t_count_limit:12", "t_flag=1"});
  kv::kvSmartVariable<float> speed(5.0f, u"t_speed", "t_speed", line);
  kv::kvSmartVariable<int> limit(3, u"t_count_limit", "t_count_limit", line);
  kv::kvSmartVariable<bool> flag(false, u"t_flag", "t_flag", line);
  kv::kvSmartVariable<int> untouched(4, u"t_untouched", "t_untouched", line);
  EXPECT_FLOAT_EQ(speed, 7.5f);
  EXPECT_EQ(limit.Get(), 12);
  EXPECT_TRUE(flag.Get());
  EXPECT_EQ(untouched.Get(), 4);
}

TEST_F(SmartVariable, ItsNameAloneShowsTheValueAndOneWordSetsIt) {
  const kv::kvCommandLine line = CommandLine({});
  kv::kvSmartVariable<float> width(1.5f, u"t_border_width", "t_border_width", line);
  kv::kvSmartVariable<bool> on(true, u"t_on", "t_on", line);

  EXPECT_TRUE(m_console->Execute(u"@t_border_width"));
  EXPECT_TRUE(m_console->Execute(u"@t_on"));
  EXPECT_TRUE(m_console->Execute(u"@t_border_width 2.25"));
  EXPECT_FLOAT_EQ(width, 2.25f);
  // A third word makes it show instead of set.
  EXPECT_TRUE(m_console->Execute(u"@t_border_width 9 9"));
  EXPECT_FLOAT_EQ(width, 2.25f);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"The t_border_width is '1.500000'\n", u"The t_on is '1'\n",
                                                  u"The t_border_width is '2.250000'\n"}));
}

TEST_F(SmartVariable, HelpTextBeginsWithASpaceAndTheCommandGoesWithTheVariable) {
  {
    kv::kvSmartVariable<int> count(1, u"t_scoped", "t_scoped", CommandLine({}));
    ASSERT_TRUE(m_console->HasCommand(u"t_scoped"));
    EXPECT_TRUE(m_console->Execute(u"@help t_scoped"));
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"t_scoped -  T variable. Syntax: t_scoped [new value]"}));
  }
  EXPECT_FALSE(m_console->HasCommand(u"t_scoped"));
}

TEST_F(SmartVariable, ProxyShowsAndSetsAValueKeptElsewhere) {
  int tweak = 3;
  kv::kvConsoleProxyVariable<int> proxy(&tweak, u"t_tweak");
  EXPECT_TRUE(m_console->Execute(u"@t_tweak 8"));
  EXPECT_EQ(tweak, 8);
  EXPECT_TRUE(m_console->Execute(u"@t_tweak"));
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"The t_tweak is '8'\n"}));
}

TEST_F(SmartVariable, ProxyOfAnAtomicShowsItAndSetsItOnlyWithOneWord) {
  std::atomic<int> shared{5};
  std::atomic<bool> flag{false};
  kv::kvConsoleProxyVariable<int> proxy(&shared, u"t_shared");
  kv::kvConsoleProxyVariable<bool> flagProxy(&flag, u"t_shared_flag");
  EXPECT_TRUE(m_console->Execute(u"@t_shared"));
  EXPECT_TRUE(m_console->Execute(u"@t_shared 12"));
  EXPECT_EQ(shared.load(), 12);
  EXPECT_TRUE(m_console->Execute(u"@t_shared 3 4"));
  EXPECT_EQ(shared.load(), 12);
  EXPECT_TRUE(m_console->Execute(u"@t_shared_flag 1"));
  EXPECT_TRUE(flag.load());
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"The t_shared is '5'\n", u"The t_shared is '12'\n"}));
}

}  // namespace
