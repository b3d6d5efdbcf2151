// The Internet account page as the game's main menu makes it from the sample's screens and
// settings in a temporary home without saved accounts: typed text and clicks through the input
// handler, the online engine on the service hub (or without it, where online play is not
// available). The existing account's log-in fills the nick list from the account's unique nicks
// and switches the engine off again; its start and the new account's creation hand over with
// "StartInetGame"; the nick dialog adds a nick; failures and cancels end as the page says.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "online/Online/gsEngine.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/FrontEnd/FrontPageFixture.h"
#include "tests/ui/FrontEnd/InetAccountsFixture.h"
#include "tests/ui/FrontEnd/InetOnlineStage.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/FrontEnd/UIFrontNetGames.h"
#include "ui/FrontEnd/UIInetSubPages.h"
#include "ui/FrontEnd/UIInet_NewNickPage.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

// The hub's presence account, the typed fields and the later lookups use these two values, but
// AddAnn repeats both as narrow strings for the stat account, so a change here has to be made
// there as well. The password contains "secret", the word that the log and shown-text checks
// search for.
constexpr const char16_t* kAnnEmail = u"ann@b.c";
constexpr const char16_t* kAnnPassword = u"annpw-secret";

// Each test builds its online stage, if it uses one, before it opens the page, so the accounts are
// on the hub by the time the page logs in. Opening is left to the test and is not part of SetUp,
// which leaves room to add accounts or remember a password first.
class ProfilePageTest : public test::FrontPageFixture {
 protected:
  std::string Xml() const override { return test::SampleMainXml(); }
  std::string DataFolder() const override { return FIELDRUN_SAMPLE_DATA; }
  const char16_t* PageName() const override { return UIFrontInetGame::kWindowName; }
  const char16_t* EventName() const override { return UIFrontInetGame::kEvent; }
  // ProfileManager is reached through one shared instance. Dropping it once the base has prepared
  // the home makes the first Instance() call of the test start from this home's settings and not
  // from accounts an earlier test left in memory.
  void SetUp() override {
    FrontPageFixture::SetUp();
    ProfileManager::ForgetInstance();
  }
  // The order is the reverse of SetUp: the manager goes while the fixture's home and settings
  // still stand.
  void TearDown() override {
    ProfileManager::ForgetInstance();
    FrontPageFixture::TearDown();
  }

  // The profile page is the current sub-page here because the home holds no saved account. A
  // failed ASSERT leaves this helper but not the calling test, so `account` may be null after a
  // failure.
  void Open() {
    OpenPage();
    account = dynamic_cast<UIInet_ProfilePage*>(page->FindChildByName(kvString(UIFrontInetGame::kProfilePage), false));
    ASSERT_NE(account, nullptr);
    // Finding the page is not enough, as the lookup would also succeed for a sub-page that is not
    // the current one.
    ASSERT_EQ(static_cast<UIFrontInetGame*>(page)->GetCurrentSubPage(), account) << "no saved account";
    ASSERT_TRUE(account->IsCreated()) << "both sections bound";
  }
  // Looks the control up by name and by type, from the account page or from `in` when it is given.
  // The failure recorded here is non-fatal and null is still returned, so a caller that goes
  // straight on with the result needs the name to exist.
  template <class T = kv::XWin>
  T* Of(const char16_t* name, kv::XWin* in = nullptr) {
    T* found = dynamic_cast<T*>((in != nullptr ? in : account)->FindChildByName(kvString(name), false));
    EXPECT_NE(found, nullptr) << kvString(name).ToUtf8();
    return found;
  }
  kv::XEdit* Edit(const char16_t* name) { return Of<kv::XEdit>(name); }
  std::string Text(const char16_t* name) { return Of<kv::XEdit>(name)->GetText().ToUtf8(); }
  std::string Note(const char16_t* label) { return Of<kv::XLabel>(label)->GetText().ToUtf8(); }
  // The two flag checks run opposite ways: a control is enabled while its kDisabled bit is clear,
  // and shown while its kVisible bit is set.
  bool Enabled(const char16_t* name, kv::XWin* in = nullptr) {
    return (Of(name, in)->GetFlags() & kv::XWin::kDisabled) == 0;
  }
  bool Shown(const char16_t* name) { return (Of(name)->GetFlags() & kv::XWin::kVisible) != 0; }
  // Needs a page opened by Open(), since both the page pointer and the list pointer are
  // dereferenced unchecked.
  kv::XListBox& Nicks() { return *account->GetNickList(); }
  // The player clicks into the field and types the text (it adds to what the field holds).
  void Type(kv::XWin* field, std::u16string_view text) {
    Click(field);
    // Characters go in one at a time, so a field that corrects its text while the player types is
    // tested in each intermediate state. The frame afterwards lets the page react before a test
    // reads its buttons.
    for (char16_t c : text) Char(c);
    Frames(1);
  }
  // Types the existing account's fields and logs in.
  void LogIn(std::u16string_view email, std::u16string_view password) {
    // Both fields should be empty at this point, because typing appends. A test that has text in
    // them already replaces it with SetText and clicks the button itself.
    Type(Edit(u"edExistEMail"), email);
    Type(Edit(u"edExistPassword"), password);
    // The click merely starts the step. The result reaches the page once the engine has been
    // ticked, so callers go on with RunOnline.
    Click(Of(u"btnExistLogin"));
  }
  // Frames with the engine's ticks until no waiting dialog of the page is left.
  void RunOnline(gs::Engine& engine, int limit = 400) {
    // Each turn sleeps 2 ms, so the default of 400 turns gives a step at least 0.8 seconds of real
    // time before the expectation below fails. If no dialog is waiting on entry the loop is
    // skipped, which means that returning from here does not prove a step was ever started.
    for (int i = 0; i < limit && account->IsWaiting(); ++i) {
      engine.Think();
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Two more frames pass after the last dialog has gone, so what its end set off on the page is
    // done before the test looks.
    Frames(2);
    EXPECT_FALSE(account->IsWaiting()) << "the online step ended";
  }
  // The end of a step as its waiting dialog posts it.
  void Finish(const char16_t* event, int32_t success, int32_t canceled) {
    // Stands in for the waiting dialog, so a failure can be produced without making the hub fail.
    // With success 0 and canceled 0 the step counts as failed, not as cancelled by the player, and
    // the page then shows the engine's text.
    kv::kvDataStorage result;
    result.Set(u"name", u"step");
    result.SetInt(u"success", success);
    result.SetInt(u"canceled", canceled);
    // Posting puts the event in the queue. The page handles it during the frame that follows.
    kv::kvEventManager::Instance()->PostEvent(account->GetEvent(event), account->GetEventerId(), result.Data(), result.ByteSize());
    Frames(1);
  }
  // The step-2 header's source rectangle's left edge.
  int32_t Step2Left() {
    const kv::kvSpriteLayer* layer = Of<kv::XSprite>(u"sprStep2")->GetSprite().FirstNamedLayer();
    // A missing layer gives -1, which is neither 408 (faded half) nor 0 (lit half), so it fails
    // either comparison.
    return layer != nullptr ? layer->source.left : -1;
  }
  // Ann with her one unique nick, logged in on the page.
  void OpenLoggedIn(test::HubStage& stage) {
    // The account has to be on the hub before the log-in asks for it. Afterwards the list holds
    // the one nick, the engine is off again, and the page is ready for a start or a new nick.
    AddAnn(stage, {{u"Annie", u"Annie"}});
    Open();
    LogIn(kAnnEmail, kAnnPassword);
    RunOnline(stage.online);
    ASSERT_EQ(Nicks().GetCount(), 1);
  }
  // Registers Ann twice, with the presence service for the log-in and the nick list and with the
  // stat service. The e-mail, password, nick and the number 5 appear in both calls and have to
  // stay equal.
  static void AddAnn(test::HubStage& stage, std::vector<platform::gamespy::PresenceNickEntry> entries) {
    // An entry pairs a nick with its unique nick, and the page lists the second of them: {Ann2,
    // AnnTwo} appears as AnnTwo.
    stage.hub.Presence().AddAccount({kAnnEmail, kAnnPassword, u"Annie", u"Annie", 5, "ANNTICKET", std::move(entries)});
    stage.hub.AddStatAccount("ann@b.c", "annpw-secret", "Annie", 5);
  }

  // Null until Open() has found it in the page's window tree. The fixture did not create the
  // window and does not destroy it.
  UIInet_ProfilePage* account = nullptr;
};

TEST_F(ProfilePageTest, BothPasswordBoxesNeverShowTheirTextAndTheLogKeepsNoAccount) {
  // Capture starts before the hub and the page exist, so what they log while being set up is
  // searched too.
  test::LogCapture log;
  test::HubStage stage(profile);
  AddAnn(stage, {{u"Annie", u"Annie"}});
  Open();
  Type(Edit(u"edNewPassword"), u"newpw-secret");
  LogIn(kAnnEmail, kAnnPassword);
  // Both typed passwords, annpw-secret and newpw-secret, contain the searched word. The check for
  // a non-empty text is needed because an empty box would pass the shown-text check without
  // proving any masking.
  for (const char16_t* box : {u"edExistPassword", u"edNewPassword"}) {
    SCOPED_TRACE(kvString(box).ToUtf8());
    EXPECT_NE(Edit(box)->GetPasswordChar(), 0);
    EXPECT_EQ(Edit(box)->GetShownText().find(u"secret"), std::u16string::npos);
    EXPECT_FALSE(Edit(box)->GetText().empty()) << "typed";
  }
  RunOnline(stage.online);
  ASSERT_TRUE(account->IsLoggedIn());
  // The start sends the account through a second online step, so the captured log covers the
  // log-in, the start and the hand-over.
  Click(Of(u"btnExistStart"));
  RunOnline(stage.online);
  // The hand-over may follow the end of the waiting dialog by some frames. Twelve are run before
  // the payloads are counted.
  Frames(12);
  EXPECT_EQ(listener.payloads.size(), 1u) << "handed over";
  const std::string text = kvString(log.Text()).ToUtf8();
  EXPECT_EQ(text.find("secret"), std::string::npos) << "no password in the log";
  EXPECT_EQ(text.find("ann@b.c"), std::string::npos) << "no e-mail in the log";
}

// Being logged in and having a nick to start with are separate states: the first enables the
// new-nick button, while the start button also needs a selected row.
TEST_F(ProfilePageTest, ALogInWithoutUniqueNicksSaysSoAndOnlyTheNewNickButtonWorks) {
  test::HubStage stage(profile);
  AddAnn(stage, {{u"Annie", u""}});
  Open();
  Frames(1);
  // The states read before the log-in are all found reversed after it: the button, the fader, the
  // enabled label, the notification and the header half.
  EXPECT_FALSE(Enabled(u"btnExistNewNick"));
  EXPECT_TRUE(Shown(u"sprNicksFader"));
  EXPECT_FALSE(Shown(u"lblChooseNick_enabled"));
  EXPECT_FALSE(Shown(u"sprExistNotification"));
  EXPECT_EQ(Step2Left(), 408) << "the header's faded half";
  LogIn(kAnnEmail, kAnnPassword);
  RunOnline(stage.online);
  EXPECT_TRUE(account->IsLoggedIn());
  EXPECT_EQ(Nicks().GetCount(), 0);
  EXPECT_EQ(Note(u"lblExistNotification"), "This account has no unique nickname yet; the New nickname button creates one.");
  EXPECT_TRUE(Shown(u"sprExistNotification"));
  EXPECT_TRUE(Enabled(u"btnExistNewNick"));
  EXPECT_FALSE(Enabled(u"btnExistStart")) << "nothing selected";
  EXPECT_FALSE(Shown(u"sprNicksFader"));
  EXPECT_TRUE(Shown(u"lblChooseNick_enabled"));
  EXPECT_FALSE(Shown(u"lblChooseNick_disabled"));
  EXPECT_EQ(Step2Left(), 0) << "the header's lit half";
  EXPECT_EQ(stage.online.GetMode(), app::OnlineSession::kModeOff) << "the query does not stay logged in";
  EXPECT_TRUE(listener.payloads.empty());
}

TEST_F(ProfilePageTest, ALogInWithTwoNicksSelectsTheFirstAndTypingEmptiesTheListAgain) {
  test::HubStage stage(profile);
  AddAnn(stage, {{u"Annie", u"Annie"}, {u"Ann2", u"AnnTwo"}});
  // The remembered password differs from the account's real one, so the box's text tells whether
  // it was filled from memory or holds what the player entered.
  ProfileManager::Instance().RememberPassword({kvString(kAnnEmail), kvString(u"remembered"), kvString(), {}});
  Open();
  // The remembered password fills the empty box as the e-mail is typed ...
  Type(Edit(u"edExistEMail"), kAnnEmail);
  EXPECT_EQ(Text(u"edExistPassword"), "remembered");
  // ... but never one the player typed.
  Edit(u"edExistPassword")->SetText(kvString(kAnnPassword), true);
  // Emptying the e-mail and typing it again gives the fill-in a second occasion, this time with a
  // password box that is not empty and must be left alone.
  Edit(u"edExistEMail")->SetText(kvString(), true);
  Type(Edit(u"edExistEMail"), kAnnEmail);
  EXPECT_EQ(Text(u"edExistPassword"), "annpw-secret");
  Click(Of(u"btnExistLogin"));
  RunOnline(stage.online);
  ASSERT_EQ(Nicks().GetCount(), 2);
  // The list keeps the order of the account's entries, so row 1 is the second one. Row 0 is
  // selected without a click, which is why the start button is already enabled.
  EXPECT_EQ(kvString(Nicks().GetItemText(1)), u"AnnTwo");
  EXPECT_EQ(Nicks().GetSelected(), 0);
  EXPECT_TRUE(Enabled(u"btnExistStart"));
  EXPECT_EQ(Note(u"lblExistNotification"), "");
  EXPECT_EQ(account->GetExistAccount().nick, u"Annie");
  EXPECT_EQ(stage.online.GetMode(), app::OnlineSession::kModeOff);

  Type(Edit(u"edExistEMail"), u"x");
  EXPECT_FALSE(account->IsLoggedIn());
  EXPECT_EQ(Nicks().GetCount(), 0);
  EXPECT_FALSE(Enabled(u"btnExistStart"));
  EXPECT_FALSE(Enabled(u"btnExistNewNick"));
}

TEST_F(ProfilePageTest, TheNewAccountsFieldsGateItsButtonAndThePreferredNickIsNormalisedAsTyped) {
  Open();
  Type(Edit(u"edNewEMail"), u"a@b");
  Type(Edit(u"edNewPassword"), u"pw");
  // The leading # and 1 are dropped because a nick must not begin with them. What stays is abcdef,
  // six letters and inside the range of 4 to 20.
  Type(Edit(u"edPrefNick"), u"#1abcdef");
  EXPECT_EQ(Text(u"edPrefNick"), "abcdef");
  EXPECT_FALSE(Enabled(u"btnCreateNStart")) << "a 3-character e-mail";
  // Typing adds to the field, so it now holds a@bc, four characters. With the two-character
  // password and the six-letter nick unchanged, this one letter is what enables the button.
  Type(Edit(u"edNewEMail"), u"c");
  EXPECT_TRUE(Enabled(u"btnCreateNStart"));
  Edit(u"edPrefNick")->SetText(kvString(u"abc"), true);
  Frames(1);
  EXPECT_FALSE(Enabled(u"btnCreateNStart")) << "a 3-letter nick";
  // A click that still reaches the start with a bad field shows the check's text.
  account->NewCreateNStart();
  EXPECT_EQ(Note(u"lblNewNotification"),
            "The nickname must have 4 to 20 characters without blanks and must not begin with a digit or one of @ + : #.");
  EXPECT_FALSE(account->IsWaiting());
  // The same failure comes a second time. If its text were added to the first instead of replacing
  // it, the note would hold a line break.
  account->NewCreateNStart();
  EXPECT_EQ(Note(u"lblNewNotification").find('\n'), std::string::npos) << "a new attempt clears the section first";
}

TEST_F(ProfilePageTest, EitherRememberBoxSetsTheOtherAndTheSettingWhichTheNextRefreshRestores) {
  Open();
  const kvString path = ProfileManager::InetSettingsPath(ProfileManager::kRememberSetting);
  auto* exist = Of<kv::XCheckBox>(u"chkExistRemember");
  // The name has to be spelt exactly as the control is named in the screen, since the lookup goes
  // by name. The control table of the binding test uses the same spelling.
  auto* fresh = Of<kv::XCheckBox>(u"chkNewRemebmer");
  EXPECT_FALSE(exist->IsChecked()) << "never stored";
  struct Step {
    kv::XCheckBox* box;
    // Each step reverses the state that the one before left behind, from false to true, false and
    // true again, and both boxes get a turn. The last step leaves 1 stored for the refresh to
    // restore.
    bool state;
  } const steps[] = {{exist, true}, {fresh, false}, {fresh, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.state);
    Click(step.box);
    Frames(1);
    EXPECT_EQ(exist->IsChecked(), step.state);
    EXPECT_EQ(fresh->IsChecked(), step.state);
    // The default of -1 is neither 1 nor 0, so a setting that was not written fails for both
    // states.
    EXPECT_EQ(profile.GetValue(path, Variant::fromInt(-1)).toInt(), step.state ? 1 : 0);
  }
  account->RefreshPage();
  Frames(1);
  EXPECT_TRUE(exist->IsChecked());
  EXPECT_TRUE(fresh->IsChecked());
}

// The window tree lays itself out again when the screen changes size; what the player typed
// into the page stays (only showing the page starts it afresh).
TEST_F(ProfilePageTest, TheWindowTreesLayoutRefreshKeepsTheTypedFields) {
  Open();
  Type(Edit(u"edExistEMail"), u"ann@b.c");
  Type(Edit(u"edNewEMail"), u"bert@b.c");
  // Refreshing the root reaches the page as part of the tree. This must not have the effect of
  // RefreshPage, which empties the fields a few lines further down.
  kv::XWinMain::GetRoot()->Refresh();
  Frames(1);
  EXPECT_EQ(Text(u"edExistEMail"), "ann@b.c");
  EXPECT_EQ(Text(u"edNewEMail"), "bert@b.c");
  account->RefreshPage();
  EXPECT_EQ(Text(u"edExistEMail"), "");
}

TEST_F(ProfilePageTest, TheNewNickDialogCreatesANickThatTheListThenHoldsAndItsCloseButtonsStartNothing) {
  test::LogCapture log;
  test::HubStage stage(profile);
  OpenLoggedIn(stage);

  for (const char16_t* close : {u"btnClose", u"btnClose2"}) {
    SCOPED_TRACE(kvString(close).ToUtf8());
    Click(Of(u"btnExistNewNick"));
    Frames(1);
    kv::XWin* dialog = Of(UIInet_NewNickPage::kWindowName);
    ASSERT_NE(dialog, nullptr);
    // The dialog's buttons lie in its child called "window", so the search begins there and not at
    // the page.
    Click(Of(close, Of(u"window", dialog)));
    Frames(1);
    // FindChildByName is called directly because Of would record a failure for a missing window,
    // and missing is the expected result here.
    EXPECT_EQ(account->FindChildByName(kvString(UIInet_NewNickPage::kWindowName), false), nullptr);
    EXPECT_FALSE(account->IsWaiting()) << "nothing started";
  }

  Click(Of(u"btnExistNewNick"));
  Frames(1);
  auto* dialog = dynamic_cast<UIInet_NewNickPage*>(Of(UIInet_NewNickPage::kWindowName));
  ASSERT_NE(dialog, nullptr);
  // The leading digit is dropped, which leaves Bob, one letter short of the minimum of four.
  // Adding "by" makes Bobby with five, and the create button becomes enabled.
  Type(dialog->GetNickEdit(), u"1Bob");
  EXPECT_EQ(dialog->GetNickEdit()->GetText(), u"Bob");
  EXPECT_FALSE(Enabled(u"btnCreate", Of(u"window", dialog))) << "three letters";
  Type(dialog->GetNickEdit(), u"by");
  EXPECT_TRUE(Enabled(u"btnCreate", Of(u"window", dialog)));
  // This click closes the dialog, so `dialog` must not be used from here on.
  Click(dialog->GetCreateButton());
  EXPECT_EQ(account->FindChildByName(kvString(UIInet_NewNickPage::kWindowName), false), nullptr) << "the dialog went";
  EXPECT_TRUE(account->IsWaiting());
  RunOnline(stage.online);
  // The created nick comes after Annie in the refilled list, and the engine is off again as after
  // a plain log-in.
  ASSERT_EQ(Nicks().GetCount(), 2);
  EXPECT_EQ(kvString(Nicks().GetItemText(1)), u"Bobby");
  EXPECT_EQ(kvString(log.Text()).ToUtf8().find("annpw-secret"), std::string::npos) << "no password in the log";
  EXPECT_EQ(Note(u"lblExistNotification"), "");
  EXPECT_EQ(stage.online.GetMode(), app::OnlineSession::kModeOff);
  EXPECT_TRUE(listener.payloads.empty());
}

TEST_F(ProfilePageTest, TheExistingAccountsStartSavesTheAccountAndHandsOverWithTheEngineOnline) {
  test::HubStage stage(profile);
  AddAnn(stage, {{u"Annie", u"Annie"}});
  Open();
  // Ticked before the start, because the start is what saves the account, with its password when
  // the box is checked.
  Click(Of(u"chkExistRemember"));
  LogIn(kAnnEmail, kAnnPassword);
  RunOnline(stage.online);
  ASSERT_TRUE(Enabled(u"btnExistStart"));
  // A double click in the list starts as the button does.
  Click(Nicks().GetItem(0));
  Click(Nicks().GetItem(0));
  EXPECT_TRUE(account->IsWaiting());
  RunOnline(stage.online);
  Frames(12);
  ASSERT_EQ(listener.payloads.size(), 1u) << "StartInetGame raised";
  // Unlike the log-in query, which ends with the engine off, a successful start leaves it online
  // for the game that follows.
  EXPECT_EQ(stage.online.GetMode(), app::OnlineSession::kModeInternet);
  EXPECT_EQ(stage.online.GetUniqueId(), u"Annie");
  // The order matters: the manager is dropped, the profile is read again from disk, and only then
  // is a new manager made. With either of the first two steps left out, the checks could pass on
  // values still held in memory.
  ProfileManager::ForgetInstance();
  profile.Reload();
  ProfileManager& store = ProfileManager::Instance();
  ASSERT_EQ(store.GetProfiles().size(), 1u);
  EXPECT_EQ(store.GetProfiles()[0].nickname, u"Annie");
  EXPECT_EQ(store.GetPassword(kvString(kAnnEmail)), kvString(kAnnPassword)) << "remembered, on disk";
}

TEST_F(ProfilePageTest, ANewAccountIsCreatedWithItsNickAsUniqueNickLoggedInAndHandedOver) {
  test::HubStage stage(profile);
  // Just the stat side is registered beforehand. The presence account does not exist yet, and
  // creating it is the page's own part of this test.
  stage.hub.AddStatAccount("new@b.c", "newpw", "Newbie", 1001);
  Open();
  Type(Edit(u"edNewEMail"), u"new@b.c");
  Type(Edit(u"edNewPassword"), u"newpw");
  Type(Edit(u"edPrefNick"), u"Newbie");
  ASSERT_TRUE(Enabled(u"btnCreateNStart"));
  Click(Of(u"btnCreateNStart"));
  RunOnline(stage.online);
  Frames(12);
  EXPECT_EQ(Note(u"lblNewNotification"), "");
  ASSERT_EQ(listener.payloads.size(), 1u) << "StartInetGame raised";
  EXPECT_EQ(stage.online.GetUniqueId(), u"Newbie") << "logged in by the reserved unique nick";
  ASSERT_EQ(ProfileManager::Instance().GetProfiles().size(), 1u);
  EXPECT_EQ(ProfileManager::Instance().GetProfiles()[0].email, u"new@b.c");
  // The profile is saved whether or not the box is ticked. The password alone depends on it.
  EXPECT_FALSE(ProfileManager::Instance().GetPassword(kvString(u"new@b.c")).has_value()) << "remember unchecked";
}

TEST_F(ProfilePageTest, WithoutTheServiceHubALogInShowsNotAvailableOnceAndLeavesTheEngineOff) {
  test::OfflineStage offline;
  Open();
  LogIn(kAnnEmail, kAnnPassword);
  RunOnline(offline.online);
  EXPECT_EQ(Note(u"lblExistNotification"), "Online play is not available.");
  EXPECT_TRUE(Shown(u"sprExistNotification"));
  EXPECT_FALSE(account->IsLoggedIn());
  EXPECT_EQ(offline.online.GetMode(), app::OnlineSession::kModeOff);
  // Two failed attempts in a row: the section was cleared by the second one.
  Click(Of(u"btnExistLogin"));
  RunOnline(offline.online);
  EXPECT_EQ(Note(u"lblExistNotification"), "Online play is not available.");
  EXPECT_TRUE(listener.payloads.empty());
}

TEST_F(ProfilePageTest, ACancelledStartShowsNothingAndAFailedOneTheEnginesTextOnceBothSwitchOff) {
  test::HubStage stage(profile);
  OpenLoggedIn(stage);

  // The player cancels the start in its waiting dialog.
  Click(Of(u"btnExistStart"));
  // A waiting dialog carries the name of its job, which is how the start's dialog is found on the
  // page.
  auto* waiting = dynamic_cast<UIWaiting*>(Of(UIInet_ProfilePage::kExistStartJob));
  ASSERT_NE(waiting, nullptr);
  // One tick and one frame get the start under way without finishing it. RunOnline would carry it
  // to its end and leave nothing to cancel.
  stage.online.Think();
  Frames(1);
  Click(waiting->FindChildByName(kvString(u"window"), false)->FindChildByName(kvString(UIWaiting::kCancelButton), false));
  Frames(2);
  EXPECT_FALSE(account->IsWaiting());
  EXPECT_EQ(stage.online.GetMode(), app::OnlineSession::kModeOff);
  EXPECT_EQ(Nicks().GetCount(), 1) << "the list unchanged";
  EXPECT_EQ(Note(u"lblExistNotification"), "");
  EXPECT_FALSE(Shown(u"sprExistNotification"));

  // A failed start: the engine's text once, then the engine's text is gone.
  stage.online.ReportError(kvString(u"$MSG_CONNECTION_LOST"));
  Finish(UIInet_ProfilePage::kExistStartFinished, 0, 0);
  EXPECT_EQ(Note(u"lblExistNotification"), "The connection was lost.");
  EXPECT_FALSE(stage.online.HasError());
  EXPECT_EQ(stage.online.GetMode(), app::OnlineSession::kModeOff);
  // The new section shows its own failures.
  stage.online.ReportError(kvString(u"$MSG_CONNECTION_LOST"));
  Finish(UIInet_ProfilePage::kNewCreateNStartFinished, 0, 0);
  EXPECT_EQ(Note(u"lblNewNotification"), "The connection was lost.");
  EXPECT_EQ(Note(u"lblExistNotification"), "The connection was lost.") << "the other section untouched";
  EXPECT_TRUE(listener.payloads.empty());
}

// The page's controls made one by one (the screen file without one of them): the first missing
// control of a round is logged and ends the binding; a missing control of the new section leaves
// the existing section's listeners bound; optional controls are only logged; a second creation
// step binds and logs nothing again.
TEST_F(ProfilePageTest, TheBindingEndsAtTheFirstMissingControlOfItsRound) {
  enum Kind { kEdit, kCheck, kButton, kSprite, kLabel, kList, kWindow };
  struct Control {
    const char16_t* name;
    Kind kind;
  };
  // The first thirteen entries, up to btnExistStart, form the existing account's round, and the
  // other eight the new account's. btnExistForgotPassword is absent on purpose of the check below:
  // it is optional, so its log line appears once the first round is complete.
  const Control controls[] = {
      {u"edExistEMail", kEdit},        {u"edExistPassword", kEdit},         {u"chkExistRemember", kCheck},
      {u"btnExistLogin", kButton},     {u"sprStep2", kSprite},              {u"lblChooseNick_enabled", kLabel},
      {u"lblChooseNick_disabled", kLabel}, {u"lbExistNicks", kList},        {u"sprNicksFader", kSprite},
      {u"btnExistNewNick", kButton},   {u"sprExistNotification", kSprite},  {u"lblExistNotification", kLabel},
      {u"btnExistStart", kButton},     {u"edNewEMail", kEdit},              {u"edNewPassword", kEdit},
      {u"chkNewRemebmer", kCheck},     {u"edPrefNick", kEdit},              {u"FlashNick", kWindow},
      {u"sprNewNotification", kSprite}, {u"lblNewNotification", kLabel},    {u"btnCreateNStart", kButton},
  };
  struct Case {
    const char16_t* missing;
    // True when the missing control, if there is one, belongs to the second round, so the first
    // one could still complete and bind its listeners.
    bool existingBound;
  } const cases[] = {{u"edExistEMail", false}, {u"btnExistStart", false}, {u"edNewPassword", true}, {u"btnCreateNStart", true},
                     {u"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kvString(c.missing).ToUtf8());
    // Every case gets a page of its own under the root, built control by control, and destroys it
    // at the end of its turn.
    auto* made = new UIInet_ProfilePage(root, kvString(u"pageUnderTest"));
    for (const Control& control : controls) {
      if (kvString(control.name) == c.missing) continue;
      const kvString name(control.name);
      switch (control.kind) {
        case kEdit: (new kv::XEdit(made, name))->InitValue("max_chars", kv::variant::FromDouble(50)); break;
        case kCheck: new kv::XCheckBox(made, name); break;
        case kButton: new kv::XButton(made, name); break;
        case kSprite: new kv::XSprite(made, name); break;
        case kLabel: new kv::XLabel(made, name); break;
        case kList: new kv::XListBox(made, name); break;
        case kWindow: new kv::XWinLua(made, name); break;
      }
    }
    // Started after the controls are made, so the text holds what the two creation steps logged.
    test::LogCapture log;
    made->onGUICreate();
    made->onGUICreate();  // asked again: nothing is bound or logged twice
    const std::u16string text = log.Text();
    const bool complete = c.missing[0] == u'\0';
    if (complete) {
      // Screen files that give the password boxes no mask get one.
      EXPECT_EQ(text.find(u"UIInit: control not found"), std::u16string::npos);
      for (const char16_t* box : {u"edExistPassword", u"edNewPassword"})
        EXPECT_NE(dynamic_cast<kv::XEdit*>(made->FindChildByName(kvString(box), false))->GetPasswordChar(), 0);
    } else {
      EXPECT_NE(text.find(u"UIInit: control not found - " + std::u16string(c.missing)), std::u16string::npos);
      // The first and the last occurrence being the same means there is exactly one. That covers
      // both rules: the round ends at its first missing control, and the second creation step does
      // not report it again.
      EXPECT_EQ(text.find(u"UIInit: control not found - "), text.rfind(u"UIInit: control not found - ")) << "the first only";
    }
    EXPECT_EQ(made->IsCreated(), complete);
    EXPECT_EQ(text.find(u"UI control not found - btnExistForgotPassword") != std::u16string::npos, c.existingBound);
    // The existing section's e-mail listener is bound exactly when its round completed.
    if (c.missing != std::u16string_view(u"edExistEMail")) {
      auto* note = dynamic_cast<kv::XLabel*>(made->FindChildByName(kvString(u"lblExistNotification"), false));
      if (note != nullptr) {
        // The label gets a text that the e-mail listener would clear. Changing the e-mail then
        // shows whether it is bound: the note ends up empty if so and keeps "old" if not.
        note->SetText(kvString(u"old"));
        dynamic_cast<kv::XEdit*>(made->FindChildByName(kvString(u"edExistEMail"), false))->SetText(kvString(u"x"), true);
        Frames(1);
        EXPECT_EQ(note->GetText().empty(), c.existingBound);
      }
    }
    made->Destroy();
  }
}

}  // namespace
