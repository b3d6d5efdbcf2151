// The game's common controls on the toolkit without drawing: the shadow label's rectangle and
// colour, and the main window's control provider.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "ui/Screens/UICommonScrollItem.h"
#include "ui/Screens/UIFlashSprite.h"
#include "ui/Screens/UIHttpSprite.h"
#include "ui/Screens/UIShadowLabel.h"
#include "ui/Screens/UISlider.h"
#include "ui/Screens/UIVerticalTextButton.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/kvVariant.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"

namespace {

using CommonControls = test::MainWindowFixture;

// Properties are given as text through InitValue, the way the other controls here are set up. The
// shadow's rectangle is derived from the text's rectangle plus the two shadow offsets, so it
// follows a move without being set again.
TEST_F(CommonControls, ShadowLabelFollowsItsTextAndKeepsItsShadowAlpha) {
  auto* label = new UIShadowLabel(main, kv::kvString(u"Shadowed"));
  EXPECT_EQ(label->GetShadowColor(), 0xFF666666u);
  // The 0x20 in the top byte is ignored: the 0xFF of the default colour is kept and only the lower
  // three bytes change, giving 0xFF123456.
  label->InitValue("shadow_color", kv::variant::FromNarrow("0x20123456"));
  EXPECT_EQ(label->GetShadowColor(), 0xFF123456u) << "the alpha of the shadow stays";
  label->InitValue("shadow_x", kv::variant::FromNarrow("3"));
  label->InitValue("shadow_y", kv::variant::FromNarrow("-2"));
  const kv::XRect text = label->GetTextRect();
  kv::XRect shadow = label->GetShadowRect();
  EXPECT_EQ(shadow.left, text.left + 3);
  EXPECT_EQ(shadow.top, text.top - 2);
  label->Offset(10, 20);
  // Read again after the move, because the earlier rectangle is a copy and still holds the old
  // position.
  shadow = label->GetShadowRect();
  EXPECT_EQ(shadow.left, label->GetTextRect().left + 3) << "moves with the label";
  EXPECT_EQ(shadow.bottom, label->GetTextRect().bottom - 2);
  label->InitValue("show_shadow", kv::variant::FromNarrow("0"));
  EXPECT_FALSE(label->IsShadowShown());
  EXPECT_EQ(label->GetClassName(), u"UIShadowLabel");
}

// The type names carry no UI prefix: "ShadowLabel" makes a UIShadowLabel. The casts check the
// concrete class, as CreateControl returns the common base. An unknown name gives null, so a
// caller has to check the result.
TEST_F(CommonControls, TheMainWindowMakesTheGameControlsByTypeName) {
  auto* parent = new kv::XWinLua(main, kv::kvString(u"Holder"));
  kv::XWinLua* made = main->CreateControl(parent, "ShadowLabel", kv::kvString(u"L"));
  ASSERT_NE(dynamic_cast<UIShadowLabel*>(made), nullptr);
  EXPECT_EQ(made->GetParent(), parent);
  EXPECT_NE(dynamic_cast<UIFlashSprite*>(main->CreateControl(parent, "FlashSprite", kv::kvString(u"F"))), nullptr);
  EXPECT_NE(dynamic_cast<UIVerticalTextButton*>(main->CreateControl(parent, "VerticalTextButton", kv::kvString(u"V"))),
            nullptr);
  EXPECT_NE(dynamic_cast<UIAutoWrappedListBox*>(main->CreateControl(parent, "AutoWrappedListBox", kv::kvString(u"W"))),
            nullptr);
  EXPECT_NE(dynamic_cast<UIHttpSprite*>(main->CreateControl(parent, "HttpSprite", kv::kvString(u"H"))), nullptr);
  EXPECT_EQ(main->CreateControl(parent, "NoSuchControl", kv::kvString(u"X")), nullptr);
}

// Drawn through the recording renderer: what each control asks of the GUI renderer.
class DrawnControls : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first because the main window is used below. The recorder has to be
    // in place before CreateRenderers(), which would otherwise not find it.
    MainWindowFixture::SetUp();
    services.renderer = &recorder;
    ASSERT_TRUE(main->CreateRenderers());
  }
  void TearDown() override {
    // The windows are taken down while the renderer is still set, since a control can give back
    // its textures when it goes. Afterwards the pointer is cleared, as the recorder ends with this
    // fixture.
    MainWindowFixture::TearDown();
    services.renderer = nullptr;
  }
  // Picks the recorded draws of one kind in the order they were made. The result is a copy, so it
  // stays valid after a test clears the recorder's list.
  std::vector<test::RecordingRenderer::Draw> DrawsOf(const char* call) const {
    std::vector<test::RecordingRenderer::Draw> found;
    for (const auto& draw : recorder.draws) {
      if (draw.call == call) found.push_back(draw);
    }
    return found;
  }
  // Collects draws until a test clears them, so a test clears the list right before the drawing it
  // wants to look at.
  test::RecordingRenderer recorder;
};

TEST_F(DrawnControls, AShadowLabelDrawsItsShadowFirstAndMoved) {
  auto* label = new UIShadowLabel(main, kv::kvString(u"Shadowed"));
  label->InitValue("text_font", kv::variant::FromNarrow("face: Arial, size:12"));
  label->InitValue("shadow_x", kv::variant::FromNarrow("2"));
  // Called after the font and the shadow offset are set, so that the label is created with them.
  label->onGUICreate();
  label->SetText(kv::kvString(u"Hold"));
  label->SetColour(0xFFFFFFFFu);
  recorder.draws.clear();
  label->onDraw();
  const auto texts = DrawsOf("DrawText");
  ASSERT_EQ(texts.size(), 2u);
  // The shadow comes first so that the text is painted over it.
  EXPECT_EQ(texts[0].colour, 0xFF666666u);
  EXPECT_EQ(texts[0].rect.left, texts[1].rect.left + 2);
  // shadow_y was not set, so this 1 is the label's default, while the 2 above comes from shadow_x.
  EXPECT_EQ(texts[0].rect.top, texts[1].rect.top + 1);
  EXPECT_EQ(texts[1].colour, 0xFFFFFFFFu);
  label->InitValue("show_shadow", kv::variant::FromNarrow("0"));
  recorder.draws.clear();
  label->onDraw();
  EXPECT_EQ(DrawsOf("DrawText").size(), 1u);
}

// A list row with its three sprites (three pictures, told apart by their texture ids), its
// three colours, a static text, a label (a static text too) and a picture, in a list 300 x 100.
class ListRows : public DrawnControls {
 protected:
  // Builds the list and a row with its children but does not add the row yet. A test first calls
  // Configure(), then AddItem() and the row's onGUICreate(), so that the row is created with its
  // keys already set.
  void SetUp() override {
    DrawnControls::SetUp();
    list = new kv::XListBox(main, kv::kvString(u"List"));
    list->SetSize(300, 100);
    list->onGUICreate();
    row = new UICommonScrollItem(list);
    text = new kv::XStaticText(row, kv::kvString(u"Text"));
    label = new kv::XLabel(row, kv::kvString(u"Label"));
    picture = new kv::XSprite(row, kv::kvString(u"Picture"));
  }
  // Either group of keys can be left out, to see the row with nothing configured. The colours are
  // written in three notations on purpose: hex with an alpha byte, hex without one, and decimal.
  void Configure(bool colours, bool sprites) {
    if (colours) {
      row->InitValue("text_color_normal", kv::variant::FromNarrow("0xFF111111"));  // the alpha ignored
      row->InitValue("text_color_selected", kv::variant::FromNarrow("0x222222"));
      row->InitValue("text_color_over", kv::variant::FromNarrow("3355443"));  // 0x333333
    }
    if (!sprites) return;
    row->InitValue("sprite_normal", kv::variant::FromNarrow("texture:data/GUI/normal.dds, mode:stretch"));
    row->InitValue("sprite_selected", kv::variant::FromNarrow("texture:data/GUI/selected.dds, mode:stretch"));
    row->InitValue("sprite_over", kv::variant::FromNarrow("texture:data/GUI/over.dds, mode:stretch"));
  }
  void SetState(uint32_t bits) {
    // Both bits are cleared before the new ones are set, so going from kHover to kSelected leaves
    // no hover behind and SetState(0) is the normal state. The other bits of the word are kept.
    row->SetState((row->GetState() & ~(UICommonScrollItem::kHover | UICommonScrollItem::kSelected)) | bits);
    // The text colours are applied in Run(), not in SetState() of the row, so without this call
    // the children would keep the colours of the previous state.
    row->Run();
  }
  // The texture ids of the row's sprite draws, in order.
  std::vector<int32_t> SpriteDraws() {
    // Drops earlier draws so that the ids belong to this one drawing of the row. Draws other than
    // textures are filtered out below; a row without sprites gives an empty list.
    recorder.draws.clear();
    row->onDraw();
    std::vector<int32_t> ids;
    for (const auto& draw : recorder.draws)
      if (draw.call == "DrawTexture") ids.push_back(draw.id);
    return ids;
  }
  kv::XListBox* list = nullptr;
  UICommonScrollItem* row = nullptr;
  kv::XStaticText* text = nullptr;
  kv::XLabel* label = nullptr;
  kv::XSprite* picture = nullptr;
};

TEST_F(ListRows, EachStateDrawsItsSpritesInOrderAndColoursTheTextsSelectedBeforeOver) {
  Configure(true, true);
  picture->SetColour(0x80ABCDEFu);
  text->SetColour(0x40000000u);  // its own alpha stays
  list->AddItem(row, 0);
  row->onGUICreate();
  // The three pictures' ids from the states that draw one more than the normal state.
  const std::vector<int32_t> normal = SpriteDraws();
  ASSERT_EQ(normal.size(), 1u);
  SetState(UICommonScrollItem::kSelected);
  const std::vector<int32_t> selected = SpriteDraws();
  ASSERT_EQ(selected.size(), 2u);
  SetState(UICommonScrollItem::kHover);
  const std::vector<int32_t> over = SpriteDraws();
  ASSERT_EQ(over.size(), 2u);
  // The ids are handed out at run time, so they are learned here instead of being written down.
  // The normal picture is drawn in each of the three states, which leaves the state's own picture
  // at index 1.
  const int32_t n = normal[0], s = selected[1], o = over[1];
  // If two ids were equal, the comparisons of the draw order below could pass with the wrong
  // picture.
  EXPECT_TRUE(n != s && s != o && n != o) << "three pictures";
  struct Case {
    uint32_t state;
    std::vector<int32_t> sprites;
    uint32_t rgb;
  };
  // With both bits set the three pictures are drawn, the one for hover on top, but the text takes
  // the selected colour. The last case returns to the normal state to check that nothing of the
  // earlier states stays behind.
  const Case cases[] = {
      {0, {n}, 0x111111},
      {UICommonScrollItem::kSelected, {n, s}, 0x222222},
      {UICommonScrollItem::kHover, {n, o}, 0x333333},
      {UICommonScrollItem::kSelected | UICommonScrollItem::kHover, {n, s, o}, 0x222222},
      {0, {n}, 0x111111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SetState(c.state);
    EXPECT_EQ(row->GetAppliedState(), row->GetState());
    EXPECT_EQ(SpriteDraws(), c.sprites);
    // The state supplies red, green and blue only; the alpha stays the text's own. In the normal
    // state this is 0x40000000 | 0x111111 = 0x40111111.
    EXPECT_EQ(text->GetColour(), 0x40000000u | c.rgb);
    EXPECT_EQ(label->GetColour(), 0xFF000000u | c.rgb) << "an unset colour becomes opaque";
    // The row recolours its text children and leaves the sprite alone, alpha included.
    EXPECT_EQ(picture->GetColour(), 0x80ABCDEFu) << "not a text";
  }
  // Frames without a change of the state word recolour nothing; another bit of the word
  // recolours too, and a text recoloured meanwhile gets the state's colour back.
  text->SetColour(0xFF999999u);
  // The state word equals the one already applied, so the colour set from outside survives this
  // call.
  row->Run();
  EXPECT_EQ(text->GetColour(), 0xFF999999u);
  // This bit is neither hover nor selected, as the colour expected is still the normal one. The
  // change of the word alone is enough to apply the colours again.
  row->SetState(row->GetState() | 0x1);
  row->Run();
  EXPECT_EQ(text->GetColour(), 0xFF111111u);
}

TEST_F(ListRows, WithoutKeysTheRowDrawsNoBackOfItsOwnAndItsTextsStayWhite) {
  Configure(false, false);
  list->AddItem(row, 0);
  row->onGUICreate();
  // Without colour keys a change of state must not recolour the children: the texts keep their
  // opaque white in the three states.
  for (uint32_t state : {0u, UICommonScrollItem::kSelected, UICommonScrollItem::kHover}) {
    SetState(state);
    EXPECT_EQ(SpriteDraws(), std::vector<int32_t>{});
    EXPECT_EQ(text->GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(label->GetColour(), 0xFFFFFFFFu);
  }
}

TEST_F(ListRows, ARowPartlyOutsideTheListsClientAreaIsCutAtItsRightAndBottomEdges) {
  Configure(true, true);
  list->AddItem(row, 0);
  row->onGUICreate();
  const kv::XRect client = list->GetClientRect();
  // Moved so that it reaches 10 pixels beyond the bottom and the right of the client area.
  row->SetSize(client.right - client.left, 30);
  // The row is 30 high and its top is put 20 above the client area's bottom, so 10 pixels hang
  // below. It is as wide as the client area and moved right by 10, so 10 pixels hang over the
  // right edge too.
  row->Offset(10, client.bottom - 20 - row->GetRect().top);
  recorder.draws.clear();
  row->onDraw();
  ASSERT_FALSE(recorder.draws.empty());
  // The row is in the normal state, so the first draw is its normal picture. Its right and bottom
  // are cut to the client area, while left and top stay those of the row.
  const auto& normal = recorder.draws.front();
  ASSERT_EQ(normal.call, "DrawTexture");
  EXPECT_EQ(normal.rect.right, client.right);
  EXPECT_EQ(normal.rect.bottom, client.bottom);
  EXPECT_EQ(normal.rect.left, row->GetRect().left);
  EXPECT_EQ(normal.rect.top, row->GetRect().top);
}

TEST_F(DrawnControls, AVerticalButtonDrawsItsCaptionTextureTurnedAndReleasesIt) {
  auto* button = new UIVerticalTextButton(main, kv::kvString(u"Vertical"));
  button->InitValue("width", kv::variant::FromNarrow("30"));
  button->InitValue("height", kv::variant::FromNarrow("120"));
  button->InitValue("text_font", kv::variant::FromNarrow("face: Arial, size:12"));
  button->InitValue("text_color", kv::variant::FromNarrow("0x00AA00"));
  button->InitValue("text", kv::variant::FromNarrow("Orders"));
  // The number of live textures before the button makes its own; the checks at the end compare
  // with it to find a caption texture that was not released.
  const int32_t before = recorder.LiveTextures();
  button->onGUICreate();
  ASSERT_GT(button->GetCaptionTexture(), 0);
  ASSERT_FALSE(recorder.builds.empty());
  const auto& build = recorder.builds.back();
  // Width and height are swapped against the button's 30 x 120, because the caption is laid out
  // horizontally in its texture and turned when drawn.
  EXPECT_EQ(build.width, 120) << "the caption runs along the button's height";
  EXPECT_EQ(build.height, 30);
  ASSERT_EQ(build.commands.size(), 2u);
  EXPECT_EQ(build.commands[0].kind, kv::kvDrawCommand::kSpriteFromFile) << "transparent first";
  EXPECT_EQ(build.commands[1].kind, kv::kvDrawCommand::kText);
  EXPECT_EQ(std::u16string(build.commands[1].text.text), u"Orders");
  recorder.draws.clear();
  button->onDraw();
  bool caption = false;
  for (const auto& draw : recorder.draws) {
    if (draw.call == "DrawTexture" && draw.id == button->GetCaptionTexture()) {
      caption = true;
      EXPECT_EQ(draw.colour, 0xFF00AA00u) << "the text colour made opaque";
      // The rectangle of the draw keeps the unturned shape, 120 wide although the button is 30
      // wide, so the turning is not visible in it.
      EXPECT_EQ(draw.rect.right - draw.rect.left, 120);
    }
    // The caption is part of the texture; a DrawText here would put it on the button a second
    // time.
    EXPECT_NE(draw.call, "DrawText") << "no horizontal caption";
  }
  EXPECT_TRUE(caption);
  // Creating the button again builds a new caption texture and has to release the one before: one
  // more than at the start, not two.
  button->onGUICreate();
  EXPECT_EQ(recorder.LiveTextures(), before + 1) << "the old caption texture went";
  button->Destroy();
  EXPECT_EQ(recorder.LiveTextures(), before);
}

// A text and the list items it must become. An empty vector means that no item is added at all.
struct WrapCase {
  const char16_t* text;
  std::vector<std::u16string> lines;
};

TEST_F(CommonControls, AWrappedListBreaksAfterTheLastBreakThatFits) {
  test::RecordingRenderer recorder;
  services.renderer = &recorder;
  auto* list = new UIAutoWrappedListBox(main, kv::kvString(u"Wrapped"));
  list->InitValue("text_font", kv::variant::FromNarrow("face: Arial, size:12"));
  kv::kvFontRef font;
  // The list's own item font is measured, since the list wraps by that font's widths.
  font.SetSpecifier(list->GetItemFont());
  kv::kvGUIRect one{0, 0, 0, 0};
  // The recorder's metrics are the same for the characters used, so the width of one letter gives
  // the width of a line.
  recorder.MeasureText(font.Acquire(&recorder), u"A", one);
  const int32_t glyph = one.right - one.left;
  ASSERT_GT(glyph, 0) << "fixed metrics";
  // A client rectangle six characters wide.
  list->SetSize(200, 100);
  const kv::XRect client = list->GetClientRect();
  // Keeps what the window loses around its client area and replaces the client width by six
  // characters. With a glyph of 7 and a client width of 190, the window becomes 200 + 42 - 190 =
  // 52 wide, 10 of it frame and 42 client area.
  list->SetSize(200 + 6 * glyph - (client.right - client.left), 100);
  ASSERT_EQ(list->GetClientRect().right - list->GetClientRect().left, 6 * glyph);
  // In "ABCD EFGH" six characters reach to the E, and the last break before it is the space, which
  // stays on the first line. A comma breaks in the same way. Without a break the text is cut after
  // six characters. A newline does not start a new item: "AB\nCD" fits as it is and stays one
  // line.
  const std::vector<WrapCase> cases = {
      {u"ABCD EFGH", {u"ABCD ", u"EFGH"}},
      {u"ABCDEFGHIJ", {u"ABCDEF", u"GHIJ"}},
      {u"", {}},
      {u"AB\nCD", {u"AB\nCD"}},
      {u"AB,CDEFGH", {u"AB,", u"CDEFGH"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(kv::kvString(c.text).ToUtf8());
    // Empties the list so that the items read back below belong to this case alone.
    list->Clear();
    list->AddWrappedText(0xFF336699u, kv::kvString(c.text));
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < list->GetCount(); ++i) lines.emplace_back(list->GetItemText(i));
    EXPECT_EQ(lines, c.lines);
  }
  EXPECT_EQ(list->GetItemTextColour(), 0xFF336699u) << "the lines take the colour";
  EXPECT_EQ(list->GetItemOverColour(), 0xFF336699u);
  // The list goes while the renderer is still set; the pointer is then cleared because the
  // recorder is local to this test.
  list->Destroy();
  services.renderer = nullptr;
}

// The slider and the pop-up on the engine's real time in quarter-second frames, the profile in a
// home of the test's own.
class Animated : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    // The home is set up before the window so that the profile is read and written there. The
    // timer is reset before the time mode is chosen, so a test starts without time left over from
    // the one before.
    home.SetUp();
    MainWindowFixture::SetUp();
    corvidEngResetTimer();
    corvidEngSetTimeMode(4, 1.0f);
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    // The time mode and the timer are shared by the whole process, so both are put back for the
    // tests that follow.
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    home.TearDown();
  }
  void Step() {
    // The timer moves first, so that the frame sees the new time. A plain Frame() runs the windows
    // without any time passing, which the pop-up test uses.
    crv::getEngineTimer()->update();
    Frame();
  }
  // A panel (100, 100)-(300, 400) with a slider handle 40 wide at its left edge and its buttons.
  UISlider* Panel(int32_t velocity) {
    panel = new kv::XWinLua(main, kv::kvString(u"SlidePanel"));
    panel->MoveTo(100, 100);
    panel->SetSize(200, 300);
    auto* slider = new UISlider(panel, kv::kvString(u"Slider"));
    slider->MoveTo(100, 100);
    slider->SetSize(40, 300);
    open = new kv::XButton(slider, kv::kvString(u"btnSliderOpen"));
    close = new kv::XButton(slider, kv::kvString(u"btnSliderClose"));
    slider->InitValue("slider_side", kv::variant::FromNarrow("left"));
    // An unknown side after a valid one: the slider has to keep "left".
    slider->InitValue("slider_side", kv::variant::FromNarrow("middle"));
    // The velocity is in pixels per second.
    slider->InitValue("slider_vel", kv::variant::FromInt(velocity));
    return slider;
  }
  int32_t Stored() const {
    // The state is stored under the name of the panel, not of the slider: 1 for open, 0 for
    // closed. The default of -1 tells an entry that was never written from either of them.
    return kv::kvProfile::getInstance()->ReadInt(kv::kvString(UISlider::kProfileSection), kv::kvString(u"SlidePanel"), -1);
  }

  // TempHomeTest is a test fixture itself. The empty TestBody() makes it possible to create one as
  // a member, and the using lines make its set-up and tear-down callable from here.
  struct Home : test::TempHomeTest {
    void TestBody() override {}
    using TempHomeTest::SetUp;
    using TempHomeTest::TearDown;
  } home;
  kv::XWinLua* panel = nullptr;
  kv::XWin* open = nullptr;
  kv::XWin* close = nullptr;
};

TEST_F(Animated, ASliderStoredClosedStartsClosedWithoutAnimation) {
  ASSERT_TRUE(kv::kvProfile::getInstance()->WriteInt(kv::kvString(UISlider::kProfileSection), kv::kvString(u"SlidePanel"), 0));
  UISlider* slider = Panel(100);
  EXPECT_EQ(slider->GetSide(), UISlider::kLeft) << "an unknown side changes nothing";
  slider->onGUICreate();
  EXPECT_FALSE(slider->IsOpen());
  EXPECT_FALSE(slider->IsMoving());
  // 100 plus the slider's width of 40. The panel is already there after onGUICreate(), without a
  // step of the timer.
  EXPECT_EQ(panel->GetRect().left, 140) << "moved away from its side by the slider's width";
  EXPECT_EQ(panel->GetRect().top, 100);
  // A closed panel shows the button that opens it and hides the other one.
  EXPECT_TRUE(open->HasFlag(kv::XWin::kVisible));
  EXPECT_FALSE(close->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(Stored(), 0);
  // Opened with 100 px/s: 40 px in 0.4 s, in quarter-second frames.
  EXPECT_TRUE(slider->Open(false));
  Step();
  EXPECT_TRUE(slider->IsMoving());
  // A quarter of a second at 100 px/s is 25 px: 140 - 25 = 115.
  EXPECT_EQ(panel->GetRect().left, 115);
  Step();
  EXPECT_FALSE(slider->IsMoving());
  // Another 25 px would lead to 90, so the last step is cut at the open position, which also ends
  // the move.
  EXPECT_EQ(panel->GetRect().left, 100);
  EXPECT_EQ(Stored(), 1);
}

TEST_F(Animated, ASliderWithoutVelocityNeverEndsAMoveAndRefusesASecond) {
  // No profile entry exists here, so the panel starts open.
  UISlider* slider = Panel(0);
  slider->onGUICreate();
  EXPECT_TRUE(slider->IsOpen());
  EXPECT_EQ(Stored(), 1) << "the default is written back";
  EXPECT_TRUE(slider->Close(false));
  // Two seconds in quarter-second steps, far more than the 0.4 s the same way takes at 100 px/s.
  // With velocity 0 each step adds nothing, so the panel stays at 100 and the move keeps running.
  for (int i = 0; i < 8; ++i) Step();
  EXPECT_TRUE(slider->IsMoving()) << "velocity 0 never arrives";
  EXPECT_EQ(panel->GetRect().left, 100);
  // A running move makes Open() return false, so a caller cannot take the call for a started move.
  // The profile and the two buttons are nevertheless those of an open panel afterwards.
  EXPECT_FALSE(slider->Open(false)) << "a move is running";
  EXPECT_EQ(Stored(), 1) << "but the state is written";
  EXPECT_FALSE(open->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(close->HasFlag(kv::XWin::kVisible));
}

TEST_F(Animated, AFlashSpriteSweepsBetweenItsBoundsAndHandsInputToItsTarget) {
  corvidEngSetTimeMode(100, 1.0f);  // hundredth-second frames
  auto* holder = new kv::XWinLua(main, kv::kvString(u"Holder"));
  auto* target = new test::TestWin(holder, u"Target", kv::XRect{50, 60, 90, 80}, &log);
  auto* flash = new UIFlashSprite(holder, kv::kvString(u"Flash"));
  flash->InitValue("attach", kv::variant::FromNarrow("Target"));
  flash->InitValue("flash_time", kv::variant::FromNarrow("1.0"));
  flash->InitValue("border_size", kv::variant::FromNarrow("4"));
  flash->InitValue("color", kv::variant::FromNarrow("0x123456"));
  flash->onGUICreate();
  // The sprite lies around its target, wider by the border on the sides: 50 - 4 = 46 and 60 - 4 =
  // 56.
  EXPECT_EQ(flash->GetRect().left, 46);
  EXPECT_EQ(flash->GetRect().top, 56);
  Step();
  EXPECT_EQ(flash->GetColour() >> 24, 255u) << "the first update clamps at 1";
  EXPECT_EQ(flash->GetColour() & 0xFFFFFFu, 0x123456u);
  int frames = 0;
  uint32_t lowest = 255;
  // The alpha byte at the lower bound is 76, from 0.3 x 255 = 76.5 cut to a whole number. The
  // limit of 200 frames ends the loop if that value is never reached.
  while (flash->GetColour() >> 24 != 76 && frames < 200) {
    Step();
    ++frames;
    lowest = std::min(lowest, flash->GetColour() >> 24);
  }
  // With a flash_time of 1 s the way from 1 to 0.3 takes 0.7 s, which is 70 frames of a hundredth
  // of a second. One frame of tolerance covers the rounding of the steps.
  EXPECT_NEAR(frames, 70, 1) << "0.7 x flash_time from 1 to 0.3";
  EXPECT_EQ(lowest, 76u);
  // Reaching the lower bound and turning are separate: the alpha first arrives at 76, and the
  // direction is checked a step later.
  Step();
  EXPECT_TRUE(flash->IsRising()) << "clamped at 0.3, it turns";
  Step();
  EXPECT_GT(flash->GetColour() >> 24, 76u);
  log.clear();
  // The sprite covers its target, so it would swallow the click. It hides itself and passes the
  // release on.
  flash->onLeftButtonUp(kv::XPoint{50, 60});
  EXPECT_FALSE(flash->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(log, std::vector<std::string>{"Target.onLeftButtonUp"}) << "the release goes on to the target";
  EXPECT_EQ(flash->GetTarget(), target);

  test::LogCapture capture;
  auto* lost = new UIFlashSprite(holder, kv::kvString(u"Lost"));
  lost->InitValue("attach", kv::variant::FromNarrow("Nowhere"));
  // A target that cannot be found is not fatal: the name is logged and the sprite is left without
  // a target.
  lost->onGUICreate();
  EXPECT_EQ(lost->GetTarget(), nullptr);
  EXPECT_EQ(capture.Lines(), std::vector<std::u16string>{u"ERROR: UIInit: control not found - Nowhere"});
}

TEST_F(Animated, APopUpGrowsOutOfItsWindowAndHandsTheChildrenBack) {
  // The scale as a function of the seconds since the start. It is 0 just before 1/116 s,
  // overshoots to 1.16, holds that between 0.2245 and 0.2325, is down to 1.152 at 0.24 and back at
  // 1.0 at 0.3.
  EXPECT_EQ(UIPopuper::ScaleAt(0.0f), 0.0f);
  EXPECT_EQ(UIPopuper::ScaleAt(1.0f / 116.0f - 0.0005f), 0.0f);
  EXPECT_FLOAT_EQ(UIPopuper::ScaleAt(0.2245f), 1.16f);
  EXPECT_FLOAT_EQ(UIPopuper::ScaleAt(0.2325f), 1.16f);
  EXPECT_FLOAT_EQ(UIPopuper::ScaleAt(0.24f), 1.152f);
  EXPECT_FLOAT_EQ(UIPopuper::ScaleAt(0.3f), 1.0f);

  auto* box = new kv::XSprite(main, kv::kvString(u"Box"));
  auto* first = new kv::XWin(box, kv::kvString(u"First"));
  auto* second = new kv::XWin(box, kv::kvString(u"Second"));
  auto* popuper = new UIPopuper(box);
  // Kept because the pop-up destroys itself at the end, after which its pointer must not be used.
  const int32_t popuperId = popuper->GetId();
  ASSERT_EQ(box->GetChildren().size(), 1u);
  EXPECT_EQ(box->GetChildren().front(), popuper);
  // While the pop-up runs, the box is made fully transparent and its children belong to the
  // pop-up, which is now the box's single child.
  EXPECT_EQ(box->GetColour(), 0x00FFFFFFu);
  EXPECT_EQ(popuper->GetChildren().size(), 2u);
  Frame();
  EXPECT_TRUE(Alive(popuperId)) << "no time has passed";
  Step();
  EXPECT_FALSE(Alive(popuperId)) << "0.25 s";
  // The children return in their former order, and the box gets back its opaque white. The list
  // compares equal only if the pop-up itself is gone from it too.
  EXPECT_EQ(box->GetChildren(), (std::list<kv::XWin*>{first, second})) << "in order";
  EXPECT_EQ(box->GetColour(), 0xFFFFFFFFu);
}

}  // namespace
