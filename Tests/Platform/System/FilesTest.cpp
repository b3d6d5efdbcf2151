/*
 * Checks the file helpers against a real temporary home: whole files are written and read back,
 * folders are listed, and paths are joined. A missing file or folder gives an empty answer that
 * the caller can test for.
 */
#include <gtest/gtest.h>

#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"
#include "tests/Support/TestData.h"

namespace {

class Files : public test::TempHomeTest {};

TEST_F(Files, ListingIsSortedByNameAndSkipsDotEntries) {
  const std::string dir = InHome("list");
  ASSERT_TRUE(platform::CreateDirectories(dir + "/sub"));
  ASSERT_TRUE(platform::WriteFileAtomically(dir + "/b.txt", "bb"));
  // The two names differ only in case and must stay separate files, so this needs a file system
  // that tells case apart.
  ASSERT_TRUE(platform::WriteFileAtomically(dir + "/B.txt", "B"));
  ASSERT_TRUE(platform::WriteFileAtomically(dir + "/a.txt", "a"));
  const auto entries = platform::ListDirectory(dir);
  ASSERT_EQ(entries.size(), 4u);
  // The order goes by character code, so the capital B comes before the small a.
  EXPECT_EQ(entries[0].name, "B.txt");
  EXPECT_EQ(entries[1].name, "a.txt");
  EXPECT_EQ(entries[2].name, "b.txt");
  EXPECT_EQ(entries[2].size, 2u);
  EXPECT_EQ(entries[3].name, "sub");
  EXPECT_TRUE(entries[3].isDirectory);
  EXPECT_TRUE(platform::ListDirectory(dir + "/missing").empty());
}

TEST_F(Files, AtomicWriteReplacesWholeFileAndFailsWithoutTouchingTheOld) {
  const std::string path = InHome("settings.txt");
  ASSERT_TRUE(platform::WriteFileAtomically(path, "first"));
  ASSERT_TRUE(platform::WriteFileAtomically(path, "second version"));
  EXPECT_EQ(platform::ReadWholeFile(path).value_or(""), "second version");
  // The write does not create missing parent folders, it just fails.
  EXPECT_FALSE(platform::WriteFileAtomically(InHome("no/such/folder/x.txt"), "data"));
  EXPECT_EQ(platform::ListDirectory(Home()).size(), 2u);  // settings.txt and run/, no temporaries
}

TEST_F(Files, ReadsTestDataCopiedBesideTheBinary) {
  EXPECT_EQ(platform::ReadWholeFile(test::TestDataPath("Platform/two_lines.txt")).value_or(""),
            "line one\nline two\n");
  // A missing file gives no value at all, which callers can tell from an existing but empty file.
  EXPECT_FALSE(platform::ReadWholeFile(InHome("absent")).has_value());
}

TEST(FilesPaths, JoinUsesExactlyOneSlashAndTheExecutableIsKnown) {
  EXPECT_EQ(platform::JoinPath("a", "b"), "a/b");
  // Slashes on both sides of the joint collapse into one, and an empty first part adds none.
  EXPECT_EQ(platform::JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(platform::JoinPath("", "b"), "b");
  // This ties the test to the name of its binary, so renaming the target means changing it here.
  EXPECT_EQ(platform::ExecutableBaseName(), "platform_tests");
  EXPECT_TRUE(platform::DirectoryExists(platform::ExecutableDirectory()));
}

}  // namespace
