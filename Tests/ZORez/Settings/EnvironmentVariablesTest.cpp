#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Console/kvConsole.h"
#include "LogCapture.h"
#include "Settings/kvEnvironmentVariables.h"
#include "Stream/kvCompressStream.h"

namespace {

class SettingsStore : public testing::Test {
 protected:
  void TearDown() override { kv::kvCompressStream::SetDefaultLevel(1); }
  kv::kvConsole* m_console = kv::kvConsole::getInstance();
  kv::kvEnvironmentVariables* m_store = kv::kvEnvironmentVariables::getInstance();
};

TEST_F(SettingsStore, SetStoresTextThatReadsAsNumbersOnRequest) {
  EXPECT_TRUE(m_console->Execute(u"@set t_store_int 42"));
  EXPECT_TRUE(m_console->Execute(u"@set t_store_float \"2.5\""));
  EXPECT_EQ(m_store->Get(u"t_store_int", u"none"), u"42");
  EXPECT_EQ(m_store->GetInt(u"t_store_int", 0), 42);
  EXPECT_FLOAT_EQ(m_store->GetFloat(u"t_store_float", 0.0f), 2.5f);
  EXPECT_EQ(m_store->GetInt(u"t_store_float", 0), 2);
}

TEST_F(SettingsStore, NamesThatWereNeverSetReadAsTheDefaultAndNamesAreCaseSensitive) {
  EXPECT_TRUE(m_console->Execute(u"@set T_STORE_CASE 1"));
  EXPECT_EQ(m_store->GetInt(u"t_store_case", 7), 7);
  EXPECT_FLOAT_EQ(m_store->GetFloat(u"t_store_absent", 1.25f), 1.25f);
  EXPECT_EQ(m_store->Get(u"t_store_absent", u"fallback"), u"fallback");
}

TEST_F(SettingsStore, ALaterSetReplacesTheValue) {
  m_store->Set(u"t_store_twice", u"first");
  EXPECT_TRUE(m_console->Execute(u"@set t_store_twice second"));
  EXPECT_EQ(m_store->Get(u"t_store_twice", u""), u"second");
}

TEST_F(SettingsStore, SetWithOtherThanTwoParametersStoresNothingAndSaysSo) {
  test::LogCapture log(kv::kLogChannelConsole, u"test://store");
  EXPECT_FALSE(m_console->Execute(u"@set t_store_one"));
  EXPECT_FALSE(m_console->Execute(u"@set a b c"));
  EXPECT_EQ(m_store->Get(u"t_store_one", u"unset"), u"unset");
  EXPECT_EQ(m_store->Get(u"a", u"unset"), u"unset");
  const auto lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), u"Error: Parameters format not correct"), 2);
}

TEST_F(SettingsStore, CompressionLevelReachesZlibStreamsMadeAfterwards) {
  EXPECT_TRUE(m_console->Execute(u"@set zip_compression_level 9"));
  EXPECT_EQ(kv::kvCompressStream::DefaultLevel(), 9);
}

TEST_F(SettingsStore, HelpListsSetWithItsText) {
  test::LogCapture log(kv::kLogChannelConsole, u"test://store-help");
  EXPECT_TRUE(m_console->Execute(u"@help set"));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"set - Environment Variables"}));
}

}  // namespace
