// The buddy dialogs built from the sample's screen file over the root, acting on the service hub
// through a logged-in presence wrapper: what reaches the service for each answer, the messenger's
// body closed while a dialog from the messenger is open, and the remove question's text.
#include <gtest/gtest.h>

#include <memory>

#include "app/Localization/Localization.h"
#include "tests/ui/Messenger/MessengerPresenceFixture.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "ui/Messenger/IMBuddyAddDialog.h"
#include "ui/Messenger/IMBuddyDecisionDialog.h"
#include "ui/Messenger/IMBuddyRemoveDialog.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"

namespace fieldrun_test {
namespace {

using kv::kvString;

// Opens the buddy dialogs as the logged-in player kAnn and calls their answer handlers directly in
// place of button clicks. An answer goes through the presence wrapper, Pump lets it reach the
// service hub, and the test then reads the hub's buddies, requests and blocks. The last test
// instead watches a messenger's record of its body being opened and closed.
class BuddyDialogsTest : public MessengerPresenceFixture {
 protected:
  void SetUp() override {
    MessengerPresenceFixture::SetUp();
    // One line of key, tab and text; the remove dialog puts the nick in place of %s.
    app::ParseLocalizationText(u"MESSENGER_BUDDY_REMOVE_QUESTION\tRemove %s from your friends?\n");
  }
  template <class Control>
  static Control* Child(kv::XWin& dialog, const char16_t* name) {
    // Gives null both when no child has the name and when the child is of another control type.
    return dynamic_cast<Control*>(dialog.FindChildByName(kvString(name), false));
  }
  // The dialog's window is still there.
  static bool Alive(int32_t id) { return kv::XWin::FindById(id) != nullptr; }

};

TEST_F(BuddyDialogsTest, AllowingAcceptsAndAsksBackOnlyWithAddFriendChecked) {
  // Accept-only first: an ask-back request stays with the service.
  for (const bool askBack : {false, true}) {
    SCOPED_TRACE(askBack ? "ask back" : "accept only");
    Hub().Request(kCid, kAnn);
    // Lets the request arrive before the dialog that answers it is opened.
    Pump(2);
    auto* dialog = new IMBuddyDecisionDialog(kCid, u"Cid", false);
    // Taken while the dialog exists: answering destroys it, so afterwards it may be looked up only
    // by id, not through the pointer.
    const int32_t id = dialog->GetId();
    auto* nick = Child<kv::XLabel>(*dialog, u"txtNick");
    ASSERT_NE(nick, nullptr);
    EXPECT_EQ(nick->GetText(), u"Cid");
    auto* addFriend = Child<kv::XCheckBox>(*dialog, u"chkAddFriend");
    ASSERT_NE(addFriend, nullptr);
    EXPECT_TRUE(addFriend->IsChecked()) << "starts checked";
    addFriend->SetChecked(askBack, true);
    dialog->OnAllow();
    EXPECT_FALSE(Alive(id));
    Pump(2);
    // The hub is kept between the two passes, yet accepting a second time still leaves kAnn listed
    // once.
    EXPECT_EQ(Hub().BuddiesOf(kCid), std::vector<int32_t>{kAnn}) << "the request was accepted";
    EXPECT_EQ(Hub().RequestsTo(kCid), askBack ? std::vector<int32_t>{kAnn} : std::vector<int32_t>{});
  }
}

TEST_F(BuddyDialogsTest, IgnoringDeniesAndBlocksOnlyWithIgnoreChecked) {
  Hub().Request(kCid, kAnn);
  Pump(2);
  auto* dialog = new IMBuddyDecisionDialog(kCid, u"Cid", false);
  Child<kv::XCheckBox>(*dialog, u"chkIgnore")->SetChecked(true, true);
  dialog->OnIgnore();
  Pump(2);
  // The request was denied, so kCid gained no buddy; the block checked next is a separate effect
  // of the ticked box.
  EXPECT_TRUE(Hub().BuddiesOf(kCid).empty());
  EXPECT_EQ(Hub().BlockedBy(kAnn), std::vector<int32_t>{kCid});
}

TEST_F(BuddyDialogsTest, ARequestToABlockedProfileUnblocksItFirst) {
  // The block has to exist first, or the empty block list checked at the end would prove nothing.
  ASSERT_EQ(Presence().BlockPlayer(kCid), 3);
  auto* dialog = new IMBuddyAddDialog(kCid, u"Cid", false);
  EXPECT_EQ(Child<kv::XLabel>(*dialog, u"txtNick")->GetText(), u"Cid");
  dialog->OnRequest();
  Pump(2);
  EXPECT_TRUE(Hub().BlockedBy(kAnn).empty());
  EXPECT_EQ(Hub().RequestsTo(kCid), std::vector<int32_t>{kAnn});
}

TEST_F(BuddyDialogsTest, RemovingWithIgnoreCheckedAlsoBlocks) {
  // The hub keeps each direction of a friendship separately, so it takes two calls to set up and
  // two checks to see that both are gone.
  Hub().AddBuddy(kAnn, kBob);
  Hub().AddBuddy(kBob, kAnn);
  Pump(2);
  auto* dialog = new IMBuddyRemoveDialog(kBob, u"Bob", false);
  auto* question = Child<kv::XLabel>(*dialog, u"txtQuestion");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->GetText(), u"Remove Bob from your friends?");
  Child<kv::XCheckBox>(*dialog, u"chkIgnore")->SetChecked(true, true);
  dialog->OnYes();
  Pump(2);
  EXPECT_TRUE(Hub().BuddiesOf(kAnn).empty());
  EXPECT_TRUE(Hub().BuddiesOf(kBob).empty()) << "revoked";
  EXPECT_EQ(Hub().BlockedBy(kAnn), std::vector<int32_t>{kBob});
}

TEST_F(BuddyDialogsTest, TheBodyIsReopenedOnCloseOnlyWhenTheDialogClosedIt) {
  TestMessengerCore messenger;
  // The dialogs are given no messenger, so this one has to be published before they can close or
  // reopen its body.
  messenger.Publish();
  auto* fromPage = new IMBuddyRemoveDialog(kBob, u"Bob", false);
  fromPage->Destroy();
  EXPECT_TRUE(messenger.openings.empty()) << "a dialog of the network page leaves the body alone";

  auto* fromMessenger = new IMBuddyAddDialog(kBob, u"Bob", true);
  // The constructor alone closes the body, recorded as false; the matching true comes only when
  // the dialog goes.
  EXPECT_EQ(messenger.openings, std::vector<bool>{false});
  fromMessenger->Destroy();  // the close buttons end here too
  EXPECT_EQ(messenger.openings, (std::vector<bool>{false, true}));

  auto* answered = new IMBuddyDecisionDialog(kBob, u"Bob", true);
  answered->OnIgnore();
  // The list still holds the earlier pair, so this dialog added exactly one false when built and
  // one true when answered: an answer reopens the body once, like a plain close.
  EXPECT_EQ(messenger.openings, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace fieldrun_test
