#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "zorez/Console/kvConsoleLine.h"
#include "platform/System/Utf.h"

namespace {

struct LineCase {
  const char16_t* line;
  bool echo;
  const char16_t* text;
  std::vector<std::u16string> words;
};

// Names the case by its line, so that test output never prints the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << platform::ToUtf8(c.line) << '"'; }

class ConsoleLineParsing : public testing::TestWithParam<LineCase> {};

TEST_P(ConsoleLineParsing, SplitsTheLineIntoTheExpectedWords) {
  const LineCase& c = GetParam();
  const kv::kvConsoleLine parsed = kv::ParseConsoleLine(c.line);
  EXPECT_EQ(parsed.echo, c.echo);
  EXPECT_EQ(std::u16string(parsed.text), std::u16string(c.text));
  std::vector<std::u16string> words(parsed.words.begin(), parsed.words.end());
  EXPECT_EQ(words, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleLineParsing,
    testing::Values(
        LineCase{u"beep", true, u"beep", {u"beep"}},
        LineCase{u"@beep 440 10", false, u"beep 440 10", {u"beep", u"440", u"10"}},
        LineCase{u"  set   a    b  ", true, u"  set   a    b  ", {u"set", u"a", u"b"}},
        LineCase{u"load \"my scripts/start up.cfg\"", true, u"load \"my scripts/start up.cfg\"",
                 {u"load", u"my scripts/start up.cfg"}},
        // A quote right behind a word starts the next word; scanning goes on behind a closing quote.
        LineCase{u"say\"hello there\"again", true, u"say\"hello there\"again", {u"say", u"hello there", u"again"}},
        // An unterminated quote runs to the end of the line (the appended space included).
        LineCase{u"echo \"open end", true, u"echo \"open end", {u"echo", u"open end "}},
        // Quoted words that are empty or begin with a blank are dropped.
        LineCase{u"cmd \"\" \" padded\" x", true, u"cmd \"\" \" padded\" x", {u"cmd", u"x"}},
        // The line ends at its first tab, line feed or carriage return.
        LineCase{u"first\tsecond", true, u"first", {u"first"}},
        LineCase{u"one two\r\nthree", true, u"one two", {u"one", u"two"}},
        LineCase{u"@", false, u"", {}}));

TEST(ConsoleLine, CommentsStartWithHashColonOrSemicolon) {
  EXPECT_TRUE(kv::IsConsoleComment(u"# beep"));
  EXPECT_TRUE(kv::IsConsoleComment(u";beep"));
  EXPECT_TRUE(kv::IsConsoleComment(u":beep"));
  EXPECT_FALSE(kv::IsConsoleComment(u" #beep"));
  EXPECT_FALSE(kv::IsConsoleComment(u"@#beep"));
  EXPECT_FALSE(kv::IsConsoleComment(u""));
}

}  // namespace
