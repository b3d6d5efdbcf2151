#pragma once
// kv::XScrollPane: a sprite window that shows a larger content window ("ScrollArea") through its
// client rectangle and moves it with a vertical bar "VScroll" and a horizontal bar "HScroll".
// Everything added after its construction goes into the area. One bar unit is step y pixels
// vertically and step x pixels horizontally; the mouse wheel moves the vertical bar by the wheel
// change divided by step y. The pane draws the selection or mouse-over background of its items.
// kv::XScrollItem: a window in a pane, shown only while it lies wholly inside the pane's visible
// part. XScrollAreaContainer: the area of a "ScrollContainer", a container of the items.
// Rules: main thread only. Steps below 1 count as 1. Every size change, Refresh and
// UpdateScrollBars recomputes the ranges from the content and scrolls back to the start; the
// content moves when a bar's change event is delivered (on the pane's queue).
#include <cstdint>

#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {

class XScrollBar;

class XScrollPane : public XSprite {
 public:
  // The content window: a plain Lua window, or a container.
  enum Kind : int32_t { kPlainArea = 0, kContainerArea = 1 };
  // Scroll mode bits.
  static constexpr int32_t kVertical = 1;
  static constexpr int32_t kHorizontal = 2;
  // The bars' window tags.
  static constexpr int32_t kVerticalTag = 0x3400;
  static constexpr int32_t kHorizontalTag = 0x4300;

  XScrollPane(XWin* parent, int32_t kind, const kvString& name);
  ~XScrollPane() override = default;

  kvString GetClassName() const override;
  // Into the scroll area once the pane is built.
  void AddChild(XWin* child) override;
  // Less the padding and the room of the bars the mode has, shown or not.
  XRect GetClientRect() const override;
  // Content never enlarges a pane.
  XRect GetBoundingRect(const XRect* start) const override;
  void SetSize(int32_t width, int32_t height) override;
  void Refresh() override;
  void onGUICreate() override;
  int32_t onMouseWheel(XPoint delta) override;
  void InitValue(const char* key, const variant& value) override;
  // The area and the bars stay, and so does the pane's hold on the bars' changes.
  void ResetContent() override;

  // Kind 1 the selection back, 0 the mouse-over back, over the client width at the item's height.
  virtual void DrawItemBack(XWin* item, int32_t kind);
  // The vertical bar by n units (the bar clamps).
  virtual void ScrollBy(int32_t n);
  // Called after every scroll.
  virtual void OnScrolled();
  // Listener of the bars' change events: the area and the own bar of the sender's direction (its
  // tag) take the sending bar's value.
  virtual void OnScrollBarChange();

  // The client rectangle shrunk by the content margin.
  XRect GetContentRect() const;
  // The area's size from its content and both bars' ranges; both back to 0.
  void UpdateScrollBars();

  XScrollBar* GetVerticalBar() const { return m_vertical; }
  XScrollBar* GetHorizontalBar() const { return m_horizontal; }
  XWinLua* GetScrollArea() const { return m_area; }
  int32_t GetStepX() const { return m_stepX; }
  int32_t GetStepY() const { return m_stepY; }
  int32_t GetContentMargin() const { return m_contentMargin; }
  int32_t GetScrollMode() const { return m_scrollMode; }
  kvSpriteDesc& GetSelectionBack() { return m_selectionBack; }
  kvSpriteDesc& GetMouseOverBack() { return m_mouseOverBack; }

 private:
  void ListenToBars();

  XScrollBar* m_vertical = nullptr;
  XScrollBar* m_horizontal = nullptr;
  XWinLua* m_area = nullptr;
  int32_t m_stepX = 4;
  int32_t m_stepY = 16;
  int32_t m_contentMargin = 0;
  int32_t m_scrollMode = 0;
  bool m_redirect = false;
  kvSpriteDesc m_selectionBack;
  kvSpriteDesc m_mouseOverBack;
};

class XScrollItem : public XWinLua {
 public:
  // State word bits.
  static constexpr uint32_t kHover = 0x40000;
  static constexpr uint32_t kSelected = 0x80000;

  // Made with the pane as parent (it ends up in the pane's area) and the default window name.
  explicit XScrollItem(XScrollPane* pane);
  ~XScrollItem() override = default;

  // Creates as a Lua window, then takes its bounding rectangle (with its children) as its own.
  void onGUICreate() override;
  void onDraw() override;
  // Moves, then shows itself exactly when it lies wholly inside the pane's content rectangle.
  void Offset(int32_t dx, int32_t dy) override;

  // The pane, null once it is gone.
  XScrollPane* GetPane() const;

 private:
  int32_t m_paneId;
};

class XScrollAreaContainer : public XContainer {
 public:
  explicit XScrollAreaContainer(XWin* parent = nullptr, const kvString& name = kvString());
  ~XScrollAreaContainer() override = default;

  kvString GetClassName() const override;
  // Every child counts, hidden or not; then each item applies its visibility rule again.
  XRect GetBoundingRect(const XRect* start) const override;
  // Arranges every child, hidden ones too: items hide while scrolled out, and the list must keep
  // its places for them.
  void Arrange() override;
  // Arranges again when children come or go, not when items hide or show.
  void onDraw() override;

  bool IsArranging() const { return m_arranging; }

 private:
  void ShowAll() const;
  int32_t m_arrangedChildren = -1;
  bool m_arranging = false;
};

}  // namespace kv
