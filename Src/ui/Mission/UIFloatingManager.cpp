/*
 * Keeps the HUD's floating markers in step with gathered data, places them on the screen and draws
 * them farthest first. Run creates, updates and removes markers; onDraw then projects the attached
 * ones, moves their windows and sorts the draw list by depth. Markers that must stay visible go
 * through KeepOnScreen, which searches along the line from the screen's centre for a spot that
 * HudCover finds free of HUD windows and pictures. HudCover asks the root window's hit test, which
 * can lead back into this manager's HitTest, where MarkerHits answers from a grid of filed
 * rectangles. The grid has to be ready before the first probe and be told of later moves.
 */
#include "ui/Mission/UIFloatingManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <string_view>

#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Entities/SupportMarkersEntity.h"
#include "engine/Facade/corvidEng.h"
#include "ui/Gatherers/CombatProperties.h"
#include "app/Localization/Localization.h"
#include "ui/Mission/UIFloatingMarkers.h"
#include "ui/Mission/UIMarkerToolTips.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XSprite.h"

// Clearing m_manager makes a second call do nothing. The manager's destructor relies on the same
// null check: it clears the pointer first, so markers destroyed with it don't reach DetachMarker.
void UIFloating::DetachFromManager() {
  if (m_manager != nullptr) m_manager->DetachMarker(m_markerId);
  m_manager = nullptr;
}

namespace floating {

namespace {

// Rounds of sliding past covering windows, and the slide's step in interface units.
constexpr int32_t kSlideRounds = 50;
constexpr float kSlideStep = 6.0f;
// Kinds of EdgePoint: only results of kind 3 compete in AdjustMarkerCorners, while kind 4 marks a
// point that is taken as it stands.
constexpr int32_t kProperCrossing = 3;
constexpr int32_t kNoCorrection = 4;

// The signed area spanned by a and b: 0 when they are parallel, which is what ProperCrossing tests
// before dividing.
float Cross(crvVec2 a, crvVec2 b) { return a.x * b.y - a.y * b.x; }

// A crossing strictly inside both the edge and the segment (kind 3); kind 0 for anything else.
EdgePoint ProperCrossing(crvVec2 edgeStart, crvVec2 edgeEnd, crvVec2 start, crvVec2 end) {
  constexpr float kParallel = 0.025f;
  const crvVec2 edge{edgeEnd.x - edgeStart.x, edgeEnd.y - edgeStart.y};
  const crvVec2 segment{end.x - start.x, end.y - start.y};
  const crvVec2 between{start.x - edgeStart.x, start.y - edgeStart.y};
  const float denominator = Cross(edge, segment);
  EdgePoint result;
  if (std::abs(denominator) < kParallel) return result;
  // t is the place along the edge and u the place along the segment, both 0 to 1 between the ends.
  // For the edge (1000,0)-(1000,500) and the segment (500,250)-(2318,250) the denominator is
  // -909000, t is 0.5 and u about 0.275, so the crossing is (1000,250).
  const float t = Cross(between, segment) / denominator;
  const float u = Cross(between, edge) / denominator;
  result.x = edgeStart.x + edge.x * t;
  result.y = edgeStart.y + edge.y * t;
  // The bounds are strict, so a line exactly through a corner (t of 0 or 1) crosses neither of the
  // edges meeting there. The point itself is filled in even when the kind stays 0.
  if (t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f) result.kind = kProperCrossing;
  return result;
}

// The rectangle's edges top, right, bottom, left: the first proper crossing, else the top edge's
// result with side 0.
EdgePoint CrossRect(const kv::XRect& rect, crvVec2 start, crvVec2 end) {
  const auto l = static_cast<float>(rect.left);
  const auto t = static_cast<float>(rect.top);
  const auto r = static_cast<float>(rect.right);
  const auto b = static_cast<float>(rect.bottom);
  // The index is the side number that KeepOnScreen and AdjustMarkerCorners switch on: 0 top, 1
  // right, 2 bottom, 3 left. A segment running right through the rectangle crosses two edges, and
  // the one earlier in this order is returned, not the one nearer to the start.
  const crvVec2 edges[4][2] = {{{l, t}, {r, t}}, {{r, t}, {r, b}}, {{l, b}, {r, b}}, {{l, t}, {l, b}}};
  EdgePoint top;
  for (int32_t side = 0; side < 4; ++side) {
    EdgePoint crossing = ProperCrossing(edges[side][0], edges[side][1], start, end);
    crossing.side = side;
    if (side == 0) top = crossing;
    if (crossing.kind == kProperCrossing) return crossing;
  }
  top.side = 0;
  return top;
}

// Right and bottom are exclusive. The conversion cuts towards zero, so with a left edge of 0 an x
// of -0.5 still counts as inside.
bool Inside(const kv::XRect& rect, float x, float y) {
  const auto ix = static_cast<int32_t>(x);
  const auto iy = static_cast<int32_t>(y);
  return rect.left <= ix && ix < rect.right && rect.top <= iy && iy < rect.bottom;
}

}  // namespace

// Follows the ray from the centre through the target to the area's edge, then moves the point back
// towards the centre past whatever covers it. centreCovered tells the caller from which side the
// final edge was reached: true when the centre lies inside the rectangle crossed last, false when
// the ray ran into a cover from outside.
EdgePoint FindEdgePoint(crvVec2 centre, crvVec2 target, const kv::XRect& area, const ScreenProbe& probe,
                        bool* centreCovered) {
  crvVec2 d{target.x - centre.x, target.y - centre.y};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // A target exactly on the centre leaves d at zero: the ray then has no length, CrossRect finds
  // nothing and the loop below is skipped.
  if (length != 0.0f) d = {d.x / length, d.y / length};
  const auto width = static_cast<float>(area.right - area.left);
  const auto height = static_cast<float>(area.bottom - area.top);
  const float diagonal = std::sqrt(width * width + height * height);
  // Going one diagonal beyond the target brings the end outside the area even when the target is
  // inside it, so a ray starting inside has an edge to cross.
  const crvVec2 far{target.x + diagonal * d.x, target.y + diagonal * d.y};
  EdgePoint result = CrossRect(area, centre, far);
  bool covered = true;
  for (int32_t round = 0; round < kSlideRounds && result.kind == kProperCrossing; ++round) {
    // The probe looks 6 units before the edge, because a point on the edge itself belongs to the
    // neighbouring window or lies outside the area.
    const crvVec2 back{result.x - kSlideStep * d.x, result.y - kSlideStep * d.y};
    if (probe.IsFree(back.x, back.y)) break;
    kv::XRect cover;
    if (!probe.CoveringRect(back.x, back.y, &cover)) break;
    // The next edge is sought only between the centre and the covered point, so the point can't
    // move outwards again. When the centre and that point share one cover no edge is crossed, the
    // kind becomes 0 and the loop ends.
    result = CrossRect(cover, centre, back);
    covered = Inside(cover, centre.x, centre.y);
  }
  if (centreCovered != nullptr) *centreCovered = covered;
  return result;
}

// Checks the other three corners of a marker whose top left corner is `shifted`, and corrects its
// height when one of them is covered or outside the area. The returned x is the truncated x of
// `shifted`; x corrections below serve the angle test only.
crvVec2 AdjustMarkerCorners(crvVec2 centre, const EdgePoint& shifted, int32_t w, int32_t h, const kv::XRect& area,
                            const ScreenProbe& probe) {
  const auto left = static_cast<float>(static_cast<int32_t>(shifted.x));
  const auto top = static_cast<float>(static_cast<int32_t>(shifted.y));
  const auto fw = static_cast<float>(w);
  const auto fh = static_cast<float>(h);
  EdgePoint results[4];
  results[0] = shifted;
  results[0].kind = kNoCorrection;
  const crvVec2 corners[3] = {{left + fw, top}, {left + fw, top + fh}, {left, top + fh}};
  for (int32_t i = 0; i < 3; ++i) {
    const crvVec2 corner = corners[i];
    // A free corner is marked as needing no correction and drops out of the choice below; the
    // others get the edge point on their own line from the centre.
    if (probe.IsFree(corner.x, corner.y) && Inside(area, corner.x, corner.y)) {
      results[i + 1] = {kNoCorrection, corner.x, corner.y, 0};
    } else {
      results[i + 1] = FindEdgePoint(centre, corner, area, probe, nullptr);
    }
  }
  // The blocked corner whose edge point lies nearest to the centre decides, since it asks for the
  // largest step inwards. With none blocked, index 0 keeps the shifted corner.
  int32_t chosen = 0;
  float best = 1000000.0f;
  for (int32_t i = 1; i < 4; ++i) {
    if (results[i].kind != kProperCrossing) continue;
    const float dx = results[i].x - centre.x;
    const float dy = results[i].y - centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance < best) {
      best = distance;
      chosen = i;
    }
  }
  crvVec2 point{results[chosen].x, results[chosen].y};
  // Turns the edge point into a marker position. For index 0 the side is still that of the shifted
  // point, so a marker at the top edge gets a y above it here; the max below then restores `top`.
  switch (results[chosen].side) {
    case 0:
      point.y -= fh;
      break;
    case 1:
      if (chosen >= 2) point.x += fw;
      break;
    case 3:
      point.x -= fw;
      break;
    default:
      break;
  }
  // Screen y grows downwards, so an angle between 45 and 135 degrees means the marker stands above
  // the centre and may only be pushed down; in the other directions it may only be pushed up. For
  // the centre (500,250) and the point (500,-30) the angle is 90 degrees, and with `top` at 0 the
  // result is y = 0.
  const float angle = std::atan2(centre.y - point.y, centre.x - point.x);
  constexpr float kQuarter = std::numbers::pi_v<float> / 4.0f;
  const float y = (angle <= kQuarter || angle >= 3.0f * kQuarter) ? std::min(point.y, top) : std::max(point.y, top);
  return {left, y};
}

// Limits the corner first and then pulls the marker back by its size: in an area ending at 1000, x
// = 990 with a width of 40 becomes 960. The right and bottom edges win, so a marker larger than
// the area hangs over on the left or the top.
crvVec2 ClampInto(crvVec2 point, int32_t w, int32_t h, const kv::XRect& area) {
  const auto l = static_cast<float>(area.left);
  const auto t = static_cast<float>(area.top);
  const auto r = static_cast<float>(area.right);
  const auto b = static_cast<float>(area.bottom);
  float x = std::clamp(point.x, l, r);
  if (x + static_cast<float>(w) > r) x = r - static_cast<float>(w);
  float y = std::clamp(point.y, t, b);
  if (y + static_cast<float>(h) > b) y = b - static_cast<float>(h);
  return {x, y};
}

}  // namespace floating

namespace floating {

namespace {

// The top byte of the colour is its alpha; at 0 the picture can't be seen and must not push
// markers away.
bool DrawsPicture(kv::XWin* window) {
  auto* sprite = dynamic_cast<kv::XSprite*>(window);
  return sprite != nullptr && sprite->GetSprite().FirstNamedLayer() != nullptr && (window->GetColour() >> 24) != 0;
}

// A picture as large as the whole HUD would cover every point and leave no free spot, so Collect
// leaves such pictures out.
bool Spans(const kv::XRect& rect, const kv::XRect& area) {
  return rect.left <= area.left && rect.top <= area.top && rect.right >= area.right && rect.bottom >= area.bottom;
}

}  // namespace

// Takes a snapshot: the picture rectangles are copied here, so an instance is good only for the
// frame it was made in. The climb to the topmost window lets HitCover also find windows that stand
// outside the HUD.
HudCover::HudCover(kv::XWin* hud, const kv::XWin* markers, const FloatingHud* face,
                   const std::vector<const kv::XWin*>* markerWindows)
    : m_hud(hud), m_root(hud), m_markers(markers), m_face(face), m_markerWindows(markerWindows) {
  while (m_root != nullptr && m_root->GetParent() != nullptr) m_root = m_root->GetParent();
  if (m_hud != nullptr && m_hud->HasFlag(kv::XWin::kVisible))
    for (kv::XWin* child : m_hud->GetChildren()) Collect(child);
}

// A window that is hidden, a marker or passed through ends the walk there, and its children are
// not looked at either. A plain window without a picture is not listed itself, but its children
// still are.
void HudCover::Collect(kv::XWin* window) {
  if (window == m_markers || !window->HasFlag(kv::XWin::kVisible)) return;
  if (dynamic_cast<const UIFloating*>(window) != nullptr) return;
  if (m_face != nullptr && m_face->IsMarkerPassThrough(window)) return;
  // Children are drawn after their parent: the list stays in drawing order.
  if (DrawsPicture(window) && !Spans(window->GetRect(), m_hud->GetRect())) m_pictures.push_back(window->GetRect());
  for (kv::XWin* child : window->GetChildren()) Collect(child);
}

// The topmost window at the point if it blocks markers, else null. The HUD itself, markers and
// pass-through windows count as free.
const kv::XWin* HudCover::HitCover(float x, float y) const {
  if (m_root == nullptr) return nullptr;
  const kv::XWin* window = m_root->HitTest({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  if (window == nullptr || window == m_hud) return nullptr;
  // The search needs the list sorted by address, as AttachControl and DetachMarker keep it. It
  // settles the manager's own markers without the cast below.
  if (m_markerWindows != nullptr && std::binary_search(m_markerWindows->begin(), m_markerWindows->end(), window))
    return nullptr;
  if (dynamic_cast<const UIFloating*>(window) != nullptr) return nullptr;
  if (m_face != nullptr && m_face->IsMarkerPassThrough(window)) return nullptr;
  return window;
}

const kv::XRect* HudCover::PictureAt(float x, float y) const {
  // Backwards through the drawing order, so that the picture seen on top is the one returned.
  for (auto it = m_pictures.rbegin(); it != m_pictures.rend(); ++it)
    if (Inside(*it, x, y)) return &*it;
  return nullptr;
}

bool HudCover::IsFree(float x, float y) const { return PictureAt(x, y) == nullptr && HitCover(x, y) == nullptr; }

// Picks the window before the picture, and the slide then continues from the edge of that
// rectangle. FindEdgePoint calls it only for points IsFree has refused.
bool HudCover::CoveringRect(float x, float y, kv::XRect* rect) const {
  if (const kv::XWin* window = HitCover(x, y)) {
    *rect = window->GetRect();
    return true;
  }
  if (const kv::XRect* picture = PictureAt(x, y)) {
    *rect = *picture;
    return true;
  }
  // Over a free window (the HUD, a marker) the slide stops as over nothing.
  return false;
}

// Points and rectangles go through the same limited division, so a point inside a filed rectangle
// always falls into one of that rectangle's cells, even outside the area.
int32_t MarkerHits::Column(int32_t x) const { return std::clamp((x - m_area.left) / kCell, 0, m_columns - 1); }

int32_t MarkerHits::Row(int32_t y) const { return std::clamp((y - m_area.top) / kCell, 0, m_rows - 1); }

MarkerHits::Span MarkerHits::SpanOf(const kv::XRect& rect) const {
  // The right and bottom edges are exclusive, so the last point held is one less; without the -1 a
  // rectangle ending on a cell border would also be filed in the next cell.
  return {Column(rect.left), Column(rect.right - 1), Row(rect.top), Row(rect.bottom - 1)};
}

// Files the child windows by slot, the position in `children`. `markers` must be sorted by
// address. Windows that can't be filed go into m_unfiled and are asked for every point.
void MarkerHits::Build(const std::list<kv::XWin*>& children, const kv::XRect& area,
                       const std::vector<const kv::XWin*>& markers) {
  m_sealed = false;
  // Kept as passed in, because Reuse compares with the caller's area while m_area is put in order
  // below.
  m_given = area;
  m_area = area;
  // Points left of or above the area fall into its first cells, as the rectangles there do.
  m_area.left = std::min(area.left, area.right);
  m_area.top = std::min(area.top, area.bottom);
  // Rounded up so that a partly used last cell counts: were kCell 10, a width of 101 would give
  // (101 + 9) / 10 = 11 columns. At least one column and row remain for an empty area, which
  // Column and Row need for their limits.
  m_columns = std::max(1, (std::abs(area.right - area.left) + kCell - 1) / kCell);
  m_rows = std::max(1, (std::abs(area.bottom - area.top) + kCell - 1) / kCell);
  const size_t cells = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
  // The grid only grows, and clearing the cells keeps their memory, so that building it again
  // costs few allocations.
  if (m_cells.size() < cells) m_cells.resize(cells);
  for (std::vector<uint32_t>& cell : m_cells) cell.clear();
  m_unfiled.clear();
  m_children.clear();
  for (kv::XWin* child : children) {
    const auto slot = static_cast<uint32_t>(m_children.size());
    // A marker without children answers a point only inside its rectangle.
    const bool fileable =
        child->GetChildren().empty() && std::binary_search(markers.begin(), markers.end(), child);
    m_children.push_back({child, fileable, child->GetRect()});
    if (fileable) {
      File(slot);
    } else {
      m_unfiled.push_back(slot);
    }
  }
  m_active = true;
}

// Takes the last sealed grid again if the area is the same and the hit epoch hasn't moved since
// Seal. The slots stay as they were, so the entries' hitSlot values remain valid without a new
// Build.
bool MarkerHits::Reuse(const kv::XRect& area) {
  if (!m_sealed || m_sealedEpoch != kv::XWin::GetHitEpoch() || area.left != m_given.left || area.top != m_given.top ||
      area.right != m_given.right || area.bottom != m_given.bottom)
    return false;
  m_sealed = false;
  m_active = true;
  return true;
}

// Has to come after the frame's last move: the epoch read here then already includes the moves
// that Moved has followed, and only later changes make Reuse refuse the grid.
void MarkerHits::Seal() {
  if (!m_active) return;
  m_active = false;
  m_sealed = true;
  m_sealedEpoch = kv::XWin::GetHitEpoch();
}

void MarkerHits::File(uint32_t slot) {
  Child& child = m_children[slot];
  // The rectangle is remembered as filed, since Unfile must visit exactly these cells after the
  // window has moved on.
  child.rect = child.window->GetRect();
  if (child.rect.right <= child.rect.left || child.rect.bottom <= child.rect.top) return;  // holds no point
  const Span span = SpanOf(child.rect);
  for (int32_t row = span.row0; row <= span.row1; ++row) {
    for (int32_t column = span.column0; column <= span.column1; ++column) {
      std::vector<uint32_t>& cell = m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column)];
      // Keeps each cell in ascending slot order, which the merge in Hit and the search in Unfile
      // depend on.
      cell.insert(std::upper_bound(cell.begin(), cell.end(), slot), slot);
    }
  }
}

void MarkerHits::Unfile(uint32_t slot) {
  const Child& child = m_children[slot];
  if (child.rect.right <= child.rect.left || child.rect.bottom <= child.rect.top) return;
  const Span span = SpanOf(child.rect);
  for (int32_t row = span.row0; row <= span.row1; ++row) {
    for (int32_t column = span.column0; column <= span.column1; ++column) {
      std::vector<uint32_t>& cell = m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column)];
      const auto found = std::lower_bound(cell.begin(), cell.end(), slot);
      if (found != cell.end() && *found == slot) cell.erase(found);
    }
  }
}

void MarkerHits::Moved(uint32_t slot) {
  // Calls before the grid is active, with a slot beyond the list or for an unfiled window are
  // ignored, so onDraw may call this for every marker.
  if (!m_active || slot >= m_children.size() || !m_children[slot].filed) return;
  const kv::XRect& now = m_children[slot].window->GetRect();
  const kv::XRect& was = m_children[slot].rect;
  if (now.left == was.left && now.top == was.top && now.right == was.right && now.bottom == was.bottom) return;
  Unfile(slot);
  File(slot);
}

// Asks the candidates from the last child back to the first, so a later child wins over an earlier
// one. With filed slots {1, 4} in the cell and unfiled slots {2, 5} the order is 5, 4, 2, 1. The
// grid only narrows the choice; each window's own HitTest decides. Needs a Build first, as the
// cell is read without a check.
kv::XWin* MarkerHits::Hit(kv::XPoint point) const {
  const std::vector<uint32_t>& cell =
      m_cells[static_cast<size_t>(Row(point.y)) * static_cast<size_t>(m_columns) + static_cast<size_t>(Column(point.x))];
  // Both lists from their last slot back, merged.
  auto filed = cell.rbegin();
  auto unfiled = m_unfiled.rbegin();
  while (filed != cell.rend() || unfiled != m_unfiled.rend()) {
    uint32_t slot = 0;
    if (unfiled == m_unfiled.rend() || (filed != cell.rend() && *filed > *unfiled)) {
      slot = *filed++;
    } else {
      slot = *unfiled++;
    }
    if (kv::XWin* hit = m_children[slot].window->HitTest(point)) return hit;
  }
  return nullptr;
}

}  // namespace floating

namespace {

float Dot(crvVec3 a, crvVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

UIFloatingManager::UIFloatingManager(kv::XWin* hudWindow, FloatingHud* hud, dsp::InterfaceGraphic* graphics)
    : app::FloatingMarkerManager(hudWindow, kv::kvString(kName)), m_hud(hud), m_graphics(graphics) {
  ModifyFlags(0, kVisible);
  // Off the main thread the tool tips are left to the first Run.
  if (kv::UICreator::Instance().IsMainThread()) CreateToolTips();
}

void UIFloatingManager::CreateToolTips() {
  if (m_controlPointToolTip != -1) return;
  m_objectiveToolTip = (new UIObjectiveToolTip(this))->GetId();
  m_controlPointToolTip = (new UIControlPointToolTip(this))->GetId();
}

// Looked up by id each time rather than kept as a pointer, so a tool tip that is gone or of
// another type gives null.
UIControlPointToolTip* UIFloatingManager::GetControlPointToolTip() const {
  return dynamic_cast<UIControlPointToolTip*>(kv::XWin::FindById(m_controlPointToolTip));
}

UIObjectiveToolTip* UIFloatingManager::GetObjectiveToolTip() const {
  return dynamic_cast<UIObjectiveToolTip*>(kv::XWin::FindById(m_objectiveToolTip));
}

UIFloatingManager::~UIFloatingManager() {
  // The markers outlive the manager's own part only while the base destroys its children: they
  // must not call back into a manager that is going.
  for (auto& [id, entry] : m_markers) entry.floating->m_manager = nullptr;
  DestroyChildren();
}

dsp::InterfaceGraphic* UIFloatingManager::GetGraphics() const {
  return m_graphics != nullptr ? m_graphics : dsp::InterfaceGraphic::Instance();
}

// Registers the marker window under an id (-1 asks for the next number) and returns its entry, or
// null. A window of the wrong type is left to the caller, but one whose id is taken is destroyed,
// so callers must not touch the window after a null.
UIFloatingManager::Entry* UIFloatingManager::AttachControl(kv::XWin* window, int32_t markerId) {
  auto* floating = dynamic_cast<UIFloating*>(window);
  if (floating == nullptr) {
    kv::kvLog::Error(u"UIFloatingManager::AttachControl: Invalid control type.");
    return nullptr;
  }
  if (markerId == -1) markerId = ++m_nextId;
  if (m_markers.contains(markerId)) {
    window->Destroy();
    return nullptr;
  }
  Entry& entry = m_markers[markerId];
  entry.window = window;
  entry.floating = floating;
  entry.objective = dynamic_cast<UIObjectiveFloating*>(window);
  // m_markerEntries runs parallel to m_markerWindows, index for index. The place is worked out
  // once, and m_markerEntries is filled first because inserting into m_markerWindows ends the use
  // of `at`.
  const auto at = std::lower_bound(m_markerWindows.begin(), m_markerWindows.end(), window);
  m_markerEntries.insert(m_markerEntries.begin() + (at - m_markerWindows.begin()), &entry);
  m_markerWindows.insert(at, window);
  floating->m_markerId = markerId;
  floating->m_manager = this;
  // The lists hold pointers to the entry, so m_markers has to keep its entries at fixed addresses.
  m_drawList.push_back(&entry);
  return &entry;
}

void UIFloatingManager::Record(int32_t objective, Entry* entry) {
  if (entry != nullptr) m_objectives[objective].markers.push_back(entry);
}

void UIFloatingManager::AttachMapPoint(int32_t objective, float x, float z, float height, int32_t markerId) {
  auto* marker = new UIMapPointFloating(this, objective);
  marker->m_worldX = x;
  // The height is over the ground, not over zero: onDraw adds the ground height at x, z. The
  // position is set before AttachControl, which may destroy the marker.
  marker->m_worldY = height;
  marker->m_worldZ = z;
  Record(objective, AttachControl(marker, markerId));
}

void UIFloatingManager::AttachGroup(int32_t objective, const std::vector<int32_t>& companies, int32_t markerId) {
  Record(objective, AttachControl(new UIGroupFloating(this, companies, objective), markerId));
}

void UIFloatingManager::AttachTaggedObject(int32_t objective, float height, const std::vector<int32_t>& objects,
                                           int32_t markerId) {
  auto* marker = new UITaggedObjectFloating(this, objects, objective);
  marker->m_worldY = height;
  Record(objective, AttachControl(marker, markerId));
}

void UIFloatingManager::RemoveMarker(int32_t markerId) {
  if (markerId == -1) return;
  const auto found = m_markers.find(markerId);
  if (found != m_markers.end()) found->second.window->Destroy();
}

// Takes the entry out of every list that points to it before the erase at the end frees it. This
// changes m_drawList, so no marker may be detached while onDraw is walking that list.
void UIFloatingManager::DetachMarker(int32_t markerId) {
  const auto found = m_markers.find(markerId);
  if (found == m_markers.end()) return;
  Entry* entry = &found->second;
  const auto at = std::lower_bound(m_markerWindows.begin(), m_markerWindows.end(), entry->window);
  if (at != m_markerWindows.end() && *at == entry->window) {
    m_markerEntries.erase(m_markerEntries.begin() + (at - m_markerWindows.begin()));
    m_markerWindows.erase(at);
  }
  const auto drawn = std::find(m_drawList.begin(), m_drawList.end(), entry);
  if (drawn != m_drawList.end()) m_drawList.erase(drawn);
  for (auto& [id, objective] : m_objectives) {
    const auto listed = std::find(objective.markers.begin(), objective.markers.end(), entry);
    if (listed != objective.markers.end()) objective.markers.erase(listed);
  }
  m_markers.erase(found);
}

// Answers hints of the form tag:number. Returns -1 when the hint isn't a known control point's, 0
// to show nothing, or the id of the filled tool tip.
int32_t UIFloatingManager::ShowHint(const char16_t* text, kv::XPoint /*point*/) {
  if (text == nullptr) return -1;
  const std::u16string_view hint(text);
  const size_t colon = hint.find(u':');
  if (colon == std::u16string_view::npos || hint.substr(0, colon) != kControlPointHint) return -1;
  gatherer::CombatProperties* properties = m_hud != nullptr ? m_hud->GetFloatingProperties() : nullptr;
  if (properties == nullptr) return -1;
  int32_t id = 0;
  for (const char16_t c : hint.substr(colon + 1)) {
    if (c < u'0' || c > u'9') return -1;
    id = id * 10 + (c - u'0');
  }
  UIControlPointToolTip* toolTip = GetControlPointToolTip();
  // Held until the return, because `point`, `viewer` and the objective found below all point into
  // the gathered data.
  const std::lock_guard lock(properties->GetLock());
  const gatherer::ControlPointData* point = properties->FindControlPoint(id);
  if (point == nullptr) return -1;
  // Without its tool tip a point shows none (the standard hint would show the raw tag).
  if (point->hidden || toolTip == nullptr || !toolTip->IsBuilt()) return 0;
  const gatherer::CombatantData* viewer = properties->FindCombatant(m_hud->GetViewerCombatant());
  kv::kvString objective;
  if (m_hoveredObjective != -1) {
    const auto found = properties->GetObjectives().find(m_hoveredObjective);
    if (found != properties->GetObjectives().end()) objective = app::Localize(found->second.name, false);
  }
  const kv::kvString resources =
      app::Localize(kv::kvString(u"UI_CP_HINT_RESOURCE_DESC")) + kv::kvString::Format(u": %d", point->remainingResources);
  toolTip->SetContent(viewer != nullptr ? viewer->raceID : -1, id, app::Localize(point->name, false),
                      app::Localize(point->description, false), resources, objective, point->reinforcementPrototypes);
  return toolTip->GetId();
}

bool UIFloatingManager::Run() {
  CreateToolTips();
  CreateControlPointMarkers();
  UpdateObjectiveStates();
  SyncSupportMarkers();
  return app::FloatingMarkerManager::Run();
}

// Compares the entity's current ids with the markers made so far: with current {2, 5} and markers
// for {1, 2}, the marker of 1 is destroyed and one for 5 is created. The ids must come in
// ascending order for the binary search.
void UIFloatingManager::SyncSupportMarkers() {
  dsp::SupportMarkersEntity* entity = m_hud != nullptr ? m_hud->GetSupportMarkers() : nullptr;
  if (entity == nullptr) return;
  std::vector<int32_t>& current = m_currentSupportMarkers;
  entity->GetMarkerIds(current);
  for (auto it = m_supportMarkers.begin(); it != m_supportMarkers.end();) {
    if (std::binary_search(current.begin(), current.end(), it->first)) {
      ++it;
      continue;
    }
    const auto found = m_markers.find(it->second);
    if (found != m_markers.end()) found->second.window->Destroy();
    it = m_supportMarkers.erase(it);
  }
  for (const int32_t id : current) {
    if (m_supportMarkers.contains(id)) continue;
    const std::optional<dsp::SupportMarkersEntity::MarkerInfo> record = entity->GetMarker(id);
    // An id without a record is not noted in m_supportMarkers, so the next Run tries it again.
    if (!record) continue;
    if (Entry* entry = AttachControl(new UISupportMarkerFloating(this, id, *record), -1))
      m_supportMarkers[id] = entry->floating->m_markerId;
  }
}

void UIFloatingManager::CreateControlPointMarkers() {
  if (m_controlPointsCreated || m_hud == nullptr) return;
  gatherer::CombatProperties* properties = m_hud->GetFloatingProperties();
  if (properties == nullptr) return;
  const std::lock_guard lock(properties->GetLock());
  for (const auto& [id, point] : properties->GetControlPoints()) {
    // Set inside the loop, so that an empty list leaves it false and Run tries again until control
    // points have been gathered.
    m_controlPointsCreated = true;
    AttachControl(new UIControlPointFloating(this, point.controlPointID), -1);
  }
}

// Hands the gathered type and state to the objective markers on every Run, so a marker attached in
// between gets them at the next one. onDraw reads the state to decide whether the marker is kept
// on the screen.
void UIFloatingManager::UpdateObjectiveStates() {
  gatherer::CombatProperties* properties = m_hud != nullptr ? m_hud->GetFloatingProperties() : nullptr;
  if (properties == nullptr) return;
  const std::lock_guard lock(properties->GetLock());
  for (const auto& [id, gathered] : properties->GetObjectives()) {
    Objective& objective = m_objectives[id];
    objective.state = gathered.state;
    for (Entry* entry : objective.markers) {
      if (UIObjectiveFloating* marker = entry->objective) {
        marker->SetObjectiveType(gathered.type);
        marker->SetObjectiveState(gathered.state);
      }
    }
  }
}

float UIFloatingManager::GroundHeight(float x, float z) const {
  dsp::InterfaceGraphic* graphics = GetGraphics();
  return graphics != nullptr ? graphics->GetHeight(x, z) : 0.0f;
}

crvVec3 UIFloatingManager::Project(crvVec3 point) const {
  crvVec3 screen{};
  if (dsp::InterfaceGraphic* graphics = GetGraphics()) graphics->GetScreenPosition(&screen, point.x, point.y, point.z);
  return screen;
}

// Finds the top left corner for a w by h marker so that it stays inside the parent's area and,
// where possible, off the HUD. `point.y` is a height over the ground. `depth` receives 1 for a
// point projected outside the area, which onDraw takes as not directly visible.
crvVec2 UIFloatingManager::KeepOnScreen(const crvMat34& camera, crvVec3 point, int32_t w, int32_t h,
                                        const floating::ScreenProbe& probe, float* depth) const {
  const kv::XRect area = GetParent() != nullptr ? GetParent()->GetRect() : GetRect();
  const crvVec3 ground{point.x, GroundHeight(point.x, point.z) + point.y, point.z};
  crvVec3 screen = Project(ground);
  const auto inside = [&](float x, float y) {
    const auto ix = static_cast<int32_t>(x);
    const auto iy = static_cast<int32_t>(y);
    return area.left <= ix && ix < area.right && area.top <= iy && iy < area.bottom;
  };
  if (!inside(screen.x, screen.y)) screen.z = 1.0f;
  const crvVec3& view = camera.z;
  const crvVec3 toPoint{ground.x - camera.translation.x, ground.y - camera.translation.y,
                        ground.z - camera.translation.z};
  const float dot = Dot(toPoint, view);
  // A point behind the camera projects to a misleading place, so it is mirrored through the
  // camera's plane first. With the camera at the origin looking along (0,0,1), the point (5,0,-10)
  // has a dot of -10 and becomes (5,0,10). Only x and y are taken over; the depth stays that of
  // the real point.
  if (dot < 0.0f) {
    const crvVec3 mirrored{ground.x - 2.0f * dot * view.x, ground.y - 2.0f * dot * view.y,
                           ground.z - 2.0f * dot * view.z};
    const crvVec3 projected = Project(mirrored);
    screen.x = projected.x;
    screen.y = projected.y;
  }
  *depth = screen.z;
  const crvVec2 centre{static_cast<float>(std::abs(area.left - area.right)) * 0.5f,
                       static_cast<float>(std::abs(area.top - area.bottom)) * 0.5f};
  if (screen.z < 1.0f && inside(screen.x, screen.y) && probe.IsFree(screen.x, screen.y)) {
    // The projected point is the middle of the marker's bottom edge: (300,200) with a 40 by 30
    // marker gives the corner (280,170).
    const crvVec2 corner{screen.x - static_cast<float>(w / 2), screen.y - static_cast<float>(h)};
    return floating::ClampInto(corner, w, h, area);
  }
  bool centreCovered = true;
  floating::EdgePoint edge = floating::FindEdgePoint(centre, {screen.x, screen.y}, area, probe, &centreCovered);
  // The edge point becomes the top left corner, so the marker is moved by its own size where it
  // would otherwise lie across the edge. Reached from outside, a cover's left edge at 700 puts a
  // 40 wide marker at 660; reached from inside, the area's right edge at 1000 puts it at 960. The
  // remaining sides need no shift.
  if (!centreCovered) {
    if (edge.side == 0) edge.y -= static_cast<float>(h);
    if (edge.side == 3) edge.x -= static_cast<float>(w);
  } else {
    if (edge.side == 1) edge.x -= static_cast<float>(w);
    if (edge.side == 2) edge.y -= static_cast<float>(h);
  }
  // The limit comes last because the corner correction can move the marker out of the area.
  return floating::ClampInto(floating::AdjustMarkerCorners(centre, edge, w, h, area, probe), w, h, area);
}

// The grid answers only while onDraw has it active, which is when HudCover's probes arrive; at
// other times the base class does the work.
kv::XWin* UIFloatingManager::HitTest(kv::XPoint point) {
  if (!m_hits.IsActive()) return app::FloatingMarkerManager::HitTest(point);
  // The window's own hit test, the children asked through their filed rectangles.
  if (!HasFlag(kVisible) || HasFlag(kDisabled)) return nullptr;
  if (kv::XWin* hit = m_hits.Hit(point)) return hit;
  if (!HasFlag(kTransparent) && ContainsPoint(point)) return this;
  return nullptr;
}

void UIFloatingManager::onDraw() {
  crvMat34 camera;
  corvidEngGetCameraTransformation(camera);
  // What covers the screen is taken once a frame, when a marker is kept on it; the markers'
  // rectangles are filed for its hit tests then, and forgotten when the frame's moves are done.
  std::optional<floating::HudCover> cover;
  struct FiledForFrame {
    floating::MarkerHits& hits;
    ~FiledForFrame() { hits.Clear(); }
  } filed{m_hits};
  for (Entry* entry : m_drawList) {
    UIFloating& floating = *entry->floating;
    const crvVec3 point{floating.m_worldX, floating.m_worldY, floating.m_worldZ};
    const kv::XRect& rect = entry->window->GetRect();
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    const UIObjectiveFloating* objective = entry->objective;
    // An objective's marker is kept on the screen only with a valid id and in state 3; markers
    // that belong to no objective type always are. The rest may leave the screen.
    const bool keep =
        objective == nullptr || (objective->GetObjectiveId() != -1 && objective->GetObjectiveState() == 3);
    if (keep) {
      if (!cover) {
        cover.emplace(GetParent(), this, m_hud, &m_markerWindows);
        const kv::XRect& area = GetParent() != nullptr ? GetParent()->GetRect() : GetRect();
        if (!m_hits.Reuse(area)) {
          m_hits.Build(GetChildren(), area, m_markerWindows);
          // Counts through the same child list as Build, so hitSlot equals the window's slot in
          // the grid. After a successful Reuse the earlier numbers still hold.
          uint32_t slot = 0;
          for (kv::XWin* child : GetChildren()) {
            const auto at = std::lower_bound(m_markerWindows.begin(), m_markerWindows.end(), child);
            if (at != m_markerWindows.end() && *at == child) m_markerEntries[at - m_markerWindows.begin()]->hitSlot = slot;
            ++slot;
          }
        }
      }
      const crvVec2 corner = KeepOnScreen(camera, point, w, h, *cover, &entry->depth);
      entry->screenX = corner.x;
      entry->screenY = corner.y;
    } else {
      const crvVec3 screen = Project({point.x, GroundHeight(point.x, point.z) + point.y, point.z});
      entry->screenX = screen.x - static_cast<float>(w / 2);
      entry->screenY = screen.y - static_cast<float>(h);
      entry->depth = screen.z;
    }
    const float dx = point.x - camera.translation.x;
    const float dy = point.y - camera.translation.y;
    const float dz = point.z - camera.translation.z;
    floating.m_distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The engine draws a picture at a depth from 0 to 1; one kept on the screen from behind the
    // camera (depth 1 or more) stands in front.
    floating.m_depth = entry->depth < 1.0f ? std::max(entry->depth, 0.0f) : 0.0f;
    if (entry->depth < 1.0f) {
      floating.m_side = 2;
    } else {
      // The sign tells on which side of the view direction the point lies, seen on the ground
      // plane: looking along (0,0,1), a point at dx = 5, dz = 0 gives -5 and side 1, one at dx =
      // -5 gives side 0.
      floating.m_side = dz * camera.z.x - dx * camera.z.z < 0.0f ? 1 : 0;
    }
    // Screen positions are interface coordinates already, the frame of every window rectangle.
    entry->window->MoveTo(static_cast<int32_t>(entry->screenX), static_cast<int32_t>(entry->screenY));
    // Must follow the move: a marker still filed under its old rectangle could be missed at its
    // new place, and the next probe would hit the window beneath it.
    m_hits.Moved(entry->hitSlot);
  }
  // Kept for the next frame, which takes it again while nothing a hit test sees has changed.
  m_hits.Seal();
  // Sorted only after all depths are known, so nearer markers are drawn over farther ones. The
  // order stays in m_drawList and is the order in which the next frame places the markers.
  std::sort(m_drawList.begin(), m_drawList.end(), [](const Entry* a, const Entry* b) { return a->depth > b->depth; });
  for (Entry* entry : m_drawList) entry->window->DrawAsChild();
}
