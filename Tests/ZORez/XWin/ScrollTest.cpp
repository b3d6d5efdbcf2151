// Scroll bars and scroll panes on the recording renderer: the bar's range, page, slider and
// enabled state, its events, drags, buttons and track pages; the pane's client rectangle by
// mode, ranges from the content, moving the content by the bars and the wheel, items shown only
// wholly inside, and the keys it passes on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XScrollBar.h"
#include "zorez/XWin/XScrollPane.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::XRect;
using kv::XScrollBar;
using kv::XScrollItem;
using kv::XScrollPane;
using kv::XWin;
using kv::XWinLua;

// Place takes positions relative to the parent, while GetRect answers in screen coordinates: an
// item placed at 270 in a pane at 100 is found at 370.
class ScrollTest : public test::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // The numbers in these tests are worked out from a bar depth of 16 and no margin, so both are
    // fixed before a bar or pane is made.
    root->GetSkinManager()->InitValue("scrollbar_depth", kv::variant::FromInt(16));
    root->GetSkinManager()->InitValue("scrollpane_content_margin", kv::variant::FromInt(0));
  }
  // A vertical bar at (10, 10), 16 x 200.
  XScrollBar* Bar() {
    auto* bar = new XScrollBar(root, kv::kvString(u"Bar"), false);
    Set(bar, "child_align", "none");
    Place(bar, 10, 10, 16, 200);
    root->onGUICreate();
    return bar;
  }
  // A pane at (100, 100), 200 x 300, with a content window of the size at its origin.
  XScrollPane* Pane(int32_t contentWidth, int32_t contentHeight, const char* mode = "vertical") {
    auto* pane = new XScrollPane(root, XScrollPane::kPlainArea, kv::kvString(u"Pane"));
    Place(pane, 100, 100, 200, 300);
    Set(pane, "scroll", mode);
    // Made as a child of the pane, but the pane hands it on to its scroll area, which is what
    // moves when scrolling.
    auto* content = new XWinLua(pane, kv::kvString(u"Content"));
    Place(content, 0, 0, contentWidth, contentHeight);
    root->onGUICreate();
    Deliver();
    return pane;
  }
  // The bars' change events reach the pane.
  static void Deliver() {
    // Two passes, so that an event posted while the first is handled is delivered too: a button's
    // click moves the bar, and the bar's change then moves the content.
    kv::kvEventManager::Instance()->ProcessQueue(0);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // Presses and releases at the centre. A scroll button acts through an event, so callers run
  // Deliver before they read the bar's value.
  void Click(const XWin& w) {
    const XRect& r = w.GetRect();
    Press((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Release((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

TEST_F(ScrollTest, AFreshBarIsDisabledWithItsSliderHiddenAndARangeSizesItsSlider) {
  auto* fresh = new XScrollBar(root, kv::kvString(u"Fresh"), true);
  EXPECT_TRUE(fresh->HasFlag(XWin::kDisabled));
  EXPECT_FALSE(fresh->GetSlider()->HasFlag(XWin::kVisible));
  EXPECT_EQ(fresh->GetMinimum(), 0.0f);
  EXPECT_EQ(fresh->GetMaximum(), 0.0f);

  XScrollBar* bar = Bar();
  // The ends may come in either order and are sorted. The last argument is the page as a share of
  // the range: 0.5 x 10 = 5.
  bar->SetRange(10.0f, 0.0f, 0.5f);
  EXPECT_EQ(bar->GetMinimum(), 0.0f);
  EXPECT_EQ(bar->GetMaximum(), 10.0f);
  EXPECT_EQ(bar->GetPage(), 5.0f);
  EXPECT_FALSE(bar->HasFlag(XWin::kDisabled));
  EXPECT_TRUE(bar->GetSlider()->HasFlag(XWin::kVisible));
  EXPECT_EQ(bar->GetSlider()->GetRect(), (XRect{10, 26, 26, 26 + 84})) << "half of 200 - 2 x 16, after the top button";
  // The slider takes 84 of the 168 between the buttons, and what is left is the distance it can
  // travel.
  EXPECT_EQ(bar->GetTrackLength(), 84);

  // A page of the whole range fills all 168, so there is nowhere to move and the bar disables
  // itself.
  bar->SetRange(0.0f, 10.0f, 1.0f);
  EXPECT_TRUE(bar->HasFlag(XWin::kDisabled)) << "no track left";
  EXPECT_FALSE(bar->GetSlider()->HasFlag(XWin::kVisible));

  // 168 x 1.5 / 168 = 1.5 is truncated to 1. The drawn length has a lower limit of 2, but the
  // travel is still reckoned as 168 - 1.
  bar->SetRange(0.0f, 10.0f, 1.5f / 168.0f);
  EXPECT_FALSE(bar->HasFlag(XWin::kDisabled));
  EXPECT_EQ(bar->GetSlider()->GetRect().bottom - bar->GetSlider()->GetRect().top, 2) << "S = 1 draws 2 long";
  EXPECT_EQ(bar->GetTrackLength(), 167) << "while the track counts 1";
}

TEST_F(ScrollTest, TheSameValuePostsNothingARangePostsOnceAndAMutedBarMovesSilently) {
  XScrollBar* bar = Bar();
  Listen(bar, u"OnChange");
  bar->SetRange(0.0f, 10.0f, 0.5f);
  EXPECT_EQ(Posts(), 1);
  // The value is already 0 after the range was set, so this is no change and posts no event.
  bar->SetValue(0.0f);
  EXPECT_EQ(Posts(), 1);
  bar->SetValue(20.0f);
  EXPECT_EQ(bar->GetValue(), 10.0f);
  EXPECT_EQ(Posts(), 2);
  // NaN is neither below the minimum nor above the maximum, so clamping by comparison alone would
  // let it through.
  bar->SetValue(std::nanf(""));
  EXPECT_EQ(bar->GetValue(), 0.0f) << "not a number: the minimum";
  EXPECT_EQ(Posts(), 3);
  bar->ModifyFlags(XWin::kMuted, 0);
  bar->SetValue(5.0f);
  // Half of the travel of 84 below the top button, which ends at 26: muting stops the event, not
  // the slider.
  EXPECT_EQ(bar->GetSlider()->GetRect().top, 26 + 42);
  bar->SetRange(0.0f, 10.0f, 0.5f);
  // Neither the new value nor the range set after it was posted while the bar was muted.
  EXPECT_EQ(Posts(), 3);
}

TEST_F(ScrollTest, DragsGiveWholeNumbersTheButtonsStepOneAndTheTrackTheTruncatedPage) {
  XScrollBar* bar = Bar();
  bar->SetRange(0.0f, 10.0f, 0.55f);  // page 5.5, slider 92, track 76
  // A copy, because the slider's own rectangle moves during the drag and the distances are
  // measured from where it began.
  const XRect slider = bar->GetSlider()->GetRect();
  Press(18, slider.top + 3);
  EXPECT_TRUE(bar->IsDragging());
  MoveMouse(18, slider.top + 3 + 40);
  EXPECT_EQ(bar->GetValue(), 5.0f) << "40 x 10 / 76 = 5.26, truncated";
  // 41 x 10 / 76 = 5.39 still truncates to 5.
  MoveMouse(18, slider.top + 3 + 41);
  EXPECT_EQ(bar->GetValue(), 5.0f);
  Release(18, slider.top + 3 + 41);
  EXPECT_FALSE(bar->IsDragging());
  // The drag holds the mouse capture, and the release must give it up or later input would keep
  // going to the bar.
  EXPECT_EQ(XWin::GetCaptureWindow(), nullptr);

  Click(*bar->GetDownButton());
  Deliver();
  EXPECT_EQ(bar->GetValue(), 6.0f);
  Click(*bar->GetUpButton());
  Deliver();
  EXPECT_EQ(bar->GetValue(), 5.0f);

  // On the track above the slider, then below it.
  Press(18, 28);
  Release(18, 28);
  // At value 5 the slider began at 26 + 76 x 5 / 10 = 64, so 28 was on the track above it, and one
  // page of 5 led back to 0.
  EXPECT_EQ(bar->GetValue(), 0.0f);
  // The slider now covers 26..118 and the track ends at 194, so 150 lies below the slider.
  Press(18, 150);
  Release(18, 150);
  EXPECT_EQ(bar->GetValue(), 5.0f) << "the page 5.5 truncated";
}

TEST_F(ScrollTest, ThePaneKeepsTheBarsRoomByModeAndFittingContentStaysAtTheClientOrigin) {
  XScrollPane* none = Pane(100, 100, "none");
  EXPECT_EQ(none->GetClientRect(), (XRect{100, 100, 300, 400}));
  EXPECT_FALSE(none->GetVerticalBar()->HasFlag(XWin::kVisible));
  EXPECT_FALSE(none->GetHorizontalBar()->HasFlag(XWin::kVisible));
  // Removed so that the next pane, with the same name and place, is the only one there.
  none->Destroy();

  XScrollPane* pane = Pane(100, 100);
  EXPECT_EQ(pane->GetClientRect(), (XRect{100, 100, 284, 400})) << "the bar's width, though the content fits";
  EXPECT_TRUE(pane->GetVerticalBar()->HasFlag(XWin::kVisible));
  EXPECT_EQ(pane->GetVerticalBar()->GetRect(), (XRect{284, 100, 300, 400}));
  // Content that fits leaves both bars an empty range and page, although the vertical one stays on
  // view in this mode.
  for (XScrollBar* bar : {pane->GetVerticalBar(), pane->GetHorizontalBar()}) {
    EXPECT_EQ(bar->GetMaximum(), 0.0f);
    EXPECT_EQ(bar->GetPage(), 0.0f);
  }
  EXPECT_EQ(pane->GetScrollArea()->GetRect().left, 100);
  EXPECT_EQ(pane->GetScrollArea()->GetRect().top, 100);
}

TEST_F(ScrollTest, TallContentScrollsByStepsWithTheBarAndTheWheel) {
  XScrollPane* pane = Pane(150, 400);
  XScrollBar* bar = pane->GetVerticalBar();
  EXPECT_EQ(bar->GetMinimum(), 0.0f);
  // The range counts steps, not pixels: (400 - 300) / 16 = 6.25.
  EXPECT_EQ(bar->GetMaximum(), 6.25f);
  // The page is the visible share of the content, 300 / 400, applied to that range.
  EXPECT_EQ(bar->GetPage(), 0.75f * 6.25f);
  EXPECT_EQ(pane->GetHorizontalBar()->GetMaximum(), 0.0f) << "154 wide in 184";
  // A value set directly keeps its fraction, so the content can reach its very end: 6.25 x 16 =
  // 100. Whole numbers apply to drags, buttons and the wheel.
  bar->SetValue(6.25f);
  Deliver();
  EXPECT_EQ(pane->GetScrollArea()->GetRect().top, 0) << "100 up";
  bar->SetValue(0.0f);
  Deliver();
  EXPECT_EQ(pane->GetScrollArea()->GetRect().top, 100);
  Mouse(2, 150, 150, -120);
  EXPECT_EQ(bar->GetValue(), 6.25f) << "7 added, clamped by the bar";

  pane->Destroy();
  // 800 high leaves (800 - 300) / 16 = 31.25 steps, so the bar's clamp no longer hides how far the
  // wheel went.
  pane = Pane(150, 800);
  // A delta of -240 moves no further than -120 would: 120 / 16 is 7, not 15.
  Mouse(2, 150, 150, -240);
  EXPECT_EQ(pane->GetVerticalBar()->GetValue(), 7.0f) << "-120 / 16 in whole numbers";
  Deliver();
  EXPECT_EQ(pane->GetScrollArea()->GetRect().top, 100 - 7 * 16);
}

TEST_F(ScrollTest, AResetPaneKeepsItsAreaAndBarsAndStillScrolls) {
  XScrollPane* pane = Pane(150, 400);
  pane->ResetContent();
  // The pane is placed and created again after the reset, and the same content must still hang
  // under its scroll area.
  Place(pane, 100, 100, 200, 300);
  root->onGUICreate();
  Deliver();
  ASSERT_EQ(pane->FindChildByName(kv::kvString(u"Content"), false)->GetParent(), pane->GetScrollArea());
  pane->GetVerticalBar()->SetValue(2.0f);
  Deliver();
  EXPECT_EQ(pane->GetScrollArea()->GetRect().top, 100 - 32);
  // The bar is reset on its own as well; its down button must still be connected, which takes the
  // value from 2 to 3.
  pane->GetVerticalBar()->ResetContent();
  pane->GetVerticalBar()->onGUICreate();
  Click(*pane->GetVerticalBar()->GetDownButton());
  Deliver();
  EXPECT_EQ(pane->GetVerticalBar()->GetValue(), 3.0f);
}

TEST_F(ScrollTest, AnItemHalfInsideIsHiddenUntilScrollingBringsItWhollyInside) {
  auto* pane = new XScrollPane(root, XScrollPane::kPlainArea, kv::kvString(u"Pane"));
  Place(pane, 100, 100, 200, 300);
  // Makes the content 400 high, a range of 6.25 steps, so that scrolling by 1 moves a full 16 and
  // is not clamped.
  auto* filler = new XWinLua(pane, kv::kvString(u"Filler"));
  Place(filler, 0, 0, 100, 400);
  auto* item = new XScrollItem(pane);
  Place(item, 0, 270, 100, 40);
  root->onGUICreate();
  Deliver();
  EXPECT_EQ(item->GetParent(), pane->GetScrollArea());
  EXPECT_TRUE(item->HasFlag(XWin::kTransparent));
  EXPECT_FALSE(item->HasFlag(XWin::kVisible)) << "370..410 in 100..400";
  pane->ScrollBy(1);
  Deliver();
  EXPECT_TRUE(item->HasFlag(XWin::kVisible)) << "354..394";
  // Visibility follows the position in both directions, so the item is hidden again once it is
  // back at 370..410.
  pane->ScrollBy(-1);
  Deliver();
  EXPECT_FALSE(item->HasFlag(XWin::kVisible));
}

TEST_F(ScrollTest, AListOfItemsKeepsItsPlacesWhileItemsScrollOutOfSight) {
  auto* pane = new XScrollPane(root, XScrollPane::kContainerArea, kv::kvString(u"List"));
  Place(pane, 100, 100, 200, 50);
  Set(pane, "container_direction", "bottom");
  std::vector<XScrollItem*> items;
  for (int i = 0; i < 10; ++i) {
    items.push_back(new XScrollItem(pane));
    // The items get a size but no position; the container stacks them downwards, 16 apart.
    Set(items.back(), "width", 100);
    Set(items.back(), "height", 16);
  }
  root->onGUICreate();
  Deliver();
  const auto tops = [&] {
    std::vector<int32_t> result;
    for (const XScrollItem* item : items) result.push_back(item->GetRect().top);
    return result;
  };
  std::vector<int32_t> expected;
  for (int i = 0; i < 10; ++i) expected.push_back(100 + 16 * i);
  EXPECT_EQ(tops(), expected);
  EXPECT_TRUE(items[2]->HasFlag(XWin::kVisible));
  EXPECT_FALSE(items[3]->HasFlag(XWin::kVisible)) << "148..164 in 100..150";
  // Ten items of 16 in a height of 50 leave 110 / 16 = 6.875 steps, so all 3 are taken and the
  // list moves by 48.
  pane->ScrollBy(3);
  Deliver();
  // Frames are run before the check, so that a layout which left out hidden items would show by
  // closing the gaps.
  Frame();
  Frame();
  for (int32_t& top : expected) top -= 48;
  EXPECT_EQ(tops(), expected) << "hidden items keep their places";
  // Item 2 now lies at 84..100, above the client area, and item 3 at 100..116 is the first wholly
  // inside.
  EXPECT_FALSE(items[2]->HasFlag(XWin::kVisible));
  EXPECT_TRUE(items[3]->HasFlag(XWin::kVisible));
}

TEST_F(ScrollTest, ItemsDrawTheirMouseOverOrSelectionBackAcrossTheClientWidth) {
  auto* pane = new XScrollPane(root, XScrollPane::kPlainArea, kv::kvString(u"Pane"));
  Place(pane, 100, 100, 200, 300);
  Set(pane, "mouseover_back", "texture:over.tga, mode:stretch");
  Set(pane, "selection_back", "texture:selected.tga, mode:stretch");
  auto* item = new XScrollItem(pane);
  Place(item, 10, 20, 50, 16);
  root->onGUICreate();
  Deliver();
  // Draws one frame and keeps the rectangles of the textured draws, which here are the items'
  // backs.
  const auto backs = [&] {
    std::vector<XRect> rects;
    for (const auto& d : Frame()) {
      if (d.call == "DrawTexture") rects.push_back(d.rect);
    }
    return rects;
  };
  EXPECT_TRUE(backs().empty());
  item->SetState(XScrollItem::kHover | XScrollItem::kSelected);
  // The item itself spans 110..160; its back takes the height 120..136 from the item but the width
  // 100..284 from the pane's client area. With both states set, one back is drawn.
  EXPECT_EQ(backs(), (std::vector<XRect>{{100, 120, 284, 136}})) << "hover wins";
  // Read now, because the next frame replaces the recorded draws.
  const int32_t overTexture = engine.draws.front().id;
  item->SetState(XScrollItem::kSelected);
  ASSERT_EQ(backs().size(), 1u);
  EXPECT_NE(engine.draws.front().id, overTexture);
  // Emptied so that the last check sees just the two direct calls.
  engine.draws.clear();
  pane->DrawItemBack(nullptr, 1);
  pane->DrawItemBack(item, 2);
  EXPECT_TRUE(engine.draws.empty()) << "no item, or a kind without a back";
}

TEST_F(ScrollTest, KeysReachTheBarsAndTheAreaAndBadModesAndStepsAreHarmless) {
  auto* pane = new XScrollPane(root, XScrollPane::kContainerArea, kv::kvString(u"List"));
  // One key on the pane sets both bars; the direction below is passed on to the container area
  // instead.
  Set(pane, "scrollbar_depth", 20);
  Set(pane, "container_direction", "right");
  EXPECT_EQ(pane->GetVerticalBar()->GetDepth(), 20);
  EXPECT_EQ(pane->GetHorizontalBar()->GetDepth(), 20);
  auto* area = dynamic_cast<kv::XContainer*>(pane->GetScrollArea());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetClassName(), u"XScrollAreaContainer");
  EXPECT_EQ(area->GetDirection(), kv::XContainer::kRight);
  // A mode that is not recognised leaves the pane vertical.
  Set(pane, "scroll", "verticalX");
  EXPECT_EQ(pane->GetScrollMode(), XScrollPane::kVertical);
  Set(pane, "scroll", "both");
  EXPECT_EQ(pane->GetScrollMode(), XScrollPane::kVertical | XScrollPane::kHorizontal);

  // Steps below 1 are raised to 1. The bar's range is the overflow divided by the step, so a step
  // of 0 could not be used.
  Set(pane, "step_y", 0.0);
  Set(pane, "step_x", -3);
  EXPECT_EQ(pane->GetStepY(), 1);
  EXPECT_EQ(pane->GetStepX(), 1);
  Place(pane, 100, 100, 200, 300);
  auto* tall = new XWinLua(pane, kv::kvString(u"Tall"));
  Place(tall, 0, 0, 150, 601);
  root->onGUICreate();
  Deliver();
  // At a step of 1 the wheel moves 120 / 1 = 120. Content 601 high in at most 300 leaves over 300
  // steps, so nothing is clamped.
  Mouse(2, 150, 150, -120);
  EXPECT_EQ(pane->GetVerticalBar()->GetValue(), 120.0f);
}

TEST_F(ScrollTest, ScrollItemsAreMadeOnlyUnderAPane) {
  kv::UICreator& creator = kv::UICreator::Instance();
  auto* screen = new XWinLua(root, kv::kvString(u"Screen"));
  XWinLua* pane = creator.CreateControl(screen, "ScrollContainer", kv::kvString(u"List"));
  ASSERT_NE(dynamic_cast<XScrollPane*>(pane), nullptr);
  // Under a pane the name argument is dropped, so scripts cannot find an item by the name they
  // gave it.
  XWinLua* item = creator.CreateControl(pane, "ScrollItem", kv::kvString(u"Ignored"));
  ASSERT_NE(dynamic_cast<XScrollItem*>(item), nullptr);
  EXPECT_NE(item->GetWindowName(), u"Ignored") << "the default window name";
  // Under another parent the result is a plain window, not null, so the script still gets
  // something to work with.
  XWinLua* stray = creator.CreateControl(screen, "ScrollItem", kv::kvString(u"Stray"));
  EXPECT_EQ(dynamic_cast<XScrollItem*>(stray), nullptr);
  EXPECT_EQ(stray->GetClassName(), u"XWinLua");
  for (const char* type : {"Edit", "Memo", "ScrollPane", "ScrollBarVer", "ScrollBarHor"}) {
    EXPECT_NE(creator.CreateControl(screen, type, kv::kvString()), nullptr) << type;
  }
  // The two bar types share one class and differ in the orientation they are made with.
  EXPECT_TRUE(dynamic_cast<XScrollBar*>(creator.CreateControl(screen, "ScrollBarHor", kv::kvString()))->IsHorizontal());
}

}  // namespace
