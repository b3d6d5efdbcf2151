// The statistics service against the service hub's statistics face, reached through an
// in-process HTTP route (the whole path of a request, no socket): login, the cached lookups with
// an injected clock, one request per record in flight, replies that are refused, and no secret
// in the log.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/Http/HttpClient.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "online/Statistics/gsStatService.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/Http/InProcessRoute.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ProxyFreeEnvironment.h"
#include "tests/Support/UniqueTempPath.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "tests/online/Statistics/StatHubFixture.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Counts the service's three events.
struct Updates {
  void Armies() { ++armies; }
  void Profile() { ++profile; }
  void Extra() { ++extra; }
  int armies = 0;
  int profile = 0;
  int extra = 0;
};

class StatServiceHub : public test::StatHubFixture {};

TEST_F(StatServiceHub, LoginGivesTheSessionOnceUnlessForcedAndNoSecretIsLogged) {
  // The capture starts before the login, so the lines written while the account is sent are
  // searched as well.
  test::LogCapture log;
  ASSERT_EQ(LoggedIn(), 3);
  EXPECT_EQ(hub.StatRequests("/action/auth"), 1);
  EXPECT_TRUE(seenSecure);
  // The test reads the service under its lock. The mutex is recursive, so this thread can take it
  // again inside the calls made while it is held.
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  EXPECT_EQ(service->GetOwnNick(), u"Ann");
  EXPECT_EQ(service->GetOwnProfileId(), 42u);
  EXPECT_FALSE(service->GetSessionId().empty());
  const gs::LoginInfo account{kv::kvString(u"ann@example.test"), kv::kvString(u"s3cret-pw"), kv::kvString(u"Ann"), {}};
  // State 3 means logged in: without force the call answers 3 from the session it has and sends
  // nothing. With force it answers 1, a login under way, which brings the count of auth requests
  // from 1 to 2.
  EXPECT_EQ(service->RequestLogin(account, false), 3);
  EXPECT_EQ(service->RequestLogin(account, true), 1);
  EXPECT_TRUE(PumpUntil([&] { return service->GetLoginState() != 1; }));
  EXPECT_EQ(hub.StatRequests("/action/auth"), 2);
  EXPECT_EQ(log.Text().find(u"s3cret-pw"), std::u16string::npos);
  // The session id is read after the forced login has ended, so the search is for the id the
  // service holds at that moment.
  EXPECT_EQ(log.Text().find(service->GetSessionId()), std::u16string::npos);
}

TEST_F(StatServiceHub, ARefusedLoginFailsWithTheServersReasons) {
  // The helper returns the state the login ended in, and 2 is the failed one.
  ASSERT_EQ(LoggedIn("wrong"), 2);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  EXPECT_TRUE(service->HasError());
  // The headline comes first, then a line break, then the reasons, each closed by a full stop and
  // a space. The text therefore ends in a space.
  EXPECT_EQ(kv::kvString(service->GetErrorText()), u"Login failed\nBadLogin. WrongPassword. ");
}

TEST_F(StatServiceHub, AProfileIsAskedOnceWhilePendingAndAgainWhenItExpires) {
  ASSERT_EQ(LoggedIn(), 3);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  const gs::StatData::ProfileData* profile = nullptr;
  EXPECT_EQ(service->RequestProfileData(42, &profile, false), 1);
  // The second call finds the request still in flight. It answers 1 again, hands out the pending
  // entry and sends nothing, which the count of one request below proves.
  EXPECT_EQ(service->RequestProfileData(42, &profile, false), 1);
  ASSERT_NE(profile, nullptr);  // the pending entry
  // The entry is kept apart because later lookups overwrite the out pointer, even with null, while
  // the record itself stays in place and is still read through this one.
  const gs::StatData::ProfileData* entry = profile;
  ASSERT_TRUE(PumpUntil([&] { return entry->m_nStatus != 1; }));
  EXPECT_EQ(hub.StatRequests("/action/get_profile_data"), 1);
  // The clock is moved by hand to both sides of the expiry. At 1599.9 the record still answers 3
  // from the cache, and at 1600.0 it has expired, so the boundary itself counts as too old.
  now = 1599.9;
  EXPECT_EQ(service->RequestProfileData(42, &profile, false), 3);
  ASSERT_EQ(profile, entry);
  EXPECT_EQ(profile->Nick, u"Ann");
  EXPECT_FLOAT_EQ(profile->Skill, 1.5f);
  ASSERT_NE(profile->GetArmy(1), nullptr);
  EXPECT_EQ(profile->GetArmy(1)->Experience, 120);
  EXPECT_EQ(profile->GetArmy(1)->RankDate, (gs::StatData::CalendarDate{1970, 1, 4, 1, 0, 0, 0, 0}));
  now = 1600.0;
  EXPECT_EQ(service->RequestProfileData(42, &profile, false), 1);
  // A lookup that starts a renewal gives null, not the expired record, so a caller must be ready
  // for null together with the answer 1.
  EXPECT_EQ(profile, nullptr);
  EXPECT_EQ(entry->Nick, u"Ann");  // the old data stays until the new reply
  // The second reply is awaited here so that the test does not end with a request in flight.
  EXPECT_TRUE(PumpUntil([&] { return entry->m_nStatus != 1; }));
  EXPECT_EQ(hub.StatRequests("/action/get_profile_data"), 2);
}

TEST_F(StatServiceHub, ArmiesAndExtraStatisticsArriveThroughTheHubEachWithItsEvent) {
  ASSERT_EQ(LoggedIn(), 3);
  Updates updates;
  const int32_t owner = service->GetEventerId();
  // The listeners are bound to this service's own eventer id, and they are added before the first
  // lookup so that no event can be missed.
  m_events->AddListener(kv::kvString(u"StatService.ArmiesUpdated"), owner, &updates, &Updates::Armies, 0);
  m_events->AddListener(kv::kvString(u"StatService.ProfileUpdated"), owner, &updates, &Updates::Profile, 0);
  m_events->AddListener(kv::kvString(u"StatService.ExtraProfileUpdated"), owner, &updates, &Updates::Extra, 0);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  const gs::StatData::ArmiesScopeData* armies = nullptr;
  EXPECT_EQ(service->RequestArmiesData(&armies, false), 1);
  // The lookup itself serves as the poll. While the request is in flight it answers 1 without
  // sending another, and once the reply is in it fills the pointer, so the request count checked
  // below stays at one.
  ASSERT_TRUE(PumpUntil([&] { return service->RequestArmiesData(&armies, false) != 1; }));
  ASSERT_NE(armies, nullptr);
  ASSERT_NE(armies->GetArmy(0), nullptr);
  EXPECT_EQ(armies->GetArmy(0)->FirstGeneralRank, 1);
  ASSERT_NE(armies->GetArmy(0)->GetRank(1), nullptr);
  EXPECT_EQ(armies->GetArmy(0)->GetRank(1)->RankName, u"General");
  const gs::StatData::ProfileExtraData* extra = nullptr;
  EXPECT_EQ(service->RequestProfileExtraData(42, &extra, false), 1);
  ASSERT_TRUE(PumpUntil([&] { return service->RequestProfileExtraData(42, &extra, false) != 1; }));
  ASSERT_NE(extra, nullptr);
  ASSERT_EQ(extra->Awards.size(), 1u);
  EXPECT_EQ(extra->GetAward(0).Name, u"Medal");
  EXPECT_EQ(extra->GetKilledLost(12).Killed, 3u);
  EXPECT_EQ(hub.StatRequests("/action/get_armies_data"), 1);
  const gs::StatData::ProfileData* profile = nullptr;
  EXPECT_EQ(service->RequestProfileData(42, &profile, false), 1);
  // This waits for the event and not for the record's state. The armies and extra counts are read
  // after it, and a value of 1 shows that the repeated lookups raised no further events.
  ASSERT_TRUE(PumpUntil([&] { return updates.profile == 1; }));
  EXPECT_EQ(updates.armies, 1);
  EXPECT_EQ(updates.extra, 1);
}

TEST_F(StatServiceHub, RepliesThatAreNotPlainXmlOrHaveNoRootFailTheRecord) {
  ASSERT_EQ(LoggedIn(), 3);
  // A reply as the server would send it, and the state the record must end in: 2 for failed, 3 for
  // ready.
  struct Case {
    const char* contentType;
    const char* body;
    int32_t state;
  } cases[] = {
      {"text/xml; charset=utf-8", "<root><Nick>x</Nick></root>", 2},
      {"text/xml", "<root><Nick>x</Nick>", 2},
      {"text/xml", "<!DOCTYPE root [<!ENTITY e \"x\">]><root><Nick>&e;</Nick></root>", 2},
      {"text/xml", "<root></root>", 3},  // no elements: ready, with the defaults
  };
  // A new profile id for each case keeps a lookup from finding the record that the case before it
  // left in the cache.
  int32_t id = 100;
  for (const Case& c : cases) {
    // The answer refers to the current case instead of copying it, so the request has to be
    // finished within this pass of the loop, as the wait below ensures.
    answer = [&c](const platform::http::InProcessRequest&) {
      return platform::http::InProcessResponse{200, c.contentType, c.body};
    };
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    const gs::StatData::ProfileData* profile = nullptr;
    ASSERT_EQ(service->RequestProfileData(id, &profile, false), 1);
    // The first call starts the request and the second is made to get hold of the pending entry,
    // whose status is then watched.
    ASSERT_EQ(service->RequestProfileData(id, &profile, false), 1);
    ASSERT_NE(profile, nullptr);
    const gs::StatData::ProfileData* entry = profile;
    ASSERT_TRUE(PumpUntil([&] { return entry->m_nStatus != 1; }));
    EXPECT_EQ(entry->m_nStatus, c.state) << c.body;
    // The name stays empty in the refused cases too, although their bodies carry a Nick element:
    // nothing from a refused reply reaches the record.
    EXPECT_TRUE(entry->Nick.empty());
    if (c.state == 2) {
      EXPECT_EQ(kv::kvString(service->GetErrorText()), u"No profile");
    }
    ++id;
  }
}

}  // namespace

// The programs never call SetHost: the host is the user's setting. The sample's empty setting
// leaves the service not available; a host reaches the hub.
TEST_F(StatServiceHub, TheHostIsTheUsersSetting) {
  // Both passes name the same settings file, at a unique temporary path, so the user's own
  // settings are not involved.
  const std::string settingsFile = test::UniqueTempPath("stat_service_host_settings").string();
  struct Case {
    const char16_t* host;
    int32_t state;
  };
  for (const Case& c : {Case{u"", 2}, Case{u"stats.test", 3}}) {
    SCOPED_TRACE(testing::Message() << "host \"" << kv::kvString(c.host).ToUtf8() << "\"");
    // AddChild returns the node it was given, so the chain builds the nested path settings,
    // application, statistics_host and puts the value on the innermost node.
    kv::kvDMNode defaults(u"default_settings");
    defaults.AddChild(new kv::kvDMNode(u"settings"))
        ->AddChild(new kv::kvDMNode(u"application"))
        ->AddChild(new kv::kvDMNode(u"statistics_host"))
        ->setValue(Variant::fromWString(c.host));
    app::Profile profile;
    ASSERT_TRUE(profile.BuildTrees(&defaults, kv::kvString::FromUtf8(settingsFile)));
    // The profile has to be the current instance before the service logs in, because that is where
    // the host is found. It is withdrawn at the end of the pass, before the local profile is
    // destroyed.
    profile.SetInstance(&profile);
    // A service of its own is used, with no host set on it, so that the setting alone decides the
    // outcome.
    gs::StatService stats;
    const gs::LoginInfo account{kv::kvString(u"ann@example.test"), kv::kvString(u"s3cret-pw"), kv::kvString(u"Ann"), {}};
    {
      std::lock_guard<std::recursive_mutex> lock(stats.GetLock());
      stats.RequestLogin(account, false);
    }
    // With the empty host the login has nothing to wait for and the state is soon 2, while with a
    // host the pump runs until the hub has answered.
    EXPECT_TRUE(PumpUntil([&] { return stats.GetLoginState() != 1; }));
    EXPECT_EQ(stats.GetLoginState(), c.state);
    profile.SetInstance(nullptr);
  }
  // The count covers both passes: none from the empty host and one from the other.
  EXPECT_EQ(hub.StatRequests("/action/auth"), 1) << "only the service with a host asked";
}
