/*
 * Gives package tests a resource manager with its providers but no mounts, working inside a
 * temporary home. MakePackage stages files on disk and packs them with the real package writer,
 * and ReadResource reads a whole resource back through the manager.
 */
#include "tests/ZORez/Resource/ResourceFixture.h"

#include <gtest/gtest.h>

#include <atomic>

#include "zorez/Resource/kvPkgFile.h"
#include "platform/System/Files.h"

namespace test {

void ResourceFixture::SetUp() {
  TempHomeTest::SetUp();
  ASSERT_TRUE(m_rm.CreateProviders());
}

void ResourceFixture::TearDown() {
  // Comes before the base class's TearDown, so the manager lets go of its mounts while the
  // temporary home is still set up.
  EXPECT_TRUE(m_rm.Shutdown());
  TempHomeTest::TearDown();
}

void ResourceFixture::Put(const std::string& relative, const std::string& bytes) const {
  const std::string path = InHome(relative);
  ASSERT_TRUE(platform::CreateDirectories(path.substr(0, path.find_last_of('/'))));
  ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
}

void ResourceFixture::MakePackage(const std::string& relative,
                                  const std::map<std::string, std::string>& files,
                                  uint32_t flags) const {
  // A new stage folder for each package: AddFolder packs everything it finds, so a shared one
  // would carry files over into the next package.
  static std::atomic<int> counter{0};
  const std::string stage = "stage" + std::to_string(counter++);
  for (const auto& [name, bytes] : files) Put(stage + "/" + name, bytes);
  // Needed when files is empty, as no Put has then created the folder.
  ASSERT_TRUE(platform::CreateDirectories(InHome(stage)));
  kv::kvPkgFile package;
  package.SetSourceRoot(kv::kvString::FromUtf8(InHome(stage)));
  ASSERT_TRUE(package.Open(kv::kvString::FromUtf8(InHome(relative)), flags));
  ASSERT_TRUE(package.AddFolder(u"*", u""));
}

std::string ResourceFixture::ReadResource(const std::u16string& path) {
  const int32_t handle = m_rm.Open(path, 0x41);
  if (handle < 0) return "<missing>";
  uint32_t size = 0;
  EXPECT_TRUE(m_rm.GetSize(handle, &size));
  std::string bytes(size, '\0');
  uint32_t done = 0;
  EXPECT_TRUE(m_rm.Read(handle, bytes.data(), size, &done));
  bytes.resize(done);
  EXPECT_TRUE(m_rm.Close(handle));
  return bytes;
}

}  // namespace test
