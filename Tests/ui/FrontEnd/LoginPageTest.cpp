// The Internet login page as the game's main menu makes it from the sample's screens and settings
// in a temporary home, over the accounts saved there: the list, the start button's rule, the
// remembered password, the account check of a double click, the login's end (success saves and
// hands over; failure shows the engine's text), deleting, the masked password box, and the
// recovery address. The real online engine without the service hub answers "not available"; on
// the service hub (its statistics over the in-process HTTP route, Steam's fake) the logins succeed.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <string_view>

#include "online/Online/gsEngine.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/FrontEnd/FrontPageFixture.h"
#include "tests/ui/FrontEnd/InetAccountsFixture.h"
#include "tests/ui/FrontEnd/InetOnlineStage.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/FrontEnd/UIFrontNetGames.h"
#include "ui/FrontEnd/UIInetProfilesContainer.h"
#include "ui/FrontEnd/UIInet_LoginPage.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

// The password comes last here so that it can be left out, but second in LoginInfo; the braces put
// it back in its place.
gs::LoginInfo Account(const char16_t* email, const char16_t* nick, const char16_t* password = u"") {
  return {kvString(email), kvString(password), kvString(nick), {}};
}

// The main window's control type the list items use (the main window is not part of this test).
struct HttpSprites : kv::UIProvider {
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* type, const kvString& name) override {
    return std::string_view(type) == "HttpSprite" ? new UIHttpSprite(parent, name) : nullptr;
  }
};

class LoginPageTest : public test::FrontPageFixture {
 protected:
  std::string Xml() const override { return test::SampleMainXml(); }
  std::string DataFolder() const override { return FIELDRUN_SAMPLE_DATA; }
  const char16_t* PageName() const override { return UIFrontInetGame::kWindowName; }
  const char16_t* EventName() const override { return UIFrontInetGame::kEvent; }
  // The clock is a member of this fixture and must be uninstalled before it dies. Forgetting the
  // profile manager keeps one test's accounts out of the next.
  void TearDown() override {
    platform::SetClock(nullptr);
    ProfileManager::ForgetInstance();
    FrontPageFixture::TearDown();
  }

  // The accounts saved as a former run left them (Annie logged in last), then the page opened.
  void OpenWithAccounts(bool annRemembered) {
    // The clock goes in before the store is used, since the accounts are ordered by their time:
    // Bobby at minute 1 and Annie at minute 2 put Annie at index 0 and Bobby at index 1. The tests
    // rely on these positions.
    platform::SetClock(&clock);
    ProfileManager::ForgetInstance();
    ProfileManager& store = ProfileManager::Instance();
    clock.now.minute = 1;
    store.AddProfile(Account(u"bobby@b.c", u"Bobby"));
    clock.now.minute = 2;
    store.AddProfile(Account(u"ann@b.c", u"Annie"));
    if (annRemembered) store.RememberPassword(Account(u"ann@b.c", u"Annie", u"annpw"));
    ASSERT_TRUE(store.Save());
    OpenPage();
    login = dynamic_cast<UIInet_LoginPage*>(page->FindChildByName(kvString(UIFrontInetGame::kLoginPage), false));
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(static_cast<UIFrontInetGame*>(page)->GetCurrentSubPage(), login) << "saved accounts show the login page";
    ASSERT_NE(login->GetProfileList(), nullptr) << "bound";
  }
  // Valid only after OpenWithAccounts has found the page and checked that its list is bound.
  UIInetProfilesContainer& List() { return *login->GetProfileList(); }
  std::string Selected() {
    const InetProfileRecord* profile = login->GetSelectedProfile();
    return profile != nullptr ? profile->nickname.ToUtf8() : "<none>";
  }
  // The tests run a frame between changing the password and asking this, so that the page has had
  // its turn to set the button's flag.
  bool StartEnabled() { return (login->GetStartButton()->GetFlags() & kv::XWin::kDisabled) == 0; }
  std::string Note() { return login->GetNotification()->GetText().ToUtf8(); }
  // Stands in for the end of a login job without running one: it posts the page's own finished
  // event with the job's name and two flags, then runs a frame so that the page handles it. (1, 0)
  // is a success, (0, 0) a failure and (0, 1) a cancel. The storage stays alive until that frame
  // is over.
  void Finish(int32_t success, int32_t canceled) {
    kv::kvDataStorage result;
    result.Set(u"name", UIInet_LoginPage::kJobName);
    result.SetInt(u"success", success);
    result.SetInt(u"canceled", canceled);
    kv::kvEventManager::Instance()->PostEvent(login->GetFinishedEvent(), login->GetEventerId(), result.Data(), result.ByteSize());
    Frames(1);
  }

  UIInet_LoginPage* login = nullptr;
  test::StillClock clock;
  HttpSprites sprites;
};

TEST_F(LoginPageTest, TheListShowsTheAccountsNewestFirstFillsARememberedPasswordAndKeepsTypedText) {
  // Capturing starts before the page opens, so the password check at the end covers the loading
  // and filling in of the remembered password as well as the clicks.
  test::LogCapture log;
  OpenWithAccounts(true);
  ASSERT_EQ(List().GetItems().size(), 2u);
  EXPECT_EQ(Selected(), "Annie") << "the first, the latest login";
  EXPECT_EQ(login->GetPasswordBox()->GetText(), u"annpw") << "remembered";
  // A non-zero mask character makes the box draw it in place of the text. GetText still returns
  // the real password, so the shown text is checked separately.
  EXPECT_NE(login->GetPasswordBox()->GetPasswordChar(), 0) << "never shown";
  EXPECT_EQ(login->GetPasswordBox()->GetShownText().find(u"annpw"), std::u16string::npos);
  Frames(1);
  EXPECT_TRUE(StartEnabled());
  auto* nick = dynamic_cast<kv::XLabel*>(List().GetProfileItem(1)->FindChildByName(kvString(u"lblNickname"), false));
  ASSERT_NE(nick, nullptr);
  EXPECT_EQ(nick->GetText(), u"Bobby");
  auto* rank = dynamic_cast<kv::XSprite*>(List().GetProfileItem(1)->FindChildByName(kvString(u"sptArmyRank_2"), false));
  EXPECT_EQ(Texture(rank), "Data/GUI/Outgame/Multiplayer/dds/rank_unknown_71x52.dds");

  // Bobby has no remembered password: what was typed stays.
  login->GetPasswordBox()->SetText(kvString(u"typed"), true);
  Click(List().GetProfileItem(1));
  Frames(1);
  EXPECT_EQ(Selected(), "Bobby");
  EXPECT_EQ(login->GetPasswordBox()->GetText(), u"typed");
  // Emptying the box by hand takes the start button's rule through its other branch: with text it
  // was enabled, without text it must be disabled after the next frame.
  login->GetPasswordBox()->SetText(kvString(), true);
  Frames(1);
  EXPECT_FALSE(StartEnabled()) << "an empty password";
  EXPECT_EQ(kvString(log.Text()).ToUtf8().find("annpw"), std::string::npos) << "no password in the log";
  EXPECT_EQ(log.Text().find(u"not found"), std::u16string::npos) << kvString(log.Text()).ToUtf8();
}

TEST_F(LoginPageTest, ADoubleClickWithAnEmptyPasswordShowsTheCheckAndSwitchesTheEngineOff) {
  gs::Engine engine;
  // The engine lives on the stack, so it is taken out as the instance again before the test ends.
  engine.SetInstance(&engine);
  OpenWithAccounts(false);
  EXPECT_EQ(login->GetPasswordBox()->GetText(), u"");
  Frames(1);
  EXPECT_FALSE(StartEnabled());
  kv::XWin* first = List().GetProfileItem(0);
  // Two clicks on the same item with no frame between them make the double click. It starts the
  // account check even though the start button is disabled, and the empty password stops it there:
  // a note, no login job and no event.
  Click(first);
  Click(first);
  Frames(1);
  EXPECT_EQ(Note(), "The password must have 1 to 30 characters.");
  EXPECT_FALSE(login->IsLoginRunning());
  EXPECT_TRUE(listener.payloads.empty());
  engine.SetInstance(nullptr);
}

TEST_F(LoginPageTest, WithoutTheServiceHubTheStartShowsNotAvailableSwitchesOffAndRaisesNothing) {
  test::OfflineStage offline;
  gs::Engine& engine = offline.online;
  OpenWithAccounts(true);
  Frames(1);
  ASSERT_TRUE(StartEnabled());
  Click(login->GetStartButton());
  // Think drives the engine and Frames the page, so both are needed for the login to move on. The
  // limit of 50 turns makes a login that never ends fail the check below instead of hanging the
  // test.
  for (int i = 0; i < 50 && login->IsLoginRunning(); ++i) {
    engine.Think();
    Frames(1);
  }
  // Gives the page time to handle the finished event, which shows the note and switches the engine
  // off.
  Frames(2);
  EXPECT_FALSE(login->IsLoginRunning());
  EXPECT_EQ(Note(), "Online play is not available.");
  EXPECT_EQ(engine.GetMode(), app::OnlineSession::kModeOff);
  EXPECT_TRUE(listener.payloads.empty()) << "no hand-over";
  EXPECT_EQ(login->GetPasswordBox()->GetText(), u"annpw") << "unchanged";
}

TEST_F(LoginPageTest, OnTheServiceHubTheThreeLoginsSucceedAndTheAccountIsSavedAndHandedOver) {
  test::HubStage stage(profile);
  // The account is entered twice, for presence and for statistics, because the login goes through
  // both. E-mail, password, nickname and the number 5 must agree in the two entries and with the
  // saved account.
  stage.hub.Presence().AddAccount({u"ann@b.c", u"annpw", u"Annie", u"Annie", 5, "ANNTICKET", {}});
  stage.hub.AddStatAccount("ann@b.c", "annpw", "Annie", 5);
  gs::Engine& engine = stage.online;
  OpenWithAccounts(true);
  login->GetRememberBox()->SetChecked(true);
  Frames(1);
  ASSERT_TRUE(StartEnabled());
  Click(login->GetStartButton());
  // Up to 400 turns with a 5 ms sleep in each give the login at least two seconds of real time
  // before the loop gives up.
  for (int i = 0; i < 400 && login->IsLoginRunning(); ++i) {
    engine.Think();
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The hand-over event is raised only after the menu has left, so more frames are needed than for
  // the note alone.
  Frames(12);
  EXPECT_FALSE(login->IsLoginRunning());
  EXPECT_EQ(Note(), "");
  EXPECT_EQ(listener.payloads.size(), 1u) << "StartInetGame raised";
  EXPECT_EQ(engine.GetMode(), app::OnlineSession::kModeInternet) << "left on for the Internet game";
  EXPECT_EQ(engine.GetUniqueId(), u"Annie");
  EXPECT_EQ(ProfileManager::Instance().GetPassword(kvString(u"ann@b.c")), kvString(u"annpw")) << "remembered";
  EXPECT_EQ(ProfileManager::Instance().GetProfiles()[0].nickname, u"Annie");
}

TEST_F(LoginPageTest, ASuccessSavesTheAccountOnTopHandsOverAndWithoutRememberForgetsThePassword) {
  OpenWithAccounts(true);
  Click(List().GetProfileItem(1));
  Frames(1);
  ASSERT_EQ(Selected(), "Bobby");
  login->GetPasswordBox()->SetText(kvString(u"bobpw"), true);
  login->GetRememberBox()->SetChecked(true);
  Frames(1);
  // Later than minutes 1 and 2 of the saved accounts, so saving Bobby now makes him the newest and
  // moves him from index 1 to index 0.
  clock.now.minute = 30;
  Finish(1, 0);
  Frames(12);
  ProfileManager& store = ProfileManager::Instance();
  EXPECT_EQ(store.GetPassword(kvString(u"bobby@b.c")), kvString(u"bobpw")) << "remembered";
  // The default of -1 cannot be taken for the expected 1, so a setting that was never written
  // fails here.
  EXPECT_EQ(profile.GetValue(ProfileManager::InetSettingsPath(u"pswd_remember"), Variant::fromInt(-1)).toInt(), 1);
  ASSERT_EQ(listener.payloads.size(), 1u) << "StartInetGame raised";
  ASSERT_EQ(List().GetItems().size(), 2u);
  EXPECT_EQ(List().GetProfileItem(0)->GetProfile().nickname, u"Bobby") << "moved to the top";
  EXPECT_EQ(Selected(), "Bobby") << "and still selected";

  // Annie without the remember box: the box empties and her password is forgotten, on disk too.
  // (The menu has left with the hand-over: the choice is made without the mouse.)
  List().SetSelected(1, true);
  Frames(1);
  ASSERT_EQ(Selected(), "Annie");
  EXPECT_EQ(login->GetPasswordBox()->GetText(), u"annpw");
  login->GetRememberBox()->SetChecked(false);
  Finish(1, 0);
  EXPECT_EQ(login->GetPasswordBox()->GetText(), u"");
  EXPECT_FALSE(store.GetPassword(kvString(u"ann@b.c")).has_value());
  // Dropping the instance and reloading the settings makes the next Instance() start from what is
  // on disk. Bobby's password must survive there, which shows that only Annie's was removed.
  ProfileManager::ForgetInstance();
  profile.Reload();
  EXPECT_FALSE(ProfileManager::Instance().GetPassword(kvString(u"ann@b.c")).has_value());
  EXPECT_EQ(ProfileManager::Instance().GetPassword(kvString(u"bobby@b.c")), kvString(u"bobpw"));
}

TEST_F(LoginPageTest, AFailureShowsTheEnginesTextACancelShowsNothingBothSwitchOff) {
  gs::Engine engine;
  engine.SetInstance(&engine);
  OpenWithAccounts(true);
  // The text is put into the engine first because the page takes its failure message from there,
  // not from the event.
  engine.ReportError(kvString(u"$MSG_ERROR_GS_INVALID_EMAIL"));
  Finish(0, 0);
  EXPECT_EQ(Note(), "The e-mail address must have 4 to 50 characters.");
  EXPECT_FALSE(engine.HasError()) << "switched off: the text is cleared";
  // Cleared so that the cancel below starts from an empty note. The engine is given an error
  // again, so an empty note afterwards means the page left the text unshown, not that there was
  // none.
  login->GetNotification()->SetText(kvString());
  engine.ReportError(kvString(u"$MSG_ERROR_GS_INVALID_EMAIL"));
  Finish(0, 1);
  EXPECT_EQ(Note(), "");
  EXPECT_FALSE(engine.HasError());
  EXPECT_TRUE(listener.payloads.empty());
  ASSERT_EQ(List().GetItems().size(), 2u) << "the list unchanged";
  engine.SetInstance(nullptr);
}

TEST_F(LoginPageTest, DeletingTheSelectedProfileSelectsTheFirstAndTheLastLeavesAnEmptyList) {
  OpenWithAccounts(true);
  Click(List().GetProfileItem(1));
  Frames(1);
  ASSERT_EQ(Selected(), "Bobby");
  // Removes index 1 while it is selected; the selection falls back to index 0, Annie. Deleting her
  // as well takes the list from one to none, where Selected() has no record to read.
  Click(List().GetProfileItem(1)->FindChildByName(kvString(u"btnDel"), false));
  Frames(1);
  ASSERT_EQ(List().GetItems().size(), 1u);
  EXPECT_EQ(Selected(), "Annie");
  EXPECT_EQ(ProfileManager::Instance().GetProfiles().size(), 1u);
  login->DeleteProfile(Account(u"ann@b.c", u"Annie"));
  EXPECT_TRUE(List().GetItems().empty());
  EXPECT_EQ(Selected(), "<none>");
  EXPECT_FALSE(ProfileManager::Instance().GetPassword(kvString(u"ann@b.c")).has_value()) << "the last user of the e-mail";
}

TEST_F(LoginPageTest, OnlyAnHttpOrHttpsRecoveryAddressIsOpenedAndHeadlessNothingIsStarted) {
  EXPECT_TRUE(UIInet_LoginPage::IsRecoveryAddress(kvString(u"https://example.test/lost")));
  // The scheme is compared without regard to case but must stand at the very start: a leading dash
  // before a valid address is enough to refuse it.
  EXPECT_TRUE(UIInet_LoginPage::IsRecoveryAddress(kvString(u"HTTP://example.test")));
  EXPECT_FALSE(UIInet_LoginPage::IsRecoveryAddress(kvString(u"file:///x")));
  EXPECT_FALSE(UIInet_LoginPage::IsRecoveryAddress(kvString(u"-https://x")));
  EXPECT_FALSE(UIInet_LoginPage::OpenPasswordRecoveryPage()) << "empty by default";
  const kvString path = ProfileManager::InetSettingsPath(ProfileManager::kRecoverySetting);
  ASSERT_TRUE(profile.SetValue(path, Variant::fromWString(kvString(u"file:///x"))));
  // Capturing begins after the first call, so the message found belongs to the call with the file
  // address.
  test::LogCapture log;
  EXPECT_FALSE(UIInet_LoginPage::OpenPasswordRecoveryPage());
  EXPECT_NE(log.Text().find(u"'file:///x' is not an http or https address"), std::u16string::npos);
}

}  // namespace
