// The version text carries the additional content's ids while the user profile is active: the real
// services, activated through the registry as the programs do (the program's own run shows the
// user agent: ProgramStartTest).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Profile/Profile.h"
#include "app/Version/AppVersion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

namespace fs = std::filesystem;

// Builds a small resource tree in a temporary home: two mounted folders, a main.xml with an empty
// content_id setting, and one .dlc file in each folder. The digits in the file names, 12 and 34,
// are the ids the version text is expected to show.
class ContentIdsAtStartUp : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    fs::create_directories(InHome("game"));
    fs::create_directories(InHome("data"));
    Write("game/rm_data.xml", "<root>\n  <game mount_type=\"file\" mount_path=\"" + InHome("game") +
                                  "\"/>\n  <data mount_type=\"file\" mount_path=\"" + InHome("data") +
                                  "\"/>\n</root>\n");
    Write("game/main.xml",
          "<root><default_settings><settings><application><content_id/></application></settings>"
          "</default_settings></root>");
    Write("data/pack12.dlc", "");
    Write("game/pack34.dlc", "");
  }
  // The services go first, while the folders they have mounted still exist; the base class ends
  // the temporary home afterwards.
  void TearDown() override {
    kv::SubsystemRegistry::DeactivateAll();
    TempHomeTest::TearDown();
  }
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(InHome(relative), std::ios::binary) << text;
  }
  // Returns the registered service under its own type, so that a call such as SetConfigFile can be
  // chained before activation.
  template <class T>
  static T* Register(T* service) {
    return static_cast<T*>(kv::SubsystemRegistry::RegisterSubsystem(service));
  }
};

TEST_F(ContentIdsAtStartUp, TheProfileInstallsTheIdsThatTheVersionTextCarries) {
  const kv::kvString plain = kv::kvString(u"1.02:") + kv::kvCommandLine::Instance().GetBuild();
  // Taken before any service is registered, this is the baseline that the text must return to at
  // the end.
  ASSERT_EQ(GetAppVersionString(), plain);
  test::LogCapture log;  // the start-up scripts are missing here
  Register(new kv::kvDataManager());
  // The configuration path has to be set before ActivateAll, as it names the mounts through which
  // main.xml and the packs are found.
  Register(new kv::kvResourceManager())->SetConfigFile(kv::kvString::FromUtf8(InHome("game/rm_data.xml")));
  Register(new kv::kvEventManager());
  Register(new app::Profile());
  ASSERT_TRUE(kv::SubsystemRegistry::ActivateAll());

  // The ids follow one colon and are joined by a dot: pack12 from the data folder, then pack34
  // from the game folder.
  EXPECT_EQ(GetAppVersionString(), plain + u":12.34");
  kv::SubsystemRegistry::DeactivateAll();
  EXPECT_EQ(GetAppVersionString(), plain) << "the source ends with the profile";
}

}  // namespace
