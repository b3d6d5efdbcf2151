#pragma once
// kv::XContainer: a sprite window that lays its visible children out one after the other in a
// direction (up, right, down, left) with fixed gaps, optionally wrapping at the screen edge,
// aligns them across the flow and sizes itself around them. It arranges itself again when the
// windows it counts change (linear: its visible children; recurse: every visible window below
// it), at the next draw after Refresh, and when code calls Arrange; with reorder "manual" only
// creation and Arrange arrange it.
// kv::XRadioGroup: a container of radio buttons with one selected index, chosen by clicking a
// button (its position among all the group's children); no event reports the choice.
// Rules: main thread only. A direction that is none of the four leaves the children where they are.
#include <cstdint>

#include "zorez/XWin/XSprite.h"

namespace kv {

class XContainer : public XSprite {
 public:
  enum Direction : int32_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };
  enum Reorder : int32_t { kManual = 0, kRecurse = 1, kLinear = 2 };

  explicit XContainer(XWin* parent = nullptr, const kvString& name = kvString());
  ~XContainer() override = default;

  kvString GetClassName() const override;
  void onGUICreate() override;
  void onDraw() override;
  void Refresh() override;
  bool Run() override;
  // The own rectangle united with the given one and the visible children's bounding rectangles.
  XRect GetBoundingRect(const XRect* start) const override;
  void InitValue(const char* key, const variant& value) override;

  // Lays the visible children out and sizes the container around them.
  virtual void Arrange();
  // Destroys every child; the next draw arranges again.
  virtual void RemoveAll();
  virtual int32_t GetChildCount() const;
  // The number of windows whose change re-arranges the container (0 for manual).
  int32_t CountArranged() const;

  int32_t GetDirection() const { return m_direction; }
  int32_t GetReorder() const { return m_reorder; }
  // Each is drawn: the next draw of the container may arrange its children by it.
  void SetDirection(int32_t direction) {
    NoteLookChange();
    m_direction = direction;
  }
  void SetReorder(int32_t reorder) {
    NoteLookChange();
    m_reorder = reorder;
  }
  void SetSpace(int32_t x, int32_t y) {
    NoteLookChange();
    m_spaceX = x;
    m_spaceY = y;
  }

 protected:
  int32_t m_direction = kTop;
  int32_t m_spaceX = 0;
  int32_t m_spaceY = 0;
  int32_t m_minimalWidth = 0;
  int32_t m_minimalHeight = 0;
  int32_t m_startX = 0;
  int32_t m_startY = 0;
  int32_t m_fitToScreen = 0;
  int32_t m_reorder = kLinear;
  int32_t m_arranged = -1;

 private:
  // Whether the arranged children's count differs from the one arranged for.
  bool CountChanged();
  uint64_t m_countedShape = 0;
  int32_t m_countedReorder = -1;
};

class XRadioGroup : public XContainer {
 public:
  explicit XRadioGroup(XWin* parent = nullptr, const kvString& name = kvString());
  ~XRadioGroup() override = default;

  kvString GetClassName() const override;
  // Selects the radio button under the point; the click goes no further.
  int32_t onLeftButtonDown(XPoint point) override;

  virtual void Clear();
  // A radio button with the text, its tag the value; the first item is selected.
  virtual void AddItem(const char* text, int32_t value);
  virtual int32_t GetSelected() const { return m_selected; }
  // Out of range gives -1; every radio button is checked exactly when its position is the index.
  virtual void SetSelected(int32_t index);
  // The group keeps no item texts: always null (and -1, nothing changed).
  virtual const char16_t* GetSelectedText() const;
  virtual const char16_t* GetItemText(int32_t index) const;
  virtual int32_t SetItemText(int32_t index, const char16_t* text);
  // The tag of the child at the index; the default while nothing is selected or out of range.
  virtual int32_t GetItemData(int32_t index, int32_t fallback) const;
  // Sets the tag and answers the index; -1 while nothing is selected or out of range.
  virtual int32_t SetItemData(int32_t index, int32_t value);

 private:
  XWin* ChildAt(int32_t index) const;

  int32_t m_selected = -1;
};

}  // namespace kv
