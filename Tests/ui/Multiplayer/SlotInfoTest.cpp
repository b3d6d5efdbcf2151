// The slot rows on the test stage: which controls each role sees and may use, a client's status
// change taken back without a request, and the race list's contents.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/Multiplayer/SeatingFixture.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"

namespace {

using test::SeatingFixture;
using test::TestSlotRow;

bool Shown(const kv::XWin* w) { return w != nullptr && w->HasFlag(kv::XWin::kVisible); }
bool Enabled(const kv::XWin* w) { return w != nullptr && !w->HasFlag(kv::XWin::kDisabled); }

// "status+ race+ change kick ready nick": shown controls, "+" when also enabled.
std::string Controls(const UISlotInfo* row) {
  std::string text;
  auto add = [&](const char* name, const kv::XWin* w, bool withEnabled) {
    if (!Shown(w)) return;
    text += text.empty() ? "" : " ";
    text += name;
    if (withEnabled && Enabled(w)) text += "+";
  };
  add("status", row->GetStatusList(), true);
  add("race", row->GetRaceList(), true);
  add("change", row->GetChangePosButton(), false);
  add("kick", row->GetKickButton(), false);
  add("ready", row->GetReadyLabel(), false);
  add("nick", row->GetNickLabel(), false);
  return text;
}

class SlotInfoTest : public SeatingFixture {};

TEST_F(SlotInfoTest, ControlsFollowTheRoleAndTheRowsState) {
  // Host "h" in row 0, client "a" in row 1, row 2 a computer, row 3 free.
  stage->Join("h", "Hosting");
  stage->SetLayout(2, 2);
  stage->Join("a", "Nick_a");
  stage->Settle();
  ASSERT_TRUE(stage->Host()->setRowStatus(2, 3));
  stage->Settle();
  ASSERT_EQ(Seating("h"), "h a #3 -");
  ASSERT_EQ(Seating("a"), "h a #3 -");
  struct Case {
    const char* copy;
    int32_t row;
    const char* controls;
  } cases[] = {
      // A player's row shows the nick in the status list's place, never both.
      {"h", 0, "race+ ready nick"},              // the host's own row
      {"h", 1, "race change kick ready nick"},   // another player's: kick, swap offer
      {"h", 2, "status+ race+"},                 // a computer: its race is the host's
      {"h", 3, "status+ change"},                // free
      {"a", 0, "race change ready nick"},        // another player's: no kick on a client
      {"a", 1, "race+ ready nick"},              // own
      {"a", 2, "status race"},                   // a computer: its race shown only
      {"a", 3, "status change"},                 // free: only the move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.copy) + " row " + std::to_string(c.row));
    EXPECT_EQ(Controls(Row(c.copy, c.row)), c.controls);
  }
  EXPECT_EQ(Row("a", 0)->GetNickLabel()->GetText(), u"Hosting");
  EXPECT_EQ(Row("a", 2)->GetStatusList()->GetSelectedData(), 3) << "the host's status reached the client";
  // The row a player leaves is free again: its status list comes back in the nick's place.
  stage->Leave("a");
  stage->Settle();
  EXPECT_EQ(Controls(Row("h", 1)), "status+ change");
}

// A row fills its status and race lists itself: the first entries its lists select are no
// change of the player's, so nothing is asked of the stage and the screen takes clicks at once.
TEST_F(SlotInfoTest, FillingTheRowsListsAsksNothingAndBlocksNoInput) {
  stage->Join("h", "Hosting");
  stage->SetLayout(2, 2);
  stage->Join("a", "Nick_a");
  stage->Settle();
  kv::kvEventManager::Instance()->ProcessQueue(0);
  stage->Settle();
  for (const char* copy : {"h", "a"}) {
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(Row(copy, r)->requests, 0) << copy << " row " << r;
  }
  EXPECT_EQ(root->FindChildByName(kv::kvString(u"UIScreenHider"), true), nullptr) << "no input blocker";
  EXPECT_EQ(Seating("h"), "h a - -");
}

TEST_F(SlotInfoTest, AClientsStatusChangeIsRefusedWithoutRequest) {
  stage->Join("h", "Hosting");
  stage->SetLayout(2, 1);
  stage->Join("a", "Nick_a");
  stage->Settle();
  TestSlotRow* row = Row("a", 0);
  row->GetStatusList()->SetSelected(1, true);
  row->onSlotStatusChanged();
  EXPECT_EQ(row->GetStatusList()->GetSelectedData(), 0) << "back to the accepted status";
  EXPECT_EQ(row->requests, 0);
  EXPECT_TRUE(stage->queue.empty()) << "nothing went to the host";

  TestSlotRow* open = Row("h", 1);
  stage->Leave("a");
  open->GetStatusList()->SetSelected(1, false);
  open->onSlotStatusChanged();
  EXPECT_EQ(open->requests, 1);
  stage->Settle();
  EXPECT_EQ(stage->GameKey("SlSt1"), "1") << "the host's change is a key";
  EXPECT_TRUE(open->isClosed());
}

TEST_F(SlotInfoTest, RacesAreListedByTheirTextAndChosenByName) {
  stage->Join("h", "Hosting");
  TestSlotRow* row = Row("h", 0);
  kv::XComboBox* races = row->GetRaceList();
  ASSERT_EQ(races->GetCount(), 2) << "a race without info/name is not listed";
  EXPECT_EQ(std::u16string(races->GetItemText(0)), u"Allies") << "the key's text, not the key";
  EXPECT_EQ(std::u16string(races->GetItemText(1)), u"Germany") << "a plain text shows itself";
  row->setRace(kv::kvString(u"ger"), false);
  EXPECT_EQ(row->getRaceName(), u"ger");
  row->setRace(kv::kvString(u"hidden"), false);
  row->setRace(kv::kvString(u"rus"), false);
  EXPECT_EQ(row->getRaceName(), u"ger") << "unlisted and unknown races change nothing";
  EXPECT_EQ(row->getPosition(), 0);
  EXPECT_EQ(Row("h", 3)->GetPosLabel()->GetText(), u"4");
}

}  // namespace
