#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "zorez/Settings/kvProfile.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

class RegistryProfile : public test::TempHomeTest {
 protected:
  std::string FilePath() const { return InHome(".config/Kelvane.Net/IRONVALE/profile.reg"); }
};

TEST_F(RegistryProfile, KeepsIntegersAndStringsAcrossProfileInstances) {
  {
    kv::kvProfile writer;
    EXPECT_TRUE(writer.WriteInt(u"UIMain", u"Width", 1280));
    EXPECT_TRUE(writer.WriteInt(u"UIMain", u"Offset", -3));
    EXPECT_TRUE(writer.WriteString(u"UIConsole\\History", u"Line0", u"set dev_gui 1"));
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
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(RegistryProfile, ReadingAMissingSectionGivesTheDefaultAndCreatesTheSection) {
  kv::kvProfile profile;
  EXPECT_EQ(profile.ReadInt(u"NewSection", u"x", 17), 17);
  const auto text = platform::ReadWholeFile(FilePath());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("[NewSection]"), std::string::npos);
}

TEST_F(RegistryProfile, ValuesOfAnotherTypeReadAsTheDefault) {
  kv::kvProfile profile;
  ASSERT_TRUE(profile.WriteString(u"S", u"number", u"12"));
  ASSERT_TRUE(profile.WriteInt(u"S", u"text", 5));
  EXPECT_EQ(profile.ReadInt(u"S", u"number", -1), -1);
  EXPECT_EQ(profile.ReadString(u"S", u"text", u"default"), u"default");
}

TEST_F(RegistryProfile, StringsBeyondTheBufferReadAsTheDefault) {
  kv::kvProfile profile;
  ASSERT_TRUE(profile.WriteString(u"S", u"fits", std::u16string(511, u'a')));
  ASSERT_TRUE(profile.WriteString(u"S", u"long", std::u16string(512, u'a')));
  EXPECT_EQ(profile.ReadString(u"S", u"fits", u"default").size(), 511u);
  EXPECT_EQ(profile.ReadString(u"S", u"long", u"default"), u"default");
}

TEST_F(RegistryProfile, ADamagedFileIsKeptAsideAndTheProfileStartsEmpty) {
  ASSERT_TRUE(platform::CreateDirectories(InHome(".config/Kelvane.Net/IRONVALE")));
  ASSERT_TRUE(platform::WriteFileAtomically(FilePath(), "not a profile\n"));
  kv::kvProfile profile;
  EXPECT_EQ(profile.ReadInt(u"S", u"v", 4), 4);
  EXPECT_TRUE(profile.WriteInt(u"S", u"v", 5));
  EXPECT_EQ(profile.ReadInt(u"S", u"v", 4), 5);
  EXPECT_EQ(platform::ReadWholeFile(FilePath() + ".damaged").value_or(""), "not a profile\n");
}

TEST_F(RegistryProfile, WritesFailWhenTheFolderCannotBeMade) {
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("blocker"), "file, not a folder"));
  kv::kvProfile profile(InHome("blocker/profile.reg"));
  EXPECT_FALSE(profile.WriteInt(u"S", u"v", 1));
  EXPECT_EQ(profile.ReadInt(u"S", u"v", 9), 9);
  EXPECT_FALSE(profile.OpenSection(u"S").IsOpen());
}

}  // namespace
