// The LAN network page over the LAN services for real: copies of the program as online engines in
// one process on 127.0.0.1 (their GT2 sockets, reports and the first copy's browser), the page
// built from the sample's network page file on the first copy. The lists show what the browser
// lists, refilled in place; the buttons follow the selection every frame; the waiting dialog's
// outcome ends on the screen's host or client page, a warning, or nothing when cancelled.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/Online/gsQRWrapper.h"
#include "app/Localization/Localization.h"
#include "app/Version/AppVersion.h"
#include "platform/System/MessageBox.h"
#include "tests/online/Online/LanServicesFixture.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "tests/ui/Multiplayer/ScopedTempHome.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Multiplayer/UILANPlayersList.h"
#include "ui/Multiplayer/UILANStagesList.h"
#include "ui/Multiplayer/UILAN_NetworkPage.h"
#include "ui/Multiplayer/UIPagelessGame.h"
#include "ui/Screens/UIWaiting.h"
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

// The screen the page ends on: records which page it was asked for, and makes the LAN chat.
class RecordingScreen : public UIPagelessGame {
 public:
  RecordingScreen() : UIPagelessGame(kvString(u"RecordingScreen")) {}
  // Recorded as -1, which equals neither create mode the tests expect (0 and 1), so one vector
  // keeps both kinds of page in the order they were asked for.
  void ShowClientPage() override { shown.push_back(-1); }
  void ShowHostPage(int32_t createMode) override { shown.push_back(createMode); }
  // Any type name other than "ctrlChat" yields null, so this screen contributes the chat and
  // nothing else.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& controlName) override {
    if (std::string(typeName) == "ctrlChat") return new UILANChat(parent, controlName);
    return nullptr;
  }
  std::vector<int32_t> shown;  // host page: the create mode; client page: -1
};

// A child of the page that counts its frames.
struct FrameCounter : kv::XWinLua {
  explicit FrameCounter(kv::XWin* parent) : kv::XWinLua(parent, kvString(u"counter")) {}
  // The base's Run still does its work and supplies the result, so counting does not change how
  // the child behaves in the page.
  bool Run() override {
    ++frames;
    return kv::XWinLua::Run();
  }
  int frames = 0;
};

// Fixture with three copies that all report, of which only Anna's browses. The page is held here
// as a raw pointer under the scripts' root; a test that destroys it early must null the pointer,
// or TearDown destroys it a second time.
class LanNetworkPageTest : public test::LanServicesTest {
 protected:
  void SetUp() override {
    LanServicesTest::SetUp();
    scripts = std::make_unique<test::ChatPanelScripts>(true);
    anna = &Copy(u"a-anna", u"Anna", u"browse");
    bert = &Copy(u"b-bert", u"Bert", u"browse");
    cleo = &Copy(u"c-cleo", u"Cleo", u"browse");
    // Anna becomes the process's current engine, which makes her the own copy for the page and its
    // chat. TearDown withdraws her before the base class takes its services down.
    anna->SetInstance(anna);
    screen = new RecordingScreen();
    scripts->root->AddChild(screen);
  }
  void TearDown() override {
    // The page hangs under the scripts' root, so it has to go while that root still exists.
    if (page != nullptr) page->Destroy();
    page = nullptr;
    scripts.reset();  // the root, the screen with it
    anna->SetInstance(nullptr);
    LanServicesTest::TearDown();
  }

  gs::Engine& Copy(const char16_t* uid, const char16_t* nick, const char16_t* status) {
    gs::Engine& engine = LanEngine();
    // The id is set before key 5 is filled, because that key publishes whatever GetUniqueId
    // returns at that moment. The ids begin with a-, b- and c-, the same order in which the tests
    // expect the rows.
    engine.SetUniqueId(kvString(uid));
    gs::LocableGuard hold(engine);
    engine.GetQRWrapper()->SetKey(5, engine.GetUniqueId());
    engine.GetQRWrapper()->SetKey(0, kvString(nick));
    engine.GetQRWrapper()->SetKey(2, kvString(status));
    return engine;
  }
  // A hosted game: status, scenario and player counts.
  static void Host(gs::Engine& engine, const char16_t* status, int players, int maximum) {
    gs::LocableGuard hold(engine);
    // Calling this again on the same copy overwrites its report. Host(*bert, u"browse", 0, 0)
    // therefore ends Bert's game, although the scenario in key 3 stays set.
    gs::QRWrapper* report = engine.GetQRWrapper();
    report->SetKey(2, kvString(status));
    report->SetKey(3, kvString(u"mp_field"));
    // Counts are published as decimal text: 1 and 2 become "1" in key 8 and "2" in key 9, and the
    // list shows them as "1 / 2".
    report->SetKey(8, kvString::FromUtf8(std::to_string(players)));
    report->SetKey(9, kvString::FromUtf8(std::to_string(maximum)));
  }
  void StartBrowsing() {
    gs::LocableGuard hold(*anna);
    ASSERT_TRUE(anna->GetSBWrapper()->Start());
  }
  // Ticks until the browser lists every copy with the status (name) each reports.
  bool Browse(const std::vector<std::pair<gs::Engine*, int32_t>>& expected) {
    // An unlisted copy has status -1, which no caller expects, so it keeps the wait going. Copies
    // left out of the list are not waited for, and a timeout gives false.
    return Until([&] {
      bool all = true;
      for (auto [copy, status] : expected) all = all && Status(*copy) == status;
      return all;
    });
  }
  // Ticks until the condition holds (the browser posts its change at the end of an update, a
  // moment after the entry changed).
  // Bounded by wall time, not by ticks: the datagrams on 127.0.0.1 take their time on a loaded
  // machine, however fast the ticks run.
  template <class Done>
  bool Until(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the first tick, so one that already holds returns at once
    // without moving the engines on.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Tick();
      Process();
      // The short sleep gives real time for the datagrams to arrive; without it the loop would
      // spin through ticks faster than the sockets deliver.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Reads the status from Anna's browser, not from the copy itself, so it shows what has really
  // arrived. In these tests "browse" reads back as 0, "openwaiting" as 1 and "closedplaying" as 3;
  // -1 means not listed.
  int32_t Status(gs::Engine& copy) {
    gs::LocableGuard hold(*anna);
    gs::SBWrapper* sb = anna->GetSBWrapper();
    // The engine is locked first and its browser second, as everywhere in these tests. The entry
    // pointer is used only while both guards are held; the caller gets a plain number.
    gs::LocableGuard browsed(*sb);
    const gs::SBServerInfo* entry = nullptr;
    return sb->FindServer(copy.GetUniqueId(), &entry) == 3 ? entry->status : -1;
  }
  void MakePage() {
    // The lists and the chat exist as soon as the constructor returns. Tests that need certain
    // games wait for them in the browser first, so the page finds them when it is made.
    page = new UILAN_NetworkPage(scripts->root);
    ASSERT_NE(page->GetStagesList(), nullptr) << "the sample's page is complete";
    ASSERT_NE(page->GetChat(), nullptr);
  }
  UILANStagesList& Stages() { return *dynamic_cast<UILANStagesList*>(page->GetStagesList()); }
  UILANPlayersList& Players() { return *dynamic_cast<UILANPlayersList*>(page->GetPlayersList()); }
  std::vector<std::u16string> StageNames() {
    std::vector<std::u16string> names;
    // Row 0 is the placeholder, so the first real game is names[1].
    for (int32_t i = 0; i < Stages().GetCount(); ++i) names.emplace_back(Stages().GetStage(i)->GetNameLabel()->GetText());
    return names;
  }
  std::vector<std::u16string> PlayerNames() {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < Players().GetCount(); ++i)
      names.emplace_back(Players().GetPlayer(i)->GetNicknameLabel()->GetText());
    return names;
  }
  UILANChat& Chat() { return *dynamic_cast<UILANChat*>(page->GetChat()); }
  static bool Enabled(kv::XWin* button) { return !button->HasFlag(kv::XWin::kDisabled); }
  // The waiting dialog's outcome as it posts it.
  void Finish(int32_t eventId, int success, int canceled) {
    // Lets a test choose the outcome without a lobby completing anything. Process runs before
    // returning, so the page has already reacted when the caller checks.
    kv::kvDataStorage outcome;
    outcome.SetInt(u"success", success);
    outcome.SetInt(u"canceled", canceled);
    kv::kvEventManager::Instance()->PostEvent(eventId, page->GetEventerId(), outcome.Data(), outcome.ByteSize());
    Process();
  }

  std::unique_ptr<test::ChatPanelScripts> scripts;
  gs::Engine* anna = nullptr;
  gs::Engine* bert = nullptr;
  gs::Engine* cleo = nullptr;
  RecordingScreen* screen = nullptr;
  UILAN_NetworkPage* page = nullptr;
};

TEST_F(LanNetworkPageTest, WithoutGamesOnlyThePlaceholderAndTheOwnGameIsNeverListed) {
  // Anna hosts as well, and the wait below sees her in the browser with status 1. A missing row is
  // thus the page's choice and not a late datagram.
  Host(*anna, u"openwaiting", 1, 2);
  StartBrowsing();
  ASSERT_TRUE(Browse({{anna, 1}, {bert, 0}, {cleo, 0}}));
  MakePage();
  ASSERT_EQ(Stages().GetCount(), 1);
  EXPECT_FALSE(Stages().GetStage(0)->IsServerEntry());
  EXPECT_TRUE(Stages().GetStage(0)->CanJoin());
  // Anna's own game would also read "1 / 2", so it is the IsServerEntry check above that tells the
  // placeholder from it.
  EXPECT_EQ(Stages().GetStage(0)->GetPlayersLabel()->GetText(), u"1 / 2");
  EXPECT_EQ(Stages().GetStage(0)->GetPingLabel()->GetText(), u"-");
  EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Anna", u"Bert", u"Cleo"})) << "every copy is a player";
  Stages().Clear();
  EXPECT_EQ(Stages().GetCount(), 1) << "a cleared list holds the placeholder again";
}

TEST_F(LanNetworkPageTest, PlayingAndFullGamesAreListedButNotJoinableAndARefillKeepsTheSelectedIndex) {
  // Bert's game is both playing and full. The refusal for fullness alone is checked further down
  // with Cleo's, which stays "openwaiting" while its count goes from 1 to 2 of 2.
  Host(*bert, u"closedplaying", 2, 2);
  Host(*cleo, u"openwaiting", 1, 2);
  StartBrowsing();
  ASSERT_TRUE(Browse({{bert, 3}, {cleo, 1}}));
  MakePage();
  const std::vector<std::u16string> names = StageNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[1], u"Bert");
  EXPECT_EQ(names[2], u"Cleo");
  EXPECT_FALSE(Stages().GetStage(1)->CanJoin()) << "playing";
  EXPECT_TRUE(Stages().GetStage(2)->CanJoin()) << "open with room";
  EXPECT_EQ(Stages().GetStage(2)->GetPlayersLabel()->GetText(), u"1 / 2");
  Host(*cleo, u"openwaiting", 2, 2);
  ASSERT_TRUE(WaitFor([&] {
    Tick();
    Process();
    // The null check covers a moment in which the list has no third row.
    return Stages().GetStage(2) != nullptr && Stages().GetStage(2)->GetPlayersLabel()->GetText() == u"2 / 2";
  }, 8000)) << "the list follows the browser";
  EXPECT_FALSE(Stages().GetStage(2)->CanJoin()) << "full";

  Stages().SetSelected(1, false);  // Bert's
  // Kept only to compare addresses later: the row object must survive the refill.
  UIMultiplayerStageInfo* second = Stages().GetStage(1);
  // The rows go from placeholder, Bert, Cleo to placeholder, Cleo. Index 1 stays selected, so the
  // selection passes from Bert's game to Cleo's.
  Host(*bert, u"browse", 0, 0);  // Bert's game ends: Cleo's moves up a row
  ASSERT_TRUE(Until([&] { return Stages().GetCount() == 2; })) << "Bert's game goes";
  EXPECT_EQ(Stages().GetSelected(), 1) << "the index stays, on whatever game now sits there";
  EXPECT_EQ(Stages().GetStage(1)->GetNameLabel()->GetText(), u"Cleo");
  EXPECT_EQ(Stages().GetStage(1), second) << "the row was reused, not made again";
}

TEST_F(LanNetworkPageTest, AGameOfAnotherVersionIsNeverListedAndShiftsNothing) {
  // The command line is global to the process and decides the own version, so it has to be put
  // back before the test can end.
  const kv::kvCommandLine saved = kv::kvCommandLine::Instance();
  Host(*bert, u"openwaiting", 1, 2);
  Host(*cleo, u"openwaiting", 1, 2);
  StartBrowsing();
  // Both entries must be in the browser under the old version before it changes; Bert's then keeps
  // it.
  ASSERT_TRUE(Browse({{bert, 1}, {cleo, 1}}));
  // A new version from now on: only the copies asked again report it; Bert is not asked.
  kv::kvCommandLine::Instance() = kv::kvCommandLine({"fieldrun"}, "/opt/fieldrun/fieldrun", kvString(u"9.9.9.9"));
  // Copies the version out while both locks are held, so the result does not depend on the entry
  // staying in the browser.
  auto cleoVersion = [&] {
    gs::LocableGuard hold(*anna);
    gs::SBWrapper* sb = anna->GetSBWrapper();
    gs::LocableGuard browsed(*sb);
    const gs::SBServerInfo* entry = nullptr;
    return sb->FindServer(cleo->GetUniqueId(), &entry) == 3 ? entry->version : kvString();
  };
  // Bounded by wall time: the datagrams take their time on a loaded machine.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       cleoVersion() != GetAppVersionString() && std::chrono::steady_clock::now() < end;) {
    // Only Anna and Cleo are run here, in place of the usual Tick and Process. Bert's engine gets
    // no turn, so it cannot answer with the new version.
    anna->Think();
    cleo->Think();
    clock.AdvanceMs(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool moved = cleoVersion() == GetAppVersionString();
  if (moved) {
    MakePage();
    EXPECT_EQ(Stages().GetCount(), 2) << "the placeholder and Cleo's game";
    EXPECT_EQ(Stages().GetStage(1)->GetNameLabel()->GetText(), u"Cleo") << "Bert's game took no row";
    EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Anna", u"Cleo"})) << "Bert is of another version";
  }
  kv::kvCommandLine::Instance() = saved;
  ASSERT_TRUE(moved) << "the browser saw Cleo's new version";
}

TEST_F(LanNetworkPageTest, OnlyBrowsingCopiesHearThePagesChatInRoomOne) {
  Host(*bert, u"openwaiting", 1, 2);
  StartBrowsing();
  ASSERT_TRUE(Browse({{anna, 0}, {bert, 1}, {cleo, 0}}));
  MakePage();
  EXPECT_EQ(Chat().GetRoom(), 1);
  EXPECT_EQ(PlayerNames(), (std::vector<std::u16string>{u"Anna", u"Bert", u"Cleo"}));
  // Anna and Cleo both browse, but Anna is the own copy; Bert is listed as a player yet hosts with
  // status 1. That leaves Cleo alone.
  EXPECT_EQ(Chat().GetRecipients(), std::vector<kvString>{cleo->GetUniqueId()})
      << "not the own copy, not the hosting one";
  Host(*bert, u"browse", 0, 0);
  // The recipients change only when the page refills after the browser's event, so the test waits
  // for the page and not just for Bert's status.
  ASSERT_TRUE(Until([&] { return Chat().GetRecipients().size() == 2; }));
  EXPECT_EQ(Chat().GetRecipients(), (std::vector<kvString>{bert->GetUniqueId(), cleo->GetUniqueId()}))
      << "chosen anew at each refill";
}

TEST_F(LanNetworkPageTest, TheButtonsFollowTheSelectionAndThePlaceholderCreatesInModeOne) {
  StartBrowsing();
  ASSERT_TRUE(Browse({{bert, 0}}));
  MakePage();
  page->Run();
  EXPECT_FALSE(Enabled(page->GetJoinButton())) << "nothing selected";
  EXPECT_TRUE(Enabled(page->GetCreateButton()));
  Stages().SetSelected(0, false);
  // Selecting alone does not touch the buttons; the page sets them in Run, so a frame is needed
  // before each check.
  page->Run();
  EXPECT_TRUE(Enabled(page->GetJoinButton())) << "the placeholder can always be joined";

  // The list's double click on the placeholder.
  kv::kvEventManager::Instance()->PostEventInt(Stages().GetEventId(kvString(u"OnDblClick")), Stages().GetEventerId(), 0);
  // The double click is only queued until this call; the page then stores the create mode and
  // opens the dialog as its child.
  Process();
  EXPECT_EQ(page->GetCreateMode(), UIMultiplayer_NetworkPage::kCreateByPlaceholder);
  auto* waiting = dynamic_cast<UIWaiting*>(page->FindChildByName(kvString(u"CreateStage"), false));
  ASSERT_NE(waiting, nullptr) << "the creation runs in the waiting dialog";
  EXPECT_TRUE(waiting->IsCancellable());
  waiting->Destroy();  // aborts the lobby's creation and posts nothing
  EXPECT_TRUE(screen->shown.empty());
  // The success is posted by hand, since the real creation was aborted. The page still remembers
  // how the creation began, so the placeholder's mode leads to host page 1.
  Finish(page->GetCreateFinishedEvent(), 1, 0);
  EXPECT_EQ(screen->shown, std::vector<int32_t>{1}) << "the host page in mode 1";
  screen->shown.clear();
  page->OnCreateClicked();
  EXPECT_EQ(page->GetCreateMode(), UIMultiplayer_NetworkPage::kCreateByButton);
  auto* second = page->FindChildByName(kvString(u"CreateStage"), false);
  ASSERT_NE(second, nullptr);
  second->Destroy();
  Finish(page->GetCreateFinishedEvent(), 1, 0);
  EXPECT_EQ(screen->shown, std::vector<int32_t>{0}) << "the button's creation: mode 0";
}

TEST_F(LanNetworkPageTest, ACancelledJoinShowsNothingAndAFailedOneTheReasonAndTheEnginesError) {
  Host(*bert, u"openwaiting", 1, 2);
  StartBrowsing();
  ASSERT_TRUE(Browse({{bert, 1}}));
  MakePage();
  std::vector<std::string> boxes;
  // The sink is global and the one set below refers to the local vector, so the old one must be
  // back before this test ends.
  const platform::MessageBoxSink before = platform::GetMessageBoxSink();
  platform::SetMessageBoxEcho(false);
  platform::SetMessageBoxSink([&boxes](std::string_view line) { boxes.emplace_back(line); });

  Stages().SetSelected(1, false);
  page->OnJoinClicked();
  auto* waiting = dynamic_cast<UIWaiting*>(page->FindChildByName(kvString(u"JoinStage"), false));
  ASSERT_NE(waiting, nullptr);
  // An error is planted before the cancel so that the check below can show that the page clears it
  // even when it displays nothing.
  anna->SetError(u"old trouble");
  waiting->OnCancelClicked();
  Process();
  EXPECT_TRUE(boxes.empty()) << "a cancelled join says nothing";
  EXPECT_TRUE(screen->shown.empty()) << "and stays on the page";
  EXPECT_FALSE(anna->HasError()) << "the old error goes";

  anna->SetError(u"the host is gone");
  // Neither success nor cancelled means a real failure: the box carries the localized reason, then
  // the engine's error on a new line.
  Finish(page->GetJoinFinishedEvent(), 0, 0);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string reason = app::Localize(kvString(u"MSG_STAGE_CANT_JOIN")).ToUtf8();
  EXPECT_EQ(boxes[0], "MessageBox (warning) [" + app::Localize(kvString(u"MSG_WARNING_CAPTION")).ToUtf8() + "] " + reason +
                          "\nthe host is gone");
  EXPECT_FALSE(anna->HasError()) << "never shown twice";
  Finish(page->GetJoinFinishedEvent(), 1, 0);
  // The list was never cleared in this test, so the single -1 also proves that the cancelled and
  // the failed join opened no page.
  EXPECT_EQ(screen->shown, std::vector<int32_t>{-1}) << "a join ends on the client page";
  platform::SetMessageBoxSink(before);
  platform::SetMessageBoxEcho(true);
}

TEST_F(LanNetworkPageTest, WithoutAServerBrowserThePageDoesNothingChildrenIncluded) {
  MakePage();
  auto* counter = new FrameCounter(page);
  // Clears the disabled flag, the opposite of what a working frame gives with nothing selected. If
  // Run touched the button at all, the check below would see it.
  page->GetJoinButton()->ModifyFlags(0, kv::XWin::kDisabled);
  page->Run();
  EXPECT_EQ(counter->frames, 0);
  EXPECT_TRUE(Enabled(page->GetJoinButton())) << "left as it was";
  StartBrowsing();
  // The same page comes alive once the browser runs: the child gets its first frame and the button
  // is disabled for lack of a selection.
  page->Run();
  EXPECT_EQ(counter->frames, 1);
  EXPECT_FALSE(Enabled(page->GetJoinButton()));
}

TEST_F(LanNetworkPageTest, ThePageMakesOnlyItsOwnListTypes) {
  MakePage();
  // One letter longer than a name that looks like the page's own, so a comparison by prefix would
  // wrongly accept it.
  EXPECT_EQ(page->CreateControl(page, "ctrlLANStagesListX", kvString(u"x")), nullptr);
  EXPECT_EQ(page->CreateControl(page, "ctrlInetStagesList", kvString(u"x")), nullptr);
  // The instance follows the page's life: set once it is made, null again after Destroy.
  EXPECT_EQ(UILAN_NetworkPage::GetInstance(), page);
  page->Destroy();
  page = nullptr;
  EXPECT_EQ(UILAN_NetworkPage::GetInstance(), nullptr);
}

// The placeholder's map: the host page's last scenario when game type 0 offers it, else that
// type's first scenario.
TEST_F(LanNetworkPageTest, ThePlaceholderShowsTheLastHostScenarioOfTypeZeroOrTheFirstOne) {
  test::ScopedTempHome home;
  ASSERT_TRUE(home.Made());
  // Builds one scenario element. With twoAgainstTwo there are four humans, each with two enemies;
  // otherwise two humans who are each other's enemy. The game type is told from these combatants.
  const auto scenario = [](const char* name, const char* caption, bool twoAgainstTwo) {
    const std::string humans = twoAgainstTwo
                                   ? "<item id=\"0\" enemies=\"2,3\" mode=\"human\"/><item id=\"1\" enemies=\"2,3\" mode=\"human\"/>"
                                     "<item id=\"2\" enemies=\"0,1\" mode=\"human\"/><item id=\"3\" enemies=\"0,1\" mode=\"human\"/>"
                                   : "<item id=\"0\" enemies=\"1\" mode=\"human\"/><item id=\"1\" enemies=\"0\" mode=\"human\"/>";
    return std::string("<scenario name=\"") + name + "\"><UI><caption>" + caption + "</caption></UI><combat><combatants>" +
           humans + "</combatants></combat></scenario>";
  };
  // The team scenario comes first on purpose: the first of type 0 is then "duel", which differs
  // from the first of all.
  const std::string xml =
      "<root><preferences><campaigns><campaigns><campaign name=\"multiplayer\"><missions>"
      "<mission>teams</mission><mission>duel</mission><mission>field</mission>"
      "</missions></campaign></campaigns></campaigns></preferences><game><scenarios><multiplayer>" +
      scenario("teams", "TEAMS_CAPTION", true) + scenario("duel", "DUEL_CAPTION", false) +
      scenario("field", "FIELD_CAPTION", false) + "</multiplayer></scenarios></game></root>";
  kv::kvDataManager data;
  data.Initialize();
  data.SetInstance(&data);
  // Declared after the data manager and so destroyed before it, which withdraws the instance even
  // when an ASSERT leaves the test early.
  struct Unpublish {
    kv::kvDataManager& data;
    ~Unpublish() { data.SetInstance(nullptr); }
  } unpublish{data};
  data.SetResourceReader([xml](const kvString& path, std::string& bytes) {
    bytes = xml;
    return path == u"main.xml";
  });
  ASSERT_TRUE(data.LoadRoot(u"main.xml"));
  // Yields duel and field in that order, without teams. Taking the expected captions from here
  // keeps the comparison independent of how captions are localized.
  const std::vector<ScenarioEntry> duels = CollectMultiplayerScenarios(0);
  ASSERT_EQ(duels.size(), 2u);
  MakePage();
  const kvString section(u"UIMultiplayer_HostPage");
  std::vector<std::u16string> shown;
  shown.emplace_back(Stages().GetStage(0)->GetMapLabel()->GetText());
  for (const char16_t* last : {u"field", u"teams"}) {
    EXPECT_TRUE(kv::kvProfile::Instance().WriteString(section, kvString(u"Scenario"), kvString(last)));
    // Clearing makes the placeholder anew, and that is when it reads the stored scenario; without
    // it the label would keep the earlier map.
    Stages().Clear();
    shown.emplace_back(Stages().GetStage(0)->GetMapLabel()->GetText());
  }
  // Destroyed here and not in TearDown, because the data manager is local to this test and would
  // be gone by then.
  page->Destroy();
  page = nullptr;
  // Nothing stored gives duel, "field" gives field, and "teams" falls back to duel, since it is
  // not among the type 0 scenarios.
  EXPECT_EQ(shown, (std::vector<std::u16string>{duels[0].caption, duels[1].caption, duels[0].caption}))
      << "none stored: the first; a stored one of type 0: it; one of type 1: the first again";
}

}  // namespace
