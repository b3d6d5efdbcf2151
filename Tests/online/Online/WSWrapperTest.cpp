// The web-services login wrapper on the service hub's presence face (and without a hub): pending
// and done logins, failures and the forced restart, certificates, a completion that arrives after
// its wrapper went, and a full run's log without secrets.
#include <gtest/gtest.h>

#include <string>

#include "online/Online/gsWSWrapper.h"
#include "online/Services/gsTexts.h"
#include "tests/Support/LogCapture.h"
#include "tests/online/Online/PresenceTestSupport.h"

namespace {

namespace gsk = platform::gamespy;
using gs::WSWrapper;

// Login answers 1 while a request is pending, 2 when it failed or was refused and 3 once logged
// in; the numbers below are these answers.
class WSWrapperTest : public test::PresenceTest {
 protected:
  // Asked of the engine on each call and not kept, since DropServices ends the wrapper and a
  // stored reference would outlive it.
  WSWrapper& Web() { return *engine.GetWSWrapper(); }
};

TEST_F(WSWrapperTest, WithoutTheServiceTheLoginFailsAsNotAvailable) {
  RemoveHub();
  EXPECT_EQ(Web().Login(Ann(), false), 2);
  EXPECT_TRUE(Web().HasError());
  EXPECT_EQ(std::u16string(Web().GetErrorText()), u"Not available");
  // The same certificate passes in the next test, so validity depends on the hub being there and
  // not on the block alone.
  EXPECT_FALSE(WSWrapper::IsCertificateValid(gsk::PresenceHub::IssuedCertificate()));
}

TEST_F(WSWrapperTest, ALoginStartsOnceAndKeepsTheBlocks) {
  EXPECT_EQ(Web().Login(Ann(), false), 1);
  EXPECT_EQ(Web().Login(Ann(), false), 1) << "pending";
  EXPECT_EQ(Hub().WebLoginsStarted(), 1) << "no new request";
  // The answer arrives only in the pump; until then the login stays pending.
  Pump();
  ASSERT_TRUE(Web().IsLoggedIn());
  EXPECT_EQ(Web().Login(Ann(), false), 3);
  EXPECT_EQ(Hub().WebLoginsStarted(), 1);
  gsk::WebCertificate certificate{};
  gsk::WebPrivateData privateData{};
  Web().GetCertificate(certificate);
  Web().GetPrivateData(privateData);
  EXPECT_EQ(certificate, gsk::PresenceHub::IssuedCertificate());
  EXPECT_EQ(privateData, gsk::PresenceHub::IssuedPrivateData());
  EXPECT_TRUE(WSWrapper::IsCertificateValid(certificate));
  EXPECT_FALSE(WSWrapper::IsCertificateValid(gsk::WebCertificate{}));
  Web().Reset();
  // The variable still holds the issued block from the first read, so the comparison also shows
  // that the call overwrites it with zeros.
  Web().GetCertificate(certificate);
  EXPECT_EQ(certificate, gsk::WebCertificate{}) << "zeroed";
  EXPECT_EQ(Web().GetLoginState(), WSWrapper::kNone);
}

TEST_F(WSWrapperTest, FailuresKeepTheirTextAndOnlyForceStartsAgain) {
  struct Case {
    int32_t http, login, response;
  };
  for (const Case& row : {Case{0, 0, 5}, Case{0, 3, 0}, Case{100, 100, 0}}) {
    // A script serves one login: the forced one further down succeeds without a new script.
    Hub().ScriptWebLogin(row.http, row.login, row.response);
    EXPECT_EQ(Web().Login(Ann(), false), 1);
    Pump();
    EXPECT_TRUE(Web().HasError()) << "a non-zero code of three fails, login result 0 included";
    EXPECT_EQ(kv::kvString(Web().GetErrorText()), GameSpyWSLoginResultText(row.http, row.login, row.response));
    EXPECT_EQ(Web().Login(Ann(), false), 2) << "no restart without force";
    EXPECT_EQ(Web().Login(Ann(), true), 1);
    // Force clears the error and its text at once, before the new answer is pumped in.
    EXPECT_FALSE(Web().HasError());
    EXPECT_EQ(std::u16string(Web().GetErrorText()), u"");
    Pump();
    EXPECT_TRUE(Web().IsLoggedIn());
    // Back to no login, or the next row's Login would answer 3 and never meet its script.
    Web().Reset();
  }
  EXPECT_EQ(Web().Login(Account(u"ann@example.test", u""), false), 2) << "refused at once";
  EXPECT_EQ(std::u16string(Web().GetErrorText()), u"Profile login failed");
}

TEST_F(WSWrapperTest, ACompletionAfterTheWrapperWentChangesNothing) {
  EXPECT_EQ(Web().Login(Ann(), false), 1);
  engine.DropServices();  // the pending login goes with its wrapper
  WSWrapper& later = Web();
  // Would deliver the dropped login's answer; the new wrapper must stay at kNone with a zeroed
  // certificate.
  Pump();
  EXPECT_EQ(later.GetLoginState(), WSWrapper::kNone);
  gsk::WebCertificate certificate{};
  later.GetCertificate(certificate);
  EXPECT_EQ(certificate, gsk::WebCertificate{});

  EXPECT_EQ(later.Login(Ann(), false), 1);
  later.Reset();  // a forgotten login is withdrawn too
  // Scripted after the first login began, so only Bob's login fails, with login result 2.
  Hub().ScriptWebLogin(0, 2, 0);
  EXPECT_EQ(later.Login(Bob(), false), 1);
  Pump();
  EXPECT_TRUE(later.HasError()) << "the second login's own answer, not the first one's success";
  EXPECT_EQ(kv::kvString(later.GetErrorText()), GameSpyWSLoginResultText(0, 2, 0));
}

TEST_F(WSWrapperTest, AFullRunLogsNoSecret) {
  // Made before the first login so that the whole run is captured.
  test::LogCapture log;
  gs::PresenceWrapper& presence = Presence();
  ASSERT_TRUE(LoginAs(presence, Ann()));
  EXPECT_EQ(Web().Login(Ann(), false), 1);
  Pump();
  EXPECT_TRUE(Web().IsLoggedIn());
  // The wrong password takes two ways: here it is refused while Ann is logged in, and after
  // Disconnect it goes out in a login of its own.
  EXPECT_EQ(presence.Login(Account(u"bob@example.test", u"Bob", u"wrong-pw-77"), false), 2);
  presence.Disconnect();
  EXPECT_EQ(presence.Login(Account(u"bob@example.test", u"Bob", u"wrong-pw-77"), false), 1);
  Pump(2);
  Hub().ScriptWebLogin(0, 3, 0);
  // Force does not restart a login that is done, so the scripted failure is not met.
  EXPECT_EQ(Web().Login(Ann(), true), 3);
  // Error texts can reach a player without passing the log, so they are searched with it.
  const std::u16string text = log.Text() + std::u16string(engine.GetErrorText()) + presence.GetErrorText();
  for (const char16_t* secret : {kPassword, u"wrong-pw-77", u"ANNTICKET", u"BOBTICKET"}) {
    EXPECT_EQ(text.find(secret), std::u16string::npos) << "found a secret in the log or an error text";
  }
}

}  // namespace
