// The main menu's version report: the build stored and saved before any request, nothing sent
// without a statistics host or for the build already stored, and the request's parameters as the
// loopback HTTP server receives them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/Http/HttpClient.h"
#include "app/Profile/Profile.h"
#include "platform/System/Sleep.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/TempHome.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using kv::kvString;
using test::LoopbackHttpServer;

// Runs UIMainMenu::ReportVersion against settings read from main.xml, a profile kept in a
// temporary home and a loopback server that records what arrives. SetUp boots the event manager
// first, then loads the data, then builds the profile from it. Each test creates its own server
// and calls StartClient before reporting a build. Results are read back from two sides: the
// profile through Stored, and the server's list of requests.
class VersionReportTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(events));
    // PumpUntil and the tests process queue 0 by number, so the first queue created has to get
    // that id.
    ASSERT_EQ(events->CreateQueue(), 0);
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    m_data.SetResourceReader([](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      std::ostringstream text;
      text << std::ifstream(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/main.xml", std::ios::binary).rdbuf();
      bytes = text.str();
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    // The defaults come from the loaded tree, so this has to follow LoadRoot. The settings path
    // lies in the temporary home, which keeps a stored build out of the user's real profile.
    ASSERT_TRUE(m_profile.BuildTrees(m_data.GetNode(u"/root/default_settings"), kvString::FromUtf8(InHome("settings"))));
    m_profile.SetInstance(&m_profile);
  }
  void TearDown() override {
    // Subsystems stop first, while the profile and data instances are still set.
    kv::SubsystemRegistry::DeactivateAll();
    m_profile.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  void StartClient(const LoopbackHttpServer& server) {
    auto* client = new app::HttpClient();
    app::HttpClient::Settings settings;
    // A request to stats.test on port 80 ends up at the loopback server, so the name needs no DNS
    // entry.
    settings.connectTo.push_back(server.RouteFor("stats.test", 80));
    client->SetSettings(settings);
    kv::SubsystemRegistry::RegisterSubsystem(client);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(client));
  }
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // a loaded machine
    while (std::chrono::steady_clock::now() < end) {
      events->ProcessQueue(0);
      // Checked after a pass over the queue, so events are processed at least once even if the
      // condition already holds.
      if (done()) return true;
      platform::SleepMilliseconds(5);
    }
    return false;
  }
  kvString Stored() const {
    return m_profile.GetValue(UIMainMenu::kVersionSetting, Variant::fromWString(u"")).toWString();
  }

  kv::kvEventManager* events = nullptr;
  kv::kvDataManager m_data;
  app::Profile m_profile;
};

TEST_F(VersionReportTest, WithoutAHostTheBuildIsStoredAndNothingIsSent) {
  // Declared before the server because the handler holds a reference to it: locals are destroyed
  // in reverse order, so the counter outlives the server.
  int asked = 0;
  LoopbackHttpServer server([&asked](const LoopbackHttpServer::Request&) {
    ++asked;
    return LoopbackHttpServer::Reply{LoopbackHttpServer::Response(200, "OK", {}, "")};
  });
  StartClient(server);
  EXPECT_EQ(Stored(), kvString(u"")) << "empty by default";
  EXPECT_FALSE(UIMainMenu::ReportVersion(u"1.2.3.4", 0));
  EXPECT_EQ(Stored(), kvString(u"1.2.3.4")) << "stored even with no request";
  // Leaves a stray connection time to show up before the counts are read.
  platform::SleepMilliseconds(50);
  EXPECT_EQ(server.ConnectionCount(), 0u);
  EXPECT_EQ(asked, 0);
}

TEST_F(VersionReportTest, ANewBuildIsReportedOnceWithItsParameters) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    return LoopbackHttpServer::Reply{LoopbackHttpServer::Response(200, "OK", {}, "")};
  });
  StartClient(server);
  // Has to equal the name routed in StartClient, or the request would not reach the loopback
  // server.
  ASSERT_TRUE(m_profile.SetValue(UIMainMenu::kStatisticsHostSetting, Variant::fromWString(u"stats.test")));
  ASSERT_TRUE(UIMainMenu::ReportVersion(u"1.2.3.4", 0));
  EXPECT_EQ(Stored(), kvString(u"1.2.3.4")) << "stored before the request";
  ASSERT_TRUE(PumpUntil([&server] { return !server.Requests().empty(); }));
  const LoopbackHttpServer::Request request = server.Requests().front();
  EXPECT_NE(request.target.find("action/check_updates"), std::string::npos) << request.target;
  // The form as the client encodes it (every character but letters and digits escaped).
  const std::string all = request.target + "&" + request.body;
  // %2d is "-" and %2e is ".", so this is app-version=1.2.3.4. The search is case-sensitive, so
  // the hex digits must be lower case.
  EXPECT_NE(all.find("app%2dversion=1%2e2%2e3%2e4"), std::string::npos) << all;
  EXPECT_NE(all.find("steam%2daccount=0"), std::string::npos) << all << " (no Steam here)";
  EXPECT_NE(all.find("lang%2did="), std::string::npos) << all;
  // The same build again: nothing.
  EXPECT_FALSE(UIMainMenu::ReportVersion(u"1.2.3.4", 0));
  // Pumps for at least 100 ms (20 passes of 5 ms) so a second request could arrive. The first
  // stays listed, hence the expected size of 1.
  for (int i = 0; i < 20; ++i) {
    events->ProcessQueue(0);
    platform::SleepMilliseconds(5);
  }
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
