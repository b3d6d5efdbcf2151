// The Internet screens' hint windows built from the sample's screen files: a typed hint text
// selects its window by an exact "type", the same data twice refills nothing, the profile hint
// waits for the statistics and fills itself from the service's events, the award hint's text
// column, the defaults of missing keys, and the nick label's profile hint.
#include <gtest/gtest.h>

#include "app/Localization/Localization.h"
#include "tests/ui/Multiplayer/InetStatsFixture.h"
#include "ui/Multiplayer/InetHintWindows.h"
#include "ui/Multiplayer/TypedHintTexts.h"
#include "ui/Multiplayer/UIArmyHintItem.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInetHintAward.h"
#include "ui/Multiplayer/UIInetHintProfile.h"
#include "ui/Multiplayer/UIInetHintRank.h"
#include "ui/Multiplayer/UIInetProfileLabel.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

// Each test builds a hint text, passes it to ShowInetHintWindow (through Show, or directly to see
// the raw id) or to a control, and reads the window's labels back by control name. The screen is
// made under root, and the fixture keeps only a plain pointer to it.
class InetHints : public test::InetStatsFixture {
 protected:
  void SetUp() override {
    InetStatsFixture::SetUp();
    screen = new kv::XWinLua(root, kvString(u"screen"));
    Place(screen, 0, 0, 1280, 800);
    screen->onGUICreate();
  }
  // The hint window the text selects under the test's screen, or null.
  template <class Hint>
  Hint* Show(const kvString& text) {
    // The id -1 means that no window was selected. Null also comes back when the window found is
    // of another class than Hint, so a non-null result proves both that a window was chosen and
    // that it is of the right kind.
    const int32_t id = ShowInetHintWindow(*screen, text.c_str());
    return id == -1 ? nullptr : dynamic_cast<Hint*>(screen->FindChildById(id, true));
  }
  static kvString Text(kv::XWin* hint, const char16_t* name) {
    auto* label = dynamic_cast<kv::XLabel*>(hint->FindChildByName(kvString(name), false));
    // A missing label yields a text that no test expects, so a control lost from the screen file
    // fails the comparison instead of crashing on a null pointer.
    return label != nullptr ? label->GetText() : kvString(u"<none>");
  }
  static bool Shown(kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }
  // Expected numbers take the separator from the user's number format, so the tests hold under any
  // regional setting: Grouped("1", "500") is "1,500" where the separator is a comma.
  static kvString Grouped(const char16_t* head, const char16_t* tail) {
    return kvString(head) + app::UserNumberFormat().thousandsSeparator + tail;
  }

  kv::XWinLua* screen = nullptr;
};

TEST_F(InetHints, OnlyAnExactTypeSelectsAWindowAndEachKindKeepsOneWindow) {
  EXPECT_EQ(ShowInetHintWindow(*screen, u"plain text"), -1);
  EXPECT_EQ(ShowInetHintWindow(*screen, u"#type=Rank\nname=x"), -1) << "types compare with their case";
  EXPECT_EQ(ShowInetHintWindow(*screen, u"#type=medal"), -1);
  // Null goes to the function directly because Show takes a kvString.
  EXPECT_EQ(ShowInetHintWindow(*screen, nullptr), -1);
  auto* rank = Show<UIInetHintRank>(inet_hint::RankHint(u"a", u"Private", 10));
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->GetWindowName(), u"_InetHintRank");
  EXPECT_TRUE(rank->HasFlag(kv::XWin::kTopmost));
  // The same pointer for the second text shows that the window was reused. The name changing from
  // Private to Sergeant shows that it was refilled as well.
  EXPECT_EQ(Show<UIInetHintRank>(inet_hint::RankHint(u"b", u"Sergeant", 20)), rank) << "kept for later hints";
  EXPECT_EQ(Text(rank, u"txtName"), u"Sergeant");
  auto* award = Show<UIInetHintAward>(inet_hint::AwardHint(u"i", u"t", u"d", u"x"));
  ASSERT_NE(award, nullptr);
  EXPECT_EQ(award->GetWindowName(), u"_InetHintAward");
}

TEST_F(InetHints, TheSameDataTwiceRefillsNothingAndOtherDataDoes) {
  auto* rank = Show<UIInetHintRank>(inet_hint::RankHint(u"usa_1_s", u"Sergeant", 1500));
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(Text(rank, u"txtExperience"), Grouped(u"1", u"500"));
  auto* name = dynamic_cast<kv::XLabel*>(rank->FindChildByName(kvString(u"txtName"), false));
  // The label is altered behind the window's back. A refill would write the name again, so the
  // altered text surviving the same hint proves that none ran. The next hint differs only in
  // experience, 1501 for 1500, which is enough to rewrite every label checked here.
  name->SetText(kvString(u"changed meanwhile"));
  Show<UIInetHintRank>(inet_hint::RankHint(u"usa_1_s", u"Sergeant", 1500));
  EXPECT_EQ(name->GetText(), u"changed meanwhile");
  Show<UIInetHintRank>(inet_hint::RankHint(u"usa_1_s", u"Sergeant", 1501));
  EXPECT_EQ(name->GetText(), u"Sergeant");
}

TEST_F(InetHints, MissingKeysShowThePlaceholderRankEmptyTextsAndAskForProfileZero) {
  auto* rank = Show<UIInetHintRank>(kvString(u"#type=rank"));
  ASSERT_NE(rank, nullptr);
  auto* image = dynamic_cast<UIHttpSprite*>(rank->FindChildByName(kvString(u"sptImage"), false));
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->GetSprite().FirstNamedLayer(), nullptr);
  EXPECT_EQ(image->GetSprite().FirstNamedLayer()->textureName, u"Data/GUI/Outgame/Multiplayer/dds/rank_big_unknown.dds");
  EXPECT_EQ(Text(rank, u"txtName"), u"");
  // The defaults differ by field and by kind: a missing rank name is empty, a missing experience
  // is a tilde, and the award's labels below show a visible marker.
  EXPECT_EQ(Text(rank, u"txtExperience"), u"~");

  auto* award = Show<UIInetHintAward>(kvString(u"#type=award"));
  ASSERT_NE(award, nullptr);
  for (const char16_t* label : {u"txtTitle", u"txtAwarded", u"txtDesc"}) EXPECT_EQ(Text(award, label), u">Empty<") << kvString(label).ToUtf8();
  EXPECT_TRUE(Shown(award));

  // The rank and award hints above are filled from their text alone, before any login. The profile
  // hint is the one that sends a request to the service.
  ASSERT_TRUE(LogIn());
  auto* profile = Show<UIInetHintProfile>(kvString(u"#type=profile"));
  ASSERT_NE(profile, nullptr);
  // A missing ProfileID is read as 0 and is still asked for; the request's playerid below confirms
  // it.
  EXPECT_EQ(profile->GetProfileId(), 0);
  // The hub knows no profile 0: when its failure comes in before the armies' answer, that answer
  // makes the hint ask once more, so the count is one or two by the order of the replies.
  EXPECT_TRUE(PumpUntil([&] { return hub().StatRequests("/action/get_profile_data") >= 1; }));
  EXPECT_EQ(hub().LastStatForm("/action/get_profile_data")["playerid"], "0");
}

TEST_F(InetHints, AProfileNotCachedWaitsThenFillsItselfWhenTheServiceReportsIt) {
  ASSERT_TRUE(LogIn());
  // The hint says Annie while the service's record says Ann, so the nick on display tells which
  // source filled the label: the hint text at first, the profile later.
  auto* hint = Show<UIInetHintProfile>(inet_hint::ProfileHint(u"Annie", 42));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(Shown(hint));
  EXPECT_TRUE(Shown(hint->FindChildByName(kvString(u"sptWait"), false)));
  EXPECT_EQ(Text(hint, u"txtNick"), u"Annie") << "the hint text's nick while waiting";
  EXPECT_EQ(Text(hint, u"txtSkill"), u"-");
  for (int32_t army = 0; army < 3; ++army) EXPECT_FALSE(Shown(hint->GetArmyItem(army)));

  // Nothing more is asked of the hint: the service's events fill it.
  ASSERT_TRUE(PumpUntil([&] { return Text(hint, u"txtSkill") != u"-"; }));
  // The army items get a wait of their own because their data can arrive in another reply than the
  // skill. Items 1 and 2 are then read without waiting, which relies on them being filled no later
  // than item 0 is shown.
  EXPECT_TRUE(PumpUntil([&] { return Shown(hint->GetArmyItem(0)); }));
  EXPECT_EQ(Text(hint, u"txtNick"), u"Ann");
  EXPECT_EQ(Text(hint, u"txtSkill"), Grouped(u"1", u"234")) << "1234.9 rounded down";
  EXPECT_FALSE(Shown(hint->FindChildByName(kvString(u"sptWait"), false)));
  EXPECT_EQ(Text(hint->GetArmyItem(0), u"txtName"), u"Lieutenant");
  EXPECT_EQ(Text(hint->GetArmyItem(0), u"txtExperience"), u"450");
  EXPECT_EQ(Text(hint->GetArmyItem(1), u"txtName"), u"Feldwebel");
  EXPECT_EQ(Text(hint->GetArmyItem(2), u"txtName"), u"") << "no record of Ann in that army";
  // Once the data is in, an army without a record reads as zero experience and an empty name,
  // unlike the dash that marks a skill still being waited for.
  EXPECT_EQ(Text(hint->GetArmyItem(2), u"txtExperience"), u"0");
  EXPECT_EQ(hint->GetArmyItem(0)->GetWindowName(), u"ctrlArmyHintItem_0");
}

TEST_F(InetHints, WithoutAnOnlineEngineTheProfileHintWaits) {
  // With no instance to ask, the window must still open with the nick from the hint text and the
  // dash for the skill.
  online->SetInstance(nullptr);
  auto* hint = Show<UIInetHintProfile>(inet_hint::ProfileHint(u"Bob", 7));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(Text(hint, u"txtNick"), u"Bob");
  EXPECT_EQ(Text(hint, u"txtSkill"), u"-");
  // The instance outlives this window, so it is put back for whatever runs after the check.
  online->SetInstance(online);
}

TEST_F(InetHints, TheAwardColumnIsAtLeast180AndWidensToALongTitle) {
  auto* award = Show<UIInetHintAward>(inet_hint::AwardHint(u"awards/big/x", u"Medal", u"Awarded 1/2/26", u"desc"));
  ASSERT_NE(award, nullptr);
  auto* title = dynamic_cast<kv::XLabel*>(award->FindChildByName(kvString(u"txtTitle"), false));
  auto* image = award->FindChildByName(kvString(u"sptImage"), false);
  // The font is set after the hint was filled, so the size has to be worked out again by hand. At
  // 10 per character, "Medal" needs 50, well under the minimum of 180.
  title->InitValue("text_font", kv::variant::FromNarrow(kFont));
  award->FitSize();
  EXPECT_EQ(award->GetColumnWidth(), 180);
  // The window is as wide as the picture, the text column and a fixed 30 together, so a wider
  // column widens the window by the same amount.
  EXPECT_EQ(award->GetRect().right - award->GetRect().left, image->GetRect().right - image->GetRect().left + 180 + 30);
  // 30 characters of a 20-high font: 300 wide.
  Show<UIInetHintAward>(inet_hint::AwardHint(u"awards/big/x", u"A title of thirty characters..", u"d", u"x"));
  // FitSize is not called this time: new data makes the window fit itself again, and 300 exceeds
  // the minimum of 180.
  EXPECT_EQ(title->GetRect().right - title->GetRect().left, 300);
  EXPECT_EQ(award->GetColumnWidth(), 300);
  auto* panel = award->FindChildByName(kvString(u"winText"), false);
  EXPECT_EQ(panel->GetRect().right - panel->GetRect().left, 300);
}

TEST_F(InetHints, ServerTextsCannotAddKeysToAHint) {
  // Pasted in unchanged, the line break would end the title and start a second "desc" key. The
  // builder and the reader must therefore agree on a form that carries line breaks and percent
  // signs through intact.
  auto* award = Show<UIInetHintAward>(inet_hint::AwardHint(u"i", u"Title\ndesc=forged", u"d", u"100% real"));
  ASSERT_NE(award, nullptr);
  EXPECT_EQ(Text(award, u"txtTitle"), u"Title\ndesc=forged");
  EXPECT_EQ(Text(award, u"txtDesc"), u"100% real");
}

TEST_F(InetHints, TheNickLabelCarriesTheProfileHintOfItsText) {
  auto* label = new UIInetProfileLabel(screen, kvString(u"nick"));
  EXPECT_FALSE(label->HasFlag(kv::XWin::kTransparent));
  // The hint depends on a profile id, so there is none before SetProfile, and id 0 takes it away
  // again further down.
  EXPECT_EQ(label->GetHint(kv::XPoint{0, 0}), nullptr);
  label->SetText(kvString(u"Ann"));
  label->SetProfile(42);
  ASSERT_NE(label->GetHint(kv::XPoint{0, 0}), nullptr);
  // The label produces the same typed text that ShowInetHintWindow reads, so the key names and
  // their spelling have to match on both sides.
  EXPECT_EQ(kvString(label->GetHint(kv::XPoint{0, 0})), u"#type=profile\nnick=Ann\nProfileID=42");
  label->SetProfile(0);
  EXPECT_EQ(label->GetHint(kv::XPoint{0, 0}), nullptr);
}

TEST_F(InetHints, TheInternetScreenMakesItsControlTypesAndAnswersTypedHints) {
  auto* game = new UIInetGame(0);
  root->AddChild(game);
  EXPECT_NE(dynamic_cast<UIInetProfileLabel*>(game->CreateControl(game, "UIInetProfileLabel", kvString(u"a"))), nullptr);
  EXPECT_EQ(game->CreateControl(game, "uirankscale", kvString(u"b")), nullptr);
  // ShowHint passes on the same contract as the function under it: the id of a window below the
  // game for a typed text, and -1 for a plain one.
  const int32_t id = game->ShowHint(inet_hint::RankHint(u"x", u"y", 1).c_str(), kv::XPoint{0, 0});
  ASSERT_NE(id, -1);
  EXPECT_EQ(game->FindChildById(id, true)->GetWindowName(), u"_InetHintRank");
  EXPECT_EQ(game->ShowHint(u"plain", kv::XPoint{0, 0}), -1);
}

}  // namespace
