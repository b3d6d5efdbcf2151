// List boxes, combo boxes and the multi-column list box on the recording renderer: rows, values,
// selection with its change and double-click events (on the fixture's clock), hover, removing and
// clearing; the combo box's list opening, choosing and closing by clicks, focus, moves and hidden
// parents; the table's column keys, shared widths and columns selected and scrolled in step.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XMultiListBox.h"
#include "zorez/XWin/XScrollBar.h"
#include "zorez/XWin/XSkinManager.h"

namespace {

using kv::XComboBox;
using kv::XCustomListBox;
using kv::XListBox;
using kv::XMultiListBox;
using kv::XPoint;
using kv::XRect;
using kv::XScrollItem;
using kv::XWin;
using kv::XWinLua;
using kv::kvString;

// The payloads of one event's posts, in order (-1000 for a post without payload).
struct Payloads : kv::kvEventer {
  // Reads the event being dispatched on queue 0. A payload that is missing or not exactly four
  // bytes is recorded as -1000 rather than skipped, so it still shows up in a comparison of the
  // values.
  void Heard() {
    const kv::kvEventManager::CurrentEvent* current = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    int32_t value = -1000;
    if (current != nullptr && current->payload != nullptr && current->size == sizeof value) {
      std::memcpy(&value, current->payload, sizeof value);
    }
    values.push_back(value);
  }
  std::vector<int32_t> values;
};

// Fixes the skin's sizes before a control exists, so the rectangles expected below can be worked
// out by hand. It also owns the recorders that Record hands out.
class ListBoxTest : public test::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    kv::XSkinManager* skin = root->GetSkinManager();
    // A bar depth of 16 leaves rows of 200 - 16 = 184 in the usual list, and with no content
    // margin row 0 starts exactly at the list's corner.
    skin->InitValue("scrollbar_depth", kv::variant::FromInt(16));
    skin->InitValue("scrollpane_content_margin", kv::variant::FromInt(0));
    skin->InitValue("listbox_item_text_font", kv::variant::FromNarrow(kFont));
    skin->InitValue("combobox_width", kv::variant::FromInt(200));
    skin->InitValue("combobox_height", kv::variant::FromInt(20));
  }
  void TearDown() override {
    // Every recorder is unregistered before the first one is deleted, and both loops run before
    // the base fixture is torn down, because the listeners were added with raw pointers to these
    // objects.
    for (Payloads* p : m_payloads) p->Unregister();
    for (Payloads* p : m_payloads) delete p;
    ControlFixture::TearDown();
  }
  // The payloads of the window's event from now on.
  Payloads& Record(XWin* window, const char16_t* event) {
    // The fixture owns the recorder. The vector holds pointers, so the returned reference stays
    // valid when a later call makes it grow; a test may keep several at once.
    auto* p = new Payloads();
    p->SetName(p, kvString(u"Recorder"));
    kv::kvEventManager::Instance()->AddListener(window->GetEventerName() + u"." + event, p->GetEventerId(), p,
                                                &Payloads::Heard, 0);
    m_payloads.push_back(p);
    return *p;
  }
  static void Deliver() {
    // More than one pass, so an event that is posted while another is being handled can still be
    // delivered by a later pass.
    for (int i = 0; i < 3; ++i) kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // A list box at (100, 100), 200 x 100, with the texts.
  XListBox* List(int count) {
    // The rows are added after onGUICreate, so they join a list that already exists, and row i
    // carries the value i. The final Deliver drains the queue, so a recorder attached afterwards
    // starts with nothing pending.
    auto* list = new XListBox(root, kvString(u"List"));
    Place(list, 100, 100, 200, 100);
    root->onGUICreate();
    for (int i = 0; i < count; ++i) list->AddTextItem(kvString::Format(u"Item %d", i), i);
    Deliver();
    return list;
  }
  // A combo box of three entries at (100, 100) in a holder window of 600 x 400 at the origin.
  XComboBox* HeldCombo(XWinLua*& holder) {
    // Hands the holder back through the reference so a test can hide, move or refresh it. With the
    // holder at the origin the combo box's position is the same on the screen as within its
    // parent.
    holder = new XWinLua(root, kvString(u"Holder"));
    Place(holder, 0, 0, 600, 400);
    auto* combo = new XComboBox(holder, kvString(u"Combo"));
    Set(combo, "left", 100);
    Set(combo, "top", 100);
    root->onGUICreate();
    for (int i = 0; i < 3; ++i) combo->AddItem(kvString::Format(u"Entry %d", i), i);
    return combo;
  }
  static XPoint RowPoint(const XCustomListBox& list, int row) {
    // Aims 8 into a row step of 16, its middle: row 1 of a list at (100, 100) gives (120, 124).
    // Rows are counted from the list's top edge, so the point fits an unscrolled list without a
    // content margin.
    return XPoint{list.GetRect().left + 20, list.GetRect().top + row * list.GetStepY() + 8};
  }
  // A combo box at (100, 100) with `count` entries "Entry %d", created.
  XComboBox* Combo(int count) {
    auto* combo = new XComboBox(root, kvString(u"Combo"));
    Set(combo, "left", 100);
    Set(combo, "top", 100);
    root->onGUICreate();
    // Values are ten times the index, so a test can tell a value from an index: entry 2 gives 20.
    // The first entry selects itself, and the Deliver below uses up that event before a test
    // starts recording.
    for (int i = 0; i < count; ++i) combo->AddItem(kvString::Format(u"Entry %d", i), 10 * i);
    Deliver();
    return combo;
  }
  void Frame() {
    // Hides ControlFixture::Frame, which returns the recorded draw calls; a test that wants those
    // must name the base class.
    root->Run();
    Deliver();
  }

 private:
  std::vector<Payloads*> m_payloads;
};

// ---- List boxes ----

TEST_F(ListBoxTest, RowsAreOneStepHighWithTheirValuesAndTheTextItemsTakeTheSkinsFont) {
  XListBox* list = List(3);
  ASSERT_EQ(list->GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const XWin* item = list->GetItem(i);
    ASSERT_NE(item, nullptr);
    // For row 2 this is 100, 132 to 284, 148: rows follow one another without a gap, and the right
    // edge is 100 + 200 - 16.
    EXPECT_EQ(item->GetRect(), (XRect{100, 100 + 16 * i, 284, 116 + 16 * i})) << "the content width less the bar";
    EXPECT_EQ(list->GetItemData(i, -1), i);
  }
  EXPECT_EQ(kvString(list->GetItemText(1)), u"Item 1");
  // Index 3 is one past the last row. Reading a text there gives null, while the setters report a
  // row outside the list with -1 and otherwise return the row's index.
  EXPECT_EQ(list->GetItemText(3), nullptr);
  EXPECT_EQ(list->SetItemText(2, kvString(u"Changed")), 2);
  EXPECT_EQ(kvString(list->GetItemText(2)), u"Changed");
  EXPECT_EQ(list->SetItemText(7, kvString(u"x")), -1);
  EXPECT_EQ(list->GetItemFont(), kvString::FromNarrow(kFont));
  EXPECT_EQ(list->GetItemData(5, 42), 42) << "out of the list: the default";
  // Without a selection the value is 0, which is also row 0's value here, so the value alone
  // cannot tell the two cases apart; GetSelected can.
  EXPECT_EQ(list->GetSelectedData(), 0) << "nothing selected";
  EXPECT_EQ(list->SetItemData(1, 77), 1);
  EXPECT_EQ(list->SetItemData(3, 77), -1);
  list->SetSelected(1, false);
  EXPECT_EQ(list->GetSelectedData(), 77);
  EXPECT_EQ(kvString(list->GetSelectedText()), u"Item 1");
}

// Shows both sides of the double-click rule: the two clicks must hit the same row and lie close
// together on the clock. Both events carry the row's index.
TEST_F(ListBoxTest, TheSelectedItemClickedTwiceQuicklyChangesOnceAndDoubleClicksOnce) {
  XListBox* list = List(3);
  Payloads& changes = Record(list, u"OnChange");
  Payloads& doubles = Record(list, u"OnDblClick");
  services.now = 10.0f;
  Click(RowPoint(*list, 1));
  // 0.3 after the first click counts as a double click. Row 1 is selected by then, so the second
  // click adds no change.
  services.now = 10.3f;
  Click(RowPoint(*list, 1));
  Deliver();
  EXPECT_EQ(changes.values, (std::vector<int32_t>{1}));
  EXPECT_EQ(doubles.values, (std::vector<int32_t>{1}));

  // A then B quickly: two changes, no double click; slowly on the same: none either.
  services.now = 20.0f;
  Click(RowPoint(*list, 0));
  services.now = 20.1f;
  Click(RowPoint(*list, 2));
  // 0.9 after the previous click on row 2, which is too late for a double click, and the row is
  // selected already, so neither recorder gets a value.
  services.now = 21.0f;
  Click(RowPoint(*list, 2));
  Deliver();
  EXPECT_EQ(changes.values, (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(doubles.values, (std::vector<int32_t>{1}));
  EXPECT_NE(list->GetItem(2), nullptr);
  // The state bit moves with the selection: row 0 had it after the click at 20.0 and lost it when
  // row 2 was chosen.
  EXPECT_TRUE((static_cast<XWinLua*>(list->GetItem(2))->GetState() & XScrollItem::kSelected) != 0);
  EXPECT_FALSE((static_cast<XWinLua*>(list->GetItem(0))->GetState() & XScrollItem::kSelected) != 0);
}

// Follows one recorder through the ways a selection can change without a click: an index outside
// the list, clearing, removal of a row, and a muted box.
TEST_F(ListBoxTest, SelectionOutOfTheListClearAndRemoveNotifyAsTheirRulesSay) {
  XListBox* list = List(3);
  Payloads& changes = Record(list, u"OnChange");
  list->SetSelected(7, true);
  list->Clear();
  Deliver();
  EXPECT_EQ(changes.values, (std::vector<int32_t>{-1})) << "7 differs from -1 and becomes -1; clearing posts nothing";

  for (int i = 0; i < 3; ++i) list->AddTextItem(kvString::Format(u"Row %d", i), i);
  list->SetSelected(2, true);
  XWin* third = list->GetItem(2);
  // The row removed is not the selected one, yet the selection does not follow the third item down
  // to row 1: it becomes -1 and posts that. Removing row 5, which does not exist, adds no event.
  list->RemoveItem(1);
  list->RemoveItem(5);
  Deliver();
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetItem(1), third);
  EXPECT_EQ(third->GetRect().top, 116) << "the third item moved to row 1";
  EXPECT_EQ(list->GetSelected(), -1);
  EXPECT_EQ(changes.values, (std::vector<int32_t>{-1, 2, -1}));

  // ModifyFlags takes the bits to set first and the bits to clear second. Muting stops the events
  // but not the selection, which goes to 0 by call and then to 1 by click.
  list->ModifyFlags(XWin::kMuted, 0);
  list->SetSelected(0, true);
  Click(RowPoint(*list, 1));
  Deliver();
  EXPECT_EQ(list->GetSelected(), 1);
  EXPECT_EQ(changes.values.size(), 3u) << "muted: no event";
}

// AddItem takes over a window made elsewhere: it changes the parent and replaces the window's own
// size.
TEST_F(ListBoxTest, ACustomItemTakesTheRowHeightAndTheContentWidthAndHoverLeavesWithTheMouse) {
  auto* list = new XCustomListBox(root, kvString(u"Custom"));
  Place(list, 100, 100, 200, 100);
  // The control's own key outranks the skin's content margin of 0, so the rows begin at 104
  // instead of 100.
  Set(list, "content_margin", 4);
  root->onGUICreate();
  auto* item = new XWinLua(root, kvString(u"Own"));
  // Neither 30 nor 50 survives AddItem, which gives the item the content width and one row step of
  // height.
  Place(item, 0, 0, 30, 50);
  list->AddItem(item, 5);
  auto* second = new XScrollItem(list);
  list->AddItem(second, 6);
  EXPECT_EQ(item->GetParent(), list->GetScrollArea());
  EXPECT_EQ(item->GetRect(), (XRect{104, 104, 104 + 176, 120})) << "content width 200 - 16 - 2 x 4, step y 16";
  EXPECT_EQ(second->GetRect().top, 120);
  // The rows start at 104, so y 125 is 21 down and 21 / 16 gives row 1. A y of 300 lies below both
  // rows and gives -1.
  EXPECT_EQ(list->IndexAt(XPoint{150, 125}), 1);
  EXPECT_EQ(list->IndexAt(XPoint{150, 300}), -1);
  EXPECT_EQ(list->FirstVisibleIndex(), 0);

  MoveMouse(150, 125);
  EXPECT_TRUE((second->GetState() & XScrollItem::kHover) != 0);
  EXPECT_FALSE((item->GetState() & XScrollItem::kHover) != 0);
  // This point is outside the list, which ends at 300, 200. One frame is run before the flag is
  // read.
  MoveMouse(600, 600);
  root->Run();
  EXPECT_FALSE((second->GetState() & XScrollItem::kHover) != 0) << "the mouse left the list";
}

TEST_F(ListBoxTest, TextItemsDrawInTheirStatesColourWithFullAlpha) {
  // Both colours are in the skin before the list is made. Their alpha bytes, 0x10 and 0x00, come
  // out as 0xFF in the draw calls; row 0 takes the text colour and row 1 the selected one.
  root->GetSkinManager()->InitValue("listbox_item_text_color", kv::variant::FromDouble(0x10203040));
  root->GetSkinManager()->InitValue("listbox_item_selected_color", kv::variant::FromDouble(0x00FF0000));
  XListBox* list = List(2);
  list->SetSelected(1, false);
  std::vector<uint32_t> colours;
  for (const auto& draw : ControlFixture::Frame()) {
    if (draw.call == "DrawText") colours.push_back(draw.colour);
  }
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xFF203040u, 0xFFFF0000u}));

  // An item made on its own takes the defaults for what nobody gave.
  auto* own = new kv::XScrollTextItem(list, kvString(u"Own"));
  own->InitValue("selected_color", kv::variant::FromDouble(0xFF010203));
  own->InitValue("width", kv::variant::FromInt(50));  // no key of a text item: ignored
  own->onGUICreate();
  // The item's own default, not the 0x10203040 given to the skin above: an item made directly does
  // not receive the colours that the list's rows drew with.
  EXPECT_EQ(own->GetTextColour(), 0xFFFFFF00u);
  EXPECT_EQ(own->GetSelectedColour(), 0xFF010203u);
  EXPECT_EQ(own->GetOverColour(), 0xFFFFFFFFu);
  EXPECT_EQ(own->GetRect().right - own->GetRect().left, 184) << "the pane's client width";
}

// ---- Combo boxes ----

TEST_F(ListBoxTest, TheFirstEntrySelectsItselfAndTheListOpensUpToSixRows) {
  auto* combo = new XComboBox(root, kvString(u"Combo"));
  Set(combo, "left", 100);
  Set(combo, "top", 100);
  root->onGUICreate();
  // Listening starts before the first entry is added, because adding it to an empty box selects it
  // and posts the one change counted here. The later entries leave that selection alone.
  Listen(combo, u"OnChange");
  combo->AddItem(kvString(u"Entry 0"), 0);
  EXPECT_EQ(Posts(), 1);
  EXPECT_EQ(combo->GetSelected(), 0);
  EXPECT_EQ(combo->GetText(), u"Entry 0");
  // The button is a square of the box's height at the right end: 300 - 20 = 280 is where the field
  // stops and the button starts.
  EXPECT_EQ(combo->GetEdit()->GetRect(), (XRect{100, 100, 280, 120}));
  EXPECT_EQ(combo->GetButton()->GetRect(), (XRect{280, 100, 300, 120}));
  EXPECT_EQ(combo->GetList()->GetRect().top, 121) << "one pixel under the field";

  // The counts must rise, since entries are added up to each count and never taken away. One entry
  // opens 16 high, six open 96 high, and seven or nine stay at 96 and show the scroll bar.
  for (int count : {1, 6, 7, 9}) {
    while (combo->GetCount() < count) combo->AddItem(kvString(u"More"), 0);
    combo->SetDropped(true);
    const int rows = count < 6 ? count : 6;
    const XRect& list = combo->GetList()->GetRect();
    EXPECT_EQ(list.bottom - list.top, rows * 16) << count << " entries";
    EXPECT_EQ(combo->GetList()->GetVerticalBar()->HasFlag(XWin::kVisible), count > 6) << count << " entries";
    EXPECT_TRUE(combo->GetList()->HasFlag(XWin::kVisible));
    // While open, the list has a delegate window directly under the root. Closing makes
    // GetDelegate null at once; whether the delegate itself is gone is looked up by name after the
    // loop, when frames have run.
    ASSERT_NE(combo->GetList()->GetDelegate(), nullptr);
    EXPECT_EQ(combo->GetList()->GetDelegate()->GetParent(), root);
    combo->SetDropped(false);
    EXPECT_FALSE(combo->GetList()->HasFlag(XWin::kVisible));
    EXPECT_EQ(combo->GetList()->GetDelegate(), nullptr);
    Frame();
  }
  EXPECT_EQ(root->FindChildByName(kvString(u"XComboListBoxDrawer"), true), nullptr) << "the delegate went";
  EXPECT_EQ(Posts(), 1);
}

TEST_F(ListBoxTest, ClickingTheFieldOpensAClickOnAnEntryChoosesItAndOutsideOrTheBarKeepsTheChoice) {
  // Eight entries are two more than the list shows, so the scroll bar that the second part clicks
  // is there.
  XComboBox* combo = Combo(8);
  Payloads& changes = Record(combo, u"OnChange");
  Click(Centre(*combo->GetEdit()));
  ASSERT_TRUE(combo->IsDropped());
  // A copy, not a reference: the rectangle is used again further down, after the list has been
  // closed and reopened.
  const XRect list = combo->GetList()->GetRect();
  // Row 2 is hit at 2 x 16 + 8 = 40 below the list's top.
  Click(XPoint{list.left + 20, list.top + 2 * 16 + 8});
  Frame();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetText(), u"Entry 2");
  EXPECT_EQ(combo->GetSelectedData(), 20);
  EXPECT_EQ(changes.values.size(), 1u);

  // The button opens; the list's scroll bar keeps it open; a click far outside closes it.
  Click(Centre(*combo->GetButton()));
  Deliver();
  ASSERT_TRUE(combo->IsDropped());
  // Six rows from entry 2 on show entries 2 to 7, so the last entry is just in view.
  EXPECT_EQ(combo->GetList()->FirstVisibleIndex(), 2) << "the selected row at the top";
  Click(Centre(*combo->GetList()->GetVerticalBar()->GetDownButton()));
  Deliver();
  EXPECT_TRUE(combo->IsDropped()) << "a click on the list's scroll bar";
  Click(XPoint{900, 700});
  Frame();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetSelected(), 2) << "no new choice";

  // Choosing the entry shown closes without a change.
  Click(Centre(*combo->GetEdit()));
  Click(XPoint{list.left + 20, list.top + 8});  // the top row shows entry 2
  Frame();
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetSelected(), 2);
  EXPECT_EQ(changes.values.size(), 1u);
}

// Three recorders tell apart who posts: the combo box, its edit field and its list each have an
// OnChange of their own.
TEST_F(ListBoxTest, TheShownIndexDoesNothingAMutedBoxChangesSilentlyAndClearPostsTheFieldsChangeOnly) {
  XComboBox* combo = Combo(3);
  Payloads& changes = Record(combo, u"OnChange");
  Payloads& field = Record(combo->GetEdit(), u"OnChange");
  Payloads& list = Record(combo->GetList(), u"OnChange");
  // Entry 0 is shown since it was added, so asking for it again posts nothing from the box or its
  // list, whichever value the second argument has.
  combo->SetSelected(0, true);
  combo->SetSelected(0, false);
  Deliver();
  EXPECT_TRUE(changes.values.empty());
  EXPECT_TRUE(list.values.empty());

  combo->ModifyFlags(XWin::kMuted, 0);
  combo->SetSelected(2, true);
  Deliver();
  EXPECT_EQ(combo->GetText(), u"Entry 2");
  EXPECT_TRUE(changes.values.empty()) << "muted";
  combo->ModifyFlags(0, XWin::kMuted);
  // The box keeps the 9 as its shown index and posts a change, unlike a plain list box, which
  // turns an index outside its rows into -1.
  combo->SetSelected(9, true);
  Deliver();
  EXPECT_EQ(combo->GetText(), u"") << "out of the list: an empty field";
  EXPECT_EQ(combo->GetShownIndex(), 9);
  EXPECT_EQ(changes.values.size(), 1u);

  // Gives the field a text again, so that clearing has something to remove. The counts are taken
  // after this Deliver and do not depend on what the selection itself posted.
  combo->SetSelected(1, false);
  Deliver();
  const size_t fieldBefore = field.values.size();
  const size_t changesBefore = changes.values.size();
  combo->Clear();
  Deliver();
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_EQ(combo->GetShownIndex(), -1);
  EXPECT_EQ(field.values.size(), fieldBefore + 1);
  EXPECT_EQ(changes.values.size(), changesBefore);
}

// The causes differ in when they act: a hidden parent is noticed by the next frame, while a move,
// a loss of focus and destruction take effect within the call.
TEST_F(ListBoxTest, AHiddenParentAMoveFocusLossOrDestructionClosesTheList) {
  XWinLua* holder = nullptr;
  XComboBox* combo = HeldCombo(holder);

  combo->SetDropped(true);
  holder->ModifyFlags(0, XWin::kVisible);
  EXPECT_TRUE(combo->IsDropped());
  Frame();
  EXPECT_FALSE(combo->IsDropped()) << "closed at the next frame";
  holder->ModifyFlags(XWin::kVisible, 0);
  Frame();

  combo->SetDropped(true);
  holder->Offset(5, 0);
  EXPECT_FALSE(combo->IsDropped()) << "a moved combo box";
  Frame();

  combo->SetDropped(true);
  auto* other = new XWinLua(root, kvString(u"Other"));
  other->ModifyFlags(XWin::kTabStop, 0);
  other->SetFocus();
  EXPECT_FALSE(combo->IsDropped()) << "the focus went";
  Frame();

  combo->SetDropped(true);
  // The id is kept instead of the pointer, because the list no longer exists after Destroy and can
  // then only be looked up.
  const int32_t listId = combo->GetList()->GetId();
  combo->Destroy();
  EXPECT_EQ(XWin::FindById(listId), nullptr) << "the list went with its combo box";
  Frame();
  EXPECT_EQ(root->FindChildByName(kvString(u"XComboListBoxDrawer"), true), nullptr);
}

// A move that changes no coordinate must still travel down to the combo box. Code that skips moves
// by zero has to consult WatchesMoves first, or the list would stay open here.
TEST_F(ListBoxTest, AMoveByNothingAndARefreshInPlaceStillCloseTheList) {
  XWinLua* holder = nullptr;
  XComboBox* combo = HeldCombo(holder);
  const XRect before = combo->GetRect();

  combo->SetDropped(true);
  holder->MoveTo(holder->GetRect().left, holder->GetRect().top);
  EXPECT_FALSE(combo->IsDropped()) << "the holder moved by nothing";
  Frame();
  combo->SetDropped(true);
  holder->Refresh();
  EXPECT_FALSE(combo->IsDropped()) << "the holder laid out again where it was";
  EXPECT_EQ(combo->GetRect().left, before.left);
  EXPECT_EQ(combo->GetRect().top, before.top);
  Frame();

  // The combo box below makes its holder watch for moves, and the mark falls once it has been
  // destroyed and a frame has run.
  EXPECT_TRUE(holder->WatchesMoves());
  combo->Destroy();
  Frame();
  EXPECT_FALSE(holder->WatchesMoves()) << "nothing left below it acts on a move by nothing";
}

// Deleting the box directly leaves its list, field and button alive. The list must let go of its
// combo box and delegate then, because later input to it would otherwise reach a deleted object.
TEST_F(ListBoxTest, AComboBoxDeletedWithItsListOpenLeavesAListThatClosesNothing) {
  XComboBox* combo = Combo(3);
  combo->SetDropped(true);
  // The parts are fetched while the box still exists; after the delete there is no object left to
  // ask.
  kv::XComboListBox* list = combo->GetList();
  XWin* edit = combo->GetEdit();
  XWin* button = combo->GetButton();
  delete combo;
  EXPECT_EQ(list->GetCombo(), nullptr);
  EXPECT_EQ(list->GetDelegate(), nullptr);
  EXPECT_FALSE(list->HasFlag(XWin::kVisible));
  // Losing activation and releasing the button are two ways an open list closes its combo box.
  // Here they arrive with no combo box attached.
  list->onDeactivate();
  list->onLeftButtonUp(XPoint{1, 1});
  Frame();
  // Nobody owns the three parts any more, so the test destroys them itself.
  for (XWin* part : {static_cast<XWin*>(list), edit, button}) part->Destroy();
}

TEST_F(ListBoxTest, TheComboKeysReachItsPartsAndTheSkinsAlwaysWin) {
  root->GetSkinManager()->InitValue("combobox_droplist_back", kv::variant::FromNarrow(""));
  root->GetSkinManager()->InitValue("combobox_droplist_padding", kv::variant::FromInt(3));
  auto* combo = new XComboBox(root, kvString(u"Combo"));
  // The prefix picks the part and the rest is the part's own key, so this sets step_y on the list.
  // The skin has no value against it here, whereas listbox_padding loses to the skin's 3.
  Set(combo, "listbox_step_y", 20);
  Set(combo, "listbox_padding", 9);
  Set(combo, "edit_max_chars", 5);
  Set(combo, "width", 150);
  root->onGUICreate();
  EXPECT_EQ(combo->GetList()->GetStepY(), 20);
  EXPECT_EQ(combo->GetList()->GetProperty(4), 3) << "the skin's padding";
  EXPECT_EQ(combo->GetEdit()->GetMaxChars(), 150);
  EXPECT_EQ(combo->GetRect().right - combo->GetRect().left, 150);
  EXPECT_EQ(combo->GetBoundingRect(nullptr), (XRect{0, 0, 150, 20})) << "the list never counts";
}

// ---- Multi-column list box ----

class MultiListBoxTest : public ListBoxTest {
 protected:
  // A table at (0, 0), 300 x 200 with a caption row of 20, its columns made by the keys.
  XMultiListBox* Table(int columns, std::initializer_list<std::pair<const char*, double>> keys = {}) {
    // The columns are made before the caller's keys are applied, and the layout follows in
    // onGUICreate once the widths are known. A second table in the same test lies at the same
    // place as the first.
    auto* table = new XMultiListBox(root, kvString(u"Table"));
    Place(table, 0, 0, 300, 200);
    Set(table, "caption_depth", 20);
    Set(table, "columns", columns);
    for (const auto& [key, value] : keys) Set(table, key, value);
    root->onGUICreate();
    return table;
  }
};

TEST_F(MultiListBoxTest, TheColumnCountIsCappedAtNineAndNegativeMakesNone) {
  EXPECT_EQ(Table(12)->GetColumnCount(), 9);
  XMultiListBox* none = Table(-1);
  EXPECT_EQ(none->GetColumnCount(), 0);
  EXPECT_EQ(none->GetSelected(), -1);
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_EQ(none->FirstVisibleIndex(), -1);
  // Without columns the table still answers: the caller's default for a value, 0 from SetItemData,
  // -1 for a row or a position and null for a text.
  EXPECT_EQ(none->GetItemData(0, 42), 42);
  EXPECT_EQ(none->SetItemData(0, 1), 0);
  EXPECT_EQ(none->AddRow(), -1);
  EXPECT_EQ(none->GetItemText(0, 0), nullptr);
  EXPECT_EQ(none->IndexAt(XPoint{10, 50}), -1);
  // These three return nothing to compare. They check that a table without columns survives them.
  none->ScrollBy(3);
  none->SetSelected(1, true);
  none->Clear();
}

TEST_F(MultiListBoxTest, ColumnKeysGoByTheirFirstDigitAndWidthsShareTheRest) {
  // Digits in keys count from 1, so width2_ sets the column with index 1 and what follows the
  // digit is ignored. The other two share 300 - 120 = 180, which is 90 each and puts the columns
  // at 0, 90 and 210.
  XMultiListBox* table = Table(3, {{"width0", 50}, {"width2_", 120}});
  EXPECT_EQ(table->GetColumnWidth(0), 0) << "width with digit 0 does nothing";
  EXPECT_EQ(table->GetColumnWidth(1), 120);
  EXPECT_EQ(table->GetColumn(0)->GetRect().right - table->GetColumn(0)->GetRect().left, 90);
  EXPECT_EQ(table->GetColumn(1)->GetRect().left, 90);
  EXPECT_EQ(table->GetColumn(2)->GetRect().left, 210);
  EXPECT_EQ(table->GetCaption(2)->GetRect(), (XRect{210, 0, 300, 20}));
  EXPECT_EQ(table->GetColumn(2)->GetRect(), (XRect{210, 20, 300, 200}));
  EXPECT_FALSE(table->GetColumn(0)->GetVerticalBar()->HasFlag(XWin::kVisible)) << "only the last scrolls";
  EXPECT_TRUE(table->GetColumn(2)->GetVerticalBar()->HasFlag(XWin::kVisible));

  XMultiListBox* even = Table(3);
  for (int i = 0; i < 3; ++i) {
    const XRect& r = even->GetColumn(i)->GetRect();
    EXPECT_EQ(r.right - r.left, 100) << "column " << i;
  }
  // Digit 0 addresses every caption. The order matters: caption1 replaces the text in the first
  // one, and caption0 given last would overwrite it again.
  Set(even, "caption0_text", "All");
  Set(even, "caption1_text", "First");
  // Only the first digit is read, so this goes to the first column. The character after it is
  // dropped as if it were the separator, which leaves "_step_y"; in column1_step_y the same step
  // leaves "step_y".
  Set(even, "column12_step_y", 30);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(even->GetCaption(i)->GetText(), i == 0 ? u"First" : u"All");
  EXPECT_EQ(even->GetColumn(0)->GetStepY(), 16) << "\"_step_y\" is no key of a list box";
  Set(even, "column1_step_y", 30);
  EXPECT_EQ(even->GetColumn(0)->GetStepY(), 30);
  EXPECT_TRUE(even->GetCaption(0)->HasFlag(XWin::kDisabled));
}

TEST_F(MultiListBoxTest, ARowClickedInOneColumnIsSelectedInAllAndScrollingTheLastScrollsAll) {
  XMultiListBox* table = Table(3);
  // Twenty rows of 16 are 320 high in columns of 180, so there is room to scroll by the three rows
  // used below.
  for (int row = 0; row < 20; ++row) {
    // One call adds an item to every column and returns the row index they share.
    EXPECT_EQ(table->AddRow(), row);
    for (int column = 0; column < 3; ++column) {
      table->SetItemText(column, row, kvString::Format(u"%d:%d", column, row));
    }
  }
  table->SetItemData(4, 44);
  Deliver();
  Payloads& changes = Record(table, u"OnChange");
  const XRect& second = table->GetColumn(1)->GetRect();
  // The middle column is clicked, so the selection has to spread both ways. The point is 20 + 4 x
  // 16 + 8 = 92 down, in row 4.
  Click(XPoint{second.left + 10, second.top + 4 * 16 + 8});
  Deliver();
  for (int column = 0; column < 3; ++column) EXPECT_EQ(table->GetColumn(column)->GetSelected(), 4);
  // Three columns change their selection, but the table posts a single event with the row.
  EXPECT_EQ(changes.values, (std::vector<int32_t>{4}));
  EXPECT_EQ(table->GetSelectedData(), 44);
  EXPECT_EQ(kvString(table->GetItemText(2, 4)), u"2:4");
  EXPECT_EQ(table->GetItemText(3, 4), nullptr);
  // A column that does not exist gives 0 here, where a plain list box answers -1 for a missing
  // row.
  EXPECT_EQ(table->SetItemText(3, 4, kvString(u"x")), 0);

  // Scrolling one column reaches the others through the event queue, hence the Deliver. Scrolling
  // the table itself, further down, moves all columns within the call: 3 - 2 = 1.
  table->GetColumn(2)->ScrollBy(3);
  Deliver();
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(table->GetColumn(column)->FirstVisibleIndex(), 3) << "column " << column;
  }
  table->ScrollBy(-2);
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(table->GetColumn(column)->FirstVisibleIndex(), 1) << "at once, column " << column;
  }
}

// A reset drops a window's children and event bindings. Composite controls must keep their parts
// and connect them again, which is tested by using the parts afterwards.
TEST_F(MultiListBoxTest, AResetKeepsTheColumnsInStepAndTheComboBoxItsParts) {
  XMultiListBox* table = Table(2);
  for (int row = 0; row < 3; ++row) table->AddRow();
  table->ResetContent();
  ASSERT_EQ(table->GetColumnCount(), 2);
  ASSERT_EQ(table->GetColumn(1)->GetParent(), table);
  Payloads& changes = Record(table, u"OnChange");
  // Selecting in the second column shows that the table still hears its columns: the first one
  // follows and the table posts the row.
  table->GetColumn(1)->SetSelected(2, true);
  Deliver();
  EXPECT_EQ(table->GetColumn(0)->GetSelected(), 2);
  EXPECT_EQ(changes.values, (std::vector<int32_t>{2}));

  XComboBox* combo = Combo(2);
  combo->ResetContent();
  ASSERT_EQ(combo->GetList()->GetParent(), combo);
  // The reset leaves the box uncreated, and drawing creates it again before the button is clicked.
  root->onDraw();
  Click(Centre(*combo->GetButton()));
  Deliver();
  EXPECT_TRUE(combo->IsDropped()) << "created again, its button bound again";
}

// ---- The type table ----

TEST_F(ListBoxTest, TheTypeTableMakesTheListsAndTheComboBox) {
  // The type names lack the leading X of the class names. GetClassName shows which class the table
  // really made.
  kv::UICreator& creator = kv::UICreator::Instance();
  auto* parent = new XWinLua(root, kvString(u"Parent"));
  EXPECT_EQ(creator.CreateControl(parent, "ListBox", kvString(u"a"))->GetClassName(), u"XListBox");
  EXPECT_EQ(creator.CreateControl(parent, "CustomListBox", kvString(u"b"))->GetClassName(), u"XCustomListBox");
  EXPECT_EQ(creator.CreateControl(parent, "MultiListBox", kvString(u"c"))->GetClassName(), u"XMultiListBox");
  EXPECT_EQ(creator.CreateControl(parent, "ComboBox", kvString(u"d"))->GetClassName(), u"XComboBox");
}

}  // namespace
