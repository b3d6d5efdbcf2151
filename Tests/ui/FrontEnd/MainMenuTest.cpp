// The main menu built from its test screen (data/GUI/UIMain/_init.lua of the test data) with test
// pages: page switching through clicks posted as the engine's input handler posts them, the
// content update's choice of the shown page, the event look-up, SelectPage and InvokeEvent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Lights/Lightfx.h"
#include "app/Profile/Profile.h"
#include "platform/LightFX/LightFx.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/Support/UniqueTempPath.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIFrontEndJobs.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/FrontEnd/UISlideShow.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/Text/kvVariant.h"

namespace {

using kv::kvString;

// The scripted services, keeping the interface sounds the buttons ask for.
struct ScriptServices : test::ScriptedGuiServices {
  // Notes the name instead of playing anything, so a test can check which sounds were asked for
  // and how many.
  void PlayGuiSound(const char16_t* name) override { sounds.push_back(kvString(name).ToUtf8()); }
  std::vector<std::string> sounds;
};

// A page that notes its operations ("First.show") and raises "Start<name>".
class TestPage : public UIFrontPageBase {
 public:
  // Registers the event "Start" plus the page's name, for example "StartFirst". All pages write
  // into the same notes vector, so it also shows the order of operations across pages, such as the
  // old page's hide before the new one's show.
  TestPage(UIMainMenu* menu, const char16_t* name, std::vector<std::string>* notes)
      : UIFrontPageBase(menu, kvString(name)), m_notes(notes), m_name(kvString(name).ToUtf8()) {
    m_event = RegisterEvent(kvString::Format(u"Start%s", name));
  }
  void OnPageHide() override { Note("hide"); }
  void OnPageShow() override { Note("show"); }
  void UpdatePage() override { Note("update"); }
  // Answers only for the page's own event and -1 for others, which lets the menu ask one page
  // after another until one knows the name.
  int32_t GetEventId(const kvString& eventName) const override {
    return eventName == kvString::Format(u"Start%s", GetWindowName().c_str()) ? m_event : -1;
  }

 private:
  void Note(const char* what) { m_notes->push_back(m_name + "." + what); }
  std::vector<std::string>* m_notes;
  std::string m_name;
  int32_t m_event = -1;
};

struct Listener : kv::kvEventer {
  // The event can be read only while it is being delivered, so its bytes are copied here. The
  // given size is used rather than a terminating zero, so a zero sent at the end is kept in the
  // string and counted.
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    payloads.emplace_back(static_cast<const char*>(event->payload), event->size);
  }
  std::vector<std::string> payloads;
};

class MainMenuTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // The mount and the resource instance must be ready before the menu is made, because its
    // constructor builds the windows from a script in that folder. The Lua functions and the
    // scripted services are set up before it for the same reason.
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(DataFolder())));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(m_machine.GetState());
    m_scripts.machine = &m_machine;
    kv::XWinServices::Install(&m_scripts);
    root->SetSize(640, 480);
    kv::UICreator::Instance();  // made on this thread, the interface's main thread

    menu = new UIMainMenu(kvString(UIMainMenu::kScript));  // the test pages only
    ASSERT_TRUE(menu->IsBuilt());
    root->InsertChild(menu, true);
    // The first argument names the flags to set and the second those to clear; the video test uses
    // both directions on the pages frame.
    menu->ModifyFlags(kv::XWin::kVisible, 0);
    for (const char16_t* name : PageNames()) menu->AddPage(new TestPage(menu, name, &notes));
    if (LaidOut()) menu->onGUICreate();
    // Lets the work of building and laying out settle, then drops its notes, so each test sees
    // only what it caused itself.
    Frames(3);
    notes.clear();
  }
  void TearDown() override {
    // The listener, the scripted services and the resource manager are members of this fixture, so
    // each is taken out of the shared managers before the base class tears down.
    m_listener.Unregister();
    kv::XWinServices::Install(&services);
    m_resources.SetInstance(nullptr);
    GuiFixture::TearDown();
  }

  virtual std::string DataFolder() const { return test::TestDataPath("FrontEnd"); }
  // Whether the menu is laid out (as its first draw does) before each test.
  virtual bool LaidOut() const { return true; }
  // The names matter: Click looks for the item "btn_On" plus the name, and the order decides which
  // page is the first candidate. "Missing" has no item in the screen on purpose.
  virtual std::vector<const char16_t*> PageNames() const {
    return {u"First", u"Second", u"Disabled", u"Hidden", u"Negative", u"Missing"};
  }

  // Only this moves the clock. Frames runs the menu without any time passing, so timed movement
  // stands still unless a test advances it.
  void Advance(float seconds) { m_scripts.now += seconds; }
  float Now() const { return m_scripts.now; }
  // The queue is processed after each run of the menu, so an event posted during a run is
  // delivered within the same frame.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      menu->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
  }
  kv::XWin* Window(const char16_t* name) { return menu->FindChildByName(kvString(name), false); }
  UIFrontPageBase* Page(const char16_t* name) { return dynamic_cast<UIFrontPageBase*>(Window(name)); }
  static bool Visible(const kv::XWin* window) { return window != nullptr && (window->GetFlags() & kv::XWin::kVisible) != 0; }
  // A null window or one without a button state counts as not latched, so a false answer alone
  // does not prove that the item exists.
  static bool Latched(const kv::XWin* button) {
    auto* lua = dynamic_cast<const kv::XWinLua*>(button);
    return lua != nullptr && (lua->GetState() & kv::XButton::kSelected) != 0;
  }
  // The shown pages, by name.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (UIFrontPageBase* page : menu->GetPages())
      if (Visible(page)) shown.push_back(page->GetWindowName().ToUtf8());
    return shown;
  }
  // A left click on the item of the page, as the input handler reports it.
  void Click(const char16_t* page) { ClickWindow(Window(kvString::Format(u"btn_On%s", page).c_str())); }
  // Clicks the centre of the rectangle: left 100 and right 200 give x 150. It processes the queue
  // but runs no frame, so jobs queued by the click are still waiting when it returns and can be
  // counted.
  void ClickWindow(kv::XWin* item) {
    ASSERT_NE(item, nullptr);
    const kv::XRect& r = item->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    kv::kvEventManager::Instance()->ProcessQueue(0);  // the click the release posted
  }

  const std::vector<std::string>& Sounds() const { return m_scripts.sounds; }

  UIMainMenu* menu = nullptr;
  std::vector<std::string> notes;
  Listener m_listener;

 private:
  ScriptServices m_scripts;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

TEST_F(MainMenuTest, TheStartShowsTheColumnAndNoPageAndTheFirstClickShowsOnlyThatPage) {
  EXPECT_TRUE(Visible(Window(u"main_menu_background")));
  EXPECT_TRUE(Visible(Window(u"btn_OnFirst")));
  // The frame around the pages is a window of its own, so it is checked apart from the pages
  // inside it.
  EXPECT_FALSE(Visible(Window(UIMainMenu::kPagesFrame))) << "no page at the start";
  EXPECT_TRUE(Shown().empty());

  Click(u"First");
  Frames(6);
  EXPECT_EQ(Shown(), std::vector<std::string>{"First"});
  EXPECT_TRUE(Visible(Window(UIMainMenu::kPagesFrame)));
  EXPECT_TRUE(Latched(Page(u"First")->GetMenuButton()));
  EXPECT_FALSE(Latched(Page(u"Second")->GetMenuButton()));
  EXPECT_EQ(notes, std::vector<std::string>{"First.show"}) << "no page before it to hide";
  EXPECT_EQ(menu->GetJobCount(), 0u);

  notes.clear();
  Click(u"Second");
  Frames(6);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Second"});
  EXPECT_EQ(notes, (std::vector<std::string>{"First.hide", "Second.show"}));
  EXPECT_FALSE(Latched(Page(u"First")->GetMenuButton()));
}

TEST_F(MainMenuTest, TheShownPagesItemChangesNothing) {
  Click(u"First");
  Frames(6);
  notes.clear();
  Click(u"First");
  // Asked before any frame runs, since a finished job would no longer be counted.
  EXPECT_EQ(menu->GetJobCount(), 0u) << "no switching jobs";
  EXPECT_TRUE(notes.empty());
  Frames(2);
  EXPECT_EQ(Shown(), std::vector<std::string>{"First"});
  EXPECT_TRUE(Latched(Page(u"First")->GetMenuButton()));
}

TEST_F(MainMenuTest, ADisabledHiddenOrNegativeTagItemIsNeverChosenEvenWhenLatched) {
  // A page without an item of its own shares the hidden, disabled stand-in item.
  kv::XWin* fake = Page(u"Missing")->GetMenuButton();
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake->GetWindowName(), kvString(UIMainMenu::kFakeItem));
  EXPECT_FALSE(Visible(fake));
  for (const char16_t* page : {u"Disabled", u"Hidden", u"Negative", u"Missing"}) {
    SCOPED_TRACE(kvString(page).ToUtf8());
    auto* item = dynamic_cast<kv::XWinLua*>(Page(page)->GetMenuButton());
    ASSERT_NE(item, nullptr);
    // The latch is added to the state without touching its other bits, as if the item had been
    // chosen. The update must still pass it over, take First, latch First's item and release this
    // one.
    item->SetState(item->GetState() | kv::XButton::kSelected);
    notes.clear();
    // Called directly, so only the update's own choice is tested and not the click path. Without
    // flags it refreshes the pages, one note for each of the six.
    menu->OnUpdateContent(0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"First"}) << "the first candidate instead";
    EXPECT_TRUE(Latched(Page(u"First")->GetMenuButton()));
    EXPECT_FALSE(Latched(item));
    EXPECT_EQ(notes.size(), 6u) << "every page refreshed";
  }
  // The latched candidate wins over the first; the flags keep the pages and show none.
  Click(u"Second");
  Frames(6);
  notes.clear();
  // Keeps the choice and shows the latched page but refreshes none. Together with kShowNoPage it
  // hides the page and its frame as well.
  menu->OnUpdateContent(UIMainMenu::kKeepPages);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Second"});
  EXPECT_TRUE(notes.empty());
  menu->OnUpdateContent(UIMainMenu::kShowNoPage | UIMainMenu::kKeepPages);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(Visible(Window(UIMainMenu::kPagesFrame)));
}

TEST_F(MainMenuTest, TheLookUpAnswersTheMenusOwnEventThenEachPageAndSelectPageClicksAnEnabledItem) {
  const int32_t own = menu->FindEvent(u"ReturnToMainMenu");
  EXPECT_GE(own, 0);
  EXPECT_GE(menu->GetEventId(u"StartSecond"), 0);
  EXPECT_NE(menu->GetEventId(u"StartSecond"), own);
  EXPECT_EQ(menu->GetEventId(u"StartSecond"), Page(u"Second")->GetEventId(u"StartSecond"));
  EXPECT_EQ(menu->GetEventId(u"StartNobody"), -1);
  EXPECT_EQ(menu->GetEventId(u"OnClick"), -1);

  // One item is disabled and the other name is unknown. The four frames after the calls would have
  // run a queued switch, so an empty list means that neither call started one.
  menu->SelectPage(u"Disabled");
  menu->SelectPage(u"Nobody");
  Frames(4);
  EXPECT_TRUE(Shown().empty());
  menu->SelectPage(u"Second");
  Frames(6);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Second"});
}

TEST_F(MainMenuTest, InvokeEventHidesTheMenuThenPostsItsOwnCopyOfThePayload) {
  m_listener.SetName(&m_listener, kvString(u"MainMenuTestListener"));
  const int32_t id = menu->GetEventId(u"StartFirst");
  kv::kvEventManager::Instance()->AddListener(id, m_listener.GetEventerId(), &m_listener, &Listener::Heard, 0);
  {
    // The size passed includes the terminating zero. The buffer is overwritten and freed before
    // the event goes out, so the listener gets the right text only if the menu made its own copy
    // during the call.
    auto storage = std::make_unique<std::string>("difficulty=2\nscenario=first\n");
    menu->InvokeEvent(id, storage->c_str(), static_cast<uint32_t>(storage->size() + 1));
    storage->assign(storage->size(), 'x');
  }
  EXPECT_TRUE(m_listener.payloads.empty()) << "nothing before the menu has left";
  kv::XWin* background = Window(u"main_menu_background");
  kv::XWin* frame = Window(UIMainMenu::kPagesFrame);
  // Remembered before anything moves: the loop compares against these places to see the slide, and
  // the checks after it require the windows to be back there.
  const kv::XRect backgroundAt = background->GetRect(), frameAt = frame->GetRect();
  // With the clock standing the windows do not move: the event waits.
  Frames(6);
  EXPECT_TRUE(m_listener.payloads.empty());
  // They slide off (up; right) at a tenth of a second a frame; the event follows them.
  int frames = 0;
  bool moved = false;
  // At a tenth of a second a frame, 60 frames allow six seconds of test time. The positions are
  // looked at only while the event is still outstanding, because on the frame that delivers it the
  // windows have already been put back.
  while (m_listener.payloads.empty() && frames < 60) {
    Advance(0.1f);
    Frames(1);
    ++frames;
    if (m_listener.payloads.empty()) {
      moved = moved || background->GetRect().top < backgroundAt.top;
      EXPECT_TRUE(background->GetRect().bottom > 0 || frame->GetRect().left < 640) << "one of them still on the screen";
    }
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(frames, 2);
  ASSERT_EQ(m_listener.payloads.size(), 1u);
  EXPECT_EQ(background->GetRect().top, backgroundAt.top) << "put back for the next show";
  EXPECT_EQ(frame->GetRect().left, frameAt.left);
  EXPECT_EQ(background->GetEffect(), nullptr);
  // The first line has 13 bytes and the second 15; with the terminating zero that makes the 29
  // given here.
  EXPECT_EQ(m_listener.payloads[0], std::string("difficulty=2\nscenario=first\n", 29));
  EXPECT_FALSE(Visible(Window(u"main_menu_background")));
  EXPECT_FALSE(Visible(Window(UIMainMenu::kPagesFrame)));
}

TEST_F(MainMenuTest, AMainPageReplacesTheMenuAndItsCloseBringsTheMenuBack) {
  Click(u"First");
  Frames(6);
  auto* screen = new kv::XWinLua(root, kvString(u"CampaignScreen"));
  // The screen is destroyed when it closes, so its pointer must not be used after that. The id can
  // still be looked up, and a null answer proves that it is gone.
  const int32_t screenId = screen->GetId();
  menu->ShowMainPage(screen);
  EXPECT_EQ(screen->GetParent(), Window(UIMainMenu::kMainPagesOwner));
  Frames(2);
  EXPECT_TRUE(Visible(Window(UIMainMenu::kMainPagesFrame)));
  // A content update would normally show the latched page. While a main page is open it must leave
  // both the column and the pages frame hidden.
  menu->OnUpdateContent(0);
  EXPECT_FALSE(Visible(Window(u"main_menu_background"))) << "hidden while a main page is open";
  EXPECT_FALSE(Visible(Window(UIMainMenu::kPagesFrame)));

  menu->CloseMainPage(screen);
  // Thirty frames of a tenth of a second give three seconds of test time for the closing and the
  // return of the menu.
  for (int i = 0; i < 30; ++i) {
    Advance(0.1f);
    Frames(1);
  }
  EXPECT_EQ(kv::XWin::FindById(screenId), nullptr);
  EXPECT_FALSE(Visible(Window(UIMainMenu::kMainPagesFrame)));
  EXPECT_TRUE(Visible(Window(u"main_menu_background")));
  EXPECT_EQ(Shown(), std::vector<std::string>{"First"}) << "the latched page again";
}

TEST_F(MainMenuTest, TheInternetScreenJoinsTheMenuOnItsFirstFrameAndGoesBackThroughIt) {
  Click(u"First");
  Frames(6);
  auto* screen = new UIInetGame(2);
  root->AddChild(screen);
  const int32_t screenId = screen->GetId();
  EXPECT_NE(screen->GetParent(), Window(UIMainMenu::kMainPagesOwner));
  // Frames runs only the menu, and this screen hangs under the root, so its first frame has to be
  // run by hand. In that frame it moves itself under the menu's owner window.
  screen->Run();  // the game mode's screen has its frames from the main window
  EXPECT_EQ(screen->GetParent(), Window(UIMainMenu::kMainPagesOwner)) << "taken in on its first frame";
  Frames(2);
  EXPECT_TRUE(Visible(Window(UIMainMenu::kMainPagesFrame)));

  screen->GoBack();
  for (int i = 0; i < 30; ++i) {
    Advance(0.1f);
    Frames(1);
  }
  EXPECT_EQ(kv::XWin::FindById(screenId), nullptr) << "removed by the menu's return";
  EXPECT_FALSE(Visible(Window(UIMainMenu::kMainPagesFrame)));
  EXPECT_TRUE(Visible(Window(u"main_menu_background")));
}

TEST_F(MainMenuTest, APageSwitchLocksPlaysTheVideoHidesShowsAndUnlocks) {
  Click(u"First");
  // Counted before the first frame takes jobs from the queue. The second click queues one more
  // job, because there is now an old page to hide.
  EXPECT_EQ(menu->GetJobCount(), 5u) << "lock, show, video, show, unlock: no old page on the first click";
  Frames(6);
  Click(u"Second");
  EXPECT_EQ(menu->GetJobCount(), 6u) << "lock, show, video, hide, show, unlock";
  Frames(1);
  // The lock is a window of its own under the root, so finding it by name tells whether the screen
  // is locked. It must be there after the first frame and gone once the queue has run out.
  EXPECT_NE(root->FindChildByName(kvString(u"UIJob_LockScreen_wnd"), false), nullptr) << "locked";
  Frames(6);
  EXPECT_EQ(root->FindChildByName(kvString(u"UIJob_LockScreen_wnd"), false), nullptr) << "unlocked";
  EXPECT_EQ(Shown(), std::vector<std::string>{"Second"});
  EXPECT_FALSE(Visible(Window(UIMainMenu::kPageVideo))) << "a window without a movie is over at once";
}

TEST_F(MainMenuTest, EscapeWithoutModifiersClosesTheOpenPageWithoutRefreshingThePages) {
  Click(u"First");
  Frames(6);
  notes.clear();
  const float deadline = menu->GetIdleDeadline();
  Advance(5.0f);
  // With a modifier the page stays; the idle time starts again all the same.
  EXPECT_EQ(menu->onKeyDown(1, 1), 1);
  Frames(3);
  EXPECT_EQ(Shown(), std::vector<std::string>{"First"});
  // The idle time is counted anew from the key press. The clock had moved on by 5 seconds, so the
  // deadline moves by the same 5.
  EXPECT_FLOAT_EQ(menu->GetIdleDeadline(), deadline + 5.0f);
  EXPECT_EQ(menu->onKeyDown(1, 0), 1) << "the key goes on to the parents";
  Frames(3);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(Visible(Window(UIMainMenu::kPagesFrame)));
  EXPECT_FALSE(Latched(Page(u"First")->GetMenuButton()));
  EXPECT_TRUE(notes.empty()) << "no page refreshed";
  // With no page open Escape queues nothing.
  menu->onKeyDown(1, 0);
  EXPECT_EQ(menu->GetJobCount(), 0u);
}

TEST_F(MainMenuTest, TheVersionTextDropsTheLastPartOfTheBuild) {
  EXPECT_EQ(UIMainMenu::VersionText(u"1.2.3.4"), kvString(u"1.2.3"));
  EXPECT_EQ(UIMainMenu::VersionText(u"1,2,3,4"), kvString(u"1,2,3"));
  // The cut is made at the last separator of either kind: here the comma comes after the dot, so
  // only the 3 is dropped. Without a separator nothing is cut, and an empty text stays empty.
  EXPECT_EQ(UIMainMenu::VersionText(u"1.2,3"), kvString(u"1.2"));
  EXPECT_EQ(UIMainMenu::VersionText(u"1234"), kvString(u"1234")) << "shown whole";
  EXPECT_EQ(UIMainMenu::VersionText(u""), kvString(u""));
}

TEST_F(MainMenuTest, DemoButtonsAreBoundUpToTheFirstGapAndAnUnknownTagDoesNothing) {
  EXPECT_EQ(Window(u"btn_MainMenu_Demo1")->GetTag(), 1);
  EXPECT_EQ(Window(u"btn_MainMenu_Demo2")->GetTag(), 2);
  // The binding goes through the numbers in order and stops at the first one without a button.
  // Number 3 is absent, so button 4 keeps tag 0 although it exists.
  EXPECT_EQ(Window(u"btn_MainMenu_Demo4")->GetTag(), 0) << "after the gap: not bound";
  // Tag 1 starts the campaign through InvokeEvent: with no such event the job posts nothing.
  kv::XWin* demo1 = Window(u"btn_MainMenu_Demo1");
  // The click acts on the tag the button has at that moment, not on its name, so changing the tag
  // is enough to try an unknown value and then the known one on the same button.
  demo1->SetTag(7);
  const kv::XRect& r = demo1->GetRect();
  const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  MoveMouse(x, y);
  Press(x, y);
  Release(x, y);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  // No frame has run since the click, so an empty queue means that no job was made, not that one
  // has already finished.
  EXPECT_EQ(menu->GetJobCount(), 0u) << "tag 7: nothing";
  demo1->SetTag(1);
  Press(x, y);
  Release(x, y);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_GT(menu->GetJobCount(), 0u) << "tag 1: the menu leaves with the campaign's event";
}

TEST_F(MainMenuTest, TheSpongerAdoptsAMenuWindowAndGivesItBackAndWithoutADonorClosesAlone) {
  kv::XWin* items = Window(u"main_menu_items_container");
  kv::XWin* home = items->GetParent();
  kv::XWin* first = Window(u"btn_OnFirst");
  auto* screen = new kv::XWinLua(root, kvString(u"Borrower"));
  kv::XWinLua* sponger = menu->CreateControl(screen, "MMSponger", kvString(u"sponge"));
  ASSERT_NE(sponger, nullptr);
  // The type name must match in full; a longer name that merely begins with it makes no control.
  EXPECT_EQ(menu->CreateControl(screen, "MMSpongerX", kvString(u"other")), nullptr);
  test::LogCapture log;
  // Setting the donor's name is what moves the window: the items container changes its parent from
  // its home to the sponger, together with its children. The log is captured from here so that the
  // missing donor further down can be checked by its message.
  sponger->InitValue("donor_name", kv::variant::FromWide(u"main_menu_items_container"));
  EXPECT_EQ(items->GetParent(), sponger);
  EXPECT_EQ(sponger->FindChildByName(kvString(u"btn_OnFirst"), false), first) << "looked up in the donor";
  // The sponger takes over the right bound of the donor's home, so the borrowed column is laid out
  // within the same width as before.
  EXPECT_EQ(sponger->GetBoundingRect(nullptr).right, home->GetBoundingRect(nullptr).right);
  sponger->MoveTo(300, 300);
  EXPECT_NE(items->GetRect().left, 300) << "the sponger does not move";
  sponger->Destroy();  // closes: the donor goes home before the sponger's children go
  EXPECT_EQ(items->GetParent(), home) << "given back";
  EXPECT_EQ(Window(u"main_menu_items_container"), items);

  kv::XWinLua* lonely = menu->CreateControl(screen, "MMSponger", kvString(u"lonely"));
  // An unknown donor is only logged. The sponger stays without children, and destroying it must
  // not disturb the container that was given back before.
  lonely->InitValue("donor_name", kv::variant::FromWide(u"no_such_window"));
  EXPECT_NE(log.Text().find(u"UISponger::InitValue: UI 'no_such_window' not found"), kvString::npos);
  EXPECT_EQ(lonely->FindChildByName(kvString(u"btn_OnFirst"), false), nullptr);
  lonely->Destroy();
  screen->Destroy();
  EXPECT_EQ(items->GetParent(), home);
}

// Lights that answer everything (the job's light effect is counted by the service's queue).
struct QuietLights : platform::LightFxLibrary {
  uint32_t Initialize() override { return kSuccess; }
  uint32_t Release() override { return 0; }
  uint32_t Reset() override { return 0; }
  uint32_t Light(uint32_t, uint32_t) override { return 0; }
  uint32_t Update() override { return 0; }
};

TEST_F(MainMenuTest, TheVideoJobFadesTheOverlayOutWithoutWrappingAndAHiddenWindowEndsIt) {
  // Handed to the registry and ended through it at the bottom of the test. It has to be running
  // before the job first executes, since the job queues its light effect there.
  auto* lights = new app::Lightfx([] { return std::make_unique<QuietLights>(); }, [] { return 0.0f; });
  kv::SubsystemRegistry::RegisterSubsystem(lights);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(lights));
  // Made as a child of the pages frame, so hiding the frame hides the video too. The end of the
  // test relies on this.
  auto* video = new XVideoWnd(Window(UIMainMenu::kPagesFrame), kvString(u"overlay"));
  video->InitValue("movie", kv::variant::FromNarrow(FIELDRUN_SAMPLE_DATA "/video/intro.bik"));
  Window(UIMainMenu::kPagesFrame)->ModifyFlags(kv::XWin::kVisible, 0);
  // The job is run by hand without the menu's queue. Execute returns false while it still has work
  // and true when it is finished.
  UIJob_ShowVideo job(video);
  // A playing movie (no draws here, so it never ends): opaque white first, then fading.
  EXPECT_FALSE(job.Execute());
  EXPECT_EQ(job.GetStarts(), 1);
  EXPECT_EQ(lights->GetQueuedPulseCount(), 3u) << "the page change's light effect: three pulses";
  EXPECT_TRUE(Visible(video));
  EXPECT_EQ(video->GetColour(), 0xFFFFFFFFu);
  Advance(0.5f);
  EXPECT_FALSE(job.Execute());
  // The top byte is the opacity. It goes from 255 to 0 in one second, so half a second leaves 128.
  EXPECT_EQ(video->GetColour() >> 24, 128u);
  // Looks at 1.0, 1.01 and 4.01 seconds after the start. Past the end of the fade the opacity must
  // stay at 0; an unsigned value that wrapped below zero would make the overlay visible again.
  for (float later : {0.5f, 0.01f, 3.0f}) {
    Advance(later);
    EXPECT_FALSE(job.Execute());
    EXPECT_EQ(video->GetColour(), 0x00FFFFFFu) << "stays transparent";
  }
  EXPECT_EQ(job.GetStarts(), 1) << "started once";
  // Its frame hidden: over at once.
  Window(UIMainMenu::kPagesFrame)->ModifyFlags(0, kv::XWin::kVisible);
  EXPECT_TRUE(job.Execute());
  // A job without a window is finished at once and queues no pulses, so the count stays at the
  // three of the first job.
  UIJob_ShowVideo gone(nullptr);
  EXPECT_TRUE(gone.Execute());
  EXPECT_EQ(lights->GetQueuedPulseCount(), 3u) << "the effect played once";
  kv::SubsystemRegistry::ShutdownSubsystem(lights);
}

TEST_F(MainMenuTest, AnEmptySlideShowClosesOnTheFirstPressAndEscapeEndsOneWithPictures) {
  // No main window here: the viewers have no parent and are destroyed by the test.
  auto* empty = new UISlideShow(kvString(u"data/GUI/NoSuchFolder"), 1024, 850, 25);
  EXPECT_TRUE(empty->GetPending().empty());
  // For these handlers 0 means that the input goes no further. With no picture to show next, the
  // first press closes the viewer.
  EXPECT_EQ(empty->onLeftButtonDown(kv::XPoint{1, 1}), 0) << "consumed";
  EXPECT_TRUE(empty->IsClosing());
  empty->Destroy();
  // Sorted by path, a prefix first; each press the next one.
  auto* shown = new UISlideShow(kvString(u"data/GUI/Demo"), 1600, 1200, 9);
  // The picture on the screen still counts as pending: both are listed while the first one is
  // shown. One press moves on to the second without closing.
  ASSERT_EQ(shown->GetPending().size(), 2u);
  EXPECT_NE(shown->GetShown().find(u"/a.jpg"), kvString::npos) << shown->GetShown().ToUtf8();
  EXPECT_EQ(shown->onRightButtonDown(kv::XPoint{1, 1}), 0);
  EXPECT_NE(shown->GetShown().find(u"/ab.jpg"), kvString::npos);
  EXPECT_FALSE(shown->IsClosing());
  EXPECT_EQ(shown->onKeyDown(1, 0), 0);
  EXPECT_TRUE(shown->IsClosing()) << "Escape empties the list first";
  shown->Destroy();
}

// A battle started from the start-up scripts: the menu is built but never shown, so never laid
// out, while the in-game menu borrows its item column with the "Main menu" button.
class UnshownMainMenuTest : public MainMenuTest {
 protected:
  // Makes SetUp skip onGUICreate, which the test then calls itself halfway through.
  bool LaidOut() const override { return false; }
};

TEST_F(UnshownMainMenuTest, ItsMainMenuButtonLeavesTheBattleBeforeAndAfterTheMenuIsLaidOutOnceAClick) {
  ASSERT_FALSE(menu->IsCreated());
  m_listener.SetName(&m_listener, kvString(u"MainMenuTestListener"));
  const int32_t leave = menu->GetEventId(u"ReturnToMainMenu");
  ASSERT_GE(leave, 0);
  kv::kvEventManager::Instance()->AddListener(leave, m_listener.GetEventerId(), &m_listener, &Listener::Heard, 0);
  auto* button = dynamic_cast<kv::XButton*>(Window(u"btnMainMenu"));
  ASSERT_NE(button, nullptr);
  // Calls the button's handlers directly instead of going through the mouse, since a menu that was
  // never laid out or shown gives no dependable place to click.
  const auto click = [&] {
    button->onLeftButtonDown(kv::XPoint{});
    button->onLeftButtonUp(kv::XPoint{});
    kv::kvEventManager::Instance()->ProcessQueue(0);  // the click, which posts the menu's event
    kv::kvEventManager::Instance()->ProcessQueue(0);
  };
  click();
  EXPECT_EQ(m_listener.payloads.size(), 1u) << "heard while the menu was never laid out";
  // Laying the menu out must not attach the button a second time: a doubled connection would raise
  // the count from 1 to 3 instead of 2.
  menu->onGUICreate();
  click();
  EXPECT_EQ(m_listener.payloads.size(), 2u) << "one event a click once it is";
}

// The sample's menu screen: its windows, its item column in the front pages' order, and a page
// opened by a click on its item.
class SampleMainMenuTest : public MainMenuTest {
 protected:
  std::string DataFolder() const override { return FIELDRUN_SAMPLE_DATA; }
  // Only two test pages are added, but the column is checked in full, since its items come from
  // the sample's screen and not from the pages.
  std::vector<const char16_t*> PageNames() const override { return {u"FrontResumeCampaign", u"FrontNewCampaign"}; }
};

TEST_F(SampleMainMenuTest, TheSampleScreenHasTheMenusWindowsAndAClickOnNewCampaignShowsThatPage) {
  // Starts before the look-ups and the click, so the last check finds any window or resource they
  // reported as not found.
  test::LogCapture log;
  for (const char16_t* name : {u"frontpages_owner", u"frontpages_environment", u"mainpages_owner", u"mainpages_environment",
                               u"main_menu_background", u"main_menu_items_container", u"ingame_menu_items_container"})
    EXPECT_NE(Window(name), nullptr) << kvString(name).ToUtf8();
  kv::XWin* items = Window(u"main_menu_items_container");
  ASSERT_NE(items, nullptr);
  std::vector<std::string> column;
  // The children are read in their stored order, so a moved item fails the comparison as well as a
  // missing one.
  for (const kv::XWin* item : items->GetChildren()) column.push_back(item->GetWindowName().ToUtf8());
  EXPECT_EQ(column, (std::vector<std::string>{"btn_OnFrontResumeCampaign", "btn_OnFrontNewCampaign", "btn_OnFrontSingleScenario",
                                              "btn_OnFrontDeathmatch", "btn_OnFrontSurvival", "btn_OnFrontLANGame",
                                              "btn_OnFrontInetGame", "btn_OnFrontTutorial", "btn_OnFrontLoad",
                                              "btn_OnFrontOptions", "btn_OnFrontCredits", "btnQUIT"}))
      << "no save item: outside a battle there is nothing to save";
  EXPECT_TRUE(Shown().empty());
  // Nothing may have sounded before the click, so the single entry afterwards belongs to it.
  EXPECT_TRUE(Sounds().empty());
  Click(u"FrontNewCampaign");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"click"}) << "the item's click sounds the interface's click";
  Frames(6);
  EXPECT_EQ(Shown(), std::vector<std::string>{"FrontNewCampaign"});
  EXPECT_TRUE(Latched(Page(u"FrontNewCampaign")->GetMenuButton()));
  EXPECT_TRUE(Visible(Window(UIMainMenu::kPagesFrame)));
  EXPECT_EQ(log.Text().find(u"not found"), kvString::npos) << kvString(log.Text()).ToUtf8();
}

// The web site button opens only an http or https address from the setting, and offscreen only
// says which (the desktop's opener would run whatever it is handed).
TEST_F(SampleMainMenuTest, TheWebSiteButtonOpensOnlyAWebAddressAndOffscreenOnlySaysIt) {
  // The values are copied before the variables are removed, because the pointers from getenv need
  // not stay valid after that. The optional keeps "not set" apart from "set but empty".
  const char* display = std::getenv("DISPLAY");
  const std::optional<std::string> savedDisplay = display != nullptr ? std::optional<std::string>(display) : std::nullopt;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::optional<std::string> savedWayland = wayland != nullptr ? std::optional<std::string>(wayland) : std::nullopt;
  // With neither variable set there is no display, so an accepted address is only logged and
  // nothing is opened on the machine that runs the tests.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const struct Case {
    const char16_t* address;
    const char16_t* said;
  } cases[] = {
      {u"https://fieldrun.example.org/", u"UIMainMenu: web site https://fieldrun.example.org/ (no display to open it on)"},
      {u"http://fieldrun.example.org/a", u"UIMainMenu: web site http://fieldrun.example.org/a (no display to open it on)"},
      {u"file:///etc/passwd", u"UIMainMenu: the web site is no http or https address - file:///etc/passwd"},
      {u"--help https://x.org", u"UIMainMenu: the web site is no http or https address - --help https://x.org"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kvString(c.address).ToUtf8());
    // Builds the path settings, application, web_site as default settings. AddChild returns the
    // node it added, which lets the chain go one level deeper with each call.
    kv::kvDMNode defaults(u"default_settings");
    defaults.AddChild(new kv::kvDMNode(u"settings"))
        ->AddChild(new kv::kvDMNode(u"application"))
        ->AddChild(new kv::kvDMNode(u"web_site"))
        ->setValue(Variant::fromWString(c.address));
    app::Profile profile;
    ASSERT_TRUE(profile.BuildTrees(&defaults, kvString::FromUtf8(test::UniqueTempPath("main_menu_web_site_settings").string())));
    // Each case gets its own settings object with its own file path. It lives only for one turn of
    // the loop, so it is taken out as the instance at the end of that turn.
    profile.SetInstance(&profile);
    test::LogCapture log;
    ClickWindow(Window(u"btnURI"));
    Frames(1);
    EXPECT_NE(log.Text().find(c.said), std::u16string::npos) << kvString(log.Text()).ToUtf8();
    profile.SetInstance(nullptr);
  }
  // Puts back only what was set before; a variable that was absent stays absent, so the tests
  // after this one find their environment as it was.
  if (savedDisplay) setenv("DISPLAY", savedDisplay->c_str(), 1);
  if (savedWayland) setenv("WAYLAND_DISPLAY", savedWayland->c_str(), 1);
}

}  // namespace
