#pragma once
// kv::XComboBox: the drop-down list. A read-only field (kv::XEdit "edit") shows the chosen entry,
// a square button ("btnExpand") sits at its right end, and the list (kv::XComboListBox "list")
// drops down one pixel under the field when the button or the field is clicked: up to six rows,
// with its scroll bar beyond that. While it is open a kv::XComboListBoxDelegate at the top of the
// root draws it above everything and resolves every point of the screen into it, so a click on an
// entry chooses it and closes the list, and a click anywhere else closes it without a choice;
// presses on its scroll bar leave it open. The list also closes when it loses the focus, when the
// combo box moves or goes, and at the next frame once the combo box is hidden along its parents.
// The combo box posts "OnChange" (no payload) when the shown index changes with notification,
// never while muted (0x1000); its parts keep their own events.
// Rules: main thread only. The shown index lives in the edit's tag (-1: none). The parts survive a
// reset of the combo box's content, which creates them again at its next drawing. Keys "edit_..."
// and "listbox_..." go to those parts; the skin's "combobox_" sprites and the list's padding are
// applied at creation whatever the screen gave. The delegate outlives a close by one frame.
#include <cstdint>

#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {

class XEdit;
class XTextButton;
class XComboBox;
class XComboListBoxDelegate;

class XComboListBox : public XListBox {
 public:
  // The control's state bit: a left press reached the list.
  static constexpr uint32_t kPressedInside = 0x1;

  // Knows its parent when that is a combo box; holds the screen-wide "outback" window at the front
  // of its children, which takes the points outside its items while it shows.
  explicit XComboListBox(XWin* parent = nullptr, const kvString& name = kvString());
  ~XComboListBox() override;

  // Inside the list: selects the entry under the point; always handled.
  int32_t onLeftButtonDown(XPoint point) override;
  // After a press that reached the list, a release off its scroll bar closes it; always handled.
  int32_t onLeftButtonUp(XPoint point) override;
  // The list lost the focus: it closes.
  int32_t onDeactivate() override;
  void AddTextItem(const kvString& text, int32_t value) override;

  // At most six rows high (the scroll bar shown beyond that), with its delegate, the selected row
  // at the top, visible and focused.
  void OpenList();
  // Invisible and mouse-transparent; the delegate is let go.
  void CloseList();

  XComboBox* GetCombo() const { return m_combo; }
  XComboListBoxDelegate* GetDelegate() const { return m_delegate; }
  XWinLua* GetOutback() const;

 private:
  friend class XComboListBoxDelegate;
  friend class XComboBox;

  XComboBox* m_combo = nullptr;  // the parent; cleared when it goes first
  XComboListBoxDelegate* m_delegate = nullptr;
  int32_t m_outbackId = -1;
};

class XComboListBoxDelegate : public XWinLua {
 public:
  // "XComboListBoxDrawer", topmost at the end of the root's children, over the screen.
  explicit XComboListBoxDelegate(XComboListBox* list);
  ~XComboListBoxDelegate() override;

  // Every point resolves into the list while there is one.
  XWin* HitTest(XPoint point) override;
  // Without a list the delegate destroys itself.
  bool Run() override;
  // The list, above everything.
  void onDraw() override;

  XComboListBox* GetList() const { return m_list; }
  // The list lets the delegate go: it goes at its next frame.
  void Release();

 private:
  friend class XComboListBox;
  XComboListBox* m_list;
};

class XComboBox : public XWinLua {
 public:
  // The parts in the order edit, list, button, counted as created (the combo box creates them).
  explicit XComboBox(XWin* parent = nullptr, const kvString& name = kvString());
  // Closes the list; a list left behind (the combo box deleted without Destroy) forgets it.
  ~XComboBox() override;

  kvString GetClassName() const override;
  int32_t GetEventId(const kvString& eventName) const override;
  // Closes the list first.
  bool Destroy() override;
  void Offset(int32_t dx, int32_t dy) override;
  // The own rectangle with the field and the button; the list never counts.
  XRect GetBoundingRect(const XRect* start) const override;
  void onGUICreate() override;
  // Closes the list once the combo box is hidden along its parents.
  bool Run() override;
  void onDraw() override;
  // A click on the field opens or closes the list.
  int32_t onLeftButtonDown(XPoint point) override;
  // To the open list; not handled while closed.
  int32_t onMouseWheel(XPoint delta) override;
  void InitValue(const char* key, const variant& value) override;

  // A text entry with its value; the first entry of an empty box is selected with notification.
  virtual void AddItem(const kvString& text, int32_t value);
  virtual int32_t GetCount() const;
  virtual int32_t GetSelected() const;
  // The shown index does nothing; otherwise the list selects, the field shows the entry (empty
  // for an index out of the list) and, with notify, "OnChange" follows.
  virtual void SetSelected(int32_t index, bool notify);
  virtual const kvString& GetText() const;
  virtual const char16_t* GetItemText(int32_t index) const;
  virtual int32_t SetItemText(int32_t index, const kvString& text);
  virtual int32_t GetSelectedData() const;
  virtual int32_t GetItemData(int32_t index, int32_t defaultValue) const;
  virtual int32_t SetItemData(int32_t index, int32_t value);
  // Empties the list and the field (the field posts its change); the combo box posts nothing.
  virtual void Clear();

  // Opens or closes the list; the current state does nothing.
  void SetDropped(bool dropped);
  bool IsDropped() const { return m_dropped; }
  // The shown index (the edit's tag).
  int32_t GetShownIndex() const;

  XEdit* GetEdit() const { return m_edit; }
  XComboListBox* GetList() const { return m_list; }
  XTextButton* GetButton() const { return m_button; }

 private:
  // Listener of the button's "OnClick".
  void OnExpandClick();

  int32_t m_changeEvent = -1;
  bool m_dropped = false;
  XEdit* m_edit = nullptr;
  XComboListBox* m_list = nullptr;
  XTextButton* m_button = nullptr;
  int32_t m_listId = -1;
};

}  // namespace kv
