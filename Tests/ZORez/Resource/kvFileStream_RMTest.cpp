/*
 * Checks that a stream over the resource manager reads, seeks, writes and closes as a plain file
 * would, for folder and package resources. The fixture fills a folder and a package, mounts them
 * as data and pkg, and makes its manager the current instance, because the streams are given a
 * path and no manager.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ZORez/Resource/ResourceFixture.h"
#include "zorez/Resource/kvFileStream_RM.h"
#include "platform/System/Files.h"

namespace {

class FileStreamRM : public test::ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    Put("game/Data/six.txt", "abcdef");
    Put("game/Data/long.txt", std::string(10000, 'x') + "tail");
    MakePackage("p.pkg", {{"in/pkg.txt", "0123456789ABCDEFGHIJ"}});
    ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
    ASSERT_TRUE(m_rm.AddMount(u"pkg", u"pkg", Wide(InHome("p.pkg"))));
    m_rm.SetInstance(&m_rm);
  }
  void TearDown() override {
    // The instance is cleared while the manager it points to still exists.
    m_rm.SetInstance(nullptr);
    ResourceFixture::TearDown();
  }
};

TEST_F(FileStreamRM, ReadsPastTheEndGiveTheRestThenNothing) {
  kv::kvFileStream_RM stream;
  ASSERT_TRUE(stream.Open(u"data/six.txt", kv::kvOpenRead));
  char buf[10];
  uint32_t done = 0;
  EXPECT_TRUE(stream.Read(buf, 10, &done));
  EXPECT_EQ(std::string(buf, done), "abcdef");
  // A read at the end succeeds with 0 bytes; failure is what a stream that is not open gives.
  EXPECT_TRUE(stream.Read(buf, 10, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(stream.Open(u"data/none.txt", kv::kvOpenRead));
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_FALSE(stream.Read(buf, 1, &done));
}

TEST_F(FileStreamRM, TellAndSeekIgnoreTheReadAheadInFoldersAndPackages) {
  for (const char16_t* path : {u"data/long.txt", u"pkg/in/pkg.txt"}) {
    kv::kvFileStream_RM stream;
    ASSERT_TRUE(stream.Open(path, kv::kvOpenRead));
    char buf[10];
    ASSERT_TRUE(stream.Read(buf, 10, nullptr));
    uint32_t pos = 0;
    ASSERT_TRUE(stream.Tell(pos));
    EXPECT_EQ(pos, 10u);
    // A relative seek counts from the caller's position and not from where reading ahead left the
    // file: 10 + 5 is 15.
    ASSERT_TRUE(stream.Seek(5, kv::kvSeekCurrent, &pos));
    EXPECT_EQ(pos, 15u);
    uint32_t size = 0;
    ASSERT_TRUE(stream.GetSize(size));
    ASSERT_TRUE(stream.Seek(-4, kv::kvSeekEnd, &pos));
    EXPECT_EQ(pos, size - 4);
    EXPECT_FALSE(stream.Seek(0, 3, &pos));
  }
}

TEST_F(FileStreamRM, WritesGoAtTheReadPositionAndTheHandleGoesBackOnClose) {
  {
    kv::kvFileStream_RM stream;
    ASSERT_TRUE(stream.Open(u"data/six.txt", kv::kvOpenRead | kv::kvOpenWrite));
    char buf[2];
    ASSERT_TRUE(stream.Read(buf, 2, nullptr));
    uint32_t done = 0;
    // Two bytes were read, so the write must replace "cd" at offset 2, however much of the file is
    // already buffered.
    ASSERT_TRUE(stream.Write("XY", 2, &done));
    EXPECT_EQ(done, 2u);
  }
  EXPECT_EQ(platform::ReadWholeFile(InHome("game/Data/six.txt")).value_or(""), "abXYef");
  kv::kvFileStream_RM stream;
  ASSERT_TRUE(stream.Open(u"pkg/in/pkg.txt", kv::kvOpenRead));
  // The 9 shows that a refused write sets the count to 0 itself.
  uint32_t done = 9;
  EXPECT_FALSE(stream.Write("x", 1, &done));
  EXPECT_EQ(done, 0u);
  stream.Close();
  EXPECT_FALSE(m_rm.Close(1));  // the stream gave its handle back
}

}  // namespace
