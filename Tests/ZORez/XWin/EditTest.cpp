// Edit boxes and memos on the recording renderer (every character 10 wide, a line 20 high) with
// the injected clock: typing within max chars, the scrolled view, keys, Shift selections, the
// clipboard with its failure, key repeat, clicks, password masking, the blinking caret, colours,
// muting, and the memo's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Input/KeyCodes.h"
#include "platform/Window/GlWindow.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/XWin/XEdit.h"

namespace {

using kv::XEdit;
using kv::XMemo;

// Tests make a box with Make, feed it input through Type, Stroke or Press, then compare its state
// and the number of OnChange posts that Posts gives. SetText called with false posts nothing, so
// tests use it to set up text without disturbing that count.
class EditTest : public test::ControlFixture {
 protected:
  // The clipboard is platform state that outlives a single test, so each test starts with it
  // available and empty.
  void SetUp() override {
    ControlFixture::SetUp();
    platform::SetClipboardUnavailable(false);
    platform::SetClipboardText(u"");
  }
  // Availability is put back here too, so that a test that stops while the clipboard is
  // unavailable does not pass that state on to the next one.
  void TearDown() override {
    platform::SetClipboardUnavailable(false);
    ControlFixture::TearDown();
  }
  // A focused box at (100, 50), 100 x 30, text 4 from the left: 92 pixels for text.
  template <class Box = XEdit>
  Box* Make(double maxChars = 50, int32_t height = 30) {
    auto* box = new Box(root, kv::kvString(u"Box"));
    Place(box, 100, 50, 100, height);
    Set(box, "text_font", kFont);
    Set(box, "text_left", 4);
    Set(box, "text_top", 2);
    // A negative limit leaves max_chars unset altogether, which is not the same call as setting 0.
    if (maxChars >= 0) Set(box, "max_chars", maxChars);
    // The font, offsets and limit are in place before creation runs. The colour test, which sets
    // its colour and caret sprite afterwards, has to run onGUICreate on the box again.
    root->onGUICreate();
    box->SetFocus();
    // Listening starts last, so the count covers the test's own edits and not the setup.
    Listen(box, u"OnChange");
    return box;
  }
  // Sends characters alone, with no key going down, so no key is left held to repeat. The
  // key-repeat test pairs Key with Char for that reason.
  void Type(const std::u16string& text) {
    for (char16_t c : text) Char(c);
  }
  // A key pressed and released with the modifier keys held.
  void Stroke(int32_t code, std::initializer_list<int32_t> held = {}) {
    // The modifiers go down first and come up last, so they are held for both the press and the
    // release of the main key.
    for (int32_t k : held) Key(k, true);
    Key(code, true);
    Key(code, false);
    for (int32_t k : held) Key(k, false);
  }
  static std::u16string Text(const XEdit& box) { return box.GetText(); }
  // The pair comes in ascending order whichever way the selection was made: Shift+Home from 6
  // gives (0, 6).
  static std::pair<int32_t, int32_t> Selection(const XEdit& box) { return {box.SelectionStart(), box.SelectionEnd()}; }
};

TEST_F(EditTest, TypingKeepsWithinMaxCharsAndSetTextKeepsTheStartAndPostsOnlyOnAChange) {
  XEdit* box = Make(5);
  box->SetText(kv::kvString(u"abcde"), true);
  EXPECT_EQ(Posts(), 1);
  box->SetCaret(1);
  Type(u"X");
  // The X goes in at 1 and makes aXbcde, six characters, and the cut to five drops the e. After
  // such a cut the caret stands at the end of the text, 5, and not behind the X at 2.
  EXPECT_EQ(Text(*box), u"aXbcd");
  EXPECT_EQ(box->GetCaret(), 5);
  EXPECT_EQ(Posts(), 2);
  box->SetText(kv::kvString(u"0123456789"), true);
  EXPECT_EQ(Text(*box), u"01234");
  EXPECT_EQ(Posts(), 3);
  box->SetText(kv::kvString(u"01234"), true);
  EXPECT_EQ(Posts(), 3) << "the same text posts nothing";
  box->SetText(kv::kvString(u"a\tb\nc"), false);
  EXPECT_EQ(Text(*box), u"a b c") << "tabs and line feeds become spaces, and no notification was asked";
  EXPECT_EQ(Posts(), 3);
}

TEST_F(EditTest, TypingPastTheBoxPutsTheCaretAtTheRightEdgeAndHomeShowsTheStart) {
  XEdit* box = Make();
  Type(u"abcdefghijkl");
  // Twelve characters need 120 pixels and 92 are there, so nine whole ones (90) fit and the view
  // starts at 12 - 9 = 3. The 2 pixels left over go before the text, which puts the caret at 2 +
  // 90 = 92, measured from the text's left edge and not from the screen's.
  EXPECT_EQ(box->GetFirstVisible(), 3);
  EXPECT_EQ(box->GetEndVisible(), 12);
  EXPECT_EQ(box->GetShownText(), u"defghijkl");
  EXPECT_EQ(box->GetTextOffset(), 92 - 90) << "available width less the shown width";
  EXPECT_EQ(box->GetCaretRect().left, 92);
  Stroke(platform::DIK_HOME);
  EXPECT_EQ(box->GetTextOffset(), 0);
  EXPECT_EQ(box->GetFirstVisible(), 0);
  EXPECT_EQ(box->GetShownText(), u"abcdefghi");
  EXPECT_EQ(box->GetCaretRect().left, 0);
}

TEST_F(EditTest, ViewIndicesHoldTextsBeyondSixteenBits) {
  XEdit* box = Make(50000);
  // 40000 is beyond 32767, so an index kept in a signed 16-bit value would turn negative here. The
  // layout is that of a short text: nine characters shown and the caret at 92.
  box->SetText(kv::kvString(std::u16string(40000, u'x')), false);
  EXPECT_EQ(box->GetCaret(), 40000);
  EXPECT_EQ(box->GetFirstVisible(), 40000 - 9);
  EXPECT_EQ(box->GetEndVisible(), 40000);
  EXPECT_EQ(box->GetCaretRect().left, 92);
}

TEST_F(EditTest, APasswordBoxShowsOnlyItsCharacterAndCopiesNothingWhileCutStillDeletes) {
  XEdit* box = Make();
  Set(box, "password_char", "*");
  box->SetText(kv::kvString(u"secret"), false);
  EXPECT_EQ(box->GetShownText(), u"******");
  platform::SetClipboardText(u"kept");
  // SetText left the caret at the end, so this selects all six characters. The copy keeps the
  // selection, and the cut after it depends on that.
  Stroke(platform::DIK_HOME, {platform::DIK_LSHIFT});
  EXPECT_EQ(Selection(*box), std::make_pair(0, 6));
  Stroke(platform::DIK_C, {platform::DIK_LCONTROL});
  EXPECT_EQ(platform::GetClipboardText(), u"kept");
  Stroke(platform::DIK_X, {platform::DIK_LCONTROL});
  EXPECT_EQ(platform::GetClipboardText(), u"kept");
  EXPECT_EQ(Text(*box), u"");
}

TEST_F(EditTest, ClipboardKeysCopyCutAndPasteAndDoNothingWhenItCannotBeOpened) {
  XEdit* box = Make(5);
  box->SetText(kv::kvString(u"hello"), false);
  Stroke(platform::DIK_LEFT, {platform::DIK_LSHIFT});
  Stroke(platform::DIK_LEFT, {platform::DIK_LSHIFT});
  // Ctrl+Insert, Shift+Delete and Shift+Insert are checked beside Ctrl+C, Ctrl+X and Ctrl+V, with
  // left and right modifier keys mixed.
  Stroke(platform::DIK_INSERT, {platform::DIK_RCONTROL});
  EXPECT_EQ(platform::GetClipboardText(), u"lo");
  Stroke(platform::DIK_DELETE, {platform::DIK_RSHIFT});  // cut
  EXPECT_EQ(Text(*box), u"hel");
  EXPECT_EQ(Posts(), 1);

  // Pasting offers the characters one at a time: the box fills up to max chars and cuts the rest.
  platform::SetClipboardText(u"1234567890");
  box->SetCaret(0);
  Stroke(platform::DIK_V, {platform::DIK_LCONTROL});
  // From "hel" with the caret at 0: 1 gives 1hel, 2 gives 12hel, 3 gives 123hel cut to 123he, and
  // that cut moves the caret to 5. From there 4 to 0 are added past the limit and cut off again,
  // so they change nothing and post nothing.
  EXPECT_EQ(Text(*box), u"123he");
  EXPECT_EQ(box->GetCaret(), 5);
  EXPECT_EQ(Posts(), 1 + 3) << "one post per character that changed the text";

  platform::SetClipboardUnavailable(true);
  box->SetText(kv::kvString(u"ab"), false);
  Stroke(platform::DIK_INSERT, {platform::DIK_LSHIFT});
  EXPECT_EQ(Text(*box), u"ab");
  // The selection gives the copy something to write, so the unchanged clipboard below shows the
  // failure being handled and not an empty copy.
  Stroke(platform::DIK_HOME, {platform::DIK_LSHIFT});
  Stroke(platform::DIK_C, {platform::DIK_LCONTROL});
  platform::SetClipboardUnavailable(false);
  EXPECT_EQ(platform::GetClipboardText(), u"1234567890");
}

TEST_F(EditTest, CtrlArrowsJumpByWordsAndShiftArrowsExtendTheSelectionFromItsStart) {
  XEdit* box = Make();
  box->SetText(kv::kvString(u"hello world"), false);
  // The two directions stop at different places: left goes to the start of a word (11, 6, 0),
  // right to the end of one (0, 5, 11).
  Stroke(platform::DIK_LEFT, {platform::DIK_LCONTROL});
  EXPECT_EQ(box->GetCaret(), 6);
  Stroke(platform::DIK_LEFT, {platform::DIK_LCONTROL});
  EXPECT_EQ(box->GetCaret(), 0);
  Stroke(platform::DIK_RIGHT, {platform::DIK_RCONTROL});
  EXPECT_EQ(box->GetCaret(), 5);
  Stroke(platform::DIK_RIGHT, {platform::DIK_RCONTROL});
  EXPECT_EQ(box->GetCaret(), 11);

  box->SetCaret(2);
  for (int i = 0; i < 3; ++i) Stroke(platform::DIK_RIGHT, {platform::DIK_LSHIFT});
  EXPECT_EQ(Selection(*box), std::make_pair(2, 5));
  // The fixed end stays at 2 although Stroke releases Shift between the moves, so going left
  // shrinks the selection from 5 to 4.
  Stroke(platform::DIK_LEFT, {platform::DIK_RSHIFT});
  EXPECT_EQ(Selection(*box), std::make_pair(2, 4));
  EXPECT_EQ(box->GetSelectedText(), u"ll");
  Stroke(platform::DIK_END);
  EXPECT_FALSE(box->HasSelection()) << "a move without Shift drops the selection";
}

TEST_F(EditTest, BackspaceDeletesTheSelectionOrElseTheCharacterBeforeTheCaret) {
  XEdit* box = Make();
  box->SetText(kv::kvString(u"abcdef"), false);
  box->SetCaret(4);
  Stroke(platform::DIK_BACK);
  EXPECT_EQ(Text(*box), u"abcef");
  EXPECT_EQ(box->GetCaret(), 3);
  Stroke(platform::DIK_LEFT, {platform::DIK_LSHIFT});
  Stroke(platform::DIK_LEFT, {platform::DIK_LSHIFT});
  // The caret was at 3 and two steps left select 1 to 3, "bc". They go in one deletion with one
  // post, and the caret lands at the selection's start.
  Stroke(platform::DIK_BACK);
  EXPECT_EQ(Text(*box), u"aef");
  EXPECT_EQ(box->GetCaret(), 1);
  EXPECT_EQ(Posts(), 2);
  box->SetCaret(0);
  Stroke(platform::DIK_BACK);
  EXPECT_EQ(Text(*box), u"aef");
  EXPECT_EQ(Posts(), 2) << "nothing before the caret: nothing changed, nothing posted";
  Stroke(platform::DIK_DELETE);
  EXPECT_EQ(Text(*box), u"ef");
}

TEST_F(EditTest, AHeldKeyTypesAgainAfterThreeTenthsAndEveryTwentiethWhileFocusedAndVisible) {
  XEdit* box = Make();
  // The clock is set before the press because the repeat times count from it: the first repeat is
  // due at 0.3 and the next at 0.35.
  services.now = 0.0f;
  Key(platform::DIK_A, true);
  Char(u'a');
  const auto at = [&](float t) {
    services.now = t;
    root->Run();
    return Text(*box).size();
  };
  EXPECT_EQ(at(0.29f), 1u);
  EXPECT_EQ(at(0.3f), 2u);
  EXPECT_EQ(at(0.34f), 2u);
  // Just past 0.35, so float rounding does not decide the result.
  EXPECT_EQ(at(0.351f), 3u);
  Key(platform::DIK_A, false);
  EXPECT_EQ(at(1.0f), 3u) << "released: no more";
  EXPECT_EQ(box->GetHeldKey(), 0);

  Key(platform::DIK_B, true);
  Char(u'b');
  // B went down with the clock at 1.0, so its first repeat is due at 1.3. The fourth character is
  // the typed b itself, and by 1.5 a box still visible would have repeated.
  EXPECT_EQ(at(1.1f), 4u);
  box->ModifyFlags(0, kv::XWin::kVisible);
  EXPECT_EQ(at(1.5f), 4u) << "hidden: the repeat ends";
  box->ModifyFlags(kv::XWin::kVisible, 0);
  EXPECT_EQ(at(2.0f), 4u) << "and does not come back by itself";
  Key(platform::DIK_B, false);
}

TEST_F(EditTest, AClickPlacesTheCaretAfterTheCharacterUnderIt) {
  XEdit* box = Make();
  box->SetText(kv::kvString(u"abcdef"), false);
  // 25 pixels into the text is inside the third character (20 to 30), so the caret goes behind it,
  // to 3. In the same way 5 pixels in gives 1.
  Press(100 + 4 + 25, 60);
  EXPECT_EQ(box->GetCaret(), 3);
  Release(100 + 4 + 25, 60);
  Press(100 + 4 + 5, 60);
  EXPECT_EQ(box->GetCaret(), 1);
  Press(190, 60);
  EXPECT_EQ(box->GetCaret(), 6) << "beyond the text: its end";
}

TEST_F(EditTest, TheTextColourDrawsOpaqueWithoutAlphaAndAtHalfWhileDisabledAndTheCaretBlinks) {
  XEdit* box = Make();
  Set(box, "text_color", 0x00112233);
  Set(box, "cursor_sprite", "texture:caret.tga, mode:stretch");
  box->onGUICreate();
  services.now = 1.0f;
  box->SetText(kv::kvString(u"hi"), false);
  const auto textColour = [&] {
    for (const auto& d : Frame()) {
      if (d.call == "DrawText") return d.colour;
    }
    // 0 matches neither expected colour, so a frame without text fails the checks.
    return 0u;
  };
  const auto caretDrawn = [&](float t) {
    services.now = t;
    const auto& draws = Frame();
    return std::count_if(draws.begin(), draws.end(), [](const auto& d) { return d.call == "DrawTexture"; });
  };
  EXPECT_EQ(textColour(), 0xFF112233u);
  EXPECT_EQ(caretDrawn(1.2f), 1);
  EXPECT_EQ(caretDrawn(1.7f), 0) << "off half of the cycle";
  EXPECT_EQ(caretDrawn(2.1f), 1) << "a new cycle";
  box->ModifyFlags(kv::XWin::kDisabled, 0);
  EXPECT_EQ(textColour(), 0x80112233u);
  // 2.2 is in the same half of the cycle as 2.1, when the caret was drawn, so its absence comes
  // from the disabled flag and not from the blink.
  EXPECT_EQ(caretDrawn(2.2f), 0) << "no caret while disabled";
}

TEST_F(EditTest, WithoutMaxCharsInTheScreenOrTheSkinNothingCanBeTyped) {
  XEdit* box = Make(-1);
  // A limit of 0 means no room at all, not an unlimited box.
  EXPECT_EQ(box->GetMaxChars(), 0);
  Type(u"abc");
  EXPECT_EQ(Text(*box), u"");
  EXPECT_EQ(Posts(), 0);
}

TEST_F(EditTest, MutedTypingChangesTheTextButPostsNothingAndLeavesTheShownText) {
  XEdit* box = Make();
  box->ModifyFlags(kv::XWin::kMuted, 0);
  Type(u"ab");
  EXPECT_EQ(Text(*box), u"ab");
  // The shown text is held apart from the text itself, and muted typing does not refresh it.
  EXPECT_EQ(box->GetShownText(), u"");
  EXPECT_EQ(Posts(), 0);
}

TEST_F(EditTest, TheMemoMovesByLinesKeepingTheColumnWithinEachAndSelectsAllWithCtrlA) {
  XMemo* memo = Make<XMemo>(100, 100);
  memo->SetText(kv::kvString(u"abcdef\nab\nabcdef"), false);
  ASSERT_EQ(memo->GetLines().size(), 3u);
  EXPECT_EQ(memo->GetLines().at(1).start, 7);
  EXPECT_EQ(memo->GetLines().at(1).length, 2);
  memo->SetCaret(5);
  Stroke(platform::DIK_DOWN);
  // Column 5 does not fit in "ab", so the caret stops at 7 + 2 = 9. The shortened column is then
  // the one carried on: the next line gives 10 + 2 = 12, not 15.
  EXPECT_EQ(memo->GetCaret(), 9) << "line 1, column 2: its end";
  Stroke(platform::DIK_DOWN);
  EXPECT_EQ(memo->GetCaret(), 12) << "line 2, column 2";
  Stroke(platform::DIK_UP);
  Stroke(platform::DIK_UP);
  EXPECT_EQ(memo->GetCaret(), 2);
  EXPECT_EQ(memo->GetCaretLine(), 0);
  Stroke(platform::DIK_END);
  EXPECT_EQ(memo->GetCaret(), 6);
  // Shift is held on purpose: with a caret move it would extend the selection, but the line feed
  // typed here must not be selected.
  Stroke(platform::DIK_RETURN, {platform::DIK_LSHIFT});
  EXPECT_EQ(memo->GetText(), u"abcdef\n\nab\nabcdef");
  EXPECT_FALSE(memo->HasSelection()) << "a typed line feed is not selected";
  EXPECT_EQ(memo->GetCaretRect().top, 20) << "the caret on the second row";

  Stroke(platform::DIK_A, {platform::DIK_LCONTROL});
  EXPECT_EQ(Selection(*memo), std::make_pair(0, 17));

  // Each line on its row; a click by row and column.
  const auto& draws = Frame();
  std::vector<std::pair<std::u16string, int32_t>> rows;
  for (const auto& d : draws) {
    if (d.call == "DrawText") rows.emplace_back(d.text, d.rect.top);
  }
  EXPECT_EQ(rows, (std::vector<std::pair<std::u16string, int32_t>>{{u"abcdef", 52}, {u"ab", 92}, {u"abcdef", 112}}));
  // 45 pixels down is row 2 and 15 across is its second character. That line now starts at 8,
  // behind "abcdef" and two line feeds, which gives 8 + 2 = 10.
  Press(100 + 4 + 15, 52 + 45);
  EXPECT_EQ(memo->GetCaret(), 10) << "row 2 (\"ab\"), after its second character";
}

}  // namespace
