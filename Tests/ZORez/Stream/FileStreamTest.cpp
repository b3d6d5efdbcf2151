/*
 * Runs the file stream on real files in a temporary home folder. It covers reads at the end of a
 * file, the position as the caller sees it when reads, seeks and writes are mixed, and what the
 * open flags do to missing and existing files.
 */
#include <gtest/gtest.h>

#include "zorez/Stream/kvFileStream_FS.h"
#include "platform/System/Files.h"
#include "platform/System/Utf.h"
#include "tests/Support/TempHome.h"

namespace {

class FileStreamFS : public test::TempHomeTest {};

TEST_F(FileStreamFS, ReadingPastTheEndReturnsWhatIsThereThenNothing) {
  const std::string path = InHome("six.bin");
  ASSERT_TRUE(platform::WriteFileAtomically(path, "123456"));
  kv::kvFileStream_FS s;
  ASSERT_TRUE(s.OpenUtf8(path, kv::kvOpenRead));
  char buf[10];
  uint32_t done = 0;
  // A short read still succeeds; the caller knows the end by a count of 0, not by a false result.
  EXPECT_TRUE(s.Read(buf, 10, &done));
  EXPECT_EQ(done, 6u);
  EXPECT_TRUE(s.Read(buf, 10, &done));
  EXPECT_EQ(done, 0u);
}

TEST_F(FileStreamFS, TellSeekAndWriteActWhereTheCallerStandsNotWhereTheBufferDoes) {
  const std::string path = InHome("long.bin");
  std::string content(100, '.');
  // Neighbouring bytes differ, so a read or write that is off by one shows.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('A' + i % 26);
  ASSERT_TRUE(platform::WriteFileAtomically(path, content));
  kv::kvFileStream_FS s;
  ASSERT_TRUE(s.Open(platform::FromUtf8(path).c_str(), kv::kvOpenRead | kv::kvOpenWrite));
  char buf[10];
  ASSERT_TRUE(s.Read(buf, 10));
  uint32_t pos = 0;
  ASSERT_TRUE(s.Tell(pos));
  EXPECT_EQ(pos, 10u);
  // The step counts from the caller's position, 10 + 5 = 15, however far the stream has read ahead
  // in the file.
  ASSERT_TRUE(s.Seek(5, kv::kvSeekCurrent, &pos));
  EXPECT_EQ(pos, 15u);
  ASSERT_TRUE(s.Read(buf, 1));
  EXPECT_EQ(buf[0], content[15]);
  ASSERT_TRUE(s.Write("!!", 2));  // lands at 16 and 17
  s.Close();
  const std::string after = platform::ReadWholeFile(path).value_or("");
  // Bytes 15 to 18: the old P, the two written marks, then the old S. The size stays 100 because
  // the write replaced bytes.
  EXPECT_EQ(after.substr(15, 4), std::string(1, content[15]) + "!!" + content[18]);
  EXPECT_EQ(after.size(), 100u);
}

TEST_F(FileStreamFS, OpenFlagsDecideCreationAndMissingFilesFail) {
  const std::string path = InHome("new.bin");
  kv::kvFileStream_FS s;
  EXPECT_FALSE(s.OpenUtf8(path, kv::kvOpenRead));
  EXPECT_FALSE(s.OpenA(path.c_str(), kv::kvOpenRead));
  EXPECT_FALSE(s.OpenA(nullptr, kv::kvOpenRead));
  EXPECT_FALSE(s.IsOpen());
  ASSERT_TRUE(s.OpenUtf8(path, kv::kvOpenWrite | kv::kvOpenAlways));
  ASSERT_TRUE(s.Write("data", 4));
  // Opened again without a close. This flag keeps an existing file, so the four bytes just written
  // are still there.
  ASSERT_TRUE(s.OpenA(path.c_str(), kv::kvOpenWrite | kv::kvOpenAlways));
  uint32_t size = 0;
  ASSERT_TRUE(s.GetSize(size));
  EXPECT_EQ(size, 4u);
  // This flag empties an existing file.
  ASSERT_TRUE(s.OpenUtf8(path, kv::kvOpenWrite | kv::kvOpenCreate));
  ASSERT_TRUE(s.GetSize(size));
  EXPECT_EQ(size, 0u);
  s.Close();
  char c;
  EXPECT_FALSE(s.Read(&c, 1));
}

}  // namespace
