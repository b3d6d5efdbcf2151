/*
 * Exercises an open file from creation to truncation, using real files in a temporary home.
 * Opening comes first, since the flags decide whether a file must exist, is kept or is emptied.
 * Reads, writes, seeks and truncation then share one file position. Failures come back as false,
 * with the cause of a failed open available from the handle.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/System/FileHandle.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

using platform::FileHandle;

class FileHandleTest : public test::TempHomeTest {};

TEST_F(FileHandleTest, OpenFollowsTheCreationRuleOfTheFlags) {
  const std::string path = InHome("f.bin");
  FileHandle file;
  EXPECT_FALSE(file.Open(path, FileHandle::kRead));  // must exist
  EXPECT_EQ(file.LastError(), ENOENT);
  ASSERT_TRUE(file.Open(path, FileHandle::kRead | FileHandle::kWrite | FileHandle::kOpenOrCreate));
  uint32_t done = 0;
  ASSERT_TRUE(file.Write("hello", 5, &done));
  EXPECT_EQ(done, 5u);
  file.Close();

  ASSERT_TRUE(file.Open(path, FileHandle::kRead | FileHandle::kOpenOrCreate));  // keeps contents
  uint64_t size = 0;
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, 5u);
  // The handle is still open from the step above, so opening again replaces that file.
  ASSERT_TRUE(file.Open(path, FileHandle::kWrite | FileHandle::kCreate));  // empties
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, 0u);
}

TEST_F(FileHandleTest, ReadsShortAtTheEndSeeksAndTruncates) {
  const std::string path = InHome("g.bin");
  ASSERT_TRUE(platform::WriteFileAtomically(path, "0123456789"));
  FileHandle file;
  ASSERT_TRUE(file.Open(path, FileHandle::kRead | FileHandle::kWrite));
  char buf[16] = {};
  uint32_t done = 0;
  uint64_t pos = 0;
  // Four bytes back from the end of ten is position 6.
  ASSERT_TRUE(file.Seek(-4, FileHandle::kEnd, &pos));
  EXPECT_EQ(pos, 6u);
  ASSERT_TRUE(file.Read(buf, sizeof buf, &done));
  EXPECT_EQ(std::string(buf, done), "6789");
  // Reading at the end of the file is a success with zero bytes, not an error.
  ASSERT_TRUE(file.Read(buf, sizeof buf, &done));
  EXPECT_EQ(done, 0u);
  // The position is 10 after the reads, so going back 20 would land before the start and is
  // refused. The next line tries an origin that is none of the known ones.
  EXPECT_FALSE(file.Seek(-20, FileHandle::kCurrent, &pos));
  EXPECT_FALSE(file.Seek(0, 7, &pos));
  ASSERT_TRUE(file.Seek(3, FileHandle::kBegin, nullptr));
  // The file is cut at the current position, 3, which leaves "012".
  ASSERT_TRUE(file.TruncateHere());
  file.Close();
  EXPECT_EQ(platform::ReadWholeFile(path).value_or(""), "012");
}

TEST_F(FileHandleTest, FoldersAndClosedHandlesAreRefused) {
  FileHandle file;
  EXPECT_FALSE(file.Open(Home(), FileHandle::kRead));
  EXPECT_FALSE(file.IsOpen());
  char c = 0;
  // Starting at 7 shows that a refused read resets the count to 0.
  uint32_t done = 7;
  EXPECT_FALSE(file.Read(&c, 1, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(file.Write(&c, 1, nullptr));
  EXPECT_FALSE(FileHandle::ErrorText(ENOENT).empty());
  EXPECT_TRUE(FileHandle::ErrorText(0).empty());
}

}  // namespace
