// Localisation tables read from a folder mount, path translation and locale formatting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Localization/Localization.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Resource/kvResourceManager.h"
#include "tests/Support/TempHome.h"
#include "zorez/Text/CodePage.h"
#include "platform/System/Clock.h"

namespace {

namespace fs = std::filesystem;

// Mounts a temporary data folder in a real resource manager. The manager instance, the loaded
// tables and the code page outlive a single test, so SetUp and TearDown reset or restore them.
class LocalizationTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    fs::create_directories(InHome("data/local/more"));
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(InHome("data"))));
    m_resources.SetInstance(&m_resources);
    // Forgets tables loaded by an earlier test. Nothing here loads new ones: the first lookup
    // does, so each test writes its files before it asks for a text.
    app::ResetLocalization();
    m_codePage = kv::GetCodePage();
  }
  void TearDown() override {
    app::ResetLocalization();
    kv::SetCodePage(m_codePage);
    // The instance points at a member of this fixture, so it is cleared before the member is
    // destroyed.
    m_resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  // Binary mode keeps the line ends and bytes such as 0xC0 as given. The temporary stream closes
  // at the end of the statement, so the file is complete before the next lookup.
  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(InHome("data/local/" + relative), std::ios::binary) << bytes;
  }

  kv::kvResourceManager m_resources;
  // TearDown runs even when an assertion ends SetUp early, and then restores this initial value.
  uint32_t m_codePage = 1252;
};

// Blanks around key and text are trimmed. The file holds \n and \t in BREAKS as two characters
// each, and the lookup returns a real line break and tab. EMPTY has its tab, so it is an entry
// with no text and does not fall back to its key. REPLACED takes the later text, from the
// subfolder.
TEST_F(LocalizationTest, LinesBecomeEntriesAndCommentsAndLinesWithoutATabDoNot) {
  Write("a.txt",
        "PLAIN\tplain text\r\n"
        "  SPACED =\t  padded text  \n"
        "#COMMENT\tnot an entry\n"
        ";OTHER\tnot an entry\n"
        "NO_TAB no entry\n"
        "\tno key\n"
        "BREAKS\tone\\ntwo\\tthree\n"
        "EMPTY\t\n"
        "REPLACED\tfirst");
  Write("more/b.txt", "REPLACED\tsecond\n");
  struct Case {
    const char16_t* key;
    const char16_t* text;
  } cases[] = {{u"PLAIN", u"plain text"},      {u"SPACED", u"padded text"}, {u"BREAKS", u"one\ntwo\tthree"},
               {u"EMPTY", u""},                {u"REPLACED", u"second"},    {u"#COMMENT", u"#COMMENT"},
               {u";OTHER", u";OTHER"},         {u"NO_TAB no entry", u"NO_TAB no entry"}};
  for (const Case& c : cases) EXPECT_EQ(app::Localize(c.key, false), kv::kvString(c.text)) << kv::kvString(c.key).ToUtf8();
}

TEST_F(LocalizationTest, AMissingKeyIsItsOwnTextAndIsReportedOnce) {
  Write("a.txt", "KNOWN\tknown\n");
  test::LogCapture log;
  EXPECT_EQ(app::Localize(u"MISSING"), u"MISSING");
  // The narrow and wide lookups share the record of reported keys, so this second miss adds no log
  // line.
  EXPECT_EQ(app::LocalizeNarrow("MISSING"), u"MISSING");
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: Unknown resource: 'MISSING'"});
  EXPECT_EQ(app::LocalizeIfKey(u"$KNOWN"), u"known");
  // Without the leading $ the text passes through unchanged, even though an entry of that name
  // exists.
  EXPECT_EQ(app::LocalizeIfKey(u"KNOWN"), u"KNOWN");
}

TEST_F(LocalizationTest, PathsOfTheBaseLanguageTurnIntoTheInstalledOnes) {
  Write("a.txt", "APP_LANG\ten\n");
  kv::kvString path = u"Data/GUI/ru/Menu_ru.lua";
  // Both the ru folder and the _ru suffix change, the whole path turns to lower case, and the
  // slashes keep their kind.
  EXPECT_EQ(app::LocalizePath(path), u"data/gui/en/menu_en.lua");
  kv::kvString backslashes = u"Data\\Ru\\Voice_RU.ogg";
  EXPECT_EQ(app::LocalizePath(backslashes), u"data\\en\\voice_en.ogg");
}

TEST_F(LocalizationTest, PathsStayAsTheyAreInTheBaseLanguage) {
  Write("a.txt", "APP_LANG\tru\n");
  kv::kvString path = u"Data/GUI/ru/Menu_ru.lua";
  EXPECT_EQ(app::LocalizePath(path), u"Data/GUI/ru/Menu_ru.lua");
}

// The file with the letter comes before the one that declares the page, so the Cyrillic result
// requires a.txt to be decoded again.
TEST_F(LocalizationTest, ADeclaredCodePageRereadsTheFilesWithIt) {
  ASSERT_TRUE(kv::SetCodePage(1252));
  Write("a.txt", "LETTER\t\xC0\n");  // 0xC0: A with grave in 1252, Cyrillic A in 1251
  Write("b.txt", "APP_CODEPAGE\t1251\n");
  EXPECT_EQ(app::Localize(u"LETTER"), u"\u0410");
  EXPECT_EQ(kv::GetCodePage(), 1251u);
}

// The first declaration, 1251, stays in force and the second is only logged. Files that disagree
// must not restart the reading over and over, and c.txt after them still has to be read.
TEST_F(LocalizationTest, AConflictingDeclarationIsReportedAndTheLoadingEnds) {
  ASSERT_TRUE(kv::SetCodePage(1252));
  Write("a.txt", "APP_CODEPAGE\t1251\nLETTER\t\xC0\n");
  Write("b.txt", "APP_CODEPAGE\t1252\n");
  Write("c.txt", "LAST\tread\n");
  test::LogCapture log;
  EXPECT_EQ(app::Localize(u"LETTER"), u"\u0410");
  EXPECT_EQ(app::Localize(u"LAST"), u"read");
  EXPECT_EQ(kv::GetCodePage(), 1251u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"code page 1252 declared in"), std::u16string::npos);
}

// Order 0 puts a negative number in parentheses, 1 puts the minus in front and 3 puts it behind.
// Leading zeros go, text that is not a number gives ~, and a separator is cut to three characters:
// '''x groups with '''.
TEST(LocaleFormatting, NumbersAreGroupedByThreesWithTheSignInItsOrder) {
  struct Case {
    const char16_t* number;
    const char16_t* separator;
    int32_t order;
    const char16_t* expected;
  } cases[] = {
      {u"-1234567", u",", 1, u"-1,234,567"}, {u"1234", u" ", 1, u"1 234"},   {u"123", u" ", 1, u"123"},
      {u"0", u" ", 1, u"0"},                 {u"007", u" ", 1, u"7"},        {u"-12345", u".", 0, u"(12.345)"},
      {u"-5", u" ", 3, u"5-"},               {u"12a", u" ", 1, u"~"},        {u"-", u" ", 1, u"~"},
      {u"1000000", u"'''x", 1, u"1'''000'''000"},
  };
  for (const Case& c : cases) {
    kv::kvString out;
    EXPECT_EQ(app::FormatNumber(out, c.number, app::NumberFormat{c.separator, c.order}), kv::kvString(c.expected))
        << kv::kvString(c.number).ToUtf8();
  }
}

TEST(LocaleFormatting, DateAndTimeJoinWithTheSeparatorInTheKindsOrder) {
  const platform::LocalTime time{2026, 12, 17, 21, 5, 9, 0, 4};
  kv::kvString date, clock, out;
  app::FormatDate(date, time, app::kDateShort);
  app::FormatTime(clock, time, app::kTimeNoSeconds);
  // The expected strings below are built from these two, so the checks hold in any locale, but
  // empty ones would make them meaningless.
  ASSERT_FALSE(date.empty());
  ASSERT_FALSE(clock.empty());
  EXPECT_EQ(app::FormatDateTime(out, time, 0, u" | "), date);
  EXPECT_EQ(app::FormatDateTime(out, time, 2, u" | "), clock);
  EXPECT_EQ(app::FormatDateTime(out, time, 3, u" | "), date + u" | " + clock);
  EXPECT_EQ(app::FormatDateTime(out, time, 4, u" | "), clock + u" | " + date);
  // A kind outside the known ones gives an empty text, although out was used for the joined text
  // just before.
  EXPECT_EQ(app::FormatDateTime(out, time, 5, u" | "), u"");
}

}  // namespace
