/*
 * Checks how program arguments become a map from lower-case option names to values, and how the
 * line reports its executable path, directory and build. Most tests go through Parse, which
 * supplies a program path and a build text, and compare the whole map. That map also holds an
 * entry with an empty name, which the expectations have to include.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "version/BuildVersion.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "platform/System/Files.h"
#include "zorez/Text/CodePage.h"

namespace {

using kv::kvCommandLine;
using Options = std::map<std::string, std::string>;

// The program path goes in front because the first argument is not read as an option. The build
// text must not be empty, or no switch would be read at all.
kvCommandLine Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "/opt/game/fieldrun");
  return kvCommandLine(arguments, "/opt/game/fieldrun", u"1.0.3.0");
}

// A name may follow "-", "--", "/" or nothing, and "=", ":" or "-" separates it from its value.
// The value ends at the next separator or blank, so "c:\x.cfg" leaves "c" and "my file.cfg" leaves
// "my". Names are lowered while values keep their case, and a repeated name keeps its last value.
TEST(KvCommandLine, SplitsEachArgumentIntoANameAndAValue) {
  struct Case {
    std::vector<std::string> arguments;
    Options options;  // besides the entry with the empty name
  } cases[] = {
      {{"-rm=game/other.xml"}, {{"rm", "game/other.xml"}}},
      {{"/rm:game/other.xml"}, {{"rm", "game/other.xml"}}},
      {{"rm=game/other.xml"}, {{"rm", "game/other.xml"}}},
      {{"-Width=800"}, {{"width", "800"}}},
      {{"-Name=MixedCase"}, {{"name", "MixedCase"}}},
      {{"/fullscreen"}, {{"fullscreen", ""}}},
      {{"-cfg=c:\\x.cfg"}, {{"cfg", "c"}}},
      {{"-cfg=my file.cfg"}, {{"cfg", "my"}}},
      {{"-name", "value"}, {{"name", ""}, {"value", ""}}},
      {{"-a-b"}, {{"a", "b"}}},
      {{"--x"}, {{"x", ""}}},
      {{"-width=800", "-width=1024"}, {{"width", "1024"}}},
      {{"-k = v"}, {{"k", "v"}}},
      {{"-\xC3\x84rger=\xC3\xA9t\xC3\xA9"}, {{"\xE4rger", "\xE9t\xE9"}}},  // 1252 narrowing
  };
  for (const Case& c : cases) {
    Options expected = c.options;
    expected[""] = "";
    EXPECT_EQ(Parse(c.arguments).GetOptions(), expected) << c.arguments[0];
  }
}

TEST(KvCommandLine, NamesAndValuesAreNarrowedWithTheWesternPageWhateverTheProcessPageIs) {
  ASSERT_TRUE(kv::SetCodePage(kv::kCodePageUtf8));
  // The bytes C3 84 are a capital letter in UTF-8; it is lowered and narrowed to the single byte
  // E4. The euro sign's three bytes become 80.
  const Options options = Parse({"-\xC3\x84rger=\xE2\x82\xAC\xC3\xA9"}).GetOptions();
  // Set before the comparison, so the UTF-8 page does not stay active for later tests.
  kv::SetCodePage(kv::kCodePageWestern);
  EXPECT_EQ(options, (Options{{"", ""}, {"\xE4rger", "\x80\xE9"}}));
}

// Both arguments consist of separators alone, so neither adds a named option.
TEST(KvCommandLine, AnArgumentWithoutANameSetsTheEmptyEntry) {
  EXPECT_EQ(Parse({"-", "=:"}).GetOptions(), (Options{{"", ""}}));
}

TEST(KvCommandLine, OptionsAreFoundByTheirLowerCaseName) {
  const kvCommandLine line = Parse({"-Width=800", "/fullscreen"});
  EXPECT_TRUE(line.HasOption("width"));
  // Only the stored name is lowered, not the one asked for, so callers must pass lower case.
  EXPECT_FALSE(line.HasOption("Width"));
  EXPECT_TRUE(line.HasOption(""));
  EXPECT_EQ(line.GetOption("width").AsInt(), 800);
  EXPECT_STREQ(line.GetOption("width").AsNarrow(), "800");
  EXPECT_TRUE(line.HasOption("fullscreen"));
  EXPECT_EQ(line.GetOption("fullscreen").AsInt(), 0);
  // An absent option gives a value that reads as empty text, zero and false. GetOption alone
  // cannot tell it from a switch without a value; HasOption can.
  const kv::variant missing = line.GetOption("height");
  EXPECT_STREQ(missing.AsNarrow(), "");
  EXPECT_EQ(missing.AsInt(), 0);
  EXPECT_FALSE(missing.AsBool());
}

// Reports name a switch as the user typed it: the last argument that gave it, whole.
TEST(KvCommandLine, KeepsEachSwitchAsItWasTyped) {
  const kvCommandLine line = Parse({"--Foo=1", "bar", "-width=800", "/WIDTH:1024"});
  EXPECT_EQ(line.GetTypedArgument("foo"), "--Foo=1");
  EXPECT_EQ(line.GetTypedArgument("bar"), "bar");
  // The last spelling wins even though its prefix, case and separator differ from the first.
  EXPECT_EQ(line.GetTypedArgument("width"), "/WIDTH:1024");
  EXPECT_EQ(line.GetTypedArgument("height"), "");
  EXPECT_EQ(line.GetTypedArgument(nullptr), "");
}

TEST(KvCommandLine, KnowsTheExecutableAndItsBuild) {
  const kvCommandLine line = Parse({});
  EXPECT_EQ(line.GetExePath(), u"/opt/game/fieldrun");
  EXPECT_EQ(line.GetApplicationDir(), u"/opt/game/");
  EXPECT_EQ(line.GetBuild(), u"1.0.3.0");
  // Blanks and quotes around the path are stripped, as in a raw command line.
  const kvCommandLine quoted({"x"}, " \"/opt/g/fieldrun\" ", u"1.0.0.0");
  EXPECT_EQ(quoted.GetExePath(), u"/opt/g/fieldrun");
}

// An empty build text turns off option reading altogether, leaving just the empty entry.
TEST(KvCommandLine, WithoutAVersionBlockNoSwitchIsRead) {
  const kvCommandLine line({"/opt/game/fieldrun", "-width=800"}, "/opt/game/fieldrun", u"");
  EXPECT_EQ(line.GetBuild(), u"");
  EXPECT_EQ(line.GetOptions(), (Options{{"", ""}}));
}

// Compares the shared instance with what the platform reports. Its options depend on how the test
// program was started, so just the empty entry is checked.
TEST(KvCommandLine, TheProcessOwnLineComesFromTheSystem) {
  const kvCommandLine& line = kvCommandLine::Instance();
  EXPECT_EQ(&line, &kvCommandLine::Instance());
  EXPECT_EQ(line.GetBuild(), kv::kvString::FromUtf8(build::kVersionText));
  EXPECT_EQ(line.GetExePath(), kv::kvString::FromUtf8(platform::ExecutablePath()));
  EXPECT_EQ(line.GetApplicationDir(), kv::kvString::FromUtf8(platform::ExecutableDirectory() + "/"));
  // gtest's own switches ("--gtest_filter=...") are read like any other.
  EXPECT_TRUE(line.HasOption(""));
}

}  // namespace
