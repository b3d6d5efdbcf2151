/*
 * Checks a registry-like store of sections with integers and strings, kept in one file under a
 * temporary home folder. Values are written through one profile object and read back through the
 * same object, a second one or the raw file. The default given to a read differs from the stored
 * value, so a fallback can't pass for a hit. The later tests put an unusable file or a blocked
 * folder in place before the profile is made, and expect a profile that still answers reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "zorez/Settings/kvProfile.h"
#include "platform/System/Files.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"

namespace {

class RegistryProfile : public test::TempHomeTest {
 protected:
  // Has to be the path a default-constructed profile uses, since tests plant files here and
  // inspect the result here.
  std::string FilePath() const { return InHome(".config/Kelvane.Net/IRONVALE/profile.reg"); }
};

TEST_F(RegistryProfile, KeepsIntegersAndStringsAcrossProfileInstances) {
  {
    // The writer is gone before the reader is made, so the values below must have come from the
    // file.
    kv::kvProfile writer;
    EXPECT_TRUE(writer.WriteInt(u"UIMain", u"Width", 1280));
    EXPECT_TRUE(writer.WriteInt(u"UIMain", u"Offset", -3));
    EXPECT_TRUE(writer.WriteString(u"UIConsole\\History", u"Line0", u"set dev_gui 1"));
    // A letter outside ASCII, a percent sign and a line break: text that a file made of lines
    // can't hold without some encoding.
    EXPECT_TRUE(writer.WriteString(u"UIConsole\\History", u"Line1", u"caf\u00e9 = 100%\nnext"));
  }
  kv::kvProfile reader;
  EXPECT_EQ(reader.ReadInt(u"UIMain", u"Width", 0), 1280);
  EXPECT_EQ(reader.ReadInt(u"UIMain", u"Offset", 0), -3);
  EXPECT_EQ(reader.ReadString(u"UIConsole\\History", u"Line0", u""), u"set dev_gui 1");
  EXPECT_EQ(reader.ReadString(u"UIConsole\\History", u"Line1", u""), u"caf\u00e9 = 100%\nnext");
  // Registry names ignore case.
  EXPECT_EQ(reader.ReadInt(u"uimain", u"WIDTH", 0), 1280);
}

TEST_F(RegistryProfile, TheFileIsPrivateToTheUser) {
  kv::kvProfile profile;
  ASSERT_TRUE(profile.WriteInt(u"S", u"v", 1));
  std::error_code error;
  const std::filesystem::perms perms = std::filesystem::status(FilePath(), error).permissions();
  ASSERT_FALSE(error) << error.message();
  // The mask drops the set-id and sticky bits, leaving read and write for the owner and nothing
  // for group or others.
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(RegistryProfile, ReadingAMissingSectionGivesTheDefaultAndCreatesTheSection) {
  kv::kvProfile profile;
  EXPECT_EQ(profile.ReadInt(u"NewSection", u"x", 17), 17);
  // The read alone must have saved the file; no write was made.
  const auto text = platform::ReadWholeFile(FilePath());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("[NewSection]"), std::string::npos);
}

TEST_F(RegistryProfile, ValuesOfAnotherTypeReadAsTheDefault) {
  kv::kvProfile profile;
  ASSERT_TRUE(profile.WriteString(u"S", u"number", u"12"));
  ASSERT_TRUE(profile.WriteInt(u"S", u"text", 5));
  // The text 12 looks like a number but was stored as a string, and the profile does not convert
  // between types.
  EXPECT_EQ(profile.ReadInt(u"S", u"number", -1), -1);
  EXPECT_EQ(profile.ReadString(u"S", u"text", u"default"), u"default");
}

TEST_F(RegistryProfile, StringsBeyondTheBufferReadAsTheDefault) {
  kv::kvProfile profile;
  // 511 characters is the longest string that reads back. At 512 the write still succeeds, but the
  // read gives the default and not a shortened string.
  ASSERT_TRUE(profile.WriteString(u"S", u"fits", std::u16string(511, u'a')));
  ASSERT_TRUE(profile.WriteString(u"S", u"long", std::u16string(512, u'a')));
  EXPECT_EQ(profile.ReadString(u"S", u"fits", u"default").size(), 511u);
  EXPECT_EQ(profile.ReadString(u"S", u"long", u"default"), u"default");
}

TEST_F(RegistryProfile, ADamagedFileIsKeptAsideAndTheProfileStartsEmpty) {
  // No profile exists yet to make the folder, so the test makes it before planting the file.
  ASSERT_TRUE(platform::CreateDirectories(InHome(".config/Kelvane.Net/IRONVALE")));
  ASSERT_TRUE(platform::WriteFileAtomically(FilePath(), "not a profile\n"));
  kv::kvProfile profile;
  EXPECT_EQ(profile.ReadInt(u"S", u"v", 4), 4);
  EXPECT_TRUE(profile.WriteInt(u"S", u"v", 5));
  EXPECT_EQ(profile.ReadInt(u"S", u"v", 4), 5);
  // The old bytes stay under the new name even after the write above has made a fresh profile
  // file.
  EXPECT_EQ(platform::ReadWholeFile(FilePath() + ".damaged").value_or(""), "not a profile\n");
}

// A file no profile can be (damaged, or larger than any profile) is kept beside the copies kept
// before, under the first free name, said once; the profile starts empty and works.
TEST_F(RegistryProfile, AnUnusableFileIsKeptBesideEarlierCopiesOnceAndTheProfileStartsEmpty) {
  struct Case {
    const char* name;
    uint64_t size;  // 0: the text as it is; else the text grown to this size
    const char* text;
    const char* said;
  };
  // Both texts share their first line, so the first case fails on the broken lines after it and
  // the second on its size alone: 16 << 20 is 16777216, and one more byte is too many.
  const Case cases[] = {
      {"damaged", 0, "fieldrun registry profile 1\n[zz\n1 broken\n", "is damaged"},
      {"oversized", (16u << 20) + 1, "fieldrun registry profile 1\n", "is larger than a profile can be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::CreateDirectories(InHome(".config/Kelvane.Net/IRONVALE")));
    // Both cases run in the same home folder. Without this the second would find .damaged.2 taken
    // by the first, and its copy would go to another name.
    for (const char* kept : {".damaged", ".damaged.2", ".damaged.3"}) std::filesystem::remove(FilePath() + kept);
    ASSERT_TRUE(platform::WriteFileAtomically(FilePath() + ".damaged", "kept before"));
    ASSERT_TRUE(platform::WriteFileAtomically(FilePath(), c.text));
    // Growing the file fills it with zero bytes, which saves building a 16 MiB string.
    if (c.size > 0) std::filesystem::resize_file(FilePath(), c.size);
    test::LogCapture log;
    kv::kvProfile profile;
    EXPECT_EQ(profile.ReadInt(u"S", u"v", 4), 4);
    // A second section is read so that a profile which looked at the bad file again would report
    // it twice.
    EXPECT_EQ(profile.ReadInt(u"T", u"v", 6), 6);
    EXPECT_TRUE(profile.WriteInt(u"S", u"v", 5));
    EXPECT_EQ(profile.ReadInt(u"S", u"v", 4), 5);
    EXPECT_EQ(platform::ReadWholeFile(FilePath() + ".damaged").value_or(""), "kept before");
    EXPECT_EQ(platform::FileSize(FilePath() + ".damaged.2").value_or(0),
              c.size > 0 ? c.size : std::string(c.text).size());
    const std::u16string text = log.Text();
    // For the first case this is the text: ' is damaged; it is kept as '. The file names on either
    // side are left out of the search.
    const std::u16string said = kv::kvString::FromUtf8(std::string("' ") + c.said + "; it is kept as '").c_str();
    const size_t first = text.find(said);
    EXPECT_NE(first, std::u16string::npos) << kv::kvString(text).ToUtf8();
    EXPECT_EQ(text.find(said, first + 1), std::u16string::npos) << "said once";
    EXPECT_EQ(text.find(u"can't read"), std::u16string::npos);
  }
}

TEST_F(RegistryProfile, WritesFailWhenTheFolderCannotBeMade) {
  // A plain file where a folder is needed makes creating the folder fail whatever rights the user
  // has.
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("blocker"), "file, not a folder"));
  kv::kvProfile profile(InHome("blocker/profile.reg"));
  EXPECT_FALSE(profile.WriteInt(u"S", u"v", 1));
  EXPECT_EQ(profile.ReadInt(u"S", u"v", 9), 9);
  EXPECT_FALSE(profile.OpenSection(u"S").IsOpen());
}

}  // namespace
