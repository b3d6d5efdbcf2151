// The end-of-mission briefing built from its test screen (Tests/Data/EndGame) under the main
// window: the kind, band, title and icon a result gives, the opening jobs (the band fades in,
// waits, rises to its place; the backdrops fade in), paging with "btnNext", and the end: the
// campaign statistics of a victory, the two screen fades and "Quit".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ui/FrontEnd/EndGameFixture.h"
#include "ui/MovieScreen/UIEndGameBriefing.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

// Counts its stores of the campaign statistics.
class CountingBriefing : public UIEndGameBriefing {
 public:
  // A null record is allowed and is passed through unchanged.
  CountingBriefing(kv::XWin* parent, const app::GameStatusRecord* record) : UIEndGameBriefing(parent, record) {}
  // Counts the call and then forwards it, so the real store still runs and the tests see the
  // briefing's normal behaviour.
  void StoreCampaignStatistics() override {
    ++stores;
    UIEndGameBriefing::StoreCampaignStatistics();
  }
  int stores = 0;
};

// Derives from the eventer base because a listener is registered under an eventer id. The count
// belongs to the listener, not to a briefing, so it adds up over all briefings made in one test.
struct QuitListener : kv::kvEventer {
  void Heard() { ++heard; }
  int heard = 0;
};

class EndGameBriefingTest : public test::EndGameFixture {
 protected:
  // The listener leaves first, while everything the base fixture set up still stands.
  void TearDown() override {
    m_listener.Unregister();
    EndGameFixture::TearDown();
  }
  // Creates the briefing under the main window and runs its creation step by hand. The listener
  // joins afterwards, on this briefing's own quit event id, so each call adds one more
  // subscription of the same listener. A test that must change a value or a child before the
  // creation step has to build its briefing without this helper.
  CountingBriefing* Make(const app::GameStatusRecord* record) {
    auto* briefing = new CountingBriefing(main, record);
    briefing->onGUICreate();
    m_listener.SetName(&m_listener, kvString(u"QuitListener"));
    kv::kvEventManager::Instance()->AddListener(briefing->GetQuitEventId(), m_listener.GetEventerId(), &m_listener,
                                                &QuitListener::Heard, 0);
    return briefing;
  }
  // Leaves the victory flag at the record's default, which the tests rely on being a win. Rating 0
  // with no medals gives a briefing without pages; a test that wants pages adds medals or a rating
  // above 0.
  app::GameStatusRecord Won(const char16_t* side) {
    app::GameStatusRecord record;
    record.raceId = Race(side);
    record.missionRating = 0;
    return record;
  }
  // One frame at the clock: the briefing and the main thread's queue.
  void Frame(UIEndGameBriefing* briefing, float now) {
    // The clock moves before the briefing runs, and the queue is processed after it, so an event
    // posted during this run is heard within the same frame.
    services.now = now;
    briefing->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // Posts the button's click event by its name, without any mouse input. Neither the clock nor the
  // briefing is advanced, so a page change is queued here and becomes visible only through later
  // calls of Frame.
  void ClickNext(UIEndGameBriefing* briefing) {
    kv::XWin* next = briefing->FindChildByName(kvString(u"btnNext"), false);
    ASSERT_NE(next, nullptr);
    kv::kvEventManager::Instance()->PostEventByName(kvString::Format(u"%s.OnClick", next->GetEventerName().c_str()),
                                                    next->GetEventerId(), nullptr, 0);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // The screen fades are looked for among the main window's direct children, not below the
  // briefing.
  int Hiders() const {
    int count = 0;
    for (kv::XWin* child : main->GetChildren()) count += dynamic_cast<UIScreenHider*>(child) != nullptr ? 1 : 0;
    return count;
  }
  // Gives an empty string when the child is missing, is not a sprite or has no named layer, so a
  // comparison fails instead of crashing.
  static kvString Texture(kv::XWin* briefing, const char16_t* name) {
    auto* sprite = dynamic_cast<kv::XSprite*>(briefing->FindChildByName(kvString(name), false));
    const kv::kvSpriteLayer* layer = sprite != nullptr ? sprite->GetSprite().FirstNamedLayer() : nullptr;
    return layer != nullptr ? layer->textureName : kvString();
  }
  static kv::XLabel* Title(kv::XWin* briefing) {
    return dynamic_cast<kv::XLabel*>(briefing->FindChildByName(kvString(u"txtTitle"), false));
  }
  // Looks at this window's own flag only; the window must not be null.
  static bool Visible(const kv::XWin* window) { return (window->GetFlags() & kv::XWin::kVisible) != 0; }

  QuitListener m_listener;
};

TEST_F(EndGameBriefingTest, AnEndWithoutPagesFadesAndQuitsAtItsFirstFrame) {
  app::GameStatusRecord record = Won(u"allies");
  record.statistic = true;
  CountingBriefing* briefing = Make(&record);
  EXPECT_TRUE(briefing->GetPages().empty());
  EXPECT_TRUE(briefing->IsDone());
  EXPECT_EQ(briefing->GetKind(), UIEndGameBriefing::kVictory);
  Frame(briefing, 1.0f);
  EXPECT_EQ(m_listener.heard, 1);
  EXPECT_EQ(briefing->stores, 1) << "a victory is stored";
  EXPECT_EQ(Hiders(), 2);
  EXPECT_FALSE(briefing->IsDone());
  // Another click and another frame after the end must not send the quit event again.
  ClickNext(briefing);
  Frame(briefing, 1.1f);
  EXPECT_EQ(m_listener.heard, 1) << "the end comes once";

  // A defeat: no store.
  app::GameStatusRecord lost = Won(u"allies");
  // The store counter is per briefing, so the earlier victory's store does not show up in the
  // defeat's count.
  lost.victory = false;
  CountingBriefing* defeat = Make(&lost);
  Frame(defeat, 1.2f);
  EXPECT_EQ(defeat->GetKind(), UIEndGameBriefing::kDefeat);
  EXPECT_EQ(defeat->stores, 0);
}

// The victory flag alone does not decide the kind: surrender, aborted, survival and the tutorial
// rule each override it in the rows below. The side matters too, since the neutral row keeps kind
// 0 but gets another band.
TEST_F(EndGameBriefingTest, TheResultPicksBandTitleAndIcon) {
  struct Case {
    bool victory, surrender, aborted, survival;
    const char16_t* side;
    uint32_t tutorialBit;
    int32_t kind;
    const char16_t* band;
    const char16_t* title;
    uint32_t colour;
    bool icon;
  };
  constexpr uint32_t kTutorial = logic::kRuleTutorial;
  for (const Case& c : {
           Case{true, false, false, false, u"allies", 0, 0, u"band_allies_win.dds", u"MISSION_VICTOTY_CAPTION",
                0xFF123456u, true},
           Case{false, false, false, false, u"allies", 0, 1, u"band_allies_lose.dds", u"MISSION_DEFEAT_CAPTION",
                0xFF654321u, true},
           // The side that wins by the enemy's surrender sees the aborted title and the lose band.
           Case{true, true, false, false, u"allies", 0, 2, u"band_allies_lose.dds", u"MISSION_ABORTED_CAPTION",
                0xFF000000u, true},
           Case{true, false, true, false, u"allies", 0, 3, u"band_allies_lose.dds", u"MISSION_ABORTED_CAPTION",
                0xFF000000u, true},
           Case{true, false, false, false, u"neutral", 0, 0, u"band_tutorial_complete.dds", u"MISSION_VICTOTY_CAPTION",
                0xFF123456u, true},
           Case{true, false, false, false, u"allies", kTutorial, 4, u"band_tutorial_complete.dds",
                u"MISSION_TUTORIAL_COMPLETE", 0xFF000000u, false},
           Case{true, false, false, true, u"allies", 0, 5, u"band_allies_lose.dds", u"MISSION_ABORTED_CAPTION",
                0xFF000000u, false},
       }) {
    SCOPED_TRACE(c.kind);
    // The game exists before the briefing is made, because the tutorial row's record equals the
    // first row's and only the game's rule bit tells them apart.
    auto* game = new test::TestGame(u"field", 1, c.tutorialBit);
    app::GameStatusRecord record = Won(c.side);
    record.victory = c.victory;
    record.surrender = c.surrender;
    record.aborted = c.aborted;
    record.survival = c.survival;
    CountingBriefing* briefing = Make(&record);
    EXPECT_EQ(briefing->GetKind(), c.kind);
    EXPECT_EQ(Texture(briefing, u"Band"), kvString(u"data/Pictures/") + c.band);
    ASSERT_NE(Title(briefing), nullptr);
    EXPECT_EQ(Title(briefing)->GetText(), c.title);
    EXPECT_EQ(Title(briefing)->GetColour(), c.colour);
    kv::XWin* icon = briefing->FindChildByName(kvString(u"RowIcon"), false);
    EXPECT_EQ(Visible(icon), c.icon);
    // Comparing with a string object compares the characters rather than two pointers. The icon's
    // texture follows the side, not the result: it is the same for the defeat and for the rows
    // that hide the icon.
    if (c.side == std::u16string(u"allies")) {
      EXPECT_EQ(Texture(briefing, u"RowIcon"), u"data/Pictures/stat_victory_icon_allies.dds");
    }
    // Both go before the next row, which brings its own game and rules.
    briefing->Destroy();
    game->Destroy();
  }
  CountingBriefing* none = Make(nullptr);
  EXPECT_EQ(none->GetKind(), UIEndGameBriefing::kAborted) << "no record";
  EXPECT_TRUE(none->IsDone());
}

TEST_F(EndGameBriefingTest, TheBandFadesInWaitsAndRisesThenTheBackdropsFadeIn) {
  app::GameStatusRecord record = Won(u"allies");
  record.missionRating = 1;
  services.now = 10.0f;
  CountingBriefing* briefing = Make(&record);
  kv::XWin* band = briefing->FindChildByName(kvString(u"BandBk"), false);
  kv::XWin* backdrop = briefing->FindChildByName(kvString(u"EnvironmentBK_1"), false);
  // (480 - 80) / 2 - 40 above the centre.
  EXPECT_EQ(band->GetRect().top, 160);
  EXPECT_TRUE(Visible(band));
  // Three jobs for the band (fade, wait, rise) and one for the backdrops.
  EXPECT_EQ(briefing->GetJobCount(), 4u);
  std::vector<int32_t> tops;
  // Frame i runs at 10 + i / 10 seconds, so index 29 is 12.9 s, just before the rise, 36 is 13.6
  // s, in the middle of it, and 45 is 14.5 s, after it. The last frame, at 18 s, lies past the
  // backdrops' fade.
  for (int frame = 0; frame <= 80; ++frame) {
    Frame(briefing, 10.0f + 0.1f * static_cast<float>(frame));
    tops.push_back(band->GetRect().top);
  }
  // Waiting frame, fade 10 s to 12 s, pause to 13 s, rise within 1 s to the top of 20.
  EXPECT_EQ(tops[29], 160) << "still waiting";
  EXPECT_LT(tops[36], 160);
  EXPECT_EQ(tops[45], 20);
  EXPECT_EQ(briefing->GetJobCount(), 0u) << "the backdrops' fade is over by 16 s";
  EXPECT_TRUE(Visible(backdrop));
  EXPECT_EQ(backdrop->GetFlags() & kv::XWin::kDisabled, 0u);
  // Rating 1 gives a page, so the briefing stays open once its opening jobs are done.
  EXPECT_EQ(m_listener.heard, 0);
}

TEST_F(EndGameBriefingTest, ALargeBandMarginStartsTheBandAboveTheScreen) {
  auto* briefing = new CountingBriefing(main, nullptr);
  // The margin has to be set before the creation step, which places the band. With 400 the top is
  // 200 - 400 = -200, and it is not clamped to the screen.
  briefing->InitValue("band_margin_top_end", kv::variant::FromInt(400));
  briefing->onGUICreate();
  EXPECT_EQ(briefing->FindChildByName(kvString(u"BandBk"), false)->GetRect().top, (480 - 80) / 2 - 400);
}

TEST_F(EndGameBriefingTest, EachNextClickQueuesOnePageChangeShownInOrder) {
  app::GameStatusRecord record = Won(u"usa");
  record.medals = {u"MEDAL_ONE", u"MEDAL_BARE"};
  record.missionRating = 2;
  CountingBriefing* briefing = Make(&record);
  const std::vector<int32_t> pages = briefing->GetPages();
  // One page for each of the two medals and one for the rating.
  ASSERT_EQ(pages.size(), 3u);
  const auto page = [&](size_t i) { return kv::XWin::FindById(pages[i]); };
  EXPECT_TRUE(Visible(page(0)));
  EXPECT_FALSE(Visible(page(1)));
  // Runs the opening jobs out, up to 17.9 s, so that the job count below holds page changes only.
  for (int frame = 0; frame < 80; ++frame) Frame(briefing, 10.0f + 0.1f * static_cast<float>(frame));
  ASSERT_EQ(briefing->GetJobCount(), 0u);

  ClickNext(briefing);
  ClickNext(briefing);
  EXPECT_EQ(briefing->GetJobCount(), 2u) << "one change per click";
  // The page index moves with the click itself, ahead of what is shown.
  EXPECT_EQ(briefing->GetCurrentPage(), 2);
  std::vector<std::vector<bool>> seen;
  // Index i stands for 20 + i / 10 seconds: 10 is 21 s, inside the first change, 30 is 23 s,
  // inside the second, and 59 is 25.9 s, after both.
  for (int frame = 0; frame < 60; ++frame) {
    Frame(briefing, 20.0f + 0.1f * static_cast<float>(frame));
    seen.push_back({Visible(page(0)), Visible(page(1)), Visible(page(2))});
  }
  // The first change runs from 20.1 s to 22.1 s, the second after it.
  EXPECT_EQ(seen[10], (std::vector<bool>{true, true, true})) << "the first page fading out, the second in";
  EXPECT_EQ(seen[30], (std::vector<bool>{false, true, true})) << "the second shown, the third fading in";
  EXPECT_EQ(seen[59], (std::vector<bool>{false, false, true}));
  EXPECT_EQ(m_listener.heard, 0);
  // The last page is already current, so this click starts the end instead of a page change; the
  // frame after it lets the briefing finish and delivers the event.
  ClickNext(briefing);
  Frame(briefing, 30.0f);
  EXPECT_EQ(m_listener.heard, 1) << "past the last page";
  EXPECT_EQ(briefing->stores, 1);
}

TEST_F(EndGameBriefingTest, AMissingControlIsLoggedAndTheRestOfTheCreationSkipped) {
  test::LogCapture log;
  auto* briefing = new CountingBriefing(main, nullptr);
  // The child already exists after construction, so it can be removed before the creation step
  // looks it up.
  briefing->FindChildByName(kvString(u"EnvironmentBK_2"), false)->Destroy();
  briefing->onGUICreate();
  EXPECT_NE(log.Text().find(u"UIInit: control not found - EnvironmentBK_2"), std::u16string::npos);
  EXPECT_EQ(briefing->GetJobCount(), 3u) << "the band's jobs only";
  EXPECT_FALSE(briefing->HasFlag(kv::XWin::kTabStop)) << "the binding and the focus are skipped";
}

}  // namespace
