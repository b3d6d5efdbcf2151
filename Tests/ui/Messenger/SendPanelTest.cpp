// The send panel built from the sample's screen file, inline and standalone, targeting rows of the
// players list: what is sent (through a test protocol of the game chat and of profiles), the
// emptied edit box, the standalone window's end, and Enter without the focus.
#include <gtest/gtest.h>

#include "app/Localization/Localization.h"
#include "tests/ui/Messenger/MessengerListsFixture.h"
#include "ui/Messenger/IMMessengerListPlayerItem.h"
#include "ui/Messenger/IMSendPanel.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/UICreator.h"

namespace fieldrun_test {
namespace {

// Puts three contacts on the players list (all players, own team, Pat) and makes two test
// protocols: G for the game chat, GS for profiles. A test reads from gameChat->sent or
// profiles->sent which way a text went.
class SendPanelTest : public MessengerListsFixture {
 protected:
  void SetUp() override {
    MessengerListsFixture::SetUp();
    // Fixes the label's format here, so that a target named Pat must read "To: Pat".
    app::ParseLocalizationText(u"MESSENGER_TO_FIELD\tTo: %s\n");
    gameChat = &messenger.MakeProtocol(u"ProtGame", u"G");
    profiles = &messenger.MakeProtocol(u"ProtGS", u"GS");
    game.Announce(kIMAllPlayersId);
    game.Announce(kIMOwnTeamId);
    game.Announce(MakeProfileContactId(5), u"Pat");
  }
  IMSendPanel* MakePanel(bool isInline) {
    auto* panel = new IMSendPanel(root, kv::kvString(isInline ? u"panelSendInline" : u"panelSendStandalone"));
    // Both variants come from the same script and differ in window name and inline flag.
    kv::UICreator::Instance().InitUI(panel, kv::kvString(IMSendPanel::kScript));
    panel->SetInline(isInline);
    return panel;
  }
  // Sets the text directly, without key events, so the edit box does not gain the focus.
  static void Type(IMSendPanel& panel, const char16_t* text) { panel.GetEdit()->SetText(kv::kvString(text), false); }

  TestProtocol* gameChat = nullptr;
  TestProtocol* profiles = nullptr;
};

TEST_F(SendPanelTest, InlineSendsToTheTargetAndKeepsIt) {
  IMSendPanel* panel = MakePanel(true);
  ASSERT_NE(panel->GetEdit(), nullptr);
  EXPECT_TRUE(panel->GetSendButton()->HasFlag(kv::XWin::kDisabled)) << "no target yet";
  IMMessengerListItem* pat = players->GetItemOf(2);
  panel->SetTarget(pat);
  EXPECT_EQ(panel->GetTargetLabel()->GetText(), u"To: Pat");
  EXPECT_FALSE(panel->GetSendButton()->HasFlag(kv::XWin::kDisabled));

  // Inline, Send returns 1 in all three cases of this test: empty text, text sent, no target. The
  // result says that the panel stays open, not that something went out.
  EXPECT_EQ(panel->Send(), 1) << "an empty edit box";
  EXPECT_TRUE(profiles->sent.empty());
  EXPECT_TRUE(messenger.history.empty());

  Type(*panel, u"hi");
  EXPECT_EQ(panel->Send(), 1);
  EXPECT_EQ(profiles->sent, std::vector<std::u16string>{u"GS:5:hi"});
  EXPECT_TRUE(panel->GetEdit()->GetText().empty());
  EXPECT_EQ(panel->GetTargetKey(), pat->GetBuddyKey());
  EXPECT_TRUE(messenger.standaloneCalls.empty());

  panel->ClearTarget();
  EXPECT_TRUE(panel->GetTargetLabel()->GetText().empty());
  Type(*panel, u"again");
  EXPECT_EQ(panel->Send(), 1);
  EXPECT_EQ(profiles->sent.size(), 1u) << "nothing without a target";
}

TEST_F(SendPanelTest, TheStandalonePanelAfterItsTeamEntryWentSendsNothingAndCloses) {
  IMSendPanel* panel = MakePanel(false);
  panel->SetTarget(players->GetTeamItem(), false);
  // The contact goes while the panel still targets it. Send then drops the text, yet still empties
  // the edit box and has the standalone window closed.
  game.RemoveContact(kIMOwnTeamId);
  ASSERT_EQ(players->GetTeamItem(), nullptr);
  Type(*panel, u"hold");
  EXPECT_EQ(panel->Send(), 0);
  EXPECT_TRUE(gameChat->sent.empty());
  EXPECT_TRUE(messenger.history.empty());
  EXPECT_TRUE(panel->GetEdit()->GetText().empty());
  EXPECT_EQ(messenger.standaloneCalls, (std::vector<std::pair<bool, bool>>{{false, true}}));

  // With the all-players entry it goes out, and the window closes too.
  panel->SetTarget(players->GetAllItem(), true);
  Type(*panel, u"go");
  EXPECT_EQ(panel->Send(), 0);
  EXPECT_EQ(gameChat->sent, std::vector<std::u16string>{u"G:4609:go"});
  EXPECT_EQ(messenger.standaloneCalls.size(), 2u);
}

TEST_F(SendPanelTest, EnterWithoutTheFocusIsNotHandled) {
  IMSendPanel* panel = MakePanel(true);
  panel->SetTarget(players->GetItemOf(2));
  Type(*panel, u"hi");
  EXPECT_FALSE(panel->IsEditing());
  // Here 1 means the key was not taken. The edit box has no focus, so the text must neither go out
  // nor be cleared.
  EXPECT_EQ(panel->onKeyDown(IMSendPanel::kKeyEnter, 0), 1);
  EXPECT_TRUE(profiles->sent.empty());
  EXPECT_EQ(panel->GetEdit()->GetText(), u"hi");
}

}  // namespace
}  // namespace fieldrun_test
