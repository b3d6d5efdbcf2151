// The information pages of a mission's end and their factory steps, built from the test screens
// of Tests/Data/EndGame: which pages a result makes (none of the rewards and congratulations in
// a quick combat), what each page shows, the best survival times in the user settings, and the
// duration texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Process/MovieScreen.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/FrontEnd/EndGameFixture.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "ui/FrontEnd/UIInfoPages.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

// Builds the pages a mission result asks for under one screen-wide window and reads them back
// through named child controls. A test typically fills a record, has Pages turn it into windows,
// then checks texts, pictures, flags or the stored best time.
class InfoPagesTest : public test::EndGameFixture {
 protected:
  void SetUp() override {
    EndGameFixture::SetUp();
    place = new kv::XWinLua(main, kvString(u"gui_place"));
    place->ApplyLayout(kv::XWinLua::kAlignScreen);
  }
  // Every factory step on the record, the pages created.
  std::vector<kv::XWin*> Pages(const app::GameStatusRecord& record) {
    // The ids come in call order, the survival page first, then one per reward, then the
    // congratulation, so an index tells which step made a page. The controls are filled when
    // place->onGUICreate() runs, so that call follows the last step. Pages of an earlier call stay
    // under place unless the test destroys them.
    std::vector<int32_t> ids;
    AddSurvivalPage(place, ids, &record);
    AddRewardPages(place, ids, &record);
    AddCongratulationsPage(place, ids, &record);
    std::vector<kv::XWin*> pages;
    for (int32_t id : ids) pages.push_back(kv::XWin::FindById(id));
    place->onGUICreate();
    return pages;
  }
  app::GameStatusRecord Record(const char16_t* side) {
    app::GameStatusRecord record;
    record.raceId = Race(side);
    // Rating 0 makes no congratulation page, so a test that wants one has to set a rating itself.
    record.missionRating = 0;
    return record;
  }
  static kvString Text(kv::XWin* page, const char16_t* name) {
    auto* text = dynamic_cast<kv::XStaticText*>(page->FindChildByName(kvString(name), false));
    return text != nullptr ? text->GetText() : kvString(u"<none>");
  }
  static bool Shown(kv::XWin* page, const char16_t* name) {
    kv::XWin* window = page->FindChildByName(kvString(name), false);
    // Reads the window's own flag and not its parents', as the pages themselves are made hidden. A
    // name that is not found counts as not shown.
    return window != nullptr && (window->GetFlags() & kv::XWin::kVisible) != 0;
  }
  static const kv::kvSpriteLayer* Picture(kv::XWin* page, const char16_t* name) {
    auto* sprite = dynamic_cast<kv::XSprite*>(page->FindChildByName(kvString(name), false));
    return sprite != nullptr ? sprite->GetSprite().FirstNamedLayer() : nullptr;
  }
  kv::kvDMNode* BestTimes(const char16_t* scenario) {
    // Null until a best time has been kept for the scenario. The children of the node are named
    // after the difficulty, such as "hard", and hold milliseconds.
    return profile.GetWorkingTree()->GetNode(kvString::Format(u"settings/survival/scenario[@id='%s']", scenario));
  }

  kv::XWinLua* place = nullptr;
};

TEST_F(InfoPagesTest, AQuickCombatShowsOnlyTheSurvivalPage) {
  new test::TestQuickGame(u"field", 1);
  // The record carries medals and a rating as well, so the single page shows that the kind of
  // game, not a lack of data, keeps the other pages away.
  app::GameStatusRecord record = Record(u"usa");
  record.survival = true;
  record.gameTime = 5000;
  record.medals = {u"MEDAL_ONE", u"MEDAL_BARE"};
  record.missionRating = 2;
  const std::vector<kv::XWin*> pages = Pages(record);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(dynamic_cast<UIInfoPageSurvivalTime*>(pages[0]), nullptr);

  // The factory steps get no game as an argument and go by the current one, so the quick game is
  // destroyed before the next is made.
  logic::GetCurrentGame()->Destroy();
  new test::TestGame(u"field", 1);
  record.survival = false;
  const std::vector<kv::XWin*> campaign = Pages(record);
  ASSERT_EQ(campaign.size(), 3u) << "two rewards and the congratulation";
  EXPECT_NE(dynamic_cast<UIInfoPageCongratulations*>(campaign[2]), nullptr);
  for (kv::XWin* page : campaign) {
    EXPECT_EQ(page->GetParent(), place);
    EXPECT_EQ(page->GetFlags() & kv::XWin::kVisible, 0u) << "made hidden";
  }
}

TEST_F(InfoPagesTest, ThreeMedalsGiveTheMainTasksReasonOnceThenTheAdditionalOnes) {
  app::GameStatusRecord record = Record(u"usa");
  // The names stand for a medal with full data, one whose node has no "UI" and one without a node;
  // each still gets its page.
  record.medals = {u"MEDAL_ONE", u"MEDAL_BARE", u"MEDAL_UNKNOWN"};
  const std::vector<kv::XWin*> pages = Pages(record);
  ASSERT_EQ(pages.size(), 3u) << "no rating, no congratulation";
  EXPECT_EQ(Text(pages[0], u"txtAwardReason"), u"AWARDS_FOR_MAIN_TASKS");
  EXPECT_EQ(Text(pages[1], u"txtAwardReason"), u"AWARDS_FOR_ADDITIONAL_TASKS");
  EXPECT_EQ(Text(pages[2], u"txtAwardReason"), u"AWARDS_FOR_ADDITIONAL_TASKS");
  // The first medal's data: picture at its large size, localised name.
  const kv::kvSpriteLayer* medal = Picture(pages[0], u"spMedalSprite");
  ASSERT_NE(medal, nullptr);
  EXPECT_EQ(medal->textureName, u"data/Pictures/medal.dds");
  const kv::XRect& r = pages[0]->FindChildByName(kvString(u"spMedalSprite"), false)->GetRect();
  EXPECT_EQ(r.right - r.left, 96);
  EXPECT_EQ(r.bottom - r.top, 64);
  EXPECT_EQ(Text(pages[0], u"MedalName"), u"The first medal");
  EXPECT_EQ(Text(pages[0], u"MedalDescription"), u"MEDAL_ONE_TEXT") << "an unknown key shows as itself";
  // Without "UI" (and without any node) the page keeps its background and reason only.
  EXPECT_EQ(Picture(pages[1], u"spMedalSprite"), nullptr);
  EXPECT_EQ(Text(pages[1], u"MedalName"), u"");
  EXPECT_EQ(Text(pages[2], u"MedalName"), u"");
}

TEST_F(InfoPagesTest, TheRatingPicksTitleTextAndEagleCellBySide) {
  struct Case {
    const char16_t* side;
    int32_t rating;
    const char16_t* title;
    const char16_t* text;
    int32_t left, right;
  };
  // Ratings 4 down to 1 take the 64-pixel cells of the strip from left to right: the left edge is
  // (4 - rating) * 64, so 3 gives 64 and 1 gives 192. Rating 7 lies outside that range: its texts
  // stay empty and it gets the last cell. The side "allies" shares the USA texts but has no strip,
  // so its cell numbers go unchecked.
  for (const Case& c :
       {Case{u"ger", 2, u"CONGR_VERYGOOD_TITLE", u"CONGR_VERYGOOD_TEXT_GER", 128, 192},
        Case{u"usa", 1, u"CONGR_EXELLENT_TITLE", u"CONGR_EXELLENT_TEXT_USA", 192, 256},
        Case{u"allies", 4, u"CONGR_MEDIOCRE_TITLE", u"CONGR_MEDIOCRE_TEXT_USA", 0, 64},
        Case{u"ger", 3, u"CONGR_GOOD_TITLE", u"CONGR_GOOD_TEXT_GER", 64, 128}, Case{u"usa", 7, u"", u"", 192, 256}}) {
    SCOPED_TRACE(c.rating);
    app::GameStatusRecord record = Record(c.side);
    record.missionRating = c.rating;
    const std::vector<kv::XWin*> pages = Pages(record);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Text(pages[0], u"CongratulationTitle"), c.title);
    EXPECT_EQ(Text(pages[0], u"CongratulationText"), c.text);
    const kv::kvSpriteLayer* eagle = Picture(pages[0], u"spEagleSprite");
    if (c.side == std::u16string(u"allies")) {
      EXPECT_EQ(eagle, nullptr) << "no strip for this side: the Lua sprite stays";
    } else {
      ASSERT_NE(eagle, nullptr);
      EXPECT_EQ(eagle->source, (kv::kvGUIRect{c.left, 0, c.right, 32})) << "a 64 x 32 window's cell";
    }
    pages[0]->Destroy();
  }
  app::GameStatusRecord none = Record(u"usa");
  EXPECT_TRUE(Pages(none).empty()) << "rating 0 makes no page";
}

TEST_F(InfoPagesTest, AFirstSurvivalCreatesTheBestTimeAndAnEqualTimeIsNoNewBest) {
  new test::TestGame(u"hold_the_line", 2);
  app::GameStatusRecord record = Record(u"usa");
  record.survival = true;
  record.gameTime = 3723000;  // 1 h 2 min 3 s
  ASSERT_EQ(BestTimes(u"hold_the_line"), nullptr);
  const std::vector<kv::XWin*> first = Pages(record);
  ASSERT_EQ(first.size(), 1u);
  kv::kvDMNode* node = BestTimes(u"hold_the_line");
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->GetChild(u"hard"), nullptr);
  EXPECT_EQ(node->GetChild(u"hard")->getValue().toInt(), 3723000);
  EXPECT_TRUE(Shown(first[0], u"SurvivalTitle"));
  EXPECT_TRUE(Shown(first[0], u"DeltaTime"));
  // 3723000 ms are 3723 s, or 3600 + 2 * 60 + 3. DeltaTime is the gain over the former best, which
  // counts as 0 when none was kept, so both texts show the same time.
  EXPECT_EQ(Text(first[0], u"CurrentTime"), u" 01 h. 02 min. 03 s.");
  EXPECT_EQ(Text(first[0], u"DeltaTime"), u"+ 01 h. 02 min. 03 s.") << "the whole time";
  EXPECT_EQ(Text(first[0], u"BestTime"), u"Best:  00 s.") << "a zero best";
  EXPECT_TRUE(SettingsSaved());

  // The file of the first save is removed so that SettingsSaved can tell a second write from the
  // first.
  ASSERT_TRUE(platform::RemoveFile(settingsFile.ToUtf8()));
  const std::vector<kv::XWin*> again = Pages(record);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_FALSE(Shown(again[0], u"SurvivalTitle"));
  EXPECT_FALSE(Shown(again[0], u"DeltaTime"));
  EXPECT_EQ(Text(again[0], u"BestTime"), u"Best:  01 h. 02 min. 03 s.");
  EXPECT_FALSE(SettingsSaved()) << "an equal time saves nothing";
  EXPECT_EQ(node->GetChild(u"hard")->getValue().toInt(), 3723000);

  // The gain is 3725500 - 3723000 = 2500 ms and shows as 2 s, the rest cut off, while the settings
  // keep the full milliseconds.
  record.gameTime = 3725500;
  const std::vector<kv::XWin*> better = Pages(record);
  EXPECT_EQ(Text(better[0], u"DeltaTime"), u"+ 02 s.");
  EXPECT_EQ(node->GetChild(u"hard")->getValue().toInt(), 3725500);
  EXPECT_TRUE(SettingsSaved());
  EXPECT_EQ(profile.GetWorkingTree()->GetNode(u"settings/survival")->GetFirstChild()->GetNextSibling(), nullptr)
      << "one node per scenario";
}

TEST_F(InfoPagesTest, WithoutAGameTheSurvivalPageShowsANewBestAndWritesNothing) {
  // With no current game there is no scenario to file the time under. The page still compares with
  // a best of 0, so 61000 ms show as a gain of 1 min 1 s.
  app::GameStatusRecord record = Record(u"usa");
  record.survival = true;
  record.gameTime = 61000;
  const std::vector<kv::XWin*> pages = Pages(record);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Text(pages[0], u"DeltaTime"), u"+ 01 min. 01 s.");
  EXPECT_EQ(profile.GetWorkingTree()->GetNode(u"settings/survival")->GetFirstChild(), nullptr);
  EXPECT_FALSE(SettingsSaved());
}

TEST_F(InfoPagesTest, AMissingRequiredControlIsLoggedAndEndsTheFilling) {
  test::LogCapture log;
  auto* page = new UIInfoPageCongratulations(place, u"ger", 1);
  // The control has to go before onGUICreate, which is when the page looks it up. The page is
  // built directly because Pages would have filled it already.
  page->FindChildByName(kvString(u"LaurelsSprite"), false)->Destroy();
  page->onGUICreate();
  EXPECT_NE(log.Text().find(u"UIInit: control not found - LaurelsSprite"), std::u16string::npos);
  EXPECT_EQ(Text(page, u"CongratulationTitle"), u"") << "the texts come after the required controls";
}

TEST(FormatDuration, HoursMinutesAndSecondsWithAndWithoutWords) {
  app::ResetLocalization();
  struct Case {
    int64_t ms;
    const char16_t* plain;
    const char16_t* words;
  };
  // Milliseconds are cut off, not rounded: 3723999 ms are 3723 s, or 1 h 2 min 3 s. Hours appear
  // from 3600000 ms on and may take three digits. The plain form shows minutes even when they are
  // 0; the worded form leaves them out below a minute. A negative time counts as 0.
  for (const Case& c :
       {Case{0, u" 00:00 ", u" 00 OBJECTIVES_SECONDS."}, Case{59999, u" 00:59 ", u" 59 OBJECTIVES_SECONDS."},
        Case{60000, u" 01:00 ", u" 01 OBJECTIVES_MINUTES. 00 OBJECTIVES_SECONDS."},
        Case{3599999, u" 59:59 ", u" 59 OBJECTIVES_MINUTES. 59 OBJECTIVES_SECONDS."},
        Case{3600000, u" 01:00:00 ", u" 01 OBJECTIVES_HOURS. 00 OBJECTIVES_MINUTES. 00 OBJECTIVES_SECONDS."},
        Case{3723999, u" 01:02:03 ", u" 01 OBJECTIVES_HOURS. 02 OBJECTIVES_MINUTES. 03 OBJECTIVES_SECONDS."},
        Case{360000000, u" 100:00:00 ", u" 100 OBJECTIVES_HOURS. 00 OBJECTIVES_MINUTES. 00 OBJECTIVES_SECONDS."},
        Case{-5000, u" 00:00 ", u" 00 OBJECTIVES_SECONDS."}}) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(FormatDuration(c.ms, false), c.plain);
    EXPECT_EQ(FormatDuration(c.ms, true), c.words);
  }
  app::ResetLocalization();
}

}  // namespace
