// The menu bar: items registering on their first frames (into the bar or into the popup of the
// item they name), the popups opening under their bar items, switching by hovering, closing on a
// popup item's click and on a click outside, the skin's defaults, and the items whose parent is
// no menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XMenu.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XStateKeeper.h"

namespace {

using kv::XMainMenu;
using kv::XMenuItem;
using kv::XPopupMenu;
using kv::XRect;
using kv::XWin;
using kv::variant;

constexpr const char* kItemSprite = "texture:menu.tga, src-rect:16|0|32|16";
constexpr const char* kPopupSprite = "texture:menu.tga, src-rect:0|0|16|16";

// SetUp leaves a filled skin and an empty bar under root. A test adds items with Item, which only
// sets their properties, and lets frames run so that they register before it clicks or hovers.
class MenuTest : public test::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    kv::XSkinManager* skin = root->GetSkinManager();
    skin->InitValue("menu_popup_sprite_back", variant::FromNarrow(kPopupSprite));
    // Traced in the tests below: a popup under a bar 20 high starts at y 20, so its first item
    // starts at 20 + 3 = 23.
    skin->InitValue("menu_popup_padding", variant::FromInt(3));
    skin->InitValue("menu_item_sprite_normal", variant::FromNarrow(kItemSprite));
    skin->InitValue("menu_item_sprite_over", variant::FromNarrow("texture:menu.tga, src-rect:32|0|48|16"));
    skin->InitValue("menu_item_text_color", variant::FromNarrow("0xFFD0D4DA"));
    skin->InitValue("menu_item_text_color_over", variant::FromNarrow("0xFFFFFFFF"));
    skin->InitValue("menu_item_text_color_disabled", variant::FromNarrow("0xFF707478"));
    skin->InitValue("menu_item_text_font", variant::FromNarrow(kFont));
    for (const char* key : {"button_text_left", "button_text_top"}) skin->InitValue(key, variant::FromInt(0));
    // Black differs from menu_item_text_color above, so the defaults test can tell that an item's
    // colour came from the menu keys and not from the button keys.
    skin->InitValue("button_text_color", variant::FromNarrow("0xFF000000"));
    for (const char* key : {"button_sprite_normal", "button_sprite_disabled", "button_sprite_over",
                            "button_sprite_pressed", "button_sprite_selected", "button_text_font"}) {
      skin->InitValue(key, variant::FromNarrow(""));
    }
    menu = new XMainMenu(root, kv::kvString(u"Menu"));
    Set(menu, "direction", "right");
  }

  // An item 60 x 20 under the menu, listed under the named item when one is given.
  XMenuItem* Item(const char16_t* name, const char* parentItem = nullptr, XWin* parent = nullptr) {
    auto* item = new XMenuItem(parent != nullptr ? parent : menu, kv::kvString(name));
    Set(item, "width", 60);
    Set(item, "height", 20);
    Set(item, "text", kv::kvString(name).ToUtf8().c_str());
    // This only gives the name; it is looked up when frames run, so the named item may be created
    // after this one.
    if (parentItem != nullptr) Set(item, "parent_item", parentItem);
    return item;
  }
  // Lays the tree out and runs frames until every item registered.
  void Build(int frames = 6) {
    root->onGUICreate();
    // One frame is not enough: a frame's walk ends as soon as an item moves into a popup, so each
    // sub-item costs a frame. File, Edit, Help, Open, Save and Undo need three, one for each of
    // the last three; the default of six leaves room.
    for (int i = 0; i < frames; ++i) root->Run();
    Frame();
  }
  using ControlFixture::Click;
  // A Click declared here hides the base class's overloads, so the using-declaration brings back
  // the one taking a point, which this one calls. The window must be laid out by then, as the
  // point is its centre.
  void Click(const XWin& window) { Click(Centre(window)); }
  // The popup shown, null while none is.
  XPopupMenu* Shown() const { return menu->GetDelegate() != nullptr ? menu->GetDelegate()->GetPopup() : nullptr; }

  XMainMenu* menu = nullptr;
};

TEST_F(MenuTest, ItemsRegisterOnTheirFirstFramesAndAMoveIntoAPopupEndsThatFramesWalk) {
  // "Open" names the bar item declared after it.
  XMenuItem* open = Item(u"Open", "File");
  XMenuItem* file = Item(u"File");
  XMenuItem* save = Item(u"Save", "File");
  XMenuItem* edit = Item(u"Edit");
  root->onGUICreate();

  // The walk meets Open first. Open names File, so File's popup is made and Open moved into it
  // although File itself has not registered yet.
  root->Run();
  XPopupMenu* popup = menu->GetPopup(file);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetWindowName(), u"File_popup");
  EXPECT_EQ(popup->GetParent(), menu->GetPopupsParent());
  EXPECT_FALSE(popup->HasFlag(XWin::kVisible));
  EXPECT_EQ(open->GetParent(), popup);
  EXPECT_EQ(open->GetMainMenu(), menu);
  EXPECT_EQ(file->GetMainMenu(), nullptr) << "the walk ended when Open left the bar";

  // The second walk registers File in place, since it names no parent item, then moves Save and
  // ends before it reaches Edit.
  root->Run();
  EXPECT_EQ(file->GetMainMenu(), menu);
  EXPECT_EQ(file->GetParent(), menu) << "a bar item stays";
  EXPECT_EQ(save->GetParent(), popup);
  EXPECT_EQ(edit->GetMainMenu(), nullptr);

  root->Run();
  EXPECT_EQ(edit->GetMainMenu(), menu);
  EXPECT_EQ(menu->GetPopup(edit), nullptr) << "a bar item without sub-items has no popup";
  const std::vector<XWin*> items(popup->GetChildren().begin(), popup->GetChildren().end());
  EXPECT_EQ(items, (std::vector<XWin*>{open, save}));
}

TEST_F(MenuTest, APopupOpensUnderItsBarItemSwitchesOnHoverAndClosesOnAnItemOrOutside) {
  XMenuItem* file = Item(u"File");
  XMenuItem* edit = Item(u"Edit");
  XMenuItem* help = Item(u"Help");
  XMenuItem* open = Item(u"Open", "File");
  Item(u"Save", "File");
  XMenuItem* undo = Item(u"Undo", "Edit");
  Build();
  Listen(undo, u"OnClick");
  // The sub-items have left the bar, so three items share it and Edit, the second, spans 60 to
  // 120.
  ASSERT_EQ(edit->GetRect(), (XRect{60, 0, 120, 20}));

  Click(*file);
  XPopupMenu* filePopup = menu->GetPopup(file);
  ASSERT_EQ(Shown(), filePopup);
  EXPECT_TRUE(filePopup->HasFlag(XWin::kVisible));
  // The delegate is a window under root that exists while a popup is shown; GetDelegate is null
  // again once the menu closes, which is how closing is checked further down.
  EXPECT_EQ(menu->GetDelegate()->GetParent(), root);
  Frame();
  EXPECT_EQ(filePopup->GetRect().left, 0);
  EXPECT_EQ(filePopup->GetRect().top, 20) << "directly under the item";
  EXPECT_EQ(open->GetRect().top, 23) << "inside the popup's padding";

  MoveMouse(Centre(*edit).x, Centre(*edit).y);
  XPopupMenu* editPopup = menu->GetPopup(edit);
  EXPECT_EQ(Shown(), editPopup) << "hovering another bar item with a popup switches";
  EXPECT_FALSE(filePopup->HasFlag(XWin::kVisible));
  EXPECT_EQ(editPopup->GetRect().left, 60);
  MoveMouse(Centre(*help).x, Centre(*help).y);
  EXPECT_EQ(Shown(), editPopup) << "a bar item without popup changes nothing";

  // Edit's popup was opened by the hover alone, so a frame runs before Undo's centre is used as
  // the click point.
  Frame();
  Click(*undo);
  EXPECT_EQ(menu->GetDelegate(), nullptr) << "a popup item's click closes";
  EXPECT_FALSE(editPopup->HasFlag(XWin::kVisible));
  EXPECT_EQ(Posts(), 1) << "and the item's own click reaches the screen";

  // Opening again after a close shows the same popup object: closing hides a popup and does not
  // replace it.
  Click(*file);
  ASSERT_EQ(Shown(), filePopup);
  Click(kv::XPoint{900, 600});
  EXPECT_EQ(menu->GetDelegate(), nullptr) << "a click outside closes";
  EXPECT_FALSE(filePopup->HasFlag(XWin::kVisible));
}

TEST_F(MenuTest, APopupsBackgroundAndItsOpenBarItemKeepItOpenInPlace) {
  test::TestWin* behind = Win(u"Behind", {0, 0, 400, 400});
  // Win adds the window after the menu, which SetUp created, so it is taken out and put back at
  // the other end of root's children. Its 400 x 400 lie under both the bar and the popup's corner,
  // so a press that passed through there would land in it.
  root->RemoveChild(behind);
  root->InsertChild(behind, false);  // behind the menu
  XMenuItem* file = Item(u"File");
  Item(u"Open", "File");
  Build();
  Click(*file);
  Frame();
  XPopupMenu* popup = Shown();
  ASSERT_NE(popup, nullptr);
  const XRect placed = popup->GetRect();
  log.clear();

  // One pixel inside the popup's corner is (1, 21), within the padding of 3 and above the first
  // item at y 23.
  Click(kv::XPoint{placed.left + 1, placed.top + 1});
  EXPECT_EQ(Shown(), popup) << "the padding is no item";
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Behind.", 0) == 0; }))
      << "and the press reached no window behind the popup";

  // A second click on the open bar item neither toggles the popup closed nor moves it.
  Click(*file);
  EXPECT_EQ(Shown(), popup);
  EXPECT_TRUE(popup->HasFlag(XWin::kVisible));
  EXPECT_EQ(popup->GetRect(), placed);
}

TEST_F(MenuTest, AnItemUnderAPopupItemGetsAPopupThatNothingShows) {
  XMenuItem* file = Item(u"File");
  XMenuItem* open = Item(u"Open", "File");
  XMenuItem* recent = Item(u"Recent", "Open");
  Build();
  XPopupMenu* nested = menu->GetPopup(open);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetWindowName(), u"Open_popup");
  EXPECT_EQ(recent->GetParent(), nested);

  Click(*file);
  Frame();
  MoveMouse(Centre(*open).x, Centre(*open).y);
  EXPECT_EQ(Shown(), menu->GetPopup(file)) << "hover switching looks at bar items only";
  // Open counts as a popup item like the others: clicking it closes File's popup instead of
  // showing its own.
  Click(*open);
  EXPECT_EQ(menu->GetDelegate(), nullptr);
  EXPECT_FALSE(nested->HasFlag(XWin::kVisible));
}

TEST_F(MenuTest, TheSkinFillsWhatTheScreenLeftUnsetAndThePopupsPaddingAlwaysComesFromIt) {
  XMenuItem* file = Item(u"File");
  XMenuItem* open = Item(u"Open", "File");
  Set(open, "text_color", "0xFF102030");
  Build();
  XPopupMenu* popup = menu->GetPopup(file);
  ASSERT_NE(popup, nullptr);
  // Both are set after the popup exists and before it first opens; once it has opened, the 10 has
  // given way to the skin's 3.
  Set(popup, "padding", 10);
  Set(popup, "sprite", "texture:own.tga");
  Click(*file);
  Frame();
  EXPECT_EQ(popup->GetProperty(4), 3) << "menu_popup_padding wins over the popup's own";
  EXPECT_EQ(popup->GetProperty(7), 3);
  EXPECT_FALSE(popup->GetSprite().IsEmpty()) << "its own sprite stays";

  EXPECT_EQ(file->GetTextColour(), 0xFFD0D4DAu);
  EXPECT_EQ(file->GetTextColourOver(), 0xFFFFFFFFu);
  EXPECT_EQ(file->GetTextColourDisabled(), 0xFF707478u);
  EXPECT_EQ(open->GetTextColour(), 0xFF102030u) << "a given colour stays";
  EXPECT_FALSE(file->NormalFace().IsEmpty());
  EXPECT_FALSE(file->GetFont().IsEmpty());
}

TEST_F(MenuTest, AnItemWithoutAMenuParentOrWithoutItsParentItemLogsAndDestroysItself) {
  const struct {
    const char* what;
    bool underMenu;
    const char* parentItem;
  } cases[] = {
      {"under a plain window", false, nullptr},
      {"naming no window", true, "Nothing"},
      {"naming a window that is no menu item", true, "PopupsParent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* plain = new kv::XWinLua(root, kv::kvString(u"Plain"));
    XMenuItem* bar = Item(u"Bar");
    XMenuItem* item = Item(u"Stray", c.parentItem, c.underMenu ? nullptr : plain);
    // The item destroys itself while the frames run, so its pointer must not be used afterwards;
    // the id is kept to ask whether it is gone.
    const int32_t id = item->GetId();
    root->onGUICreate();
    // Capturing starts after onGUICreate and spans four frames, so the exact comparison also shows
    // that the error is logged once and not at each frame.
    test::LogCapture errors;
    for (int i = 0; i < 4; ++i) root->Run();
    EXPECT_EQ(XWin::FindById(id), nullptr);
    EXPECT_EQ(errors.Lines(), std::vector<std::u16string>{u"ERROR: XMenuItem: invalid parent"});
    EXPECT_EQ(bar->GetMainMenu(), menu) << "the rest of the menu is unaffected";
    // The cases share one fixture, so both windows go before the next pass; Stray is already gone.
    bar->Destroy();
    plain->Destroy();
  }
}

TEST_F(MenuTest, TheTypeTableMakesMenusAndStateKeepers) {
  auto* screen = new kv::XWinLua(root, kv::kvString(u"Screen"));
  kv::UICreator& creator = kv::UICreator::Instance();
  EXPECT_NE(dynamic_cast<XMainMenu*>(creator.CreateControl(screen, "MainMenu", kv::kvString(u"m"))), nullptr);
  // A menu item can be created under a plain window: its parent is checked when frames run, and
  // none run here.
  EXPECT_NE(dynamic_cast<XMenuItem*>(creator.CreateControl(screen, "MenuItem", kv::kvString(u"i"))), nullptr);
  EXPECT_NE(dynamic_cast<kv::XStateKeeper*>(creator.CreateControl(screen, "StateKeeper", kv::kvString(u"k"))),
            nullptr);
}

}  // namespace
