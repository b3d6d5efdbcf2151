// Check boxes, radio buttons, gauges and splitters on the recording renderer: toggles and their
// events, the faces drawn per state, the gauge's thumb, bar, drag, range and keys, and the
// splitter's resizing of its parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::XCheckBox;
using kv::XGauge;
using kv::XRect;
using kv::XWin;

class ControlsTest : public test::ControlFixture {
 protected:
  // Leaves the box uncreated, so a test can set more keys before it calls onGUICreate on the root.
  // Placed at size 0, the box takes its size from the 16 x 16 sprite.
  XCheckBox* MakeCheckBox(bool withOver) {
    auto* box = new XCheckBox(root, kv::kvString(u"Box"));
    Place(box, 10, 10, 0, 0);
    Set(box, "sprite_back", "texture:box.tga, src-rect:0|0|16|16");
    Set(box, "sprite_check", "texture:mark.tga, src-rect:0|0|16|16");
    if (withOver) Set(box, "sprite_over", "texture:over.tga, src-rect:0|0|16|16");
    return box;
  }
  // A gauge at (10, 10), `width` x 20, over 0..100 at 0.
  XGauge* MakeGauge(int32_t width, bool slider) {
    auto* gauge = new XGauge(root, kv::kvString(u"Gauge"));
    Place(gauge, 10, 10, width, 20);
    Set(gauge, "sprite_back", "texture:back.tga, src-rect:0|0|8|8, mode:stretch");
    Set(gauge, "sprite_gauge", "texture:thumb.tga, src-rect:0|0|20|20");
    // Without the mode the gauge is a bar, which draws a filled share of its picture instead of a
    // thumb.
    if (slider) Set(gauge, "mode", "slider");
    return gauge;
  }
  // A handle 8 thick on the given edge of a 200 x 100 panel at the root's corner, created.
  kv::XSplitter* MakeSplitter(const char* edge, const char* thickness, kv::XWinLua*& panel) {
    panel = new kv::XWinLua(root, kv::kvString(u"Panel"));
    Place(panel, 0, 0, 200, 100);
    auto* splitter = new kv::XSplitter(panel, kv::kvString(u"Handle"));
    Set(splitter, "child_align", edge);
    // The parameter is the name of the key to set, "width" for a side edge or "height" for a top
    // or bottom one; the amount is always 8.
    Set(splitter, thickness, 8);
    root->onGUICreate();
    return splitter;
  }
  // Every call draws a new frame and refills the recorder's list, so a reference from an earlier
  // Frame() shows the new draws afterwards.
  int TextureDraws() {
    int count = 0;
    for (const auto& draw : Frame()) count += draw.call == "DrawTexture" ? 1 : 0;
    return count;
  }
};

TEST_F(ControlsTest, APressAndReleaseOnACheckBoxTogglesItWithOneChangeButNotAfterLeaving) {
  XCheckBox* box = MakeCheckBox(true);
  root->onGUICreate();
  EXPECT_EQ(box->GetRect(), (XRect{10, 10, 26, 26})) << "the size of its box";
  Listen(box, u"OnChange");
  Press(15, 15);
  EXPECT_FALSE(box->IsChecked());
  Release(15, 15);
  EXPECT_TRUE(box->IsChecked());
  // Posts() delivers the queue and returns a running total that is never reset, so later checks
  // compare with the sum so far.
  EXPECT_EQ(Posts(), 1);

  // The pointer comes back before the release, so the position alone would allow a toggle. The
  // press must have been forgotten when the pointer left.
  Press(15, 15);
  MoveMouse(200, 200);
  MoveMouse(15, 15);
  Release(15, 15);
  EXPECT_TRUE(box->IsChecked()) << "leaving dropped the press";
  EXPECT_EQ(Posts(), 1);
}

TEST_F(ControlsTest, SetCheckedPostsOnlyARealChangeAndNeverSilentOrMuted) {
  XCheckBox* box = MakeCheckBox(true);
  root->onGUICreate();
  Listen(box, u"OnChange");
  box->SetChecked(true, true);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(Posts(), 0) << "silent";
  box->SetChecked(true, false);
  EXPECT_EQ(Posts(), 0) << "unchanged";
  box->SetChecked(false, false);
  EXPECT_EQ(Posts(), 1);

  box->ModifyFlags(XWin::kMuted, 0);
  // The box starts unchecked here, is checked by this call and unchecked again by the press and
  // release, all without a post.
  box->SetChecked(true, false);
  box->onLeftButtonDown({15, 15});
  box->onLeftButtonUp({15, 15});
  EXPECT_FALSE(box->IsChecked()) << "muted boxes still toggle";
  EXPECT_EQ(Posts(), 1) << "but post nothing";
}

TEST_F(ControlsTest, ACheckBoxWithoutAnOverSpriteDrawsItsBoxTwiceWhileHovered) {
  XCheckBox* box = MakeCheckBox(false);
  root->onGUICreate();
  EXPECT_EQ(TextureDraws(), 1);
  MoveMouse(15, 15);
  ASSERT_NE(box->GetState() & XCheckBox::kOver, 0u);
  EXPECT_EQ(TextureDraws(), 2);
  box->SetChecked(true, true);
  // Index 0 is the box, 1 the box again in place of the missing over sprite, 2 the check mark.
  const auto& draws = Frame();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[2].colour, 0xFFFFFFFFu) << "the check mark in opaque white";

  // The box is still checked and hovered, yet neither the second face nor the mark is drawn.
  box->ModifyFlags(XWin::kDisabled, 0);
  EXPECT_EQ(TextureDraws(), 1) << "disabled: the box alone";
}

TEST_F(ControlsTest, ACheckBoxWithoutABoxIsLogged) {
  auto* box = new XCheckBox(root, kv::kvString(u"Empty"));
  // Capturing starts after the constructor, so the record has to come from the creation.
  test::LogCapture capture;
  box->onGUICreate();
  const auto lines = capture.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"ERROR: XCheckBox: empty sprite specifier"), lines.end());
}

TEST_F(ControlsTest, TheSliderThumbSitsAtItsShareOfTheFreeWidth) {
  XGauge* gauge = MakeGauge(200, true);
  Set(gauge, "value", 50);
  root->onGUICreate();
  const auto& draws = Frame();
  ASSERT_EQ(draws.size(), 2u);
  // The thumb is 20 wide, which leaves 180 of the 200 free. A value of 50 in 0..100 puts it 90
  // from the left edge at 10, from 100 to 120.
  EXPECT_EQ(draws[1].rect, (XRect{10 + 90, 10, 120, 30}));

  // With both ends equal there is no span to take a share of. The value is held at 5, and neither
  // SetValue nor a click can move it.
  gauge->SetRange(5, 5);
  gauge->SetValue(7, true);
  EXPECT_EQ(gauge->GetValue(), 5);
  EXPECT_EQ(Frame()[1].rect.left, 10) << "an empty range rests the thumb at the left";
  gauge->onLeftButtonDown({100, 20});
  gauge->onLeftButtonUp({100, 20});
  EXPECT_EQ(gauge->GetValue(), 5);
}

TEST_F(ControlsTest, ABarDrawsTheFilledShareOfItsPictureAndOnlyTheBackAtItsMinimum) {
  XGauge* gauge = MakeGauge(200, false);
  root->onGUICreate();
  EXPECT_EQ(TextureDraws(), 1) << "at the minimum: the back only";
  gauge->SetValue(25, false);
  const auto& draws = Frame();
  ASSERT_EQ(draws.size(), 2u);
  // A quarter of the 200 is filled, 50 wide from 10 to 60.
  EXPECT_EQ(draws[1].rect, (XRect{10, 10, 60, 30}));
}

TEST_F(ControlsTest, DraggingAGaugeRoundsToTheNearestStepAndPostsChanges) {
  XGauge* gauge = MakeGauge(100, true);
  gauge->SetRange(0, 10);
  root->onGUICreate();
  Listen(gauge, u"OnChange");
  // The value comes from the share of the full width, not of the thumb's free way: 34 of 100 over
  // 0..10 is 3.4 and gives 3, one pixel on is 3.5 and gives 4.
  gauge->onLeftButtonDown({10 + 34, 20});
  EXPECT_EQ(XWin::GetCaptureWindow(), gauge);
  EXPECT_EQ(gauge->GetValue(), 3);
  gauge->onMouseMove({10 + 35, 20}, {1, 0});
  EXPECT_EQ(gauge->GetValue(), 4);
  // The movement passed stays {1, 0} while the point jumps to 500, so the value follows the point.
  gauge->onMouseMove({500, 20}, {1, 0});
  EXPECT_EQ(gauge->GetValue(), 10) << "clamped to the right edge";
  gauge->onLeftButtonUp({500, 20});
  EXPECT_EQ(XWin::GetCaptureWindow(), nullptr);
  gauge->onMouseMove({10, 20}, {1, 0});
  EXPECT_EQ(gauge->GetValue(), 10) << "not dragging";
  // One post for each change, to 3, 4 and 10. The release and the move after it add none.
  EXPECT_EQ(Posts(), 3);

  EXPECT_NE(gauge->onKeyDown(XGauge::kKeyLeft, 0), 0) << "keys go on up";
  EXPECT_EQ(gauge->GetValue(), 9);
  gauge->onKeyDown(XGauge::kKeyRight, 0);
  // The first press goes from 9 back to 10, the second is already at the end and posts nothing, so
  // the keys add 2 posts in all.
  gauge->onKeyDown(XGauge::kKeyRight, 0);
  EXPECT_EQ(gauge->GetValue(), 10);
  EXPECT_EQ(Posts(), 5);

  gauge->ModifyFlags(XWin::kMuted, 0);
  // For a gauge true asks for the change event, the reverse of a check box, where true means
  // silent. The muted flag wins over it.
  gauge->SetValue(2, true);
  EXPECT_EQ(Posts(), 5) << "muted";
}

TEST_F(ControlsTest, ADisabledSliderDrawsItsBackButNoThumb) {
  XGauge* gauge = MakeGauge(200, true);
  Set(gauge, "value", 50);
  root->onGUICreate();
  gauge->ModifyFlags(XWin::kDisabled, 0);
  const auto& draws = Frame();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].rect, (XRect{10, 10, 210, 30})) << "the back only";
  gauge->ModifyFlags(0, XWin::kDisabled);
  ASSERT_EQ(Frame().size(), 2u) << "enabled again, the thumb is back";
}

TEST_F(ControlsTest, SetRangeOrdersItsEndsAndSetValueClampsToThem) {
  XGauge* gauge = MakeGauge(100, false);
  gauge->SetRange(10, 0);
  EXPECT_EQ(gauge->GetMin(), 0);
  EXPECT_EQ(gauge->GetMax(), 10);
  gauge->SetValue(15, true);
  EXPECT_EQ(gauge->GetValue(), 10);
  gauge->SetValue(-3, true);
  EXPECT_EQ(gauge->GetValue(), 0);
}

TEST_F(ControlsTest, ASplitterAlignedRightResizesItsParentButNeverBelowFifty) {
  kv::XWinLua* panel = nullptr;
  kv::XSplitter* splitter = MakeSplitter("right", "width", panel);
  EXPECT_EQ(splitter->GetRect(), (XRect{192, 0, 200, 100}));
  EXPECT_NE(splitter->onMouseMove({250, 50}, {}), 0) << "not dragging";
  // Taken 4 inside the edge at 200. Moving by 100 to 296 makes the panel 300 wide and the change
  // in height is ignored; at 20 the width would be 24 and is held at 50.
  splitter->onLeftButtonDown({196, 50});
  splitter->onMouseMove({296, 80}, {});
  EXPECT_EQ(panel->GetRect(), (XRect{0, 0, 300, 100})) << "the height stays";
  EXPECT_EQ(splitter->GetRect(), (XRect{292, 0, 300, 100})) << "the handle follows the edge";
  splitter->onMouseMove({20, 50}, {});
  EXPECT_EQ(panel->GetRect(), (XRect{0, 0, 50, 100}));
  splitter->onLeftButtonUp({20, 50});
  EXPECT_FALSE(splitter->IsDragging());
}

TEST_F(ControlsTest, ASplitterAlignedBottomResizesItsParentsHeightButNeverBelowFifty) {
  kv::XWinLua* panel = nullptr;
  kv::XSplitter* splitter = MakeSplitter("bottom", "height", panel);
  EXPECT_EQ(splitter->GetRect(), (XRect{0, 92, 200, 100}));
  splitter->onLeftButtonDown({100, 96});
  EXPECT_EQ(XWin::GetCaptureWindow(), splitter);
  // The pointer is 50 below the press at 96, so the height goes from 100 to 150. At -40 it would
  // be negative and stops at 50.
  splitter->onMouseMove({160, 146}, {});
  EXPECT_EQ(panel->GetRect(), (XRect{0, 0, 200, 150})) << "the width stays";
  EXPECT_EQ(splitter->GetRect(), (XRect{0, 142, 200, 150})) << "the handle follows the edge";
  splitter->onMouseMove({100, -40}, {});
  EXPECT_EQ(panel->GetRect(), (XRect{0, 0, 200, 50}));
  splitter->onLeftButtonUp({100, -40});
  EXPECT_FALSE(splitter->IsDragging());
  EXPECT_EQ(XWin::GetCaptureWindow(), nullptr);
}

TEST_F(ControlsTest, ARadioButtonPlacesItsCaptionLabelAndTakesItsBoxSize) {
  auto* radio = new kv::XRadioButton(root, kv::kvString(u"Radio"));
  Place(radio, 40, 50, 0, 0);
  Set(radio, "sprite_back", "texture:circle.tga, src-rect:0|0|16|16");
  Set(radio, "text", "Choice");
  Set(radio, "text_left", 20);
  Set(radio, "text_top", 2);
  Set(radio, "text_font", kFont);
  Set(radio, "text_color", 0x445566);
  root->onGUICreate();
  EXPECT_EQ(radio->GetRect(), (XRect{40, 50, 56, 66}));
  EXPECT_EQ(radio->GetText(), u"Choice");
  // The caption starts at the button's corner plus its offsets, 40 + 20 and 50 + 2. "Choice" is
  // six characters of 10, so it is 60 wide and one line of 20 high.
  EXPECT_EQ(radio->GetLabel()->GetRect(), (XRect{60, 52, 120, 72}));
  // The colour key has no alpha, and the label gets it as fully opaque.
  EXPECT_EQ(radio->GetLabel()->GetColour(), 0xFF445566u);
  radio->SetChecked(true);
  // No check sprite was set, so the dot comes from the back sprite. The caption is not counted, as
  // only DrawTexture calls are.
  EXPECT_EQ(TextureDraws(), 2) << "the circle and the dot (a copy of the circle)";
}

TEST_F(ControlsTest, ScreenFilesCreateTheControlTypes) {
  auto* screen = new kv::XWinLua(root, kv::kvString(u"Screen"));
  for (const char* type : {"CheckBox", "Gauge", "Splitter", "RadioButton"}) {
    kv::XWinLua* made = kv::UICreator::Instance().CreateControl(screen, type, kv::kvString());
    ASSERT_NE(made, nullptr) << type;
    // Screen files name the types without the leading X that the class names carry.
    EXPECT_EQ(made->GetClassName(), kv::kvString(u"X") + kv::kvString::FromNarrow(type));
  }
}

}  // namespace
