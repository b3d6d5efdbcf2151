// Combats against the service hub: creating, taking over and entering a combat, sending the
// report (again after a refusal, three requests at most), and polling the state of a ranked
// combat on the injected clock until the server has processed it or 360 s have passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/online/Statistics/StatHubFixture.h"

namespace {

// The tests walk one combat through the service and read its progress from the number
// GetCombatStatus returns: 1 while it is being created and 2 once it exists, 3 while it is being
// entered and 4 afterwards, 5 while the report is on its way, 6 when it was accepted and 7 when a
// step failed. GetCheckStatus tells separately about the polling: 1 while a poll is out, 3 when
// there is nothing more to ask. The order is fixed: log in, create, enter, fill the report, send.
// What really reached the server is read from the hub's request counts and last forms.
constexpr const char* kCreate = "/action/create_combat";
constexpr const char* kEnter = "/action/enter_combat";
constexpr const char* kReport = "/action/send_combat_report";
constexpr const char* kCheck = "/action/check_combat_state";
constexpr const char* kProfile = "/action/get_profile_data";

class StatCombat : public test::StatHubFixture {
 protected:
  // Ann (42) comes from the base set-up. Bob (43) is added because the combats name the players
  // "42,43" and one test needs a second player's profile.
  void SetUp() override {
    StatHubFixture::SetUp();
    hub.AddStatAccount("bob@example.test", "pw", "Bob", 43);
  }
  void LogIn() {
    const gs::LoginInfo account{kv::kvString(u"ann@example.test"), kv::kvString(u"s3cret-pw"), kv::kvString(u"Ann"), {}};
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    service->RequestLogin(account, false);
    ASSERT_TRUE(PumpUntil([&] { return service->GetLoginState() != 1; }));
    ASSERT_EQ(service->GetLoginState(), 3);
  }
  // Takes the lock itself, also when the calling test holds it already. That works only because
  // the mutex is recursive and the caller is on the same thread.
  int32_t Status() {
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    return service->GetCombatStatus();
  }
  // Waits until the status is no longer `pending`.
  int32_t Settled(int32_t pending) {
    EXPECT_TRUE(PumpUntil([&] { return Status() != pending; }));
    return Status();
  }
  // Logged in, a combat created and entered, and a report of players 42 and 43.
  void Entered(bool ranked) {
    // A failed ASSERT returns from this helper only, so the test body goes on and later failures
    // can follow from the first one.
    LogIn();
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    ASSERT_EQ(service->CreateCombat(ranked, 2, kv::kvString(u"42,43")), 1);
    ASSERT_EQ(Settled(1), 2);
    ASSERT_EQ(service->EnterCombat(), 3);
    ASSERT_EQ(Settled(3), 4);
    gs::CombatReport& report = service->NewCombatReport();
    // Both records are empty: these tests look at how the report travels, not at what it contains.
    report.SetPlayer(42, {});
    report.SetPlayer(43, {});
  }
  // The report sent and answered.
  int32_t Reported() {
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    EXPECT_EQ(service->SendCombatReport(), 5);
    EXPECT_TRUE(PumpUntil([&] { return service->GetCombatStatus() != 5; }));
    return service->GetCombatStatus();
  }
  // Ticks the service once at `time`, then waits for a poll it sent.
  bool PolledAt(double time) {
    // The request count is taken before the tick, so a poll sent by Think shows as a difference.
    // Without a poll the check status is not 1 and the wait ends after its first pass, which keeps
    // loops over hundreds of ticks quick.
    now = time;
    const int32_t before = hub.StatRequests(kCheck);
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    service->Think();
    EXPECT_TRUE(PumpUntil([&] { return service->GetCheckStatus() != 1; }));
    return hub.StatRequests(kCheck) != before;
  }
  kv::kvString Error() {
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    return kv::kvString(service->GetErrorText());
  }
};

TEST_F(StatCombat, CreatingGivesTheServersIdAndWithoutALoginNothingChanges) {
  {
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    // An id set from outside gives status 2 without any request. The refused calls that follow
    // return 7, but the stored status stays 2 and the id stays as it was.
    service->SetCombatId(kv::kvString(u"FROM-HOST"), true);
    EXPECT_EQ(service->CreateCombat(true, 1, kv::kvString(u"42")), 7);
    EXPECT_EQ(service->GetCombatStatus(), 2) << "a refusal keeps the status";
    EXPECT_EQ(service->GetCombatId(), u"FROM-HOST");
    EXPECT_EQ(service->EnterCombat(), 7);
    EXPECT_EQ(service->SendCombatReport(), 7);
    EXPECT_EQ(service->GetCombatStatus(), 2);
  }
  EXPECT_EQ(hub.StatRequests(kCreate) + hub.StatRequests(kEnter) + hub.StatRequests(kReport), 0);

  // LogIn takes and releases the lock itself; the block above has ended, and from the next line on
  // the test holds it to its end.
  LogIn();
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  EXPECT_EQ(service->CreateCombat(true, 2, kv::kvString(u"42,43")), 1);
  EXPECT_EQ(Settled(1), 2);
  auto form = hub.LastStatForm(kCreate);
  EXPECT_EQ(form["players"], "42,43");
  EXPECT_EQ(form["ranked"], "1");
  EXPECT_EQ(form["type"], "2");
  EXPECT_FALSE(form["SessionID"].empty());
  EXPECT_EQ(service->GetCombatId(), u"C1");

  hub.SetStatCombatWithoutId(true);
  // A new combat may be created while the status is still 2. The answer now lacks an id, so the
  // call first returns 1 and the failure shows only once the reply is in.
  EXPECT_EQ(service->CreateCombat(false, 2, kv::kvString(u"42")), 1);
  EXPECT_EQ(Settled(1), 7) << "Status 1 without an id";
  EXPECT_EQ(Error(), u"No combat");
}

TEST_F(StatCombat, EnteringTwiceWhilePendingSendsOneRequest) {
  LogIn();
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  // The refusal is only the return value: the stored status is still 0 afterwards, so creating a
  // combat works as from a fresh start.
  EXPECT_EQ(service->EnterCombat(), 7) << "no combat yet";
  EXPECT_EQ(service->GetCombatStatus(), 0);
  ASSERT_EQ(service->CreateCombat(true, 0, kv::kvString(u"42")), 1);
  ASSERT_EQ(Settled(1), 2);
  EXPECT_EQ(service->EnterCombat(), 3);
  EXPECT_EQ(service->EnterCombat(), 3);
  EXPECT_EQ(Settled(3), 4);
  EXPECT_EQ(hub.StatRequests(kEnter), 1);
  EXPECT_EQ(hub.LastStatForm(kEnter)["CombatID"], "C1");
}

// With two refusals, requests 1 and 2 fail and the third is accepted: status 6 and one stored
// report. With three refusals the last permitted request fails too: status 7, the localized error
// text and no stored report. Both cases therefore count exactly three requests.
TEST_F(StatCombat, ARefusedReportIsSentAgainThreeRequestsAtMost) {
  struct Case {
    int32_t refusals;
    int32_t status;
    const char16_t* error;
  };
  for (const Case& c : {Case{2, 6, u""}, Case{3, 7, u"Report refused"}}) {
    SCOPED_TRACE(testing::Message() << c.refusals << " refusals");
    Entered(false);
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    service->ClearError();
    // Both cases run on the same hub, so its counts carry over and are compared as differences
    // from here.
    const int32_t before = hub.StatRequests(kReport);
    const size_t accepted = hub.StatReports().size();
    hub.RefuseStatRequests(kReport, c.refusals);
    EXPECT_EQ(service->SendCombatReport(), 5);
    EXPECT_EQ(service->SendCombatReport(), 5) << "one report on its way";
    // Waits for the count as well as for the status, so that the test cannot go on before the
    // third request was made.
    EXPECT_TRUE(PumpUntil([&] { return hub.StatRequests(kReport) - before == 3 && service->GetCombatStatus() != 5; }));
    EXPECT_EQ(service->GetCombatStatus(), c.status);
    EXPECT_EQ(Error(), c.error);
    EXPECT_EQ(hub.StatReports().size() - accepted, c.status == 6 ? 1u : 0u);
    hub.RefuseStatRequests(kReport, 0);
    EXPECT_EQ(service->SendCombatReport(), 7) << "not entered";
  }
}

// The check status is 3 as soon as the report is accepted. The ticks reach 300 s past that moment,
// inside the 360 s in which a ranked combat would still be polled.
TEST_F(StatCombat, AnUnrankedReportIsNeverChecked) {
  Entered(false);
  ASSERT_EQ(Reported(), 6);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  EXPECT_EQ(service->GetCheckStatus(), 3);
  for (double t : {1000.0, 1010.0, 1100.0, 1300.0}) EXPECT_FALSE(PolledAt(t));
  EXPECT_EQ(hub.StatRequests(kCheck), 0);
}

TEST_F(StatCombat, ARankedCombatIsPolledEvery5Then10Then50SecondsUntil360) {
  Entered(true);
  now = 2000.0;  // the report is accepted at t = 2000
  ASSERT_EQ(Reported(), 6);
  std::vector<int32_t> polls;
  // The tick at second 0 only starts the first interval. Polls then come every 5 s up to 30, every
  // 10 s up to 70 and every 50 s up to 320. The next would fall on 370, past the limit of 360, so
  // nothing is sent. The loop runs on to 400 to cover that moment.
  for (int32_t second = 0; second <= 400; ++second) {
    if (PolledAt(2000.0 + second)) polls.push_back(second);
  }
  const std::vector<int32_t> expected = {5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 120, 170, 220, 270, 320};
  EXPECT_EQ(polls, expected);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  EXPECT_EQ(service->GetCheckStatus(), 3) << "given up at t+370";
  EXPECT_EQ(hub.LastStatForm(kCheck)["CombatID"], "C1");
}

TEST_F(StatCombat, AProcessedCombatDropsThePlayersProfilesAndRefreshesTheOwn) {
  Entered(true);
  {
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    for (int32_t id : {42, 43}) service->RequestProfileData(id, nullptr, false);
    // The calls in the condition repeat until both profiles are ready (3). The count of two
    // requests afterwards shows that asking again for a pending or ready profile sends nothing.
    ASSERT_TRUE(PumpUntil([&] {
      return service->RequestProfileData(42, nullptr, false) == 3 && service->RequestProfileData(43, nullptr, false) == 3;
    }));
    ASSERT_EQ(hub.StatRequests(kProfile), 2);
  }
  ASSERT_EQ(Reported(), 6);
  const double t = now;
  EXPECT_FALSE(PolledAt(t)) << "the first tick starts the interval";
  EXPECT_TRUE(PolledAt(t + 5));
  EXPECT_EQ(hub.StatRequests(kProfile), 2) << "state 1: not processed yet, polled again";
  // From here on the hub reports the combat as processed, so the poll at t + 10 is the last one.
  hub.SetStatCombatState(2);
  EXPECT_TRUE(PolledAt(t + 10));
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  EXPECT_EQ(service->GetCheckStatus(), 3);
  EXPECT_TRUE(PumpUntil([&] { return hub.StatRequests(kProfile) == 3; })) << "the own profile asked again";
  // Has to be read before profile 43 is requested below, because that request would become the
  // last form.
  EXPECT_EQ(hub.LastStatForm(kProfile)["playerid"], "42");
  // Besides showing that polling has ended, this moves the clock to t + 100. Profiles live for 600
  // s, so the pending answer (1) for player 43 below comes from the drop and not from age.
  EXPECT_FALSE(PolledAt(t + 100));
  const gs::StatData::ProfileData* profile = nullptr;
  EXPECT_EQ(service->RequestProfileData(43, &profile, false), 1) << "the other player's profile was dropped";
}

// The report goes as the logic hands it over (through app::CombatStatistics, under the service's
// lock) and arrives at the server byte for byte: escaped names, and characters that the form
// encoding and UTF-8 must carry.
TEST_F(StatCombat, TheReportArrivesOnceAsItsWriterWroteIt) {
  Entered(true);
  app::CombatStatistics& statistics = *service;
  kv::kvString written;
  {
    std::lock_guard<std::recursive_mutex> lock(statistics.GetLock());
    gs::CombatReport& report = statistics.NewCombatReport();
    gs::CombatReport::GameInfo game;
    game.map = kv::kvString(u"A & B +50% \u00fcber");
    report.SetGame(game);
    gs::CombatReport::PlayerInfo player;
    player.army = kv::kvString(u"Ger\"man");
    report.SetPlayer(static_cast<uint32_t>(-2), player);
    report.SetPlayer(5, player);
    report.AddUnit(5, {kv::kvString(u"Tank_M4"), 3, 1, 2, 0});
    // The expected text is taken from the report before it is sent, under the same lock, and is
    // compared with the bytes the hub stored.
    written = report.WriteXml();
    EXPECT_EQ(statistics.SendCombatReport(), 5);
  }
  ASSERT_TRUE(PumpUntil([&] { return Status() != 5; }));
  EXPECT_EQ(Status(), 6);
  const std::vector<std::string> reports = hub.StatReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], written.ToUtf8());
  // The ampersand arrives escaped for XML, while plus, percent and the two UTF-8 bytes of the
  // umlaut survive the form encoding. The literal is split after \xbc because the following "be"
  // would otherwise be read as further hex digits.
  EXPECT_NE(reports[0].find("Map=\"A &amp; B +50% \xc3\xbc" "ber\""), std::string::npos);
  // Player -2 was added first but is written last: as uint32_t it is 4294967294 and sorts after 5,
  // although the text shows it signed.
  EXPECT_LT(reports[0].find("ProfileID=\"5\""), reports[0].find("ProfileID=\"-2\""));
  EXPECT_EQ(hub.LastStatForm(kReport)["CombatID"], "C1");
}

}  // namespace
