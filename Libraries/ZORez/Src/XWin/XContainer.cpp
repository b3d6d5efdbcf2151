/*
 * Places visible children one after another from a start point, aligns them across the flow and
 * applies the container's layout; a derived group adds a single choice among radio buttons.
 * Arrange does the placing and records how many windows it counted. Each draw compares that number
 * with the present one and arranges again when they differ, unless the order is manual. A recorded
 * count of -1 matches no real count and so forces an arrangement at the next such draw. The radio
 * group addresses its items by position among all children, so other windows in it use up
 * positions too.
 */
#include "zorez/XWin/XContainer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XWinServices.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_plain =
    XWin::RunsAsWindow<XContainer, XRadioGroup>() && XWin::HitsAsWindow<XContainer, XRadioGroup>() &&
    XWinLua::RefreshesAs<XContainer, XRadioGroup>(XWinLua::RefreshKind::Called) &&
    XWin::DrawsAsRecorded<XContainer>();
}  // namespace

namespace {

// The cell of a value in a table of 8-character cells; a value that does not occur gives -1 (no
// cell), the empty text the first cell.
int32_t CellOf(std::string_view table, const char* value) {
  // The cell number is the enum value, so the table has to keep the enum's order: "bottom" is
  // found at 16 and 16 / 8 = 2, which is kBottom. The search matches part of a word as well and is
  // case-sensitive.
  const size_t at = table.find(std::string_view(value != nullptr ? value : ""));
  return at == std::string_view::npos ? -1 : static_cast<int32_t>(at / 8);
}

// Widened to 64 bits before subtracting, so extreme edges cannot overflow, and made absolute, so
// swapped edges still give a positive size.
int64_t Width(const XRect& r) { return std::llabs(int64_t{r.right} - r.left); }
int64_t Height(const XRect& r) { return std::llabs(int64_t{r.bottom} - r.top); }

// Only the arithmetic shift rounds an odd negative difference down, as the alignment wants.
int32_t Half(int64_t value) { return static_cast<int32_t>(value >> 1); }

int32_t CountVisibleBelow(const XWin& window) {
  int32_t count = 0;
  for (const XWin* child : window.GetChildren()) {
    // A hidden window hides its whole branch from the count: a visible child with two visible
    // children adds 3, a hidden one adds 0 whatever it holds.
    if (child->HasFlag(XWin::kVisible)) count += 1 + CountVisibleBelow(*child);
  }
  return count;
}

}  // namespace

// ---- Container ----

XContainer::XContainer(XWin* parent, const kvString& name) : XSprite(parent, name) {
  ModifyFlags(kTransparent, kTabStop);
  XWin::SetSize(0, 0);
  DestroyChildren();
}

kvString XContainer::GetClassName() const { return kvString(u"XContainer"); }

void XContainer::InitValue(const char* givenKey, const variant& value) {
  // What a key sets is drawn: the window's kept draws go, and its parts' changes are its own.
  NoteLookChange();
  const kvLook::Owner owner(this);
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  // Setting a value does not arrange anything by itself; it is used at the next Arrange. An
  // unknown direction becomes -1, which leaves the children in place.
  if (key == "direction") {
    m_direction = CellOf("top.....right...bottom..left....", value.AsNarrow());
  } else if (key == "reorder") {
    m_reorder = CellOf("manual..recurse.linear..", value.AsNarrow());
  } else if (key == "space_x") {
    m_spaceX = value.AsInt();
  } else if (key == "space_y") {
    m_spaceY = value.AsInt();
  } else if (key == "minimal_width") {
    m_minimalWidth = value.AsInt();
  } else if (key == "minimal_height") {
    m_minimalHeight = value.AsInt();
  } else if (key == "start_x") {
    m_startX = value.AsInt();
  } else if (key == "start_y") {
    m_startY = value.AsInt();
  } else if (key == "fit_to_screen") {
    m_fitToScreen = value.AsInt();
  } else {
    XSprite::InitValue(givenKey, value);
  }
}

void XContainer::onGUICreate() {
  XSprite::onGUICreate();
  Arrange();
}

void XContainer::onDraw() {
  if (!IsCreated()) onGUICreate();
  // Creation has just arranged the children, so on the first draw this finds an equal count and
  // does nothing more.
  if (m_reorder != kManual && CountChanged()) Arrange();
  DrawPicture();
}

bool XContainer::CountChanged() {
  // The count depends only on the tree's shape and the way of counting: while neither changed
  // since the last count, it is the count the last arrangement (or Refresh's -1) was checked
  // against, and the children need not be walked again.
  const uint64_t shape = GetShapeEpoch();
  // The -1 test comes first because Refresh and RemoveAll ask for an arrangement even when neither
  // the shape nor the way of counting has changed.
  if (m_arranged != -1 && shape == m_countedShape && m_reorder == m_countedReorder) return false;
  m_countedShape = shape;
  m_countedReorder = m_reorder;
  return CountArranged() != m_arranged;
}

void XContainer::Refresh() {
  // In manual order the draw does not look at this value, so Refresh alone moves nothing there.
  m_arranged = -1;
  XSprite::Refresh();
}

// Goes straight to the window's own per-frame work, past that of the classes in between.
bool XContainer::Run() { return XWin::Run(); }

XRect XContainer::GetBoundingRect(const XRect* start) const {
  XRect bounds = m_rect;
  if (start != nullptr) {
    bounds = XRect{std::min(start->left, bounds.left), std::min(start->top, bounds.top),
                   std::max(start->right, bounds.right), std::max(start->bottom, bounds.bottom)};
  }
  for (const XWin* child : GetChildren()) {
    // The bounds so far are handed to each child, which returns them enlarged by its own; hidden
    // children add nothing.
    if (child->HasFlag(kVisible)) bounds = child->GetBoundingRect(&bounds);
  }
  return bounds;
}

int32_t XContainer::CountArranged() const {
  switch (m_reorder) {
    case kLinear: {
      int32_t count = 0;
      for (const XWin* child : GetChildren()) count += child->HasFlag(kVisible) ? 1 : 0;
      return count;
    }
    case kRecurse: return CountVisibleBelow(*this);
    default: return 0;
  }
}

int32_t XContainer::GetChildCount() const { return static_cast<int32_t>(GetChildren().size()); }

void XContainer::RemoveAll() {
  DestroyChildren();
  SetActiveChild(nullptr);
  // Without this, removing three children and adding three others before the next draw would give
  // the old count again, and the new ones would stay unplaced.
  m_arranged = -1;
}

void XContainer::Arrange() {
  // Recorded up front, so the draw that called for this arrangement is satisfied and the next one
  // does not repeat it.
  m_arranged = CountArranged();
  int64_t x = m_startX;
  int64_t y = m_startY;
  int64_t maxW = 0, maxH = 0, extX = 0, extY = 0;
  const XRect screen = kvGUIRenderer::UnscaleRect(XWinServices::Get().GetScreenRect());
  const int64_t areaLeft = int64_t{m_rect.left} + GetProperty(4);
  const int64_t areaTop = int64_t{m_rect.top} + GetProperty(6);
  const int64_t areaWidth = screen.right - areaLeft;
  const int64_t areaHeight = screen.bottom - areaTop;
  const bool fit = m_fitToScreen != 0;
  SetSize(m_minimalWidth, m_minimalHeight);

  // Positions are computed in 64 bits and limited to half the 32-bit range, which leaves room to
  // add another offset of that size without overflow.
  const auto place = [](XWin* child, int64_t px, int64_t py) {
    child->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(px, INT32_MIN / 2, INT32_MAX / 2)),
                       static_cast<int32_t>(std::clamp<int64_t>(py, INT32_MIN / 2, INT32_MAX / 2)));
  };
  for (XWin* child : GetChildren()) {
    if (!child->HasFlag(kVisible)) continue;
    const XRect b = child->GetBoundingRect(nullptr);
    const int64_t ml = child->GetProperty(8), mr = child->GetProperty(9);
    const int64_t mt = child->GetProperty(10), mb = child->GetProperty(11);
    // Properties 8 to 11 surround the child: 8 and 9 add to its width, 10 and 11 to its height,
    // and 8 and 10 also shift it right and down.
    const int64_t w = Width(b) + ml + mr;
    const int64_t h = Height(b) + mt + mb;
    // Corrects for content that sticks out of the child. If its rectangle starts at 100 and its
    // bounds at 90, dx is 10 and the child is placed 10 further right, so that the bounds begin at
    // x.
    const int64_t dx = int64_t{child->GetRect().left} - b.left;
    const int64_t dy = int64_t{child->GetRect().top} - b.top;
    // Taken before the gap is added: widths of 40 and 30 with a gap of 5 place the children at 0
    // and 45 and give an extent of 75, without a trailing gap.
    extX = std::max(extX, x + w);
    extY = std::max(extY, y + h);
    // A wrap starts the new row or column on the negative side of the first.
    switch (m_direction) {
      case kTop:
        // Going up, y is the lower edge of the next child: from 0, a height of 20 and a gap of 5
        // place it at -20 and move y to -25. The wrap comes when its top would pass above the
        // screen.
        if (fit && areaTop + y - h < 0) {
          y = 0;
          x -= m_spaceX + maxW;
        }
        place(child, x + ml + dx, y - h + mt + dy);
        y -= h + m_spaceY;
        break;
      case kRight:
        // With 300 available and x at 250, a child 60 wide would reach 310 and wraps to x = 0. For
        // a gap of 5 and a tallest earlier child of 20, y drops by 25.
        if (fit && x + w > areaWidth) {
          x = 0;
          y -= m_spaceY + maxH;
        }
        place(child, x + ml + dx, y + mt + dy);
        x += w + m_spaceX;
        break;
      case kBottom:
        if (fit && y + h > areaHeight) {
          y = 0;
          x -= m_spaceX + maxW;
        }
        place(child, x + ml + dx, y + mt + dy);
        y += h + m_spaceY;
        break;
      case kLeft:
        if (fit && areaLeft + x - w < 0) {
          x = 0;
          y -= m_spaceY + maxH;
        }
        place(child, x - w + ml + dx, y + mt + dy);
        x -= w + m_spaceX;
        break;
      default: break;
    }
    // Updated after the placing, so a wrap steps by the largest of the earlier children. The
    // maximum runs over the whole arrangement and does not restart with a new row or column.
    maxW = std::max(maxW, w);
    maxH = std::max(maxH, h);
  }

  // A second pass, because the extent across the flow is known only after the last child. With an
  // extent of 50 and a height of 20, a centered child moves down by 15 and a bottom-aligned one by
  // 30.
  if (m_direction == kRight || m_direction == kBottom) {
    for (XWin* child : GetChildren()) {
      if (!child->HasFlag(kVisible)) continue;
      const XRect b = child->GetBoundingRect(nullptr);
      const int32_t align = child->GetAlign();
      if (m_direction == kRight) {
        if (align == kAlignCenter || align == kAlignLeftCenter || align == kAlignRightCenter) {
          child->Offset(0, Half(extY - Height(b)));
        } else if (align == kAlignLeftBottom || align == kAlignRightBottom || align == kAlignBottomCenter) {
          child->Offset(0, static_cast<int32_t>(extY - Height(b)));
        }
      } else {
        if (align == kAlignCenter || align == kAlignTopCenter || align == kAlignBottomCenter) {
          child->Offset(Half(extX - Width(b)), 0);
        } else if (align == kAlignRightTop || align == kAlignRightBottom || align == kAlignRightCenter) {
          child->Offset(static_cast<int32_t>(extX - Width(b)), 0);
        }
      }
    }
    const auto bounded = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX / 2)); };
    // Padding on both sides plus the extents: 75 with properties 4 and 5 at 4 each makes a width
    // of 83. Negative sums become 0.
    SetLayoutSize(bounded(GetProperty(4) + GetProperty(5) + extX), bounded(GetProperty(6) + GetProperty(7) + extY));
  }
  // Comes last because the container's alignment has to work with the size just set.
  ApplyLayout(GetAlign());
}

// ---- Radio group ----

XRadioGroup::XRadioGroup(XWin* parent, const kvString& name) : XContainer(parent, name) {}

kvString XRadioGroup::GetClassName() const { return kvString(u"XRadioGroup"); }

XWin* XRadioGroup::ChildAt(int32_t index) const {
  // Accepts an index from 0 to the count less one and walks the child list to it; anything else
  // gives null.
  if (index < 0 || index >= GetChildCount()) return nullptr;
  auto it = GetChildren().begin();
  std::advance(it, index);
  return *it;
}

void XRadioGroup::Clear() {
  DestroyChildren();
  // The next first item is selected again, and checked.
  m_selected = -1;
}

void XRadioGroup::AddItem(const char* text, int32_t value) {
  auto* button = new XRadioButton(this, kvString());
  button->SetTag(value);
  button->InitValue("text", variant::FromNarrow(text != nullptr ? text : ""));
  // The new button is already a child here, so a count of 1 means it is the first. In a group that
  // holds another window beforehand, no button is selected automatically.
  if (GetChildCount() == 1) SetSelected(0);
}

void XRadioGroup::SetSelected(int32_t index) {
  if (index == m_selected) return;
  // For index 7 among three buttons the selection becomes -1, and since the loop compares
  // positions with the given 7, all buttons end up unchecked.
  m_selected = index >= 0 && index < GetChildCount() ? index : -1;
  int32_t position = 0;
  for (XWin* child : GetChildren()) {
    if (auto* button = dynamic_cast<XRadioButton*>(child)) button->SetChecked(position == index);
    ++position;
  }
}

const char16_t* XRadioGroup::GetSelectedText() const { return GetItemText(m_selected); }

const char16_t* XRadioGroup::GetItemText(int32_t /*index*/) const { return nullptr; }

int32_t XRadioGroup::SetItemText(int32_t /*index*/, const char16_t* /*text*/) { return -1; }

int32_t XRadioGroup::GetItemData(int32_t index, int32_t fallback) const {
  // The tag read is that of the given index, not of the selected item; the selection just has to
  // exist.
  const XWin* child = m_selected < 0 ? nullptr : ChildAt(index);
  return child != nullptr ? child->GetTag() : fallback;
}

int32_t XRadioGroup::SetItemData(int32_t index, int32_t value) {
  XWin* child = m_selected < 0 ? nullptr : ChildAt(index);
  if (child == nullptr) return -1;
  child->SetTag(value);
  return index;
}

int32_t XRadioGroup::onLeftButtonDown(XPoint point) {
  int32_t position = 0;
  int32_t hit = -1;
  for (XWin* child : GetChildren()) {
    if (dynamic_cast<XRadioButton*>(child) != nullptr) {
      const XRect b = child->GetBoundingRect(nullptr);
      // Left and top edges count as inside, right and bottom do not, so buttons that touch do not
      // share a point. Where buttons overlap, the later child wins, because the walk goes on after
      // a hit.
      if (point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom) hit = position;
    }
    // Counted for children of other kinds too, which keeps the position in step with SetSelected
    // and ChildAt.
    ++position;
  }
  // Chosen after the walk: selecting changes no child list, but stays clear of it all the same.
  if (hit >= 0) SetSelected(hit);
  return 0;
}

}  // namespace kv
