// The statistics service without a statistics host (the default build): every request fails at
// once with the one "not available" text and nothing is sent; and the composing of its error
// texts from a server's Response.
#include <gtest/gtest.h>

#include "app/Http/HttpClient.h"
#include "app/Localization/Localization.h"
#include "online/Statistics/gsStatService.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ProxyFreeEnvironment.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Boots the event manager and the HTTP client before it makes the service, and takes them down in
// the opposite order. No host is set anywhere, which is the condition these tests are about.
class StatServiceDefault : public testing::Test {
 protected:
  void SetUp() override {
    app::ResetLocalization();
    // The texts cover the three kinds of lookup: a headline by its own key, a server's reason
    // found under the prefix MSG_GAMESPY_, and the text for a service that is not available.
    app::ParseLocalizationText(
        u"MSG_STAT_LOGIN_FAILED\tLogin failed\nMSG_GAMESPY_known\tA known reason\nMSG_GAMESPY_GSIACUnavailable\tNot available\n");
    m_events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(m_events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_events));
    m_events->CreateQueue();
    m_http = new app::HttpClient();
    kv::SubsystemRegistry::RegisterSubsystem(m_http);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_http));
    m_service = std::make_unique<gs::StatService>();
  }
  void TearDown() override {
    // The service goes first, while the event manager and the HTTP client it works with are still
    // active.
    m_service.reset();
    kv::SubsystemRegistry::DeactivateAll();
    app::ResetLocalization();
  }
  // As the first member it is built before SetUp runs and destroyed after the service and TearDown
  // are done.
  test::ProxyFreeEnvironment m_environment;
  kv::kvEventManager* m_events = nullptr;
  app::HttpClient* m_http = nullptr;
  std::unique_ptr<gs::StatService> m_service;
};

TEST_F(StatServiceDefault, EveryRequestFailsAtOnceAsNotAvailableAndNothingIsSent) {
  test::LogCapture log;
  const gs::LoginInfo account{kv::kvString(u"a@b.c"), kv::kvString(u"s3cret-pw"), kv::kvString(u"Ann"), {}};
  std::lock_guard<std::recursive_mutex> lock(m_service->GetLock());
  EXPECT_EQ(m_service->RequestLogin(account, false), 2);
  EXPECT_TRUE(m_service->HasError());
  EXPECT_FALSE(m_service->IsLoggedIn());
  EXPECT_EQ(kv::kvString(m_service->GetErrorText()), u"Not available");

  // The pointer starts out on a real object, so the null afterwards proves that a failed lookup
  // clears it and does not just leave it alone.
  const gs::StatData::ArmiesScopeData stale(1.0f);
  const gs::StatData::ArmiesScopeData* armies = &stale;
  EXPECT_EQ(m_service->RequestArmiesData(&armies, false), 2);
  EXPECT_EQ(armies, nullptr);
  const gs::StatData::ProfileData* profile = nullptr;
  EXPECT_EQ(m_service->RequestProfileData(42, &profile, false), 2);
  EXPECT_EQ(profile, nullptr);
  const gs::StatData::ProfileExtraData* extra = nullptr;
  // Forcing the lookup makes no difference: without a host it fails in the same way.
  EXPECT_EQ(m_service->RequestProfileExtraData(42, &extra, true), 2);
  EXPECT_EQ(extra, nullptr);
  // A failed login is left by the next one, which fails the same way.
  EXPECT_EQ(m_service->RequestLogin(account, true), 2);

  // No request was ever made: the first id the client would have handed out is unknown.
  EXPECT_EQ(m_http->GetRequestState(app::HttpClient::kFirstRequestId), -1);
  EXPECT_EQ(log.Text().find(u"s3cret-pw"), std::u16string::npos);
}

TEST_F(StatServiceDefault, CombatsAreRefusedWithoutALoginAndTheLeaderboardIsNotAvailable) {
  std::lock_guard<std::recursive_mutex> lock(m_service->GetLock());
  // The answer 7 is the refusal for want of a login. It comes before any combat is set up, so the
  // status stays 0 and the two later steps are refused alike.
  EXPECT_EQ(m_service->CreateCombat(true, 1, kv::kvString(u"1,2")), 7);
  EXPECT_EQ(m_service->GetCombatStatus(), 0);
  EXPECT_EQ(m_service->EnterCombat(), 7);
  EXPECT_EQ(m_service->SendCombatReport(), 7);
  // This check has to stand before the leaderboard request, which does leave an error text.
  EXPECT_FALSE(m_service->HasError()) << "a refusal reports nothing";
  gs::StatLeaderboard& board = m_service->GetLeaderboard();
  EXPECT_FALSE(board.Request(gs::StatLeaderboard::LeaderboardQuery()));
  EXPECT_EQ(board.GetState(), 2);
  EXPECT_EQ(kv::kvString(m_service->GetErrorText()), u"Not available");
  EXPECT_EQ(m_http->GetRequestState(app::HttpClient::kFirstRequestId), -1);
}

// Semicolons and full stops both separate reasons, and empty pieces are dropped. In the third case
// "known" is found under its prefix, the piece starting with $ is looked up by the key after that
// sign, and "x" has no text and stands as it is. Without any reason the headline stays alone, with
// no line break.
TEST_F(StatServiceDefault, TheServersResponseIsSplitIntoLocalisedSentences) {
  test::LogCapture log;
  struct Case {
    const char16_t* detail;
    const char16_t* text;
  } cases[] = {
      {u"a;b", u"Login failed\na. b. "},
      {u"", u"Login failed"},
      {u"known.;$MSG_STAT_LOGIN_FAILED..x", u"Login failed\nA known reason. Login failed. x. "},
  };
  for (const Case& c : cases) {
    m_service->ReportError("MSG_STAT_LOGIN_FAILED", kv::kvString(c.detail));
    EXPECT_EQ(kv::kvString(m_service->GetErrorText()), c.text) << kv::kvString(c.detail).ToUtf8();
  }
  // The composed text also goes to the log, so a failure can be read there.
  EXPECT_NE(log.Text().find(u"a. b. "), std::u16string::npos);
}

}  // namespace
