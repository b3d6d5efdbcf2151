// The engine's file reader and lister over the resource manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Engine/EngineResourceFiles.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

// Each test gets a small resource tree in its temporary home, mounted as "data", so that
// data/models/tank.bin resolves to game/Data/models/tank.bin on disk. The functions under test
// take no manager argument, which is why SetUp must register an active one with its providers and
// mount before any of them is called.
class EngineResourceFilesTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // Ten different digits make offsets checkable, since the byte at offset n is the digit n.
    Put("game/Data/models/tank.bin", "0123456789");
    // An empty file is still a file: the lister names it, though reading it returns 0 as for a
    // missing one.
    Put("game/Data/models/gun.bin", "");
    // The wrong extension here and the subfolder below give the lister something to leave out.
    Put("game/Data/models/notes.txt", "x");
    Put("game/Data/models/old/shed.bin", "s");
    m_resources = new kv::kvResourceManager();
    kv::SubsystemRegistry::RegisterSubsystem(m_resources);
    m_resources->SetState(kv::Subsystem::State::Active);
    ASSERT_TRUE(m_resources->CreateProviders());
    ASSERT_TRUE(m_resources->AddMount(u"data", u"file", kv::kvString::FromUtf8(InHome("game/Data"))));
  }
  void TearDown() override {
    kv::SubsystemRegistry::DeactivateAll();
    TempHomeTest::TearDown();
  }
  void Put(const std::string& relative, const std::string& bytes) const {
    const std::string path = InHome(relative);
    ASSERT_TRUE(platform::CreateDirectories(path.substr(0, path.find_last_of('/'))));
    ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
  }

  kv::kvResourceManager* m_resources = nullptr;
};

TEST_F(EngineResourceFilesTest, AResourceIsReadWholeIntoABufferTheEngineOwns) {
  uint8_t* buffer = nullptr;
  int32_t size = 0;
  // The upper-case name must find tank.bin, as resource names ignore case.
  ASSERT_EQ(ReadResourceFile(u"data/models/TANK.bin", &buffer, &size), 10);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "0123456789");
  // The reader allocates with new[], so the caller has to release with delete[].
  delete[] buffer;

  EXPECT_EQ(ReadResourceFile(u"data/models/tank.bin", nullptr, &size), 10);
  EXPECT_EQ(ReadResourceFile(u"data/models/tank.bin", nullptr, nullptr), 10);
  buffer = nullptr;
  EXPECT_EQ(ReadResourceFile(u"data/models/gun.bin", &buffer, &size), 0);
  EXPECT_EQ(size, 0);
  // Right whether or not an empty file yields a buffer, as delete[] on null does nothing.
  delete[] buffer;
}

TEST_F(EngineResourceFilesTest, AMissingOrRefusedResourceGivesZeroAndNoBuffer) {
  for (const char16_t* name : {u"data/models/none.bin", u"data/../secret", u"/etc/passwd", u""}) {
    // Both outputs start with junk, so the checks prove that the reader clears them instead of
    // leaving them alone.
    uint8_t* buffer = reinterpret_cast<uint8_t*>(this);
    int32_t size = 77;
    EXPECT_EQ(ReadResourceFile(name, &buffer, &size), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);
  }
  EXPECT_EQ(ReadResourceFile(nullptr, nullptr, nullptr), 0);
}

TEST_F(EngineResourceFilesTest, TheListerAppendsTheMatchingNamesDescendingOnlyWhenAsked) {
  std::vector<std::u16string> list{u"kept"};
  ListResourceFiles(u"data/models", u"*.bin", list, false);
  // The order of the listing is not promised; sorting starts after "kept", which must stay in
  // front.
  std::sort(list.begin() + 1, list.end());
  EXPECT_EQ(list, (std::vector<std::u16string>{u"kept", u"data/models/gun.bin", u"data/models/tank.bin"}));

  std::vector<std::u16string> deep;
  ListResourceFiles(u"data/models", u"*.bin", deep, true);
  std::sort(deep.begin(), deep.end());
  EXPECT_EQ(deep, (std::vector<std::u16string>{u"data/models/gun.bin", u"data/models/old/shed.bin",
                                               u"data/models/tank.bin"}));
}

TEST_F(EngineResourceFilesTest, AnOpenedFileReadsSeeksAndKnowsItsSize) {
  std::unique_ptr<crv::crvFile> file = crv::OpenResourceFile(u"data/models/tank.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), 10);
  ASSERT_TRUE(file->Seek(4, 0));
  char bytes[4] = {};
  ASSERT_TRUE(file->Read(bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "4567");
  // After the seek to 4 and a read of 4 the position is 8, with 2 bytes left: a read of 4 must
  // fail, not come back short.
  EXPECT_FALSE(file->Read(bytes, 4));
  EXPECT_EQ(crv::OpenResourceFile(u"data/models/none.bin"), nullptr);
}

}  // namespace
