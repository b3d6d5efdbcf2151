// The create and join stage pages on the service hub, built from the sample's page file on the
// published engine (Ann, whose nick carries the service's "-gs" ending). The create page proposes
// the display nick, ranked, no password (the box hidden and masked); its waiting dialog creates
// the room with the description keys in the room and the group room, the name only encoded. A
// passworded room of Hal is joined with its password and refused without; a password never
// reaches the log. The close buttons start nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/GameSpy/PeerHub.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/Multiplayer/InetSlotsFixture.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/UIInet_StagePages.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XEdit.h"

namespace {

using gs::PeerWrapper;
using kv::kvString;
using platform::gamespy::PeerHub;

// Adds the published engine's own login to the slots fixture and collects the results the waiting
// dialogs report. A test builds a page, clicks a button, runs the dialog with RunWaiting and then
// reads the last entry of results.
class InetStagePagesTest : public test::InetSlotsFixture {
 protected:
  void SetUp() override {
    InetSlotsFixture::SetUp();
    ASSERT_TRUE(ConnectAs(OwnPeer(), kAnnMail, u"Ann-gs"));
    ASSERT_EQ(OwnPeer().JoinGroupRoom(kGroupId), 1);
    Pump(2);
    ASSERT_EQ(OwnPeer().StartListingGames(), 1);
    Pump(2);
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    // The pages under test get this event's id and their jobs report through it, so one listener
    // sees the outcome of creating and of joining.
    finished = events->RegisterEvent(kvString(u"StagePagesTest.Finished"), scripts->root->GetEventerId());
    events->AddListener(finished, scripts->root->GetEventerId(), this, &InetStagePagesTest::OnFinished, 0);
  }
  void TearDown() override {
    // The listener goes first: its removal needs the root's eventer id, and the base TearDown
    // destroys the scripts that hold the root.
    kv::kvEventManager::Instance()->RemoveListener(finished, scripts->root->GetEventerId(), this,
                                                    &InetStagePagesTest::OnFinished);
    InetSlotsFixture::TearDown();
  }
  void OnFinished() {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    // The payload is kept as its text, so tests look for parts such as "success=1" or "canceled=0"
    // in it.
    results.push_back(kv::kvDataStorage(event->payload, event->size).Text().ToUtf8());
  }
  // Runs the waiting dialog of that name until it is gone; false when there was none.
  bool RunWaiting(const char16_t* name) {
    if (scripts->root->FindChildByName(kvString(name), false) == nullptr) return false;
    // Forty rounds bound the wait, so a dialog that does not end fails the test instead of hanging
    // it. The dialog is looked up again in each round because Run or Pump may have closed it, and
    // an old pointer would then dangle.
    for (int i = 0; i < 40; ++i) {
      auto* dialog = dynamic_cast<UIWaiting*>(scripts->root->FindChildByName(kvString(name), false));
      if (dialog == nullptr) return true;
      dialog->Run();
      Pump(1);
    }
    return false;
  }
  void Click(kv::XWin* page, const char16_t* button) {
    auto* control = dynamic_cast<kv::XButton*>(page->FindChildByName(kvString(button), false));
    ASSERT_NE(control, nullptr) << kvString(button).ToUtf8();
    // The click is posted as the button's own OnClick event, without any mouse input; the pump
    // after it delivers the event to the page.
    kv::kvEventManager::Instance()->PostEventByName(kvString::Format(u"%s.OnClick", control->GetEventerName().c_str()),
                                                    control->GetEventerId(), nullptr, 0);
    Pump(1);
  }
  template <class Control>
  static Control* Find(kv::XWin* page, const char16_t* name) {
    return dynamic_cast<Control*>(page->FindChildByName(kvString(name), false));
  }
  // The value of the key whose travelling name ends with `key`; "<none>" without one.
  static std::u16string KeyEndingIn(const std::map<std::u16string, std::u16string>& keys, std::u16string_view key) {
    // Comparing the ending lets "GR" find a stored name such as "b_GR". The first match in map
    // order wins.
    for (const auto& [name, value] : keys)
      if (std::u16string_view(name).ends_with(key)) return value;
    return u"<none>";
  }

  int32_t finished = -1;
  std::vector<std::string> results;
};

TEST_F(InetStagePagesTest, ANewCreatePageProposesTheDisplayNickRankedWithoutPassword) {
  auto* page = new UIInet_CreateStagePage(scripts->root, finished);
  ASSERT_NE(page->GetNameBox(), nullptr) << "the sample's page is complete";
  // SetUp logged in as "Ann-gs"; the proposed name must come without that ending.
  EXPECT_EQ(page->GetNameBox()->GetText(), u"Ann");
  EXPECT_FALSE(page->GetPasswordedBox()->IsChecked());
  EXPECT_FALSE((page->GetPasswordBox()->GetFlags() & kv::XWin::kVisible) != 0);
  EXPECT_TRUE(page->GetRankedBox()->IsChecked());
  // A mask character of 0 means that the text would be shown as typed.
  EXPECT_NE(page->GetPasswordBox()->GetPasswordChar(), 0);
  page->GetPasswordedBox()->SetChecked(true);
  // The box follows the check mark through an event, so it becomes visible after a pump, not
  // inside SetChecked.
  Pump(1);
  EXPECT_TRUE((page->GetPasswordBox()->GetFlags() & kv::XWin::kVisible) != 0);
  page->Destroy();
}

TEST_F(InetStagePagesTest, APasswordBoxWithoutMaskInItsFileIsMaskedAnyway) {
  kv::XEdit box;
  EXPECT_EQ(box.GetPasswordChar(), 0);
  MaskPasswordBox(&box);
  EXPECT_EQ(box.GetPasswordChar(), kPasswordMask);
  box.SetPasswordChar(u'#');
  MaskPasswordBox(&box);
  EXPECT_EQ(box.GetPasswordChar(), u'#') << "the file's own mask stays";
  // A null box must be accepted without a crash; there is no result to compare.
  MaskPasswordBox(nullptr);
}

TEST_F(InetStagePagesTest, UncheckingThePasswordCreatesAnOpenGameWithTheNameEncoded) {
  const kvString name(u"Ann's \"big\" game");
  auto* page = new UIInet_CreateStagePage(scripts->root, finished);
  ASSERT_NE(page->GetNameBox(), nullptr);
  page->GetNameBox()->SetText(name, false);
  // The password is typed while the box is checked and the check mark is taken away afterwards.
  // The open game therefore results from the unchecking and not from a password that was empty
  // from the start.
  page->GetPasswordedBox()->SetChecked(true);
  Pump(1);
  page->GetPasswordBox()->SetText(kvString(u"hunter2"), false);
  page->GetPasswordedBox()->SetChecked(false);
  page->GetRankedBox()->SetChecked(false);
  Pump(1);
  EXPECT_FALSE((page->GetPasswordBox()->GetFlags() & kv::XWin::kVisible) != 0);
  Click(page, u"btnCreate");
  EXPECT_EQ(scripts->root->FindChildByName(kvString(UIInet_CreateStagePage::kName), false), nullptr)
      << "the page closes at once";
  ASSERT_TRUE(RunWaiting(u"CreateStage"));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NE(results[0].find("success=1"), std::string::npos) << results[0];
  EXPECT_TRUE(OwnPeer().IsInRoom(PeerWrapper::kStagingRoom));

  // The hub knows the staging room by its host's full nick, with the "-gs" ending, while the page
  // showed the nick without it.
  const auto roomKeys = Hub().RoomKeys(PeerHub::Staging(u"Ann-gs"));
  const auto groupKeys = Hub().PlayerKeys(PeerHub::Group(kGroupId), u"Ann-gs");
  // The description has to be in both places with the same content: the room's own keys, and the
  // host's player keys in the group room.
  for (const auto* keys : {&roomKeys, &groupKeys}) {
    EXPECT_EQ(KeyEndingIn(*keys, u"GP"), u"0");
    EXPECT_EQ(KeyEndingIn(*keys, u"GR"), u"0");
    const std::u16string encoded = KeyEndingIn(*keys, u"GN");
    ASSERT_NE(encoded, u"<none>");
    kvString decoded;
    DecodeWideBase64Star(decoded, kvString(encoded));
    EXPECT_EQ(decoded, name);
    // Every value is compared, not just the one under "GN", so a plain copy of the name under
    // another key would be found too.
    for (const auto& [key, value] : *keys) EXPECT_NE(value, std::u16string(name)) << "the name only encoded";
  }
  // No password: another player joins without one.
  test::MultiplayerEngine& cid = Player(u"Cid", 303);
  EXPECT_TRUE(JoinRoom(cid, u"Ann-gs"));
}

TEST_F(InetStagePagesTest, WithoutAPeerWrapperThereIsNoCreationJob) {
  // Publishes the fixture's plain engine, which has no peer wrapper, in place of the own one. The
  // last line of the test publishes the own engine again, since the instance outlives this test
  // body.
  engine.SetInstance(&engine);
  EXPECT_EQ(engine.FindPeerWrapper(), nullptr);
  EXPECT_EQ(CreateStageJob(kvString(u"game"), false, kvString()), nullptr);
  own.SetInstance(&own);
}

TEST_F(InetStagePagesTest, ClosingEitherPageStartsNothing) {
  // Both pages have two close buttons, and each is tried on each page.
  for (const char16_t* button : {u"btnClose", u"btnClose2"}) {
    auto* create = new UIInet_CreateStagePage(scripts->root, finished);
    ASSERT_NE(create->GetNameBox(), nullptr);
    Click(create, button);
    auto* join = new UIInet_JoinStagePage(scripts->root, kvString(u"Hal"), finished);
    ASSERT_NE(join->GetPasswordBox(), nullptr);
    Click(join, button);
  }
  // Gives a job or dialog started by mistake the time to appear before its absence is checked.
  Pump(2);
  EXPECT_EQ(scripts->root->FindChildByName(kvString(UIInet_CreateStagePage::kName), false), nullptr);
  EXPECT_EQ(scripts->root->FindChildByName(kvString(UIInet_JoinStagePage::kName), false), nullptr);
  EXPECT_EQ(scripts->root->FindChildByName(kvString(u"CreateStage"), false), nullptr);
  EXPECT_EQ(scripts->root->FindChildByName(kvString(u"JoinStage"), false), nullptr);
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(OwnPeer().IsInRoom(PeerWrapper::kStagingRoom));
  for (const auto& set : Hub().KeySets()) EXPECT_NE(set.from, u"Ann-gs") << "no key was published";
}

TEST_F(InetStagePagesTest, APasswordedRoomIsJoinedWithItsPasswordAndRefusedWithout) {
  // Created before the room is hosted, so the search at the end covers hosting, the refused
  // attempt and the accepted one.
  test::LogCapture log;
  test::MultiplayerEngine& hal = Player(u"Hal", 202);
  ASSERT_TRUE(Host(hal, u"opensesame"));
  Pump(4);

  auto* page = new UIInet_JoinStagePage(scripts->root, kvString(u"Hal"), finished);
  ASSERT_NE(page->GetPasswordBox(), nullptr);
  EXPECT_NE(page->GetPasswordBox()->GetPasswordChar(), 0);
  page->GetPasswordBox()->SetText(kvString(u"guesswork"), false);
  Click(page, u"btnJoin");
  ASSERT_TRUE(RunWaiting(u"JoinStage"));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NE(results[0].find("success=0"), std::string::npos) << results[0];
  // A wrong password is a failure and not a cancellation, so both values are 0.
  EXPECT_NE(results[0].find("canceled=0"), std::string::npos) << results[0];
  EXPECT_FALSE(OwnPeer().IsInRoom(PeerWrapper::kStagingRoom));

  // The second attempt gets a page of its own, and its outcome is appended to results, which is
  // why the checks below read index 1.
  page = new UIInet_JoinStagePage(scripts->root, kvString(u"Hal"), finished);
  page->GetPasswordBox()->SetText(kvString(u"opensesame"), false);
  Click(page, u"btnJoin");
  ASSERT_TRUE(RunWaiting(u"JoinStage"));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_NE(results[1].find("success=1"), std::string::npos) << results[1];
  EXPECT_TRUE(OwnPeer().IsInRoom(PeerWrapper::kStagingRoom));
  EXPECT_EQ(log.Text().find(u"guesswork"), std::u16string::npos);
  EXPECT_EQ(log.Text().find(u"opensesame"), std::u16string::npos);
}

}  // namespace
