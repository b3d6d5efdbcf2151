// Texts and labels on the recording renderer's fixed-metric font (10 x 20 per character): word
// wrap, the label's three layouts with line dropping, the ellipsis and alignment, and the link
// label's clicks.
#include <gtest/gtest.h>

#include <string>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::XLabel;
using kv::XLinkLabel;
using kv::XRect;

class LabelTest : public test::ControlFixture {
 protected:
  // Nothing is laid out yet. The caller sets further values if it needs them and then calls
  // root->onGUICreate(), after which the rectangle and the shown text can be read. The label's
  // corner is at (30, 40) in every test that uses this.
  XLabel* MakeLabel(const char* layout, int32_t width, int32_t height, const char* text) {
    auto* label = new XLabel(root, kv::kvString(u"Label"));
    Set(label, "text_font", kFont);
    Set(label, "layout", layout);
    Place(label, 30, 40, width, height);
    Set(label, "text", text);
    return label;
  }
  // Runs the wrapper without a label, so the result shows line breaks and alignment spaces alone,
  // with no lines dropped and no ellipsis.
  kv::kvString Wrap(const char16_t* text, int32_t width, int32_t alignment = kv::kvTextWrapper::kLeft) {
    kv::kvFontRef font;
    font.SetSpecifier(kv::kvString(u"face:F, height:20"));
    kv::kvTextWrapper wrapper;
    return wrapper.Wrap(kv::kvString(text), width, font.Acquire(), alignment);
  }
};

TEST_F(LabelTest, AnAutosizeLabelTakesTheMeasuredSizeFromItsCornerAndDrawsThereInItsColour) {
  XLabel* label = MakeLabel("autosize", 300, 300, "Hello");
  Set(label, "text_color", 0x123456);
  root->onGUICreate();
  // Five characters of 10 by 20 make 50 x 20 from the corner (30, 40). The 300 x 300 given to
  // MakeLabel has no effect on this layout.
  EXPECT_EQ(label->GetRect(), (XRect{30, 40, 80, 60}));
  EXPECT_EQ(label->GetTextRect(), label->GetRect());
  EXPECT_EQ(label->GetWidth(), 50);
  EXPECT_EQ(label->GetHeight(), 20);
  const auto& draws = Frame();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].call, "DrawText");
  EXPECT_EQ(draws[0].text, u"Hello");
  EXPECT_EQ(draws[0].rect, (XRect{30, 40, 80, 60}));
  EXPECT_EQ(draws[0].colour, 0xFF123456u) << "an unset colour becomes opaque";
  EXPECT_EQ(draws[0].mode, 0);

  // Takes a colour without alpha, so the 0xFF already there has to be carried over.
  label->SetColorRGB(0xAABBCC);
  EXPECT_EQ(label->GetColour(), 0xFFAABBCCu) << "a set colour keeps its alpha";
}

TEST_F(LabelTest, AFixedLabelWithTheEllipsisCutsOneCharacterAtATimeAndHintsTheWholeText) {
  XLabel* label = MakeLabel("fixed", 100, 20, "ABCDEFGHIJKLMNOPQR");  // 180 wide
  Set(label, "use_ellipsis", 1);
  root->onGUICreate();
  // The ellipsis is one character, 10 wide like the others, so ten characters fill the 100 pixels
  // and nine of them are text.
  EXPECT_EQ(label->GetShownText(), u"ABCDEFGHI\u2026") << "nine characters and the ellipsis are 100 wide";
  EXPECT_EQ(std::u16string(label->GetHint({0, 0})), u"ABCDEFGHIJKLMNOPQR");

  label->SetText(kv::kvString(u"Short"));
  EXPECT_EQ(label->GetShownText(), u"Short");
  EXPECT_EQ(label->GetHint({0, 0}), nullptr) << "not shortened: no hint";
  label->SetText(kv::kvString(u"ABCDEFGHIJKLMNOPQR"));
  // A hint set on the label goes before the whole text that a shortened label would give.
  label->SetHint(kv::kvString(u"own"));
  EXPECT_EQ(std::u16string(label->GetHint({0, 0})), u"own");
}

TEST_F(LabelTest, AFixedLabelTwoLinesHighKeepsTheFirstTwoOfFourWrappedLines) {
  XLabel* label = MakeLabel("fixed", 50, 40, "aaaa bbbb cccc dddd");
  root->onGUICreate();
  // Each word with its space is five characters, exactly the 50 pixels available. Four lines need
  // 80 pixels and the label has 40, so two stay. The spaces are kept at the line ends, and no line
  // break follows the last kept line.
  EXPECT_EQ(label->GetShownText(), u"aaaa \nbbbb ");
  EXPECT_EQ(label->GetRect(), (XRect{30, 40, 80, 80})) << "a fixed label keeps its size";
}

TEST_F(LabelTest, AnUnknownLayoutOrAlignmentIsLoggedAndChangesNothing) {
  auto* label = new XLabel(root, kv::kvString(u"Label"));
  Set(label, "layout", "fixed");
  Set(label, "text_align", "center");
  // The capture starts after the two valid values, so only the records of the rejected ones are
  // counted.
  test::LogCapture capture;
  Set(label, "layout", "grow");
  Set(label, "text_valign", "up");
  // Layout and alignment are flags in one value. A rejected word must leave both parts as they
  // were, and a new horizontal alignment must clear the old one without touching kFixed.
  EXPECT_EQ(label->GetLayout(), XLabel::kFixed | XLabel::kAlignCenter);
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"ERROR: kv::XLabel::InitValue: Unknown key value layout - grow");
  EXPECT_EQ(lines[1], u"ERROR: kv::XLabel::InitValue: Unknown key value text_valign - up");

  Set(label, "text_align", "right");
  EXPECT_EQ(label->GetLayout(), XLabel::kFixed | XLabel::kAlignRight) << "one alignment replaces the other";
}

TEST_F(LabelTest, WordWrapBreaksAtDelimitersInsideOverWideWordsAndAtLineBreaks) {
  struct Case {
    const char16_t* text;
    int32_t width;
    const char16_t* wrapped;
  };
  const Case cases[] = {
      {u"ABCDEFGHIJKLMNO", 100, u"ABCDEFGHIJ\nKLMNO"},  // the word alone is wider than the line
      {u"a-b", 20, u"a-\nb"},                           // after the hyphen
      {u"ab\ncd", 1000, u"ab\ncd"},                     // the line break starts a line
      {u"one two three", 80, u"one two \nthree"},
      {u"x=y,z", 1000, u"x=y,z"},
      {u"", 100, u""},
  };
  // The delimiter stays at the end of the line it closes: "one two " with its space is eight
  // characters and just fits 80 pixels. Text that fits, such as "x=y,z", is returned unchanged in
  // spite of its delimiters.
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.wrapped) << kv::kvString(c.text).ToUtf8();

  // A character wider than the line stays alone on its line.
  EXPECT_EQ(Wrap(u"AB", 5), u"A\nB");
}

TEST_F(LabelTest, AlignedLinesStartWithSpacesWorthTheirShortfall) {
  kv::kvFontRef font;
  font.SetSpecifier(kv::kvString(u"face:F, height:20"));
  kv::kvTextWrapper wrapper;
  EXPECT_EQ(wrapper.GetRect(), (XRect{0, 0, 0, 0}));
  // Lines of 80 and 40 pixels.
  EXPECT_EQ(wrapper.Wrap(kv::kvString(u"AAAAAAAA BBBB"), 100, font.Acquire(), kv::kvTextWrapper::kCenter),
            u"AAAAAAAA \n  BBBB");
  EXPECT_FLOAT_EQ(wrapper.GetSpaceWidth(), 10.0f) << "two spaces of 10: 20 pixels";
  EXPECT_EQ(wrapper.GetRect(), (XRect{0, 0, 80, 40}));
  EXPECT_EQ(Wrap(u"AAAAAAAA BBBB", 100, kv::kvTextWrapper::kRight), u"AAAAAAAA \n    BBBB");
  // The lines are 80 and 70 wide, so half the shortfall is 5 pixels, less than one space of 10.
  EXPECT_EQ(Wrap(u"AAAAAAAA BBBBBBB", 100, kv::kvTextWrapper::kCenter), u"AAAAAAAA \nBBBBBBB")
      << "half of a shortfall of one space is no space";
}

TEST_F(LabelTest, AnAutoheightLabelGrowsDownwardsAndKeepsItsWidth) {
  XLabel* label = MakeLabel("autoheight", 100, 300, "short");
  root->onGUICreate();
  // The height of 300 is replaced by the single line's 20, so this layout shrinks as well as
  // grows.
  EXPECT_EQ(label->GetRect(), (XRect{30, 40, 130, 60}));
  label->SetText(kv::kvString(u"a longer text that wraps"));
  // The lines are "a longer ", "text that " and "wraps", so the bottom is at 40 + 3 * 20 = 100.
  EXPECT_EQ(label->GetRect(), (XRect{30, 40, 130, 100})) << "three lines";
  EXPECT_EQ(label->GetTextRect(), label->GetRect());
}

TEST_F(LabelTest, AlignmentPlacesTheTextBlockInTheRectangle) {
  XLabel* label = MakeLabel("fixed", 100, 60, "abc");
  Set(label, "text_align", "right");
  Set(label, "text_valign", "bottom");
  root->onGUICreate();
  // The text is 30 x 20 in a label reaching to (130, 100), so its corner is (130 - 30, 100 - 20).
  EXPECT_EQ(label->GetTextRect(), (XRect{100, 80, 130, 100}));
  // SetLayout replaces the whole value, so kFixed has to be given again with the new alignments.
  // Centred, the text starts at 30 + (100 - 30) / 2 = 65 and 40 + (60 - 20) / 2 = 60.
  label->SetLayout(XLabel::kFixed | XLabel::kAlignCenter | XLabel::kAlignMiddle);
  Frame();
  EXPECT_EQ(label->GetTextRect(), (XRect{65, 60, 95, 80})) << "laid out again before the draw";
  label->Offset(5, 7);
  // The text rectangle moves along with the label at once, with no frame needed in between.
  EXPECT_EQ(label->GetTextRect(), (XRect{70, 67, 100, 87}));
}

// A label keeps what measuring its text gave: a Refresh or a size that changes nothing measures
// nothing, and each input of the measuring (text, font, rectangle, scale) measures again.
TEST_F(LabelTest, ALaidOutLabelMeasuresAgainOnlyWhenItsTextFontRectangleOrScaleChanges) {
  // Every row starts from a 100 x 40 label showing "abc def", 70 pixels wide. The rect and shown
  // fields are what must hold after change has run, and name only labels the trace.
  struct Case {
    const char* layout;
    const char* name;
    void (*change)(XLabel&);
    XRect rect;
    const char16_t* shown;
  };
  // Doubles the character to 20 x 40. The text is then 140 wide: autosize reaches 30 + 140 = 170,
  // while a width of 100 breaks it into two lines of 40, of which a fixed label 40 high keeps one.
  const auto font40 = [](XLabel& l) { Set(&l, "text_font", "face:F, height:40"); };
  const Case cases[] = {
      {"autosize", "text", [](XLabel& l) { l.SetText(kv::kvString(u"abcdefghij")); }, {30, 40, 130, 60}, u"abcdefghij"},
      {"autosize", "font", font40, {30, 40, 170, 80}, u"abc def"},
      {"fixed", "text", [](XLabel& l) { l.SetText(kv::kvString(u"ab cd")); }, {30, 40, 130, 80}, u"ab cd"},
      {"fixed", "font", font40, {30, 40, 130, 80}, u"abc "},  // the second line does not fit
      {"fixed", "width", [](XLabel& l) { l.SetSize(40, 40); }, {30, 40, 70, 80}, u"abc \ndef"},
      {"autoheight", "width", [](XLabel& l) { l.SetSize(40, 20); }, {30, 40, 70, 80}, u"abc \ndef"},
      {"autoheight", "font", font40, {30, 40, 130, 120}, u"abc \ndef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + ", " + c.name);
    XLabel* label = MakeLabel(c.layout, 100, 40, "abc def");
    root->onGUICreate();
    root->Refresh();  // an autosize label measures before its placement moves it: once more here
    const XRect rect = label->GetRect();
    const XRect textRect = label->GetTextRect();
    const kv::kvString shown = label->GetShownText();
    // The engine counts every measuring, so an unchanged number proves that the calls below used
    // the kept result. The size and the text set next are the ones the label already has.
    const int32_t measured = engine.measures;
    root->Refresh();
    label->SetSize(rect.right - rect.left, rect.bottom - rect.top);
    label->SetText(kv::kvString(u"abc def"));
    EXPECT_EQ(engine.measures, measured) << "nothing changed";
    EXPECT_EQ(label->GetRect(), rect);
    EXPECT_EQ(label->GetTextRect(), textRect);
    EXPECT_EQ(label->GetShownText(), shown);

    c.change(*label);
    root->Refresh();
    EXPECT_GT(engine.measures, measured);
    EXPECT_EQ(label->GetRect(), c.rect);
    EXPECT_EQ(label->GetShownText(), c.shown);
    // Removed before the next row makes its label, since root->Refresh lays out whatever is under
    // root.
    label->Destroy();
  }

  // The scale: a label measured at scale 1 measures again at 2 (the engine's pixels are twice the
  // interface's), and again when the scale is back.
  XLabel* label = MakeLabel("autosize", 100, 40, "abc");
  root->onGUICreate();
  int32_t measured = engine.measures;
  // The scale is shared by the whole renderer, so each push needs its pop, or later layouts would
  // run at the wrong scale.
  kv::kvGUIRenderer::PushScale(2.0f);
  label->Refresh();
  EXPECT_GT(engine.measures, measured);
  kv::kvGUIRenderer::PopScale();
  // The count is taken again after the pop, so that the measuring done at scale 2 cannot satisfy
  // the last check.
  measured = engine.measures;
  label->Refresh();
  EXPECT_GT(engine.measures, measured);
  EXPECT_EQ(label->GetRect(), (XRect{30, 40, 60, 60}));
}

TEST_F(LabelTest, ALinkLabelClicksOncePerPressAndReleaseNeverDisabledAndDrawsItsStates) {
  auto* link = new XLinkLabel(root, kv::kvString(u"Link"));
  Set(link, "text_font", kFont);
  // The size is zero and comes from the text: four characters make 40 x 20 from (10, 10), so the
  // point (15, 15) used below hits the link.
  Place(link, 10, 10, 0, 0);
  Set(link, "text", "Link");
  Set(link, "text_color", 0x101010);
  Set(link, "text_color_over", 0x202020);
  Set(link, "text_color_disabled", 0x303030);
  root->onGUICreate();
  Listen(link, u"OnClick");
  // GetEventId takes the short name and gives the id that the manager has under the control's full
  // name. A name the control does not offer gives -1.
  EXPECT_EQ(link->GetEventId(u"OnClick"), kv::kvEventManager::Instance()->FindEvent(link->GetFullName() + u".OnClick"));
  EXPECT_EQ(link->GetEventId(u"OnChange"), -1);
  Press(15, 15);
  EXPECT_EQ(Posts(), 0);
  Release(15, 15);
  EXPECT_EQ(Posts(), 1);
  Release(15, 15);
  EXPECT_EQ(Posts(), 1) << "a release without a press";

  MoveMouse(15, 15);
  auto draws = Frame();
  ASSERT_EQ(draws.size(), 2u) << "hovered: once more in the over colour";
  // The alpha is masked off because it depends on how far the fade has come when the frame is
  // drawn.
  EXPECT_EQ(draws[1].colour & 0xFFFFFFu, 0x202020u) << "the over colour, through the fade";

  link->ModifyFlags(kv::XWin::kDisabled, 0);
  // The handlers are called directly and not through the mouse, so this checks the label's own
  // refusal to click while disabled.
  link->onLeftButtonDown({15, 15});
  link->onLeftButtonUp({15, 15});
  EXPECT_EQ(Posts(), 1) << "disabled";
  draws = Frame();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].colour, 0xFF303030u);
  // The disabled colour is chosen only for drawing. The label's own colour stays, ready for when
  // it is enabled again.
  EXPECT_EQ(link->GetColour(), 0xFF101010u);
}

TEST_F(LabelTest, ScreenFilesCreateTheTextTypes) {
  auto* screen = new kv::XWinLua(root, kv::kvString(u"Screen"));
  for (const char* type : {"StaticText", "Label", "LinkLabel"}) {
    kv::XWinLua* made = kv::UICreator::Instance().CreateControl(screen, type, kv::kvString());
    ASSERT_NE(made, nullptr) << type;
    // The class name is the screen file's type name with an X in front, so "Label" makes an
    // XLabel.
    EXPECT_EQ(made->GetClassName(), kv::kvString(u"X") + kv::kvString::FromNarrow(type));
  }
}

}  // namespace
