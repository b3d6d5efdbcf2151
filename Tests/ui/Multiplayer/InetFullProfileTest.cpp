// The full profile page on the service hub: the sample's page file over a page's
// "controls_place", the statistics of the test record with the wins and losses each case sets.
// The favourite army and its share, the totals and the gauges; no army records; a win count
// below zero from the server; the short counts of the killed/lost labels; the saved account
// follows only the own profile; the back button brings the covered window back.
#include <gtest/gtest.h>

#include "app/Localization/Localization.h"
#include "tests/ui/Multiplayer/InetProfilePagesFixture.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/Multiplayer/UIArmyTabLabel.h"
#include "ui/Multiplayer/UIInetSkillLabel.h"
#include "ui/Multiplayer/UIInet_FullProfile.h"
#include "ui/Multiplayer/WinLossSummary.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;
using platform::gamespy::ServiceHub;

// The product is computed as int before it widens: 1,728,000,000 stays below 2,147,483,647, while
// a second factor above 24855 would need an int64_t operand.
constexpr int64_t kRankDate = 86400 * 20000;

// The fixture destroys a page through covered, the window it is built over; profile only observes.
// A test that gets rid of either one itself must set that pointer to null.
class InetFullProfileTest : public test::InetProfilePagesTest {
 protected:
  // covered hangs under scripts->root, so it goes before the base class takes its own state down.
  // A null pointer means that nothing was shown or that the test has already destroyed it.
  void TearDown() override {
    if (covered != nullptr) covered->Destroy();
    covered = nullptr;
    profile = nullptr;
    InetProfilePagesTest::TearDown();
  }
  // The last two numbers of a record are the wins and the losses: {450, 2, kRankDate, 10, 5} shows
  // as "10/5". Set the records before Show(), which loads the page from them.
  void Armies(ServiceHub::StatArmy usa, ServiceHub::StatArmy ger, ServiceHub::StatArmy rus, int32_t id = kAnnStats) {
    Services().SetStatArmy(id, "usa", usa);
    Services().SetStatArmy(id, "ger", ger);
    Services().SetStatArmy(id, "rus", rus);
  }
  // The page over a window with its "controls_place", filled once the profile is there.
  void Show(int32_t profileId) {
    covered = new kv::XWinLua(scripts->root, kvString(u"Covered"));
    auto* place = new kv::XWinLua(covered, kvString(u"controls_place"));
    profile = new UIInet_FullProfile(profileId, covered, place);
    // ASSERT needs a function that returns void, which is why Show() hands the page over in the
    // member and not as a result.
    ASSERT_TRUE(profile->IsBound()) << "the sample's page is complete";
    // The favourite army is left out of this condition: it stays empty for a player without
    // battles, and waiting for it would fail such a case.
    ASSERT_TRUE(RunUntil(*profile, [&] { return !Text(u"txtNickname").empty() && !Text(u"txtWinsLoss_all").empty(); }));
  }
  kvString Text(const char16_t* name) const {
    auto* label = dynamic_cast<kv::XLabel*>(profile->FindChildByName(kvString(name), false));
    return label != nullptr ? label->GetText() : kvString(u"<none>");
  }
  kvString Hint(const char16_t* name) const {
    auto* label = dynamic_cast<kv::XLabel*>(profile->FindChildByName(kvString(name), false));
    const char16_t* hint = label != nullptr ? label->GetHint(kv::XPoint{0, 0}) : u"<none>";
    return hint != nullptr ? kvString(hint) : kvString();
  }
  kv::XGauge* Gauge(const char16_t* name) const {
    return dynamic_cast<kv::XGauge*>(profile->FindChildByName(kvString(name), false));
  }
  // A missing window counts as hidden, so only a true result proves that the name exists. The flag
  // is the window's own; its parents are not looked at.
  bool Shown(const char16_t* name) const {
    kv::XWin* window = profile->FindChildByName(kvString(name), false);
    return window != nullptr && window->HasFlag(kv::XWin::kVisible);
  }
  // Builds the expected text from the localized template, so the cases hold in whatever wording
  // the text file has. The template must contain "%s"; its two characters make room for the
  // number.
  static kvString Share(const char16_t* percent) {
    kvString text = app::Localize(kvString(u"INET_STAT_FAVORITE_ARMY_STATS"));
    return text.replace(text.find(u"%s"), 2, kvString(percent));
  }

  kv::XWinLua* covered = nullptr;
  UIInet_FullProfile* profile = nullptr;
};

// usa and ger have 15 battles each and rus none, so usa wins the tie by its place, and its share
// is 15 of 30, which is 50 percent.
TEST_F(InetFullProfileTest, TheFavouriteIsTheArmyWithTheMostBattlesAndTheFirstOfATie) {
  Armies({450, 2, kRankDate, 10, 5}, {150, 1, kRankDate, 10, 5}, {200, 0, kRankDate, 0, 0});
  ASSERT_TRUE(InGroup());
  ASSERT_TRUE(StatsLoggedIn());
  Show(kAnnStats);
  // The favourite needs the armies table too, which may come after the profile.
  ASSERT_TRUE(RunUntil(*profile, [&] { return !Text(u"txtFavoriteArmy").empty(); }));
  EXPECT_EQ(Text(u"txtNickname"), u"Ann");
  EXPECT_EQ(Text(u"txtWinsLoss_usa"), u"10/5");
  EXPECT_EQ(Text(u"txtWinsLoss_rus"), u"0/0");
  EXPECT_EQ(Text(u"txtWinsLoss_all"), u"20/10");
  // A gauge runs up to wins plus losses and stands at the wins: 20 + 10 gives the maximum 30 and
  // the value 20.
  EXPECT_EQ(Gauge(u"ggeWinProgress_all")->GetMax(), 30);
  EXPECT_EQ(Gauge(u"ggeWinProgress_all")->GetValue(), 20);
  EXPECT_EQ(Gauge(u"ggeWinProgress_ger")->GetMax(), 15);
  EXPECT_EQ(Text(u"txtFavoriteArmy"), u"usa");
  EXPECT_EQ(Text(u"txtFavoriteArmyStats"), Share(u"50"));
  EXPECT_TRUE(Shown(u"sptFavoriteArmy_usa"));
  EXPECT_FALSE(Shown(u"sptFavoriteArmy_ger"));
  EXPECT_FALSE(Shown(u"sptFavoriteArmy_rus"));
  // The first tab is the one shown; another tab's button makes its header the active one.
  auto* usaTab = dynamic_cast<UIArmyTabLabel*>(profile->FindChildByName(kvString(u"txtTabArmy_usa"), false));
  auto* gerTab = dynamic_cast<UIArmyTabLabel*>(profile->FindChildByName(kvString(u"txtTabArmy_ger"), false));
  ASSERT_TRUE(usaTab != nullptr && gerTab != nullptr);
  EXPECT_TRUE(usaTab->IsActive());
  EXPECT_FALSE(gerTab->IsActive());
  EXPECT_TRUE(Shown(u"usaPage_back"));
  EXPECT_FALSE(Shown(u"gerPage_back"));
  EXPECT_FALSE(Shown(u"rusPage_back"));
  // Pages count from zero, so 1 is ger. The switch has to hide the former page and deactivate its
  // header as well as show the new one.
  profile->ShowPage(1);
  EXPECT_FALSE(usaTab->IsActive());
  EXPECT_TRUE(gerTab->IsActive());
  EXPECT_FALSE(Shown(u"usaPage_back"));
  EXPECT_TRUE(Shown(u"gerPage_back"));
}

// Bob gets an account and a skill but no army record. Show() still returns, since the total is
// written as "0/0" and not left empty.
TEST_F(InetFullProfileTest, WithoutArmyRecordsTheGaugesAreEmptyAndThereIsNoFavourite) {
  Services().AddStatAccount("bob@example.test", "pw", "Bob", 77);
  Services().SetStatSkill(77, 500.5f);
  ASSERT_TRUE(StatsLoggedIn());
  Show(77);
  EXPECT_EQ(Text(u"txtNickname"), u"Bob");
  EXPECT_EQ(profile->FindChildByName(kvString(u"txtTacticalSkill"), false) != nullptr, true);
  for (const char16_t* gauge : {u"ggeWinProgress_usa", u"ggeWinProgress_ger", u"ggeWinProgress_rus", u"ggeWinProgress_all"}) {
    EXPECT_EQ(Gauge(gauge)->GetMax(), 0) << kvString(gauge).ToUtf8();
    EXPECT_EQ(Gauge(gauge)->GetValue(), 0) << kvString(gauge).ToUtf8();
  }
  EXPECT_EQ(Text(u"txtWinsLoss_all"), u"0/0");
  EXPECT_EQ(Text(u"txtFavoriteArmy"), u"");
  EXPECT_EQ(Text(u"txtFavoriteArmyStats"), u"");
}

// With the negative counts raised to zero usa has 0 + 10 battles and ger 5 + 0, so usa's share is
// 10 of 15, cut to 66. With the raw counts the divisor of the share would be zero.
TEST_F(InetFullProfileTest, CountsBelowZeroFromTheServerCountAsZero) {
  // As sent, the sum of wins and losses is 0 while usa has the most battles.
  Armies({450, 2, kRankDate, -5, 10}, {150, 1, kRankDate, 5, -10}, {200, 0, kRankDate, 0, 0});
  ASSERT_TRUE(StatsLoggedIn());
  Show(kAnnStats);
  // The favourite needs the armies table too, which may come after the profile.
  ASSERT_TRUE(RunUntil(*profile, [&] { return !Text(u"txtFavoriteArmy").empty(); }));
  EXPECT_EQ(Text(u"txtWinsLoss_usa"), u"0/10");
  EXPECT_EQ(Text(u"txtWinsLoss_ger"), u"5/0");
  EXPECT_EQ(Text(u"txtWinsLoss_all"), u"5/10");
  EXPECT_EQ(Gauge(u"ggeWinProgress_usa")->GetValue(), 0);
  EXPECT_EQ(Text(u"txtFavoriteArmy"), u"usa");
  EXPECT_EQ(Text(u"txtFavoriteArmyStats"), Share(u"66"));
}

// Works on the summary directly, without a window or a server. In each entry the first flag says
// that a record exists, the second that the army table knows the army; then come wins and losses.
TEST_F(InetFullProfileTest, TheSummaryCountsNegativeCountsAsZeroAndChoosesOnlyKnownArmies) {
  using Army = WinLossSummary::Army;
  const Army sentAsIs[3] = {{true, true, -5, 0}, {true, true, 0, 0}, {true, true, 0, 0}};
  const WinLossSummary none = WinLossSummary::Of(sentAsIs);
  EXPECT_EQ(none.win[0], 0);
  EXPECT_EQ(none.favourite, WinLossSummary::kNoFavourite);
  EXPECT_EQ(none.share, 0u);
  // The unknown army still counts in the totals: 30 + 1 wins and 1 loss make 32 battles. The
  // favourite at index 1 has 2 of them, 6.25 percent, cut to 6. The third entry has no record, so
  // its 9 and 9 are ignored.
  const Army unknownFirst[3] = {{true, false, 30, 0}, {true, true, 1, 1}, {false, true, 9, 9}};
  const WinLossSummary known = WinLossSummary::Of(unknownFirst);
  EXPECT_EQ(known.favourite, 1) << "an army the table does not know is never the favourite";
  EXPECT_EQ(known.totalWin, 31) << "a missing record counts nothing";
  EXPECT_EQ(known.share, 6u);
  // The first army alone has 4,294,967,294 battles and all together 6,442,450,941, more than 32
  // bits hold, so sums and the percentage need a wider type. The share is two thirds, cut to 66.
  const Army huge[3] = {{true, true, 2147483647, 2147483647}, {true, true, 2147483647, 0}, {false, false, 0, 0}};
  EXPECT_EQ(WinLossSummary::Of(huge).share, 66u) << "no overflow in the sums";
}

TEST_F(InetFullProfileTest, KilledAndLostShowShortCountsWithTheFullCountAsHint) {
  // The server's classes count from 1 and the labels from 0: class 1 fills txtKilled0 and
  // txtLost0, class 6 fills txtKilled5. Each pair is killed, then lost.
  Services().SetStatExtra(kAnnStats, {}, {{1, {12345, 9999}}, {2, {10000, 1000000}}, {6, {2500000, 0}}});
  ASSERT_TRUE(StatsLoggedIn());
  Show(kAnnStats);
  ASSERT_TRUE(RunUntil(*profile, [&] { return !Text(u"txtKilled0").empty(); }));
  EXPECT_EQ(Text(u"txtKilled0"), u">12K");
  EXPECT_EQ(Hint(u"txtKilled0"), u"12345");
  EXPECT_EQ(Text(u"txtLost0"), u"9999");
  EXPECT_EQ(Text(u"txtKilled1"), u"10K");
  EXPECT_EQ(Text(u"txtLost1"), u"1M");
  EXPECT_EQ(Text(u"txtKilled2"), u"0") << "a class the server left out";
  EXPECT_EQ(Text(u"txtKilled5"), u">2M");
  // The table sits on the limits: up to 9999 the count is written in full, then in whole
  // thousands, from 1000000 in whole millions. A ">" marks a cut remainder, so 10000 is "10K" and
  // 10001 is ">10K".
  const std::pair<uint32_t, const char16_t*> table[] = {
      {0, u"0"}, {9999, u"9999"}, {10000, u"10K"}, {10001, u">10K"}, {999999, u">999K"},
      {1000000, u"1M"}, {1000001, u">1M"}, {4294967295u, u">4294M"}};
  for (const auto& [count, text] : table) EXPECT_EQ(FormatCountShort(count), text) << count;
}

TEST_F(InetFullProfileTest, OnlyTheOwnProfileChangesTheSavedAccount) {
  Services().AddStatAccount("bob@example.test", "pw", "Bob", 77);
  Services().SetStatSkill(77, 500.5f);
  Services().SetStatArmy(77, "usa", {1000, 4, kRankDate, 1, 1});
  // The account has to be saved beforehand, or there would be no record in which a wrong write
  // could be seen.
  ProfileManager::Instance().AddProfile(AnnAccount());
  ASSERT_TRUE(InGroup());
  ASSERT_TRUE(StatsLoggedIn());
  // The foreign profile comes first, with a skill and a rank of its own to write, so the empty
  // fields below prove that it was kept out.
  Show(77);
  const InetProfileRecord* saved = ProfileManager::Instance().FindProfile(AnnAccount());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->skill, u"");
  EXPECT_EQ(saved->ranks[0], u"");
  // Show() overwrites covered, and TearDown() knows only the last window, so the first one goes
  // here.
  covered->Destroy();
  covered = nullptr;
  Show(kAnnStats);
  saved = ProfileManager::Instance().FindProfile(AnnAccount());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->skill, u"1234");
  EXPECT_EQ(saved->ranks[0], u"usa_2_s");
}

TEST_F(InetFullProfileTest, BackBringsTheCoveredWindowBackAndTheProfileGoes) {
  ASSERT_TRUE(StatsLoggedIn());
  Show(kAnnStats);
  kv::XWin* place = covered->FindChildByName(kvString(u"controls_place"), true);
  // Hidden by hand, so that the visible flag seen after OnBack() can only come from OnBack().
  place->ModifyFlags(0, kv::XWin::kVisible);
  EXPECT_EQ(profile->GetReplacedId(), place->GetId());
  profile->OnBack();
  // The page is gone after OnBack(); the pointer is cleared so that nothing reaches it again.
  profile = nullptr;
  EXPECT_TRUE(place->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(covered->FindChildByName(kvString(UIInet_FullProfile::kName), true), nullptr);
}

}  // namespace
