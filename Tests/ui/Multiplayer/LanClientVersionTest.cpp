// The LAN client page's version check against the host's announced version, over the LAN services
// for real: two copies of the program as online engines in one process on 127.0.0.1, the first
// browsing and joined (its report row 6) to the second's stage. The host's entry keeps the
// version it reported when it was asked; the own version then changes with the command line.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Version/AppVersion.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsQRWrapper.h"
#include "platform/System/MessageBox.h"
#include "tests/online/Online/LanServicesFixture.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "ui/Multiplayer/UILAN_ClientPage.h"
#include "zorez/CommandLine/kvCommandLine.h"

namespace {

using kv::kvString;

class LanClientVersionTest : public test::LanServicesTest {
 protected:
  void SetUp() override {
    LanServicesTest::SetUp();
    scripts = std::make_unique<test::ChatPanelScripts>(true);
    // The warning's text is the sample's, whatever table a test before left loaded.
    app::ResetLocalization();
    app::LoadLocalizationFile(kvString(u"data/local/english.txt"));
    self = &Copy(u"a-anna", u"Anna", u"browse");
    host = &Copy(u"b-bert", u"Bert", u"openwaiting");
    {
      gs::LocableGuard hold(*host);
      host->GetQRWrapper()->SetKey(3, kvString(u"mp_field"));
      host->GetQRWrapper()->SetKey(8, kvString(u"1"));
      host->GetQRWrapper()->SetKey(9, kvString(u"2"));
    }
    self->SetInstance(self);
    m_sink = platform::GetMessageBoxSink();
    platform::SetMessageBoxEcho(false);
    platform::SetMessageBoxSink([this](std::string_view line) { boxes.emplace_back(line); });
  }
  void TearDown() override {
    kv::kvCommandLine::Instance() = m_savedLine;
    platform::SetMessageBoxSink(m_sink);
    platform::SetMessageBoxEcho(true);
    for (UILAN_ClientPage* page : pages) page->Destroy();
    scripts.reset();
    app::ResetLocalization();
    self->SetInstance(nullptr);
    LanServicesTest::TearDown();
  }
  gs::Engine& Copy(const char16_t* uid, const char16_t* nick, const char16_t* status) {
    gs::Engine& engine = LanEngine();
    engine.SetUniqueId(kvString(uid));
    gs::LocableGuard hold(engine);
    engine.GetQRWrapper()->SetKey(5, engine.GetUniqueId());
    engine.GetQRWrapper()->SetKey(0, kvString(nick));
    engine.GetQRWrapper()->SetKey(2, kvString(status));
    return engine;
  }
  // The first copy browses until it lists the host (a hosted game with its counts), joined to its stage with a lobby client.
  void BrowseAndJoin() {
    {
      gs::LocableGuard hold(*self);
      ASSERT_TRUE(self->GetSBWrapper()->Start());
    }
    bool listed = false;
    // Bounded by wall time: the datagrams take their time on a loaded machine.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !listed && std::chrono::steady_clock::now() < end;) {
      Tick();
      Process();
      gs::LocableGuard hold(*self);
      gs::LocableGuard browsed(*self->GetSBWrapper());
      const gs::SBServerInfo* entry = nullptr;
      listed = self->GetSBWrapper()->FindServer(host->GetUniqueId(), &entry) == 3;
    }
    ASSERT_TRUE(listed) << "the browser lists the host";
    gs::LocableGuard hold(*self);
    self->GetQRWrapper()->SetKey(6, host->GetUniqueId());
    self->GetLobbyClient();
  }
  UILAN_ClientPage* Page() {
    pages.push_back(new UILAN_ClientPage(scripts->root));
    return pages.back();
  }

  std::unique_ptr<test::ChatPanelScripts> scripts;
  gs::Engine* self = nullptr;
  gs::Engine* host = nullptr;
  std::vector<std::string> boxes;
  std::vector<UILAN_ClientPage*> pages;

 private:
  kv::kvCommandLine m_savedLine = kv::kvCommandLine::Instance();
  platform::MessageBoxSink m_sink;
};

TEST_F(LanClientVersionTest, TheSameVersionChangesNothingAnotherBlocksReadinessAndSaysSoOncePerPage) {
  BrowseAndJoin();
  UILAN_ClientPage* same = Page();
  same->OnStart();
  EXPECT_FALSE(same->m_bCannotPlay);
  EXPECT_EQ(same->GetReadyBlock(), 0);
  EXPECT_TRUE(boxes.empty());

  const kvString hostVersion = GetAppVersionString();
  kv::kvCommandLine::Instance() = kv::kvCommandLine({"fieldrun"}, "/opt/fieldrun/fieldrun", kvString(u"9.9.9.9"));
  ASSERT_NE(GetAppVersionString(), hostVersion);
  UILAN_ClientPage* other = Page();
  other->OnStart();
  other->onPageStarted();
  other->OnStart();
  EXPECT_TRUE(other->m_bCannotPlay);
  EXPECT_EQ(other->GetReadyBlock(), 1) << "raised once";
  ASSERT_EQ(boxes.size(), 1u) << "said once per page";
  EXPECT_NE(boxes[0].find(GetAppVersionString().ToUtf8()), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find(hostVersion.ToUtf8()), std::string::npos) << boxes[0];
  EXPECT_FALSE(same->m_bCannotPlay) << "each page checks for itself";
}

}  // namespace
