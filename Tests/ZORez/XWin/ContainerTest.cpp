// Containers and radio groups: the flow of the visible children with gaps, wrapping at the screen
// edge and alignment across the flow, the size around them, when a container arranges again,
// and the radio group's selection and item values.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::XContainer;
using kv::XRadioGroup;
using kv::XRect;
using kv::XWinLua;

// Builds containers and children by setting the same named values that a screen would give. Layout
// happens at onGUICreate, at a later Frame or on a direct Arrange, and the tests then compare
// rectangles in root coordinates or positions relative to the container.
class ContainerTest : public test::ControlFixture {
 protected:
  // A container at (100, 50) of the root.
  XContainer* MakeContainer(const char* direction, const char* reorder = "linear") {
    auto* container = new XContainer(root, kv::kvString(u"Row"));
    Set(container, "left", 100);
    Set(container, "top", 50);
    Set(container, "direction", direction);
    Set(container, "reorder", reorder);
    return container;
  }
  // Without an alignment the value is left unset, so the container's default applies.
  XWinLua* Child(kv::XWin* parent, int32_t width, int32_t height, const char* align = nullptr) {
    auto* child = new XWinLua(parent);
    Set(child, "width", width);
    Set(child, "height", height);
    if (align != nullptr) Set(child, "child_align", align);
    return child;
  }
  // A container with no direction keeps its minimal size (10 x 10) and bounds only its visible
  // children: one 30 x 5, hidden, which is returned.
  XWinLua* HolderOfAHiddenChild(kv::XWin* parent) {
    auto* holder = new XContainer(parent);
    Set(holder, "direction", "none");
    Set(holder, "minimal_width", 10);
    Set(holder, "minimal_height", 10);
    // The width of 30 is larger than the holder's minimum of 10, so showing this child later makes
    // the holder grow and pushes whatever follows it.
    XWinLua* hidden = Child(holder, 30, 5);
    hidden->ModifyFlags(0, kv::XWin::kVisible);
    return hidden;
  }
  // Positions relative to the container.
  static std::vector<int32_t> Xs(const XContainer& container) {
    std::vector<int32_t> xs;
    // Lists the children in their order and includes hidden ones, which report the position they
    // were last given.
    for (const kv::XWin* child : container.GetChildren()) xs.push_back(child->GetRect().left - container.GetRect().left);
    return xs;
  }
};

TEST_F(ContainerTest, ARowPlacesItsChildrenWithGapsAlignsThemAcrossAndSizesItselfAroundThem) {
  XContainer* row = MakeContainer("right");
  Set(row, "space_x", 4);
  Child(row, 10, 10);
  XWinLua* tall = Child(row, 20, 20);
  XWinLua* centred = Child(row, 30, 10, "center");
  root->onGUICreate();
  // Each child starts after the one before it plus the gap: 0, then 0 + 10 + 4 = 14, then 14 + 20
  // + 4 = 38. The row ends at 38 + 30 = 68 and is as high as its tallest child, 20.
  EXPECT_EQ(Xs(*row), (std::vector<int32_t>{0, 14, 38}));
  EXPECT_EQ(row->GetRect(), (XRect{100, 50, 168, 70})) << "extX 68, extY 20";
  EXPECT_EQ(tall->GetRect().top, 50);
  // The free height is 20 - 10, and half of it goes above the child.
  EXPECT_EQ(centred->GetRect().top, 55) << "the centred 10-high child moves down by 5";
}

TEST_F(ContainerTest, AColumnAlignsAcrossItsWidthAndHonoursPaddingAndMargins) {
  XContainer* column = MakeContainer("bottom");
  Set(column, "padding", 3);
  Set(column, "space_y", 2);
  XWinLua* first = Child(column, 40, 10);
  Set(first, "margin_top", 1);
  XWinLua* right = Child(column, 20, 10, "right_top");
  root->onGUICreate();
  // Left is 100 + 3 for the padding; top is 50 + 3 + 1, since the margin comes on top of the
  // padding.
  EXPECT_EQ(first->GetRect(), (XRect{103, 54, 143, 64}));
  // The top is 64 + 2 for the gap. The column is 40 wide inside, so a 20-wide child aligned right
  // starts at 103 + 20.
  EXPECT_EQ(right->GetRect(), (XRect{123, 66, 143, 76})) << "moved right by extX - 20";
  // The inner height is 1 + 10 + 2 + 10 = 23, and the padding of 3 counts on both sides, giving 46
  // x 29 in all.
  EXPECT_EQ(column->GetRect(), (XRect{100, 50, 146, 79})) << "padding around 40 x 23";
}

TEST_F(ContainerTest, ALinearContainerArrangesAtTheNextDrawAfterAChildComesOrHidesAManualOneOnlyOnArrange) {
  XContainer* linear = MakeContainer("right");
  XContainer* manual = MakeContainer("right", "manual");
  Set(manual, "top", 300);
  // Both containers get the same children and go through the same changes, so the way of
  // reordering is all that sets them apart.
  for (XContainer* c : {linear, manual}) {
    Child(c, 10, 10);
    Child(c, 10, 10);
  }
  root->onGUICreate();
  for (XContainer* c : {linear, manual}) c->GetChildren().front()->ModifyFlags(0, kv::XWin::kVisible);
  Frame();
  // The hidden first child takes no room, so the second moves to 0 and both report the same
  // position.
  EXPECT_EQ(Xs(*linear), (std::vector<int32_t>{0, 0})) << "the hidden one stays where it was";
  EXPECT_EQ(Xs(*manual), (std::vector<int32_t>{0, 10}));
  for (XContainer* c : {linear, manual}) Child(c, 10, 10)->onGUICreate();
  Frame();
  EXPECT_EQ(Xs(*linear), (std::vector<int32_t>{0, 0, 10}));
  // The new child still sits at its own 0, because nothing has placed it yet; the call to Arrange
  // below gives the same result as the linear container.
  EXPECT_EQ(Xs(*manual), (std::vector<int32_t>{0, 10, 0}));
  manual->Arrange();
  EXPECT_EQ(Xs(*manual), (std::vector<int32_t>{0, 0, 10}));
}

TEST_F(ContainerTest, OnlyARecursiveContainerSeesAGrandchildShown) {
  XContainer* recursive = MakeContainer("right", "recurse");
  XContainer* linear = MakeContainer("right");
  std::vector<XWinLua*> grandchildren;
  for (XContainer* c : {recursive, linear}) {
    grandchildren.push_back(HolderOfAHiddenChild(c));
    Child(c, 10, 10);
  }
  root->onGUICreate();
  // The holder and its 10-wide neighbour are counted; the grandchild is not, as long as it is
  // hidden.
  EXPECT_EQ(recursive->CountArranged(), 2);
  for (XWinLua* g : grandchildren) g->ModifyFlags(kv::XWin::kVisible, 0);
  EXPECT_EQ(recursive->CountArranged(), 3);
  Frame();
  // The changed count makes the container arrange again, and the neighbour moves from 10 to 30,
  // the width of the grandchild now shown.
  EXPECT_EQ(Xs(*recursive), (std::vector<int32_t>{0, 30})) << "the holder's bounding rectangle grew";
  EXPECT_EQ(Xs(*linear), (std::vector<int32_t>{0, 10}));
}

// A frame counts the arranged children again only when some window came, went, showed or hid
// since the last count, or the way of counting changed; what each of these changes is caught.
TEST_F(ContainerTest, TheCountIsTakenAgainAfterAWayOfCountingChangesAChildGoesOrFlagsAreSet) {
  XContainer* row = MakeContainer("right");
  XWinLua* grandchild = HolderOfAHiddenChild(row);
  XWinLua* second = Child(row, 10, 10);
  XWinLua* third = Child(row, 10, 10);
  root->onGUICreate();
  grandchild->ModifyFlags(kv::XWin::kVisible, 0);
  Frame();
  EXPECT_EQ(Xs(*row), (std::vector<int32_t>{0, 10, 20})) << "linear: a grandchild is not counted";
  // No window changed since the last frame, so the new way of counting alone has to bring about
  // the new layout.
  row->SetReorder(XContainer::kRecurse);
  Frame();
  EXPECT_EQ(Xs(*row), (std::vector<int32_t>{0, 30, 40})) << "counted again the recursive way";
  second->Destroy();
  Frame();
  // The third child closes the gap and moves from 40 to 30. The destroyed child is gone from the
  // list and its pointer is not used again.
  EXPECT_EQ(Xs(*row), (std::vector<int32_t>{0, 30})) << "a child gone";
  // SetFlags replaces the whole set, so the current flags are read and only the visible bit is
  // masked out.
  third->SetFlags(third->GetFlags() & ~kv::XWin::kVisible);
  grandchild->SetFlags(grandchild->GetFlags() & ~kv::XWin::kVisible);
  Frame();
  EXPECT_EQ(row->GetRect().right - row->GetRect().left, 10) << "hidden by SetFlags: only the holder's 10 remain";
}

TEST_F(ContainerTest, FitToScreenWrapsTheCrossingChildToANewRowAboveTheFirst) {
  // Set before creation, because the wrapping depends on the screen's width.
  services.screen = kv::kvGUIRect{0, 0, 200, 800};
  XContainer* row = MakeContainer("right");
  Set(row, "fit_to_screen", 1);
  Set(row, "space_y", 5);
  Child(row, 40, 10);
  Child(row, 40, 20);
  XWinLua* third = Child(row, 40, 10);
  root->onGUICreate();
  // From x 100 there are 100 pixels to the screen's edge: the third child crosses it.
  EXPECT_EQ(third->GetRect().left - row->GetRect().left, 0);
  // The new row goes up, not down: 5 for the gap plus 20 for the tallest child so far gives -25.
  EXPECT_EQ(third->GetRect().top - row->GetRect().top, -25) << "space y and the tallest so far above";
}

TEST_F(ContainerTest, AnEmptyContainerTakesItsMinimalSizeThenItsPaddingAndAnUnknownDirectionMovesNothing) {
  XContainer* empty = MakeContainer("right");
  Set(empty, "minimal_width", 30);
  Set(empty, "minimal_height", 20);
  Set(empty, "padding", 4);
  root->onGUICreate();
  // With nothing to place, the size is twice the padding, 8 x 8, even though a minimal size of 30
  // x 20 is set.
  EXPECT_EQ(empty->GetRect(), (XRect{100, 50, 108, 58})) << "the padding alone";
  empty->SetDirection(XContainer::kTop);
  empty->Arrange();
  EXPECT_EQ(empty->GetRect(), (XRect{100, 50, 130, 70})) << "upwards: the minimal size stays";

  // An unknown word gives the direction -1. The container then takes its minimal size and leaves
  // each child at the left and top it was given.
  XContainer* nowhere = MakeContainer("diagonal");
  Set(nowhere, "minimal_width", 30);
  Set(nowhere, "minimal_height", 20);
  XWinLua* child = Child(nowhere, 10, 10);
  Set(child, "left", 7);
  Set(child, "top", 3);
  // The second container was made after the first onGUICreate, so the root is run through creation
  // again.
  root->onGUICreate();
  EXPECT_EQ(nowhere->GetDirection(), -1);
  EXPECT_EQ(child->GetRect().left - nowhere->GetRect().left, 7);
  EXPECT_EQ(child->GetRect().top - nowhere->GetRect().top, 3);
  EXPECT_EQ(nowhere->GetRect(), (XRect{100, 50, 130, 70}));
}

TEST_F(ContainerTest, RadioGroupsSelectByPositionAndAnswerItemValues) {
  auto* group = new XRadioGroup(root, kv::kvString(u"Group"));
  Set(group, "direction", "bottom");
  group->AddItem("One", 11);
  EXPECT_EQ(group->GetSelected(), 0) << "the first item";
  group->AddItem("Two", 22);
  group->AddItem("Three", 33);
  std::vector<kv::XRadioButton*> buttons;
  for (kv::XWin* child : group->GetChildren()) buttons.push_back(dynamic_cast<kv::XRadioButton*>(child));
  EXPECT_TRUE(buttons[0]->IsChecked());
  EXPECT_EQ(buttons[1]->GetText(), u"Two");
  // The second argument is the default, returned when the item has no answer; here the item's own
  // 33 comes back.
  EXPECT_EQ(group->GetItemData(2, 7), 33);
  // Success is answered with the item's position, refusal with -1.
  EXPECT_EQ(group->SetItemData(2, 44), 2);
  EXPECT_EQ(group->GetItemData(2, 7), 44);
  EXPECT_EQ(group->GetSelectedText(), nullptr);

  // A position past the last item selects nothing: the selection becomes -1 and each button is
  // unchecked.
  group->SetSelected(5);
  EXPECT_EQ(group->GetSelected(), -1);
  for (auto* b : buttons) EXPECT_FALSE(b->IsChecked());
  // Position 0 exists, yet without a selection reading gives the default and writing is refused.
  EXPECT_EQ(group->GetItemData(0, 7), 7) << "nothing selected: the default";
  EXPECT_EQ(group->SetItemData(0, 1), -1);

  // The selection stood at -1 before this, so the checked item afterwards shows that the group
  // starts over as if new.
  group->Clear();
  group->AddItem("Again", 1);
  ASSERT_EQ(group->GetChildCount(), 1);
  EXPECT_TRUE(dynamic_cast<kv::XRadioButton*>(group->GetChildren().front())->IsChecked())
      << "after Clear the first item is selected and checked again";
}

TEST_F(ContainerTest, AClickOnARadioButtonSelectsItsPositionAmongAllChildren) {
  auto* group = new XRadioGroup(root, kv::kvString(u"Group"));
  Place(group, 20, 20, 0, 0);
  Set(group, "direction", "bottom");
  // The label takes position 0 among the children, so A is at 1 and B at 2. The selection counts
  // children of any kind, not radio buttons alone.
  auto* label = new kv::XLabel(group, kv::kvString(u"Caption"));
  Set(label, "text_font", kFont);
  Set(label, "text", "Pick");
  for (const char* text : {"A", "B"}) {
    auto* button = new kv::XRadioButton(group, kv::kvString());
    Set(button, "sprite_back", "texture:circle.tga, src-rect:0|0|16|16");
    Set(button, "text", text);
  }
  root->onGUICreate();
  const kv::XWin* second = group->GetChildren().back();
  const XRect r = second->GetRect();
  // Four pixels in from the corner falls inside the 16 x 16 back image. The selection is checked
  // before the release, so the press alone makes it.
  Press(r.left + 4, r.top + 4);
  EXPECT_EQ(group->GetSelected(), 2);
  EXPECT_TRUE(dynamic_cast<const kv::XRadioButton*>(second)->IsChecked());
  Release(r.left + 4, r.top + 4);
  EXPECT_EQ(group->onLeftButtonDown({0, 0}), 0) << "a click on the group goes no further";
}

TEST_F(ContainerTest, ScreenFilesCreateTheContainerTypes) {
  auto* screen = new kv::XWinLua(root, kv::kvString(u"Screen"));
  for (const char* type : {"Container", "RadioGroup"}) {
    kv::XWinLua* made = kv::UICreator::Instance().CreateControl(screen, type, kv::kvString());
    ASSERT_NE(made, nullptr) << type;
    // Both types follow one naming rule: RadioGroup has to give XRadioGroup, so the expected name
    // is built from the type.
    EXPECT_EQ(made->GetClassName(), kv::kvString(u"X") + kv::kvString::FromNarrow(type));
  }
}

}  // namespace
