/*
 * Scrolls by moving the area window, not the items one by one. UpdateScrollBars measures the
 * content and sets the bars' ranges; a bar's change event then reaches OnScrollBarChange, which
 * moves the area by the bar's value times the step. Items decide their own visibility in Offset by
 * comparing themselves with the pane's content rectangle, so an Offset(0, 0) is enough to make
 * them decide again. m_scrollMode also steers GetClientRect, which is why SetSize and Refresh set
 * it to 0 for a while and must put it back before the ranges are computed.
 */
#include "zorez/XWin/XScrollPane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XScrollBar.h"
#include "zorez/XWin/XSkinManager.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_plain = XWin::RunsAsWindow<XScrollPane, XScrollItem, XScrollAreaContainer>() &&
                                      XWin::HitsAsWindow<XScrollPane, XScrollItem, XScrollAreaContainer>();
}  // namespace

namespace {

// The distance between two edges in either order: Span(3, 10) and Span(10, 3) are both 7. The
// 64-bit subtraction cannot overflow, and a result too large for int32_t becomes INT32_MAX.
int32_t Span(int32_t a, int32_t b) { return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{a} - b), INT32_MAX)); }

// Limits a 64-bit position or size to plus or minus 16777216 before it is narrowed to int32_t, so
// huge content or bar values cannot wrap around.
int32_t Bounded(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -(int64_t{1} << 24), int64_t{1} << 24)); }

XRect Union(const XRect& a, const XRect& b) {
  return XRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// A screen file's step: the pane divides by it, so below 1 counts as 1.
int32_t Step(const variant& value) { return std::max(1, value.AsInt()); }

}  // namespace

// ---- Pane ----

XScrollPane::XScrollPane(XWin* parent, int32_t kind, const kvString& name) : XSprite(parent, name) {
  ModifyFlags(kTabStop, 0);
  m_contentMargin = XSkinManager::Lookup("scrollpane_content_margin").AsInt();
  InitValue("padding", XSkinManager::Lookup("scrollpane_padding"));
  InitValue("sprite", XSkinManager::Lookup("scrollpane_sprite_back"));
  InitValue("selection_back", XSkinManager::Lookup("scrollpane_selection_back"));
  InitValue("mouseover_back", XSkinManager::Lookup("scrollpane_mouseover_back"));

  // m_redirect is still false here, so AddChild keeps the area and the two bars as the pane's own
  // children. It becomes true as the last step of the constructor; set earlier, it would send the
  // bars into the area and they would scroll away with the content.
  const kvString areaName(u"ScrollArea");
  m_area = kind == kContainerArea ? static_cast<XWinLua*>(new XScrollAreaContainer(this, areaName))
                                  : new XWinLua(this, areaName);
  // The pane keeps pointers to its area and bars: they survive a reset of its content.
  m_area->ModifyFlags(kTransparent | kKept, kTabStop);
  m_area->SetPosition(0, 0);
  m_area->InitValue("padding", variant::FromInt(m_contentMargin));

  m_horizontal = new XScrollBar(this, kvString(u"HScroll"), true);
  m_horizontal->SetTag(kHorizontalTag);
  m_vertical = new XScrollBar(this, kvString(u"VScroll"), false);
  m_vertical->SetTag(kVerticalTag);
  m_horizontal->ModifyFlags(kKept, 0);
  m_vertical->ModifyFlags(kKept, 0);
  ListenToBars();
  m_scrollMode = kVertical;
  m_redirect = true;
}

// Subscribes to "<bar's eventer name>.OnChange" for both bars, with delivery on the pane's queue.
// Without an event manager nothing is registered, and the bars then do not move the area.
void XScrollPane::ListenToBars() {
  kvEventManager* events = kvEventManager::Instance();
  if (events == nullptr) return;
  for (XScrollBar* bar : {m_horizontal, m_vertical}) {
    events->AddListener(bar->GetEventerName() + u".OnChange", GetEventerId(), this, &XScrollPane::OnScrollBarChange,
                        GetEventQueue());
  }
}

void XScrollPane::ResetContent() {
  XSprite::ResetContent();
  // Has to follow the base reset, so that the subscriptions are in place whatever that reset
  // removed.
  ListenToBars();
}

kvString XScrollPane::GetClassName() const { return kvString(u"XScrollPane"); }

// Before m_redirect is set a child stays with the pane itself; afterwards it goes to the area, and
// so scrolls.
void XScrollPane::AddChild(XWin* child) {
  if (m_redirect && m_area != nullptr) {
    m_area->AddChild(child);
  } else {
    XSprite::AddChild(child);
  }
}

// The room depends on the mode bits, not on the bars' visible flags. With a right edge of 200 and
// a vertical bar 16 wide, the result ends at 184; with mode 0 it ends at 200.
XRect XScrollPane::GetClientRect() const {
  XRect r = XSprite::GetClientRect();
  if ((m_scrollMode & kVertical) != 0 && m_vertical != nullptr) {
    r.right -= Span(m_vertical->GetRect().left, m_vertical->GetRect().right);
  }
  if ((m_scrollMode & kHorizontal) != 0 && m_horizontal != nullptr) {
    r.bottom -= Span(m_horizontal->GetRect().top, m_horizontal->GetRect().bottom);
  }
  return r;
}

XRect XScrollPane::GetBoundingRect(const XRect* start) const { return start != nullptr ? Union(*start, m_rect) : m_rect; }

// This is the rectangle items are tested against. With a margin of 4, a client rectangle from 0 to
// 100 gives 4 to 96 on both axes.
XRect XScrollPane::GetContentRect() const {
  const XRect r = GetClientRect();
  return XRect{r.left + m_contentMargin, r.top + m_contentMargin, r.right - m_contentMargin, r.bottom - m_contentMargin};
}

void XScrollPane::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "scroll") {
    // A word other than these four leaves the mode as it was. The new mode is only stored here:
    // the bars are shown, hidden and laid out by the next onGUICreate.
    const std::string_view mode(value.AsNarrow() != nullptr ? value.AsNarrow() : "");
    if (mode == "vertical") {
      m_scrollMode = kVertical;
    } else if (mode == "horizontal") {
      m_scrollMode = kHorizontal;
    } else if (mode == "both") {
      m_scrollMode = kVertical | kHorizontal;
    } else if (mode == "none") {
      m_scrollMode = 0;
    }
  } else if (key == "step_x") {
    m_stepX = Step(value);
  } else if (key == "step_y") {
    m_stepY = Step(value);
  } else if (key == "selection_back") {
    m_selectionBack.Set(value.AsString());
  } else if (key == "mouseover_back") {
    m_mouseOverBack.Set(value.AsString());
  } else if (key == "content_margin") {
    m_contentMargin = value.AsInt();
    // The area's padding equals the margin, as in the constructor, and UpdateScrollBars counts on
    // the same margin when it measures.
    if (m_area != nullptr) m_area->InitValue("padding", value);
  } else if (key.starts_with("scrollbar_")) {
    // Both bars get the key with its prefix, whereas a "container_" key loses its ten-character
    // prefix first: "container_padding" reaches the area as "padding".
    if (m_horizontal != nullptr) m_horizontal->InitValue(givenKey, value);
    if (m_vertical != nullptr) m_vertical->InitValue(givenKey, value);
  } else if (key.starts_with("container_")) {
    if (m_area != nullptr) m_area->InitValue(givenKey + 10, value);
  } else {
    XSprite::InitValue(givenKey, value);
  }
}

void XScrollPane::UpdateScrollBars() {
  if (m_area == nullptr || m_vertical == nullptr || m_horizontal == nullptr) return;
  // The area is shrunk to nothing before measuring, so that its previous size does not count as
  // content and it can become smaller again.
  m_area->SetSize(0, 0);
  const XRect b = m_area->GetBoundingRect(nullptr);
  const int64_t m = m_contentMargin;
  int64_t w = int64_t{b.right} - b.left - m;
  // A size that is no multiple of the step grows by one whole step, so the last partial step can
  // still be reached: with step 16, a height of 96 stays 96 and 100 becomes 116. The steps are at
  // least 1, so the remainder is always defined.
  if (w % m_stepX != 0) w += m_stepX;
  int64_t h = int64_t{b.bottom} - b.top - m;
  if (h % m_stepY != 0) h += m_stepY;
  m_area->SetSize(Bounded(w), Bounded(h));
  const XRect r = GetClientRect();
  const int64_t innerWidth = std::llabs(int64_t{r.right} - r.left - 2 * m);
  const int64_t innerHeight = std::llabs(int64_t{r.bottom} - r.top - 2 * m);
  const int64_t areaWidth = Span(m_area->GetRect().left, m_area->GetRect().right);
  const int64_t areaHeight = Span(m_area->GetRect().top, m_area->GetRect().bottom);
  const auto range = [](XScrollBar* bar, int64_t area, int64_t inner, int32_t step) {
    // The overhang in pixels becomes bar units. An area of 116 in an inner height of 68 overhangs
    // by 48, which at step 16 is a range of 0 to 3; the last argument is 1 - 48/116, about 0.59,
    // the part of the area that fits. A positive d means the area is larger than zero, so the
    // division by it is defined. Content that fits gets an empty range.
    const int64_t d = area - inner;
    if (d > 0) {
      bar->SetRange(0.0f, static_cast<float>(d) / static_cast<float>(step),
                    1.0f - static_cast<float>(d) / static_cast<float>(area));
    } else {
      bar->SetRange(0.0f, 0.0f, 0.0f);
    }
  };
  range(m_horizontal, areaWidth, innerWidth, m_stepX);
  range(m_vertical, areaHeight, innerHeight, m_stepY);
  m_horizontal->SetValue(0.0f);
  m_vertical->SetValue(0.0f);
}

void XScrollPane::SetSize(int32_t width, int32_t height) {
  XSprite::SetSize(width, height);
  if (m_area == nullptr || m_vertical == nullptr || m_horizontal == nullptr) return;
  // With mode 0 the client rectangle holds the bars' room, where they are laid out.
  const int32_t mode = m_scrollMode;
  m_scrollMode = 0;
  // Each bar is created again after its alignment, so that it builds itself for its new rectangle.
  const auto layOut = [](XScrollBar* bar, int32_t align) {
    bar->ApplyLayout(align);
    bar->onGUICreate();
  };
  if (mode == (kVertical | kHorizontal)) {
    // The two bars leave the corner square free.
    const int32_t right = m_rect.right;
    m_rect.right -= Span(m_horizontal->GetRect().top, m_horizontal->GetRect().bottom);
    layOut(m_horizontal, kAlignBottom);
    m_rect.right = right;
    const int32_t bottom = m_rect.bottom;
    m_rect.bottom -= Span(m_vertical->GetRect().left, m_vertical->GetRect().right);
    layOut(m_vertical, kAlignRight);
    m_rect.bottom = bottom;
  } else if ((mode & kHorizontal) != 0) {
    layOut(m_horizontal, kAlignBottom);
  } else if ((mode & kVertical) != 0) {
    layOut(m_vertical, kAlignRight);
  }
  // Restored before the ranges are computed, because UpdateScrollBars takes the inner size from
  // GetClientRect and there the bars' room has to be missing.
  m_scrollMode = mode;
  UpdateScrollBars();
}

void XScrollPane::Refresh() {
  const int32_t mode = m_scrollMode;
  // As in SetSize, the base class works on the full client rectangle while the mode is 0, and the
  // ranges are computed only after the mode is back.
  m_scrollMode = 0;
  XSprite::Refresh();
  m_scrollMode = mode;
  UpdateScrollBars();
}

void XScrollPane::onGUICreate() {
  XSprite::onGUICreate();
  const auto show = [](XWin* bar, bool on) { bar->ModifyFlags(on ? kVisible : 0u, on ? 0u : kVisible); };
  show(m_horizontal, (m_scrollMode & kHorizontal) != 0);
  show(m_vertical, (m_scrollMode & kVertical) != 0);
  // The width and height are read before SetSize and handed back to SetLayoutSize afterwards, so
  // sizing the pane to its actual rectangle does not replace them.
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  SetSize(Span(m_rect.left, m_rect.right), Span(m_rect.top, m_rect.bottom));
  SetLayoutSize(width, height);
}

int32_t XScrollPane::onMouseWheel(XPoint delta) {
  // The division is between integers: at step 16 a wheel change of 120 moves the bar 7 units
  // towards the start, and a change smaller than the step moves nothing.
  m_vertical->SetValue(m_vertical->GetValue() - static_cast<float>(delta.y / m_stepY));
  return 0;
}

void XScrollPane::DrawItemBack(XWin* item, int32_t kind) {
  // Any other kind selects no sprite and draws nothing, as does an empty sprite description.
  kvSpriteDesc* back = kind == 1 ? &m_selectionBack : kind == 0 ? &m_mouseOverBack : nullptr;
  if (item == nullptr || back == nullptr || back->IsEmpty()) return;
  const XRect client = GetClientRect();
  const XRect b = item->GetBoundingRect(nullptr);
  back->DrawSimple(GetRenderer(), XRect{client.left, b.top, client.right, b.bottom}, 0xFFFFFFFFu);
}

void XScrollPane::ScrollBy(int32_t n) { m_vertical->SetValue(m_vertical->GetValue() + static_cast<float>(n)); }

void XScrollPane::OnScrolled() {}

void XScrollPane::OnScrollBarChange() {
  // Any bar by its tag, not only the pane's own: panes that scroll in step (the columns of a
  // table) follow a neighbour's bar this way.
  const auto* bar = dynamic_cast<const XScrollBar*>(GetEventSender(GetEventQueue()));
  if (bar == nullptr) return;
  const XRect r = GetClientRect();
  const XRect& area = m_area->GetRect();
  const float v = bar->GetValue();
  if (bar->GetTag() == kVerticalTag) {
    // The bar's value is turned into pixels and cut to a whole number: with the client top at 10
    // and step 16, a value of 3 puts the area's top at 10 - 48 = -38. The other coordinate is
    // passed through unchanged, so each bar moves one axis only.
    m_area->MoveTo(area.left, Bounded(int64_t{r.top} - static_cast<int64_t>(std::trunc(static_cast<double>(m_stepY) * v))));
    // When the sender is a neighbour's bar, this brings the pane's own bar to the same value.
    m_vertical->SetValue(v);
  } else if (bar->GetTag() == kHorizontalTag) {
    m_area->MoveTo(Bounded(int64_t{r.left} - static_cast<int64_t>(std::trunc(static_cast<double>(m_stepX) * v))), area.top);
    m_horizontal->SetValue(v);
  } else {
    return;
  }
  OnScrolled();
}

// ---- Item ----

XScrollItem::XScrollItem(XScrollPane* pane) : XWinLua(pane, kvString()), m_paneId(pane != nullptr ? pane->GetId() : -1) {
  // Every move tests its visibility in the pane (HTML images and texts are items too).
  SetActsOnMoves();
  ModifyFlags(kTransparent, 0);
}

// The item keeps the pane's id and not a pointer, so each call looks the pane up afresh and
// callers have to handle null.
XScrollPane* XScrollItem::GetPane() const { return dynamic_cast<XScrollPane*>(FindById(m_paneId)); }

void XScrollItem::onGUICreate() {
  XWinLua::onGUICreate();
  const XRect b = GetBoundingRect(nullptr);
  // Writing m_rect directly bypasses the move and size functions, hence the hit change is noted by
  // hand. The closing Offset(0, 0) moves nothing but sets the visible flag for the new rectangle.
  m_rect = b;
  NoteHitChange();
  XWinLua::SetSize(Span(b.left, b.right), Span(b.top, b.bottom));
  Offset(0, 0);
}

void XScrollItem::onDraw() {
  if (!IsCreated()) onGUICreate();
  if (XScrollPane* pane = GetPane()) {
    // Hover is tested first, so a selected item under the mouse shows the mouse-over background.
    // Either one is drawn before the item itself and lies beneath it.
    if ((GetState() & kHover) != 0) {
      pane->DrawItemBack(this, 0);
    } else if ((GetState() & kSelected) != 0) {
      pane->DrawItemBack(this, 1);
    }
  }
  XWinLua::onDraw();
}

void XScrollItem::Offset(int32_t dx, int32_t dy) {
  XWinLua::Offset(dx, dy);
  XScrollPane* pane = GetPane();
  if (pane == nullptr) return;
  // While its container arranges, an item keeps its flag: the arrangement counts every item.
  if (const auto* area = dynamic_cast<const XScrollAreaContainer*>(GetParent()); area != nullptr && area->IsArranging()) {
    return;
  }
  const XRect c = pane->GetContentRect();
  // Touching an edge still counts as inside. With a content rectangle from 4 to 96, an item from
  // 80 to 96 shows and one from 90 to 110 hides; an item larger than the rectangle never shows.
  const bool inside = m_rect.left >= c.left && m_rect.top >= c.top && m_rect.right <= c.right && m_rect.bottom <= c.bottom;
  ModifyFlags(inside ? kVisible : 0u, inside ? 0u : kVisible);
}

// ---- Area container ----

XScrollAreaContainer::XScrollAreaContainer(XWin* parent, const kvString& name) : XContainer(parent, name) {}

kvString XScrollAreaContainer::GetClassName() const { return kvString(u"XScrollAreaContainer"); }

void XScrollAreaContainer::ShowAll() const {
  for (XWin* child : GetChildren()) child->ModifyFlags(kVisible, 0);
}

XRect XScrollAreaContainer::GetBoundingRect(const XRect* start) const {
  // Items scrolled out of view have no visible flag, so they are all shown for the measurement.
  // The bounds must be taken before the Offset below, which hides them again.
  ShowAll();
  const XRect bounds = XContainer::GetBoundingRect(start);
  // Offsetting by nothing makes every item apply its visibility rule again.
  const_cast<XScrollAreaContainer*>(this)->Offset(0, 0);
  return bounds;
}

void XScrollAreaContainer::Arrange() {
  ShowAll();
  // While the flag is set, an item's Offset returns before its visibility test. It has to be
  // cleared before the final Offset(0, 0), or the items outside the pane would stay visible.
  m_arranging = true;
  XContainer::Arrange();
  m_arranging = false;
  m_arrangedChildren = GetChildCount();
  Offset(0, 0);
}

void XScrollAreaContainer::onDraw() {
  if (!IsCreated()) onGUICreate();
  // The count covers hidden children too, so scrolling alone does not start a new arrangement; a
  // manual order is left untouched.
  if (GetReorder() != kManual && (m_arranged == -1 || GetChildCount() != m_arrangedChildren)) Arrange();
  XSprite::onDraw();
}

}  // namespace kv
