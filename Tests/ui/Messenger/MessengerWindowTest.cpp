// The messenger window built from the sample's screen file over the root, with a test provider
// and protocol: the control types it makes, rows for the provider's contacts, the unread
// indicator and the history line's announcement, Escape, and the quick game chat without entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "tests/ui/Messenger/MessengerGuiFixture.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "ui/Messenger/IMMessengerFriendsList.h"
#include "ui/Messenger/IMMessengerListItem.h"
#include "ui/Messenger/IMMessengerPlayerList.h"
#include "ui/Messenger/IMMessengerWindow.h"
#include "ui/Messenger/IMSendPanel.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XEdit.h"

namespace fieldrun_test {
namespace {

using kv::kvString;

// Hears the window's three events with their payloads.
struct Listener : kv::kvEventer {
  void Body() { ++bodyChanges; }
  void History() { history.push_back(Payload()); }
  void Indicator() { indicator.push_back(Payload()); }
  static kv::kvDataStorage Payload() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    return kv::kvDataStorage(event->payload, event->size);
  }
  int bodyChanges = 0;
  std::vector<kv::kvDataStorage> history;
  std::vector<kv::kvDataStorage> indicator;
};

class MessengerWindowTest : public MessengerGuiFixture {
 protected:
  void SetUp() override {
    MessengerGuiFixture::SetUp();
    window = new IMMessengerWindow();
    auto provider = std::make_unique<TestProvider>(window, kvString(u"ProvPeerGR"));
    room = provider.get();
    window->AddProvider(std::move(provider));
    listener.SetName(&listener, kvString(u"MessengerTestListener"));
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    events->AddListener(window->m_nBodyStatusChangedEvent, listener.GetEventerId(), &listener, &Listener::Body, 0);
    events->AddListener(window->m_nNewHistoryItemAddedEvent, listener.GetEventerId(), &listener, &Listener::History, 0);
    events->AddListener(window->m_nIndicatorStatusChangedEvent, listener.GetEventerId(), &listener,
                        &Listener::Indicator, 0);
  }
  void TearDown() override {
    listener.Unregister();
    if (IMMessenger::GetInstance() == window) window->Destroy();
    MessengerGuiFixture::TearDown();
  }
  static void Deliver() { kv::kvEventManager::Instance()->ProcessQueue(0); }

  IMMessengerWindow* window = nullptr;
  TestProvider* room = nullptr;
  Listener listener;
};

TEST_F(MessengerWindowTest, IsBuiltFromItsScreenFileAndMakesItsControlTypes) {
  EXPECT_EQ(IMMessenger::GetInstance(), window);
  ASSERT_NE(window->GetPlayersList(), nullptr);
  ASSERT_NE(window->GetFriendsList(), nullptr);
  ASSERT_NE(window->GetInlinePanel(), nullptr);
  ASSERT_NE(window->GetStandalonePanel(), nullptr);
  EXPECT_FALSE(window->IsOpened());
  EXPECT_FALSE(window->IsBodyOpen());
  EXPECT_EQ(window->GetPageCount(), 2);
  EXPECT_EQ(window->GetCurrentPage(), 0);
  EXPECT_TRUE(window->HasFlag(kv::XWin::kTopmost));
  EXPECT_TRUE(window->IsSuspended());
  EXPECT_EQ(window->CreateControl(window, "IMMessengerFriendsList", kvString(u"x")), nullptr) << "the plural is no type";
  EXPECT_EQ(window->CreateControl(window, "Unknown", kvString(u"x")), nullptr);
}

TEST_F(MessengerWindowTest, AProvidersTwoContactsBecomeRows) {
  room->Announce(MakePeerContactId(1u), u"Ada");
  room->Announce(MakePeerContactId(2u), u"Bo");
  ASSERT_EQ(window->GetPlayersList()->GetCount(), 2);
  EXPECT_EQ(window->GetPlayersList()->GetItemOf(0)->GetDisplayName(), u"Ada");
  EXPECT_EQ(window->GetPlayersList()->GetItemOf(1)->GetDisplayName(), u"Bo");
  room->RemoveContact(MakePeerContactId(1u));
  EXPECT_EQ(window->GetPlayersList()->GetCount(), 1);
}

TEST_F(MessengerWindowTest, TheIndicatorLightsOnceWhileClosedAndGoesOffWhenOpened) {
  window->OnMessageReceived(MakePeerContactId(9u), kIMNobodyId, kvString(u"hi"), 0);
  window->OnMessageReceived(MakePeerContactId(9u), kIMNobodyId, kvString(u"again"), 0);
  Deliver();
  ASSERT_EQ(listener.indicator.size(), 1u);
  EXPECT_EQ(listener.indicator[0].GetInt(u"status", -1), 1);
  EXPECT_TRUE(window->IsIndicatorOn());
  ASSERT_EQ(listener.history.size(), 2u);
  EXPECT_EQ(listener.history[0].GetInt(u"mine", -1), 0);
  EXPECT_EQ(listener.history[0].Get(u"text", u""), u"[" + app::Localize(u"MESSENGER_UNKNOWN_BUDDY") + u" > ] hi")
      << "the sender's name as the sample's texts give it";
  EXPECT_EQ(listener.history[0].GetInt(u"color", -1), 0xFFDCA4);

  window->SetOpened(true);
  Deliver();
  EXPECT_TRUE(window->IsOpened());
  ASSERT_EQ(listener.indicator.size(), 2u);
  EXPECT_EQ(listener.indicator[1].GetInt(u"status", -1), 0);
  EXPECT_EQ(listener.bodyChanges, 1);
}

TEST_F(MessengerWindowTest, EscapeClosesTheBodyAndWithNothingOpenGoesNoFurther) {
  EXPECT_EQ(window->onKeyDown(IMMessengerWindow::kKeyEscape, 0), 1);
  EXPECT_TRUE(window->HasFlag(kv::XWin::kStopsKeys)) << "the key goes no further than the messenger";
  Deliver();
  EXPECT_EQ(listener.bodyChanges, 0);
  window->SetOpened(true);
  EXPECT_EQ(window->onKeyDown(IMMessengerWindow::kKeyEscape, 0), 0);
  EXPECT_FALSE(window->IsOpened());
  Deliver();
  EXPECT_EQ(listener.bodyChanges, 2);
}

TEST_F(MessengerWindowTest, TextSentFromTheInlinePanelBecomesTheOwnLine) {
  window->AddProtocol(std::make_unique<TestProtocol>(window, kvString(u"ProtPeer"), kvString(u"GS")));
  room->Announce(MakePeerContactId(4u), u"Dan");
  window->SetOpened(true);
  window->GetPlayersList()->SetSelected(0, true);
  Deliver();  // the list's change reaches the window: the row is the inline panel's target
  IMSendPanel* panel = window->GetInlinePanel();
  ASSERT_EQ(panel->GetTargetKey(), window->FindBuddyByContact(MakePeerContactId(4u))->GetKey());
  panel->GetEdit()->SetText(kvString(u"hello"), false);
  EXPECT_EQ(panel->Send(), 1);
  Deliver();
  ASSERT_EQ(listener.history.size(), 1u);
  EXPECT_EQ(listener.history[0].GetInt(u"mine", -1), 1);
  EXPECT_EQ(listener.history[0].Get(u"text", u""), u"[ > Dan] hello");
  EXPECT_EQ(listener.history[0].GetInt(u"color", -1), 0xFFDCA4);
  EXPECT_TRUE(listener.indicator.empty()) << "the own line lights nothing";
}

// A line half typed stays when the player picks another target and when the list is rebuilt
// under it (a LAN provider removes and adds its contacts with every browser update, and the list
// selects the remembered buddy again); the edit box keeps the focus.
TEST_F(MessengerWindowTest, TextBeingTypedStaysWhenTheTargetChangesOrItsRowComesBack) {
  room->Announce(MakePeerContactId(4u), u"Dan");
  room->Announce(MakePeerContactId(5u), u"Eve");
  window->SetOpened(true);
  window->GetPlayersList()->SetSelected(0, true);
  Deliver();
  IMSendPanel* panel = window->GetInlinePanel();
  panel->GetEdit()->SetText(kvString(u"half a li"), false);
  window->GetPlayersList()->SetSelected(1, true);
  Deliver();
  EXPECT_EQ(panel->GetTargetKey(), window->FindBuddyByContact(MakePeerContactId(5u))->GetKey());
  EXPECT_EQ(std::u16string(panel->GetEdit()->GetText()), u"half a li") << "another target";
  room->RemoveContact(MakePeerContactId(5u));
  room->Announce(MakePeerContactId(5u), u"Eve");
  Deliver();
  EXPECT_EQ(panel->GetTargetKey(), window->FindBuddyByContact(MakePeerContactId(5u))->GetKey()) << "selected again";
  EXPECT_EQ(std::u16string(panel->GetEdit()->GetText()), u"half a li") << "the row came back";
  EXPECT_TRUE(panel->IsEditing());
  window->SetOpened(false);
  window->SetOpened(true);
  EXPECT_EQ(std::u16string(panel->GetEdit()->GetText()), u"") << "opening the body starts an empty line";
}

TEST_F(MessengerWindowTest, TheQuickGameChatClosesTheBodyAndGoesWithItsEntryOrASuspension) {
  room->Announce(kIMAllPlayersId);
  window->SetOpened(true);
  window->ShowStandaloneSend(true, true);
  EXPECT_TRUE(window->IsBodyOpen());
  EXPECT_FALSE(window->IsOpened()) << "never both open";
  EXPECT_EQ(window->GetStandalonePanel()->GetTargetKey(), window->GetPlayersList()->GetAllKey());
  // Suspending closes it and clears the unread flag.
  window->OnMessageReceived(MakePeerContactId(9u), kIMAllPlayersId, kvString(u"hi"), 0);
  EXPECT_TRUE(window->IsIndicatorOn());
  window->SetSuspended(false);
  window->SetSuspended(true);
  EXPECT_FALSE(window->IsBodyOpen());
  EXPECT_FALSE(window->IsIndicatorOn());
  // Open again, it closes by itself at the next frame once the entry has gone.
  window->ShowStandaloneSend(true, true);
  ASSERT_TRUE(window->IsBodyOpen());
  room->RemoveContact(kIMAllPlayersId);
  window->Run();
  EXPECT_FALSE(window->IsBodyOpen());
  EXPECT_EQ(window->GetStandalonePanel()->GetTargetKey(), IMMessenger::kNoBuddy);
}

// Over the multiplayer screen's pages the panel shows the messenger's own button; a battle's
// interface resumes it (the panel stays for the body and the quick game chat, the button and its
// highlight go: the interface's switch stands for them), the battle's end hides the panel, and the
// multiplayer screen brings it back with the button, battle after battle.
TEST_F(MessengerWindowTest, ABattleTakesTheOwnButtonAwayItsEndHidesThePanelAndTheScreenBringsItBack) {
  kv::XWin* panel = window->FindChildByName(kvString(u"panelMessenger"), false);
  kv::XWin* open = window->FindChildByName(kvString(u"btnMaximize"), false);
  kv::XWin* highlight = window->FindChildByName(kvString(u"sprHighlight"), false);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(highlight, nullptr);
  const auto shown = [](const kv::XWin* w) { return w->HasFlag(kv::XWin::kVisible); };
  room->Announce(kIMAllPlayersId);  // the game chat's entry: the quick game chat can open
  ASSERT_TRUE(window->IsSuspended());
  EXPECT_TRUE(shown(panel));
  EXPECT_TRUE(shown(open));
  for (int battle = 0; battle < 2; ++battle) {
    SCOPED_TRACE(battle);
    window->SetSuspended(false);
    EXPECT_TRUE(shown(panel)) << "the body and the quick game chat need it";
    EXPECT_FALSE(shown(open));
    window->SetOpened(true);
    EXPECT_TRUE(window->IsOpened());
    window->SetOpened(false);
    EXPECT_FALSE(shown(open)) << "closing the body brings no button over the battle";
    window->OnMessageReceived(MakePeerContactId(9u), kIMNobodyId, kvString(u"hi"), 0);
    EXPECT_TRUE(window->IsIndicatorOn());
    EXPECT_FALSE(shown(highlight)) << "the interface's indicator shows it";

    window->SetSuspended(true);
    EXPECT_FALSE(shown(panel)) << "nothing over the briefing";
    window->ShowStandaloneSend(true, true);  // Enter on the HUD after the battle's end
    ASSERT_TRUE(window->IsBodyOpen());
    window->ReturnFromBattle();
    EXPECT_FALSE(window->IsBodyOpen()) << "the quick game chat stays in the battle";
    EXPECT_TRUE(window->IsSuspended());
    EXPECT_TRUE(shown(panel));
    EXPECT_TRUE(shown(open));
    EXPECT_FALSE(shown(highlight)) << "the battle's end cleared the unread flag";
    window->OnMessageReceived(MakePeerContactId(9u), kIMNobodyId, kvString(u"back"), 0);
    EXPECT_TRUE(shown(highlight)) << "over the pages the highlight is the messenger's own";
    window->SetOpened(true);
    EXPECT_FALSE(shown(open));
    window->SetOpened(false);
    EXPECT_TRUE(shown(open));
  }
  // Taken back before the interface that resumed it went: its suspension changes nothing then.
  window->SetSuspended(false);
  window->ReturnFromBattle();
  window->SetSuspended(true);
  EXPECT_TRUE(shown(panel));
  EXPECT_TRUE(shown(open));
}

TEST_F(MessengerWindowTest, GameChatWithoutATeamEntry) {
  window->AddProtocol(std::make_unique<TestProtocol>(window, kvString(u"ProtGame"), kvString(u"G")));
  EXPECT_FALSE(window->SendGameChat(false, kvString(u"hold")));
  window->ShowStandaloneSend(true, false);
  EXPECT_FALSE(window->IsBodyOpen()) << "nothing opens";
  EXPECT_FALSE(window->IsOpened());
  Deliver();
  EXPECT_TRUE(listener.history.empty());
}

}  // namespace
}  // namespace fieldrun_test
