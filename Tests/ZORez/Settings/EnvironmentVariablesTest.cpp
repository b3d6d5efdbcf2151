/*
 * Sets values in the settings store through the console's @set command or directly, and reads them
 * back as text, integer or float. Console and store are single shared objects, so a value outlives
 * the test that set it; each test therefore uses names of its own, and the fixture puts the
 * compression level back. The later tests follow that one setting into compress streams, which
 * pick up their level when they are made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "zorez/Console/kvConsole.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

class SettingsStore : public testing::Test {
 protected:
  // Level 1 is also what streams use when the setting is absent, so for later tests this is as
  // good as never having set it.
  void TearDown() override { m_store->Set(u"zip_compression_level", u"1"); }
  kv::kvConsole* m_console = kv::kvConsole::getInstance();
  kv::kvEnvironmentVariables* m_store = kv::kvEnvironmentVariables::getInstance();
};

TEST_F(SettingsStore, SetStoresTextThatReadsAsNumbersOnRequest) {
  EXPECT_TRUE(m_console->Execute(u"@set t_store_int 42"));
  EXPECT_TRUE(m_console->Execute(u"@set t_store_float \"2.5\""));
  EXPECT_EQ(m_store->Get(u"t_store_int", u"none"), u"42");
  EXPECT_EQ(m_store->GetInt(u"t_store_int", 0), 42);
  EXPECT_FLOAT_EQ(m_store->GetFloat(u"t_store_float", 0.0f), 2.5f);
  // The stored text is 2.5; as an integer it loses its fraction and gives 2, not the default 0.
  EXPECT_EQ(m_store->GetInt(u"t_store_float", 0), 2);
}

TEST_F(SettingsStore, NamesThatWereNeverSetReadAsTheDefaultAndNamesAreCaseSensitive) {
  EXPECT_TRUE(m_console->Execute(u"@set T_STORE_CASE 1"));
  // The value 1 is stored under the upper-case name. A look-up that ignored case would give 1 here
  // instead of 7.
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
  // Neither the name without a value nor the first of three parameters may be left in the store.
  EXPECT_EQ(m_store->Get(u"t_store_one", u"unset"), u"unset");
  EXPECT_EQ(m_store->Get(u"a", u"unset"), u"unset");
  const auto lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), u"Error: Parameters format not correct"), 2);
}

// Text that deflates to different sizes at levels 1 and 9: words of a small vocabulary in a
// fixed pseudo-random order.
std::string SampleText() {
  static const char* const kWords[] = {"alpha ", "bravo ", "charlie ", "delta ", "echo ", "foxtrot ",
                                       "golf ", "hotel ", "india ", "juliet ", "kilo ", "lima "};
  std::string text;
  // A fixed start value gives the same text on each run and call, which the size comparisons need.
  uint32_t state = 12345;
  while (text.size() < 64 * 1024) {
    state = state * 1103515245u + 12345u;
    // The word comes from the upper bits because the low bits of such a generator repeat after
    // very few steps; the lowest just alternates.
    text += kWords[(state >> 16) % std::size(kWords)];
  }
  return text;
}

// What a compress stream deflates the text to.
struct Deflated {
  // Must stay declared before the stream, which takes its address when constructed and is
  // destroyed before it.
  kv::kvMemStream inner;
  kv::kvCompressStream stream{&inner};
  uint32_t SizeOf(const std::string& text) {
    EXPECT_TRUE(stream.Write(text.data(), static_cast<uint32_t>(text.size())));
    return stream.CompressedSize();
  }
};

TEST_F(SettingsStore, CompressionLevelReachesZlibStreamsMadeAfterwards) {
  const std::string text = SampleText();
  EXPECT_EQ(kv::kvCompressStream::DefaultLevel(), 1) << "unset, the level is 1";
  Deflated levelOne;
  // Made at level 1 but written to after the setting has become 9, so its size shows which of the
  // two moments counts.
  Deflated madeBefore;
  EXPECT_TRUE(m_console->Execute(u"@set zip_compression_level 9"));
  EXPECT_EQ(kv::kvCompressStream::DefaultLevel(), 9);
  Deflated madeAfter;
  const uint32_t atLevelOne = levelOne.SizeOf(text);
  Deflated levelNine;
  const uint32_t atLevelNine = levelNine.SizeOf(text);
  // If both levels gave the same size, the two comparisons below would prove nothing.
  ASSERT_NE(atLevelOne, atLevelNine);
  EXPECT_EQ(madeBefore.SizeOf(text), atLevelOne) << "a stream keeps the level it was made with";
  EXPECT_EQ(madeAfter.SizeOf(text), atLevelNine);
}

TEST_F(SettingsStore, ACompressionLevelOutsideZeroToNineMeansOne) {
  // One above and one below the accepted range. Both fall back to 1 and are not clamped to 9 or 0.
  for (const char16_t* value : {u"10", u"-1"}) {
    m_store->Set(u"zip_compression_level", value);
    EXPECT_EQ(kv::kvCompressStream::DefaultLevel(), 1) << kv::kvString(value).ToUtf8();
  }
  // Zero is a valid level and must not be taken for a missing value.
  m_store->Set(u"zip_compression_level", u"0");
  EXPECT_EQ(kv::kvCompressStream::DefaultLevel(), 0);
}

TEST_F(SettingsStore, HelpListsSetWithItsText) {
  test::LogCapture log(kv::kLogChannelConsole, u"test://store-help");
  EXPECT_TRUE(m_console->Execute(u"@help set"));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"set - Environment Variables"}));
}

}  // namespace
