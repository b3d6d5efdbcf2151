// The screen base: the cross-thread event queue (close, update, custom events, events from other
// threads), the jobs run one after another, the pages switched by their buttons; the main
// window's application hint and its placeholder for unknown control types.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIJobs.h"
#include "ui/Screens/UIPagedBase.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace {

using Lines = std::vector<std::string>;

// Drives screens by hand: a test queues events or jobs on a screen, and each call of Run stands
// for one frame that works them off. Results are read from the fixture's shared log, from window
// flags and from whether a window id is still alive. The paged tests build panels and buttons by
// name before InitPages ties them together, and the last tests question the main window directly.
class ScreenBase : public test::MainWindowFixture {};

TEST_F(ScreenBase, EventsAreHandledInOrderUntilTheScreenCloses) {
  test::NotingScreen* a = Screen(u"A");
  // The id is taken first because the close event destroys the screen inside Run, after which the
  // pointer must not be used.
  const int32_t id = a->GetId();
  a->QueueEvent(UICommon::kEventUpdateContent, 2);
  a->QueueEvent(101, 7);
  a->QueueEvent(UICommon::kEventClose, 0);
  a->QueueEvent(UICommon::kEventUpdateContent, 5);
  EXPECT_FALSE(a->Run());
  EXPECT_EQ(log, (Lines{"A.update 2", "A.event 101", "A.close 0"}));
  EXPECT_FALSE(Alive(id)) << "the last update is dropped with the screen";
}

// A job that needs `frames` calls and notes each one.
class CountingJob : public UIJobBase {
 public:
  CountingJob(const char* name, int frames, Lines* log) : m_name(name), m_left(frames), m_log(log) {}
  // Noting the deletion shows when the screen frees a job it owns. The log is held by pointer, so
  // it has to outlive every job.
  ~CountingJob() override { m_log->push_back(m_name + " deleted"); }
  bool Execute() override {
    m_log->push_back(m_name);
    // True means finished. With 3 frames the counter goes 2, 1, 0 and the third call ends the job;
    // a count of 0 or less would still take one call.
    return --m_left <= 0;
  }

 private:
  std::string m_name;
  int m_left;
  Lines* m_log;
};

TEST_F(ScreenBase, JobsRunOneAfterAnotherEachForTheFramesItNeeds) {
  test::NotingScreen* a = Screen(u"A");
  a->AddJob(new CountingJob("A", 3, &log));
  a->AddJob(new CountingJob("B", 1, &log));
  a->AddJob(nullptr);
  // A needs three calls and B one, so four frames are enough even if every job waited for a frame
  // of its own. The null job leaves no trace in the log or the count.
  for (int frame = 0; frame < 4; ++frame) a->Run();
  EXPECT_EQ(log, (Lines{"A", "A", "A", "A deleted", "B", "B deleted"}));
  EXPECT_EQ(a->GetJobCount(), 0u);

  // A screen destroyed with a job still waiting frees it.
  log.clear();
  a->AddJob(new CountingJob("C", 5, &log));
  a->Destroy();
  EXPECT_EQ(log, Lines{"C deleted"});
}

TEST_F(ScreenBase, TheWindowJobsShowHideRemoveAndLockTheScreen) {
  test::NotingScreen* a = Screen(u"A");
  test::NotingScreen* b = Screen(u"B");
  const int32_t bId = b->GetId();
  a->AddJob(new UIJob_ChangeVisibility(b, false));
  // A job without a window must finish quietly and not hold up the jobs behind it.
  a->AddJob(new UIJob_ChangeVisibility(nullptr, true));
  a->Run();
  EXPECT_FALSE(b->HasFlag(kv::XWin::kVisible));
  a->AddJob(new UIJob_AppearUI(b));
  a->AddJob(new UIJob_RemoveUI(b));
  // Both removals are queued while b exists, and the first destroys it before the second executes,
  // so the second has to notice that its window is gone.
  a->AddJob(new UIJob_RemoveUI(b));  // gone by then: nothing
  a->Run();
  EXPECT_FALSE(Alive(bId));

  a->AddJob(new UIJob_LockScreen(true));
  a->AddJob(new CountingJob("after lock", 1, &log));
  // Unlike the jobs above, which follow each other within one Run, the lock job ends the frame's
  // work, so the counting job stays queued until the next Run.
  a->Run();
  kv::XWin* lock = main->FindChildByName(kv::kvString(UIJob_LockScreen::kWindowName), true);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->GetCursorId(), 1);
  EXPECT_EQ(lock->GetRect(), (kv::XRect{0, 0, 1280, 800})) << "over the whole screen";
  EXPECT_EQ(log, Lines{}) << "the lock window gets a frame before the next job";
  a->Run();
  EXPECT_EQ(log, (Lines{"after lock", "after lock deleted"}));
  a->AddJob(new UIJob_LockScreen(false));
  a->Run();
  EXPECT_EQ(main->FindChildByName(kv::kvString(UIJob_LockScreen::kWindowName), true), nullptr);
}

TEST_F(ScreenBase, EventsQueuedFromAnotherThreadWhileFramesRunArriveInOrder) {
  // A screen that checks that its custom events come one after another.
  class Counting : public UICommon {
   public:
    explicit Counting(kv::XWin* parent) : UICommon(parent, kv::kvString(u"Counting")) {}
    void OnEvent(const app::ScreenEvent& event) override {
      if (event.value != next) ++outOfOrder;
      // Continues from the value received, so one lost event counts once: if 5 is missing, 6 adds
      // one fault and 7 is expected next.
      next = event.value + 1;
    }
    int32_t next = 0;
    int outOfOrder = 0;
  };
  auto* screen = new Counting(main);
  constexpr int32_t kEvents = 2000;
  std::atomic<bool> done{false};
  std::thread logic([&] {
    for (int32_t i = 0; i < kEvents; ++i) screen->QueueEvent(101, i);
    // Set after the last QueueEvent, so once the main loop sees it every event has been queued.
    done = true;
  });
  while (!done.load()) screen->Run();
  logic.join();
  // The loop's last Run may have ended before the final events were queued; this one collects
  // them.
  screen->Run();
  // The last value is 1999, so next ends at 2000; with no fault counted, no event was lost or
  // repeated.
  EXPECT_EQ(screen->next, kEvents);
  EXPECT_EQ(screen->outOfOrder, 0);
}

// A paged screen: panels "<name>Page_back" and buttons "btn<name>Page".
class Paged : public UIPagedBase {
 public:
  explicit Paged(kv::XWin* parent) : UIPagedBase(parent, kv::kvString(u"Paged")) {}
  void OnPageChanged(int32_t index) override { changes.push_back(index); }
  std::vector<int32_t> changes;
};

class Pages : public ScreenBase {
 protected:
  // Panels start hidden, so a visible one was shown by the page code. Each panel is created before
  // its button, which makes the last button the last child.
  void Build(std::initializer_list<const char16_t*> names) {
    paged = new Paged(main);
    for (const char16_t* name : names) {
      const kv::kvString page(name);
      panels.push_back(new kv::XWinLua(paged, kv::kvString::Format(u"%sPage_back", page.c_str())));
      panels.back()->ModifyFlags(0, kv::XWin::kVisible);
      buttons.push_back(new kv::XButton(paged, kv::kvString::Format(u"btn%sPage", page.c_str())));
    }
  }
  Paged* paged = nullptr;
  std::vector<kv::XWin*> panels;
  std::vector<kv::XWin*> buttons;
};

TEST_F(Pages, TheNamedPagesAreTaggedAndTheFirstIsShown) {
  Build({u"Main", u"Options", u"Help"});
  // The list mixes a comma with a space and a semicolon; the other tests separate names with a bar
  // or a space.
  EXPECT_TRUE(paged->InitPages(kv::kvString(u"Main, Options;Help")));
  EXPECT_EQ(paged->GetPageCount(), 3);
  EXPECT_EQ(paged->GetCurrentPage(), 0);
  EXPECT_TRUE(panels[0]->HasFlag(kv::XWin::kVisible));
  for (size_t i = 0; i < 3; ++i) {
    // The tag is the page index plus one: Main, index 0, has tag 1. Only the current page's button
    // is disabled.
    EXPECT_EQ(buttons[i]->GetTag(), static_cast<int32_t>(i + 1));
    EXPECT_EQ(buttons[i]->HasFlag(kv::XWin::kDisabled), i == 0);
  }

  paged->ShowPage(2);
  EXPECT_EQ(paged->GetCurrentPage(), 2);
  EXPECT_TRUE(panels[2]->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(panels[0]->HasFlag(kv::XWin::kVisible)) << "the pages cross-fade";
  // With no windows given this starts no new fade, but it still finishes the running one, which
  // hides the outgoing panel.
  main->FadeBetween(nullptr, nullptr, 0);  // ends the cross-fade
  EXPECT_FALSE(panels[0]->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(panels[2]->HasFlag(kv::XWin::kVisible));
  // The last child was the Help button when built, so the page change has moved the shown panel
  // behind it in the list.
  EXPECT_EQ(paged->GetChildren().back(), panels[2]);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->HasFlag(kv::XWin::kDisabled), i == 2);
  paged->ShowPage(2);
  paged->ShowPage(3);
  paged->ShowPage(-1);
  // The single entry also shows that InitPages does not report its choice of the first page
  // through OnPageChanged.
  EXPECT_EQ(paged->changes, std::vector<int32_t>{2}) << "the page shown and indexes out of range change nothing";
}

TEST_F(Pages, AClickOnAPageButtonShowsItsPage) {
  Build({u"Main", u"Options"});
  ASSERT_TRUE(paged->InitPages(kv::kvString(u"Main|Options")));
  ASSERT_TRUE(paged->InitPages(kv::kvString(u"Main|Options"))) << "listened to once";
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const int32_t click = buttons[1]->GetEventId(kv::kvString(u"OnClick"));
  ASSERT_GE(click, 0);
  // Posting only queues the click; the page changes when ProcessQueue hands it to the listener.
  events->PostEvent(click, buttons[1]->GetEventerId(), nullptr, 0);
  events->ProcessQueue(0);
  EXPECT_EQ(paged->GetCurrentPage(), 1);
  EXPECT_EQ(paged->changes, std::vector<int32_t>{1});
}

TEST_F(Pages, AMissingPanelStopsTheListAndKeepsThePagesFound) {
  Build({u"A"});
  // B has no panel, so the result is false, yet page A is registered and current: a false return
  // does not mean an empty screen.
  EXPECT_FALSE(paged->InitPages(kv::kvString(u"A B")));
  EXPECT_EQ(paged->GetPageCount(), 1);
  EXPECT_EQ(paged->GetCurrentPage(), 0);
}

TEST_F(ScreenBase, TheSameHintTwiceLaysThePanelOutOnce) {
  // Null and empty text both give -1 and create nothing; the panel is made at the first real hint.
  EXPECT_EQ(main->ShowHint(nullptr, kv::XPoint{}), -1);
  EXPECT_EQ(main->ShowHint(u"", kv::XPoint{}), -1);
  EXPECT_EQ(main->GetHintPanel(), nullptr);

  const int32_t id = main->ShowHint(u"Fire at will", kv::XPoint{});
  kv::XWin* panel = main->GetHintPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(id, panel->GetId());
  EXPECT_EQ(panel->GetWindowName(), u"_HintPanel");
  EXPECT_TRUE(panel->HasFlag(kv::XWin::kTopmost));
  EXPECT_EQ(main->GetHintLabel()->GetWindowName(), u"_HintLabel");
  EXPECT_EQ(main->GetHintLayoutCount(), 1);
  // The panel is reused, so the id stays the same for every text. The layout count rises only when
  // the text differs from the one shown: 1, still 1, then 2.
  EXPECT_EQ(main->ShowHint(u"Fire at will", kv::XPoint{}), id);
  EXPECT_EQ(main->GetHintLayoutCount(), 1);
  EXPECT_EQ(main->ShowHint(u"Hold fire", kv::XPoint{}), id);
  EXPECT_EQ(main->GetHintLayoutCount(), 2);
  EXPECT_EQ(static_cast<kv::XLabel*>(main->GetHintLabel())->GetText(), u"Hold fire");
}

TEST_F(ScreenBase, AnUnknownControlTypeIsTheWhitePlaceholder) {
  auto* screen = Screen(u"A");
  kv::XWinLua* control = kv::UICreator::Instance().CreateControl(screen, "NoSuchControl", kv::kvString(u"thing"));
  ASSERT_NE(control, nullptr);
  auto* sprite = dynamic_cast<kv::XSprite*>(control);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(control->GetParent(), screen);
  const kv::kvSpriteLayer* layer = sprite->GetSprite().FirstNamedLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->textureName, u"data/GUI/white.dds");
  // Asked directly, the main window returns null for the same type name, so callers that want the
  // placeholder have to go through UICreator.
  EXPECT_EQ(main->CreateControl(screen, "NoSuchControl", kv::kvString(u"x")), nullptr) << "only <Unknown> is made";
}

}  // namespace
