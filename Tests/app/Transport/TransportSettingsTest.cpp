#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/Support/LogCapture.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "app/Transport/TransportSettings.h"

namespace {

// Sets the store's transport values for one test and clears them again (the store has no removal;
// an empty key and the default cap read as unset).
class TransportSettingsTest : public testing::Test {
 protected:
  void TearDown() override {
    Store().Set(kScrambleKeySetting, u"");
    Store().Set(kMaxSessionsPerRouteSetting, u"256");
  }
  static kv::kvEnvironmentVariables& Store() { return *kv::kvEnvironmentVariables::getInstance(); }
};

std::u16string Repeat(const char16_t* pair, size_t times) {
  std::u16string text;
  for (size_t i = 0; i < times; ++i) text += pair;
  return text;
}

TEST_F(TransportSettingsTest, ScrambleKeysAreExactly128HexadecimalDigits) {
  TransportPacket::ScrambleKey key{};
  EXPECT_TRUE(ParseScrambleKey(Repeat(u"a5", 64), key));
  EXPECT_EQ(key[0], 0xa5);
  EXPECT_EQ(key[63], 0xa5);
  EXPECT_TRUE(ParseScrambleKey(u"0F" + Repeat(u"00", 62) + u"Ff", key));
  EXPECT_EQ(key[0], 0x0f);
  EXPECT_EQ(key[1], 0x00);
  EXPECT_EQ(key[63], 0xff);

  const std::u16string refused[] = {u"", Repeat(u"ab", 63), Repeat(u"ab", 65),
                                    Repeat(u"ab", 63) + u"g0", Repeat(u"ab", 63) + u" a",
                                    Repeat(u"ab", 63) + u"a"};
  for (const std::u16string& text : refused) {
    EXPECT_FALSE(ParseScrambleKey(text, key)) << kv::kvString(text).ToUtf8();
    EXPECT_EQ(key[0], 0x0f) << "a refused text leaves the key alone";
  }
}

TEST_F(TransportSettingsTest, UnsetValuesKeepTheDefaults) {
  const hrxTransportSettings settings = ReadTransportSettings();
  EXPECT_EQ(settings.scrambleKey, TransportPacket::DefaultScrambleKey());
  EXPECT_EQ(settings.maxSessionsPerRoute, hrxTransportSettings::kDefaultMaxSessionsPerRoute);
}

TEST_F(TransportSettingsTest, TheStoreGivesTheKeyAndTheSessionCap) {
  Store().Set(kScrambleKeySetting, Repeat(u"3c", 64));
  Store().Set(kMaxSessionsPerRouteSetting, u"12");
  const hrxTransportSettings settings = ReadTransportSettings();
  EXPECT_EQ(settings.scrambleKey[17], 0x3c);
  EXPECT_EQ(settings.maxSessionsPerRoute, 12);
}

TEST_F(TransportSettingsTest, ABadKeyIsReportedAndTheDefaultKeyKept) {
  test::LogCapture log;
  Store().Set(kScrambleKeySetting, u"secret");
  const hrxTransportSettings settings = ReadTransportSettings();
  EXPECT_EQ(settings.scrambleKey, TransportPacket::DefaultScrambleKey());
  const std::vector<std::u16string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            u"ERROR: ReadTransportSettings: setting transport_scramble_key is not 128 hexadecimal "
            u"digits; the built-in key is used");
}

}  // namespace
