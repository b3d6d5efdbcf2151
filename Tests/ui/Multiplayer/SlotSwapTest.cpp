// The row exchange on the test stage, host "h" and clients "a", "b", "c" in rows 0 to 3: the whole
// exchanges as the commands they send and the dialogs they show, and the cases where the players
// cross each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/Multiplayer/SeatingFixture.h"
#include "ui/Multiplayer/UISlotsSwapDialog.h"

namespace {

using test::SeatingFixture;

class SlotSwapTest : public SeatingFixture {
 protected:
  void SetUp() override {
    SeatingFixture::SetUp();
    FourPlayers();
    ASSERT_EQ(Seating("h"), "h a b c");
    // Whatever the seating of the four players sent is dropped here, so a test's first Sent()
    // holds the exchange alone.
    stage->sent.clear();
  }
  // The mode of the copy's dialog, -1 for none.
  int Mode(const std::string& id) const {
    const UISlotsSwapDialog* dialog = UISlotsSwapDialog::GetLiveOf(stage->Copy(id));
    // The dialog's modes run from 0 to 4, so -1 cannot be mistaken for one of them.
    return dialog != nullptr ? dialog->GetMode() : -1;
  }
  // The copy's dialog ends with the button.
  void Press(const std::string& id, int32_t button) {
    UISlotsSwapDialog* dialog = UISlotsSwapDialog::GetLiveOf(stage->Copy(id));
    // A fatal assertion in a helper returns from the helper only: the calling test goes on after a
    // missing dialog.
    ASSERT_NE(dialog, nullptr) << id;
    dialog->EndDialog(button);
  }
  // The commands sent since the last call, "from>to command params".
  std::vector<std::string> Sent() {
    std::vector<std::string> lines;
    // The space before the parameters is written even when they are empty, which is why the
    // expected lines read "b>h SW_FIN " with a trailing space.
    for (const test::StageCommand& c : stage->sent) lines.push_back(c.from + ">" + c.to + " " + c.command + " " + c.params);
    // Reading empties the list, so tests also call Sent() and ignore its result to drop the
    // commands of the offer.
    stage->sent.clear();
    return lines;
  }
  // The host's table: "row:r/o partner" per entry.
  std::string Pending() const {
    std::string text;
    // With row 1 asking for row 2 the table has two entries, "1:r2 2:o1": each side names the
    // other's row, and the letter tells the asker from the one asked.
    for (const auto& [row, entry] : stage->Host()->GetPending())
      text += (text.empty() ? "" : " ") + std::to_string(row) + (entry.m_bRequester ? ":r" : ":o") +
              std::to_string(entry.m_nPartner);
    return text;
  }
  // "a" asks for "b"'s row; after it both dialogs are up.
  void AOffersB() {
    Row("a", 2)->requestPosition(2);
    stage->Settle();
    ASSERT_EQ(Pending(), "1:r2 2:o1");
    ASSERT_EQ(Mode("b"), UISlotsSwapDialog::kModeOffer);
    ASSERT_EQ(Mode("a"), UISlotsSwapDialog::kModeWaiting);
  }
};

TEST_F(SlotSwapTest, AcceptedTheRowsAndRacesAreExchanged) {
  AOffersB();
  // The offer carries the asker's row, 1, not its id. Result 3 is what puts the asker's dialog
  // into waiting.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"a>h RCbt 2", "h>b SW_OF 1", "h>a SW_RES 3"}));
  EXPECT_EQ(stage->Copy("b")->getRowNick(1), std::u16string(u"Nick_a")) << "whom the offer names";
  EXPECT_EQ(Mode("h"), -1) << "the host is not part of it";
  Press("b", UISlotsSwapDialog::kResultYes);
  stage->Settle();
  // Answer 0 is yes. The host then sends result 0 to both sides, the offered player first, and
  // each side returns its own "SW_FIN", which strikes its entry from the table.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"b>h SW_ANS 0", "h>b SW_RES 0", "h>a SW_RES 0", "b>h SW_FIN ",
                                              "a>h SW_FIN "}));
  EXPECT_EQ(Seating("h"), "h b a c");
  EXPECT_EQ(Seating("c"), "h b a c") << "every copy follows the keys";
  // Before the exchange row 1 has "ger" and row 2 "usa"; the race keys change places together with
  // the players.
  EXPECT_EQ(stage->GameKey("Race1"), "usa") << "b took its race along";
  EXPECT_EQ(stage->GameKey("Race2"), "ger");
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(Mode("a"), -1);
  EXPECT_EQ(Mode("b"), -1);
}

TEST_F(SlotSwapTest, RefusedTheAskerIsToldAndAcknowledges) {
  AOffersB();
  Sent();
  Press("b", UISlotsSwapDialog::kResultNo);
  EXPECT_EQ(Mode("b"), UISlotsSwapDialog::kModeWaiting) << "until the host's result";
  stage->Settle();
  EXPECT_EQ(Mode("b"), -1);
  EXPECT_EQ(Mode("a"), UISlotsSwapDialog::kModeRefused);
  // Result 0 closes b's dialog and b acknowledges without a button, so its entry is gone. The
  // asker's entry stays until the refusal is confirmed with Ok.
  EXPECT_EQ(Pending(), "1:r2");
  Press("a", UISlotsSwapDialog::kResultOk);
  stage->Settle();
  // Answer 1 is no. Only the asker gets result 1; the refusing side gets 0, as there is nothing to
  // show it.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"b>h SW_ANS 1", "h>b SW_RES 0", "h>a SW_RES 1", "b>h SW_FIN ",
                                              "a>h SW_FIN "}));
  EXPECT_EQ(Mode("a"), -1);
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(Seating("h"), "h a b c");
}

TEST_F(SlotSwapTest, WithdrawnTheOfferedPlayerSeesCancelled) {
  AOffersB();
  Sent();
  Press("a", UISlotsSwapDialog::kResultCancel);
  // Checked before Settle: the withdrawing side closes its dialog itself and waits for no result
  // from the host.
  EXPECT_EQ(Mode("a"), -1);
  stage->Settle();
  EXPECT_EQ(Mode("b"), UISlotsSwapDialog::kModeCancelled) << "in place of the offer";
  EXPECT_EQ(Pending(), "2:o1") << "the asker's entry went at once";
  Press("b", UISlotsSwapDialog::kResultOk);
  stage->Settle();
  // The asker sends no "SW_FIN" after its "SW_CAN", as its entry was struck with the withdrawal.
  // The offered side still has to confirm.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"a>h SW_CAN ", "h>b SW_RES 2", "b>h SW_FIN "}));
  EXPECT_EQ(Pending(), "");
}

TEST_F(SlotSwapTest, BusyRowsRefuseAThirdPlayer) {
  AOffersB();
  Sent();
  Row("c", 2)->requestPosition(2);
  stage->Settle();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"c>h RCbt 2", "h>c SW_RES 1"}));
  EXPECT_EQ(Mode("c"), UISlotsSwapDialog::kModeRefused);
  // The refused asker gets an entry of its own, yet row 2 still names row 1 as partner. Striking
  // row 3 after c's Ok therefore leaves the first exchange untouched.
  EXPECT_EQ(Pending(), "1:r2 2:o1 3:r2");
  Press("c", UISlotsSwapDialog::kResultOk);
  stage->Settle();
  EXPECT_EQ(Pending(), "1:r2 2:o1");
  EXPECT_EQ(Mode("b"), UISlotsSwapDialog::kModeOffer) << "the first exchange goes on";
}

TEST_F(SlotSwapTest, APlayerWhoLeavesEndsItsExchange) {
  AOffersB();
  Sent();
  stage->Leave("b");
  stage->Settle();
  // The host needs no command from b: losing the player strikes its entry and sends result 2 to
  // the waiting partner.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"h>a SW_RES 2"}));
  EXPECT_EQ(Mode("a"), UISlotsSwapDialog::kModeCancelled);
  EXPECT_EQ(Pending(), "1:r2");
  Press("a", UISlotsSwapDialog::kResultOk);
  stage->Settle();
  EXPECT_EQ(Pending(), "");
}

TEST_F(SlotSwapTest, APlayerLeavingBeforeItsFinishIsStruckAndOnlyAWaitingPartnerIsTold) {
  AOffersB();
  Press("b", UISlotsSwapDialog::kResultNo);
  // Frame instead of Settle takes the exchange one step at a time, so the test can stop at a
  // chosen point between result and acknowledgement.
  stage->Frame();  // the host answers both
  stage->Frame();  // b closes and acknowledges, a sees the refusal
  Press("a", UISlotsSwapDialog::kResultOk);
  stage->Frame();  // both acknowledgements reach the host
  Sent();
  ASSERT_EQ(Pending(), "");
  stage->Leave("a");
  stage->Settle();
  EXPECT_EQ(Sent(), (std::vector<std::string>{})) << "nobody left to tell";

  // Now b is offered c's row by... c asking; c leaves before b answered.
  Row("c", 2)->requestPosition(2);
  stage->Settle();
  // c sits in row 3, so the request for b's row 2 gives "2:o3 3:r2". Row 1 is empty since a left.
  ASSERT_EQ(Pending(), "2:o3 3:r2");
  Press("b", UISlotsSwapDialog::kResultYes);
  // A Settle here would also deliver both acknowledgements, and b could no longer leave before its
  // own.
  stage->Frame();  // the host: results 0 to both, rows exchanged
  ASSERT_EQ(Seating("h"), "h - c b");
  // After the exchange b sits in row 3 and c in row 2, so it is row 3 that must stop counting as
  // swapping.
  stage->Leave("b");  // before its "SW_FIN"
  EXPECT_FALSE(stage->Host()->isSwapping(3)) << "its row lost its player";
  stage->Settle();
  EXPECT_EQ(Pending(), "") << "c acknowledged its own";
}

TEST_F(SlotSwapTest, AnOfferedPlayerAskingMeanwhileIsRefusedUnseen) {
  AOffersB();
  Sent();
  Row("b", 3)->requestPosition(3);
  stage->Settle();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"b>h RCbt 3", "h>b SW_RES 1"}));
  EXPECT_EQ(Mode("b"), UISlotsSwapDialog::kModeOffer) << "the refusal is not shown over the offer";
  // No "2:r3" appears: row 2 already has its entry as the offered side, and the refused request
  // must not replace it.
  EXPECT_EQ(Pending(), "1:r2 2:o1");
}

TEST_F(SlotSwapTest, AnOfferEndedWithoutAnswerWaitsAndCancelTellsTheAsker) {
  AOffersB();
  Sent();
  // Ok is neither yes nor no to an offer. The dialog changes to waiting without sending anything,
  // and the asker's entry and dialog stay as they are until the Cancel below.
  Press("b", UISlotsSwapDialog::kResultOk);
  EXPECT_EQ(Mode("b"), UISlotsSwapDialog::kModeWaiting);
  stage->Settle();
  EXPECT_EQ(Sent(), (std::vector<std::string>{})) << "no answer";
  Press("b", UISlotsSwapDialog::kResultCancel);
  stage->Settle();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"b>h SW_CAN ", "h>a SW_RES 2"}));
  EXPECT_EQ(Mode("a"), UISlotsSwapDialog::kModeCancelled);
}

TEST_F(SlotSwapTest, TwoPlayersAskingForEachOthersRowsAtOnce) {
  // Both requests are queued before the host handles either. The first one served, a's, makes row
  // 2 busy, so b's is refused; that refusal reaches b after the offer and does not cover it.
  Row("a", 2)->requestPosition(2);
  Row("b", 1)->requestPosition(1);
  stage->Settle();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"a>h RCbt 2", "b>h RCbt 1", "h>b SW_OF 1", "h>a SW_RES 3",
                                              "h>b SW_RES 1"}));
  EXPECT_EQ(Mode("b"), UISlotsSwapDialog::kModeOffer);
  EXPECT_EQ(Pending(), "1:r2 2:o1");
}

TEST_F(SlotSwapTest, OffersAndResultsCountOnlyFromTheHost) {
  test::TestSlotsContainer* a = stage->Copy("a");
  // Calling onStageCommand directly goes round the stage's queue and lets the test choose the
  // sender.
  a->onStageCommand(kv::kvString(u"b"), kv::kvString(u"SW_OF"), kv::kvString(u"2"));
  a->onStageCommand(kv::kvString(u"b"), kv::kvString(u"SW_RES"), kv::kvString(u"1"));
  EXPECT_EQ(Mode("a"), -1);
  a->onStageCommand(kv::kvString(u"h"), kv::kvString(u"SW_RES"), kv::kvString(u"7"));
  EXPECT_EQ(Mode("a"), -1) << "an unknown result";
  // The same command that was ignored from b opens the offer once it comes from the host.
  a->onStageCommand(kv::kvString(u"h"), kv::kvString(u"SW_OF"), kv::kvString(u"2"));
  EXPECT_EQ(Mode("a"), UISlotsSwapDialog::kModeOffer);
  // Answers that are not answers, and answers from a row that was offered nothing.
  stage->Host()->onStageCommand(kv::kvString(u"a"), kv::kvString(u"SW_ANS"), kv::kvString(u"0"));
  // The dialog opened by hand above still shows an offer on a's copy; AOffersB asserts that it
  // ends in waiting mode.
  AOffersB();
  Sent();
  // Only "0" and "1" are answers. Anything else, the empty text included, must leave the offer
  // open rather than count as yes or no.
  for (const char16_t* n : {u"2", u"-1", u"x", u""})
    stage->Host()->onStageCommand(kv::kvString(u"b"), kv::kvString(u"SW_ANS"), kv::kvString(n));
  // This time a does have an entry, but as the asker, and only the offered side may answer.
  stage->Host()->onStageCommand(kv::kvString(u"a"), kv::kvString(u"SW_ANS"), kv::kvString(u"0"));
  EXPECT_EQ(Sent(), (std::vector<std::string>{}));
  EXPECT_EQ(Pending(), "1:r2 2:o1");
}

TEST_F(SlotSwapTest, TheDialogsModesCarryTheirStylesAndCaption) {
  struct Case {
    int32_t mode, style;
  } cases[] = {{0, 36}, {1, 65}, {2, 64}, {3, 64}, {4, 0}};
  for (const Case& c : cases) EXPECT_EQ(UISlotsSwapDialog::StyleOf(c.mode), c.style) << c.mode;
  UISlotsSwapDialog* dialog = stage->Copy("a")->showDialog(UISlotsSwapDialog::kModeWaiting, kv::kvString(u"$MSG_SS_RESULT_WAIT"));
  ASSERT_NE(dialog, nullptr);
  kv::XWin* ok = dialog->FindChildByName(kv::kvString(u"btnOk"), false);
  kv::XWin* cancel = dialog->FindChildByName(kv::kvString(u"btnCancel"), false);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_FALSE(ok->HasFlag(kv::XWin::kVisible)) << "waiting can only be withdrawn";
  EXPECT_TRUE(cancel->HasFlag(kv::XWin::kVisible));
  kv::XWin* frame = dialog->FindChildByName(kv::kvString(u"window"), false);
  ASSERT_NE(frame, nullptr);
  // Without a real width an empty rectangle could pass the centre check below.
  EXPECT_GT(cancel->GetRect().right, cancel->GetRect().left);
  // The sums are twice the centres, which avoids halving. A Cancel from 100 to 180 gives 280 and a
  // frame from 40 to 241 gives 281: a difference of 1, half a pixel, passes.
  EXPECT_NEAR(cancel->GetRect().left + cancel->GetRect().right, frame->GetRect().left + frame->GetRect().right, 1)
      << "the lone Cancel stands at the centre";
  EXPECT_EQ(stage->Copy("a")->showDialog(UISlotsSwapDialog::kModeOffer, kv::kvString(u"x")), dialog) << "reused";
  EXPECT_TRUE(dialog->FindChildByName(kv::kvString(u"btnYes"), false)->HasFlag(kv::XWin::kVisible));
  // The pointer held in dialog is not to be used after this: the dialog goes with a's copy.
  stage->Leave("a");
  EXPECT_EQ(UISlotsSwapDialog::GetLiveOf(nullptr), nullptr);
  EXPECT_EQ(UISlotsSwapDialog::GetLive(), nullptr) << "its side's end took it";
}

}  // namespace
