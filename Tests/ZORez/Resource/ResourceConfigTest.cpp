/*
 * Tests the resource manager's start-up from an XML configuration: each child node of the root
 * that has a mount_type becomes a mount under the node's name. The fixture registers the data
 * manager and the resource manager, and a test writes its files, calls Boot with the configuration
 * path and then reads through the mounts with Read. Booting the resource manager also boots the
 * data manager, which it needs to read the configuration, so the log shows both. The last test
 * uses an unregistered manager instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorez/Data/kvDataManager.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Resource/kvFileStream_RM.h"
#include "zorez/Resource/kvPkgFile.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

using kv::kvResourceManager;
using kv::kvString;
using kv::SubsystemRegistry;

// The data manager and the resource manager as start-up makes them: registered, owned by the
// registry and shut down through it.
class ResourceConfig : public test::TempHomeTest {
 protected:
  // Only registers the two managers. Booting is left to the tests, which must first put the
  // configuration and the mounted files in place.
  void SetUp() override {
    TempHomeTest::SetUp();
    m_data = static_cast<kv::kvDataManager*>(SubsystemRegistry::RegisterSubsystem(new kv::kvDataManager));
    m_rm = static_cast<kvResourceManager*>(SubsystemRegistry::RegisterSubsystem(new kvResourceManager));
  }
  void TearDown() override {
    // The resource manager depends on the data manager, so it goes first.
    SubsystemRegistry::ShutdownSubsystem(kv::kvDataManager::Instance());
    // A resource manager that was never booted can outlive the data manager's shutdown, as one
    // test below relies on, so it is shut down here if it is still there.
    if (kvResourceManager::Instance() != nullptr) SubsystemRegistry::ShutdownSubsystem(kvResourceManager::Instance());
    TempHomeTest::TearDown();
  }
  void Put(const std::string& relative, const std::string& bytes) const {
    const std::string path = InHome(relative);
    ASSERT_TRUE(platform::CreateDirectories(path.substr(0, path.find_last_of('/'))));
    ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
  }
  // The path has to be set before the boot, since the configuration is read during it. A failed
  // boot is returned, not asserted, because some tests expect it.
  bool Boot(const std::string& configPath) {
    m_rm->SetConfigFile(kvString::FromUtf8(configPath));
    return SubsystemRegistry::BootSubsystem(m_rm);
  }
  std::string Read(const std::u16string& path) {
    kv::kvFileStream_RM stream;
    if (!stream.Open(path, 0x41)) return "<missing>";
    // Upper limit for one read: a longer file would come back cut to 70000 bytes, a shorter one is
    // trimmed to the count read.
    std::string bytes(70000, '\0');
    uint32_t done = 0;
    EXPECT_TRUE(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &done));
    bytes.resize(done);
    return bytes;
  }

  kv::kvDataManager* m_data = nullptr;
  kvResourceManager* m_rm = nullptr;
};

TEST_F(ResourceConfig, MountsFoldersThroughVariablesAndPackagesInConfigurationOrder) {
  Put("Documents/IRONVALE/Saves/Slot.sav", "saved");
  Put("src/gui/main.lua", "from package");
  Put("src/readme.txt", "package readme");
  Put("game/local/readme.txt", "folder readme");
  {
    // The block ends the package object before the boot mounts the file it wrote.
    kv::kvPkgFile package;
    package.SetSourceRoot(kvString::FromUtf8(InHome("src")));
    ASSERT_TRUE(package.Open(kvString::FromUtf8(InHome("game/data.pkg")), 0x13));
    ASSERT_TRUE(package.AddFolder(u"*", u""));
  }
  Put("game/rm_data.xml",
      "<root>\n"
      "  <save mount_type=\"file\" mount_path=\"%USERDATA%/Saves\"/>\n"
      "  <data mount_type=\"pkg\" mount_path=\"" + InHome("game/data.pkg") + "\"/>\n"
      "  <local mount_type=\"file\" mount_path=\"" + InHome("game/local") + "\"/>\n"
      "  <notes comment=\"no mount_type: skipped\"/>\n"
      "</root>\n");
  test::LogCapture log;
  ASSERT_TRUE(Boot(InHome("game/rm_data.xml")));
  // Four nodes but three mounts: notes has no mount_type and is passed over without a log line, as
  // the exact log check at the end confirms.
  EXPECT_EQ(m_rm->MountCount(), 3u);
  EXPECT_EQ(Read(u"save/slot.sav"), "saved");
  EXPECT_EQ(Read(u"SLOT.SAV"), "saved");
  EXPECT_EQ(Read(u"data/gui/main.lua"), "from package");
  EXPECT_EQ(Read(u"main.lua"), "from package");
  EXPECT_EQ(Read(u"readme.txt"), "folder readme");  // the later mount registered it last
  // With the mount name in front the order of mounts no longer matters, so the package's copy can
  // still be reached.
  EXPECT_EQ(Read(u"data/readme.txt"), "package readme");
  EXPECT_EQ(Read(u"notes/x"), "<missing>");
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"[Boot] kv::kvDataManager - Ok",
                                                      u"[Boot] kv::kvResourceManager - Ok"}));
}

TEST_F(ResourceConfig, BadMountsAreLoggedAndTheBootStillSucceeds) {
  Put("game/rm_data.xml",
      "<root><web mount_type=\"http\" mount_path=\"x\"/>"
      "<empty mount_type=\"file\" mount_path=\"\"/></root>");
  test::LogCapture log;
  ASSERT_TRUE(Boot(InHome("game/rm_data.xml")));
  const std::vector<std::u16string> lines = log.Lines();
  // The two boot lines enclose three errors. The unknown type "http" gives two, one for the
  // provider and one for the node, while the empty path gives only the node's.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], u"ERROR: ResourceManager: Can't find resource provider: \"http\"!");
  EXPECT_EQ(lines[2], u"ERROR: ResourceManager: Can't mount resource node \"web\"!");
  EXPECT_EQ(lines[3], u"ERROR: ResourceManager: Can't mount resource node \"empty\"!");
}

TEST_F(ResourceConfig, MissingConfigurationFailsTheBoot) {
  test::LogCapture log;
  EXPECT_FALSE(Boot(InHome("game/none.xml")));
  bool found = false;
  // Searches the whole log, so the test does not depend on what else is logged around this error.
  for (const std::u16string& line : log.Lines()) {
    found = found || line == u"ERROR: ResourceManager: Can't find resource root node!";
  }
  EXPECT_TRUE(found);
}

TEST_F(ResourceConfig, WithoutTheDataManagerToReadItsConfigurationTheBootFails) {
  // The data manager reads the configuration for the resource manager below it; without one
  // registered, the boot fails naming it, and nothing is mounted.
  SubsystemRegistry::ShutdownSubsystem(kv::kvDataManager::Instance());
  Put("game/rm_data.xml", "<root><game mount_type=\"file\" mount_path=\"%WORKDIR%\"/></root>");
  test::LogCapture log;
  EXPECT_FALSE(Boot(InHome("game/rm_data.xml")));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"ERROR: kv::kvResourceManager::Initialize: subsystem activation failed (kvDataManager)",
                             u"[Boot] kv::kvResourceManager - FAILED"}));
  // Read still works without a mounted manager; it just finds nothing.
  EXPECT_EQ(Read(u"game/rm_data.xml"), "<missing>");
}

TEST_F(ResourceConfig, TheSampleGameFolderServesItsPackageAndFolders) {
  // WORKDIR is the test binary's folder, where the build links the sample game folder and puts
  // the packages it built from Sample/PackageSources.
  ASSERT_TRUE(Boot(platform::ExecutableDirectory() + "/game/rm_data.xml"));
  // Only presence is checked here, so the sample files' text can change without breaking the test.
  EXPECT_NE(Read(u"data/local/readme.txt"), "<missing>");
  EXPECT_NE(Read(u"game/rm_data.xml"), "<missing>");
  kvString folder;
  EXPECT_TRUE(m_rm->GetMountedFolder(u"save", folder, false));
  // The save folder resolves below the temporary home, not the sample folder, so the test leaves
  // the sample untouched.
  EXPECT_EQ(folder.ToUtf8(), InHome("Documents/IRONVALE/save"));
}

TEST(ResourceManagerBoot, FailsWithoutTheDataManager) {
  // Holds only if earlier tests shut their data manager down, which the fixture's TearDown does.
  ASSERT_EQ(kv::kvDataManager::Instance(), nullptr);
  test::LogCapture log;
  kvResourceManager rm;
  // Called directly and not through the registry, so the log has the manager's own error but no
  // "[Boot]" line.
  EXPECT_FALSE(rm.Initialize());
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"ERROR: kv::kvResourceManager::Initialize: subsystem activation failed "
                             u"(kvDataManager)"}));
}

}  // namespace
