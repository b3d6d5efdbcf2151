/*
 * Turns mouse positions over the map into world positions and camera moves, and world positions
 * into places for marker windows. Screen points lose the window's and the map area's corner, are
 * turned back by the map's rotation and are scaled to the world; the way from world to map runs in
 * reverse. Dragging feeds the camera through TrackCameraAt, while plain mouse movement only
 * updates the HUD's cursor point. The HUD and the marker windows can go away on their own, so both
 * are checked by window id before use.
 */
#include "ui/InGame/UIMinimap.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "app/Camera/CameraHandler.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Game/LGameBase.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"

namespace {

int32_t Span(int32_t a, int32_t b) { return std::abs(b - a); }

int32_t CurrentGameFlags() {
  // The lock is held until the flags are copied, so the game cannot be swapped between the lookup
  // and the read.
  logic::CurrentGameLock lock;
  const logic::LGameBase* game = logic::GetCurrentGame();
  return game != nullptr ? static_cast<int32_t>(game->m_ruleFlags) : 0;
}

// Zero when the two vectors are parallel, which is what the segment test below relies on.
float Cross(crvVec2 a, crvVec2 b) { return a.x * b.y - a.y * b.x; }
crvVec2 Minus(crvVec2 a, crvVec2 b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

UIMinimap::UIMinimap(kv::XWin* parent, UICombatantHuman* hud, const kv::kvString& name)
    : app::MinimapWindow(parent, name), m_hud(hud), m_gameFlags(CurrentGameFlags()) {
  if (m_hud == nullptr) return;
  // The id is kept beside the pointer because the pointer alone cannot tell whether the HUD still
  // exists; the destructor and onMouseMove compare both.
  m_hudId = m_hud->GetId();
  m_hud->GetGatherers().AddGatherer(this, kGatherPeriod);
}

UIMinimap::~UIMinimap() {
  // A HUD being taken down has destroyed its children first (the window tree's order), so a HUD
  // that is still found still holds its executer.
  if (m_hud != nullptr && kv::XWin::FindById(m_hudId) == m_hud) m_hud->GetGatherers().RemoveGatherer(this);
  // A minimap destroyed in the middle of a drag must give the mouse back, or the capture would
  // outlive its window.
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
}

kv::kvString UIMinimap::GetClassName() const { return kv::kvString(u"UIMinimap"); }

void UIMinimap::onGUICreate() {
  kv::XSprite::onGUICreate();
  // The sprite is emptied first when it already holds a texture, so creation can run more than
  // once.
  if (m_reinforcementSprite.GetTexture() != 0) m_reinforcementSprite.Reset();
  m_reinforcementSprite.Set(kv::kvString(kReinforcementSprite));
  m_reinforcementSprite.Layout(GetRenderer(), kReinforcementSpriteWidth, kReinforcementSpriteHeight);
}

void UIMinimap::onDraw() {
  // The map itself comes with the drawing; until then the frame and the markers at their places.
  for (const auto& [id, marker] : m_markers) {
    kv::XWin* window = kv::XWin::FindById(marker->window);
    // Only markers without a company (-1) are placed here from their stored point.
    if (window != nullptr && marker->companyId == -1) PlaceWindow(*window, marker->x, marker->y);
  }
  kv::XSprite::onDraw();
}

void UIMinimap::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name(key != nullptr ? key : "");
  if (name == "map_left") {
    // Moving an edge carries the opposite one along, so position and size may arrive in either
    // order: an area from 0 to 200 given map_left 10 becomes 10 to 210.
    const int32_t width = m_mapArea.right - m_mapArea.left;
    m_mapArea.left = value.AsInt();
    m_mapArea.right = m_mapArea.left + width;
  } else if (name == "map_top") {
    const int32_t height = m_mapArea.bottom - m_mapArea.top;
    m_mapArea.top = value.AsInt();
    m_mapArea.bottom = m_mapArea.top + height;
  } else if (name == "map_width") {
    m_mapArea.right = m_mapArea.left + value.AsInt();
  } else if (name == "map_height") {
    m_mapArea.bottom = m_mapArea.top + value.AsInt();
  } else {
    kv::XSprite::InitValue(key, value);
  }
}

void UIMinimap::Gather(logic::CombatState& /*state*/) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
}

void UIMinimap::SetOverlay(const kv::kvString& path) {
  // The old picture goes before the path is checked, so an empty path simply removes the overlay.
  m_overlay.Reset();
  if (path.empty()) return;
  m_overlay.Set(path);
  // The overlay is sized from the map area as it is now; a later change of the area does not
  // resize it here.
  m_overlay.Layout(GetRenderer(), Span(m_mapArea.left, m_mapArea.right), Span(m_mapArea.top, m_mapArea.bottom));
  if (m_overlay.GetTexture() < 1) kv::kvLog::Error(u"UIMinimap: can not create texture \"%s\"", path.c_str());
}

void UIMinimap::ClearOverlay() {
  if (m_overlay.GetTexture() != 0) m_overlay.Reset();
}

// ---- Conversions ----

float UIMinimap::WorldScale() {
  // Both axes share the longer side, so the world keeps its proportions: 2048 by 1024 gives 2048,
  // and the short side then covers half of the map area. The starting values serve when there is
  // no camera handler.
  int32_t width = 1024;
  int32_t height = 1024;
  if (const app::CameraHandler* handler = app::CameraHandler::Instance()) handler->GetWorldSize(width, height);
  return static_cast<float>(std::max(width, height));
}

// Turns a point about the middle of the map area, in pixels counted from the area's own corner. In
// a 200 by 200 area, (150, 100) turned by a quarter circle lands on (100, 150). The offsets are
// cut to whole pixels, so turning there and back can be a pixel off.
kv::XPoint UIMinimap::RotatePoint(kv::XPoint point, float angle) const {
  const int32_t cx = Span(m_mapArea.left, m_mapArea.right) / 2;
  const int32_t cy = Span(m_mapArea.top, m_mapArea.bottom) / 2;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const auto du = static_cast<float>(point.x - cx);
  const auto dv = static_cast<float>(point.y - cy);
  return {static_cast<int32_t>(c * du - s * dv) + cx, static_cast<int32_t>(c * dv + s * du) + cy};
}

kv::XPoint UIMinimap::WorldToMap(float x, float y) const {
  const float m = WorldScale();
  const auto width = static_cast<float>(Span(m_mapArea.left, m_mapArea.right));
  const auto height = static_cast<float>(Span(m_mapArea.top, m_mapArea.bottom));
  // The axes swap: world y becomes the map column and world x the row. With a scale of 1024 and a
  // 200 by 200 area, world (512, 256) gives map (50, 100) before the rotation.
  const kv::XPoint map{static_cast<int32_t>(y * width / m), static_cast<int32_t>(x * height / m)};
  return RotatePoint(map, m_rotation);
}

// The inverse of WorldToMap, starting from a screen point. The rotation is undone before scaling,
// and the axes swap back: map point (50, 100) in a 200 by 200 area with scale 1024 and no rotation
// is world (512, 256).
crvVec2 UIMinimap::ScreenToWorld(kv::XPoint point) const {
  const kv::XPoint map{point.x - m_rect.left - m_mapArea.left, point.y - m_rect.top - m_mapArea.top};
  const kv::XPoint turned = RotatePoint(map, -m_rotation);
  const float m = WorldScale();
  const int32_t width = Span(m_mapArea.left, m_mapArea.right);
  const int32_t height = Span(m_mapArea.top, m_mapArea.bottom);
  // An empty map area has no world under it.
  if (width == 0 || height == 0) return {};
  return {m * static_cast<float>(turned.y) / static_cast<float>(height),
          m * static_cast<float>(turned.x) / static_cast<float>(width)};
}

crvVec3 UIMinimap::ScreenToGround(int32_t x, int32_t y) const {
  const crvVec2 world = ScreenToWorld({x, y});
  dsp::InterfaceGraphic* graphic = dsp::InterfaceGraphic::Instance();
  const float height = graphic != nullptr ? graphic->GetHeight(world.x, world.y) : 0.0f;
  // The second map coordinate becomes z here, since y is the height in the three-dimensional
  // world.
  return {world.x, height, world.y};
}

bool UIMinimap::ContainsMapPoint(kv::XPoint point) const {
  // Left and top belong to the area, right and bottom do not, so an area of zero width or height
  // contains no point.
  return m_rect.left + m_mapArea.left <= point.x && point.x < m_rect.left + m_mapArea.right &&
         m_rect.top + m_mapArea.top <= point.y && point.y < m_rect.top + m_mapArea.bottom;
}

// Solves edgeStart + edge * t = start + segment * u. For the edge (0, 0) to (10, 0) and the
// segment (4, -5) to (4, 5) the denominator is 100, t is 0.4 and u is 0.5, so they cross properly
// at (4, 0).
UIMinimap::SegmentCrossing UIMinimap::IntersectSegments(crvVec2 edgeStart, crvVec2 edgeEnd, crvVec2 start,
                                                        crvVec2 end) {
  const crvVec2 edge = Minus(edgeEnd, edgeStart);
  const crvVec2 segment = Minus(end, start);
  const crvVec2 between = Minus(start, edgeStart);
  const float denominator = Cross(edge, segment);
  SegmentCrossing result;
  // Parallel lines must leave before the divisions below. They are collinear when the vector
  // between the two starts is parallel to the edge as well, and the result's point is not computed
  // for either kind.
  if (std::abs(denominator) < kParallelEpsilon) {
    result.kind = std::abs(Cross(between, edge)) < kParallelEpsilon ? kCollinear : kParallel;
    return result;
  }
  const float t = Cross(between, segment) / denominator;  // along the edge
  const float u = Cross(between, edge) / denominator;     // along the segment
  result.point = {edgeStart.x + edge.x * t, edgeStart.y + edge.y * t};
  const bool inEdge = t >= 0.0f && t <= 1.0f;
  const bool inSegment = u >= 0.0f && u <= 1.0f;
  // The point is already filled in at this stage, so kOutside still carries the place where the
  // extended lines meet.
  if (!inEdge || !inSegment) {
    result.kind = kOutside;
  } else if (t == 0.0f || t == 1.0f || u == 0.0f || u == 1.0f) {
    result.kind = kAtEnd;
  } else {
    result.kind = kProper;
  }
  return result;
}

// Tries the top, right, bottom and left edges in that order and returns the first hit, so a
// segment that cuts two edges reports just one. From (5, 5) to (15, 5) in a rectangle from 0 to
// 10, the top is parallel and the right edge answers with (10, 5). Without a hit the top edge's
// result comes back, so callers must check the kind.
UIMinimap::SegmentCrossing UIMinimap::IntersectRectangleBorder(const kv::XRect& rect, crvVec2 start, crvVec2 end) {
  const auto l = static_cast<float>(rect.left);
  const auto t = static_cast<float>(rect.top);
  const auto r = static_cast<float>(rect.right);
  const auto b = static_cast<float>(rect.bottom);
  const crvVec2 edges[4][2] = {{{l, t}, {r, t}}, {{r, b}, {r, t}}, {{l, b}, {r, b}}, {{l, b}, {l, t}}};
  SegmentCrossing top;
  for (int32_t i = 0; i < 4; ++i) {
    const SegmentCrossing crossing = IntersectSegments(edges[i][0], edges[i][1], start, end);
    if (i == 0) top = crossing;
    if (crossing.kind == kProper || crossing.kind == kAtEnd) return crossing;
  }
  return top;
}

// ---- Camera ----

void UIMinimap::MoveCameraTo(float x, float z) {
  crvMat34 camera;
  corvidEngGetCameraTransformation(camera);
  const crvVec3& view = camera.z;
  // The ground under the old position has to be read before the translation changes; both the
  // height and the final climb are measured from it.
  const float groundBefore = corvidEngGetPointMapHeight(camera.translation.x, camera.translation.z);
  const float height = camera.translation.y - groundBefore;
  const float flat = std::sqrt(view.x * view.x + view.z * view.z);
  // The angle between the view and straight down: 0 looks straight down, and a level view would be
  // 90 degrees, where the tangent below has no bound. The cap keeps the offset at no more than
  // about 1.73 times the height.
  const float tilt = std::min(std::atan2(flat, -view.y), kMaxTilt);
  float offsetX = 0.0f;
  float offsetZ = 0.0f;
  // A view straight down has no horizontal direction to divide by, and the camera then belongs
  // exactly above the point.
  if (flat != 0.0f) {
    // Dividing by flat gives the horizontal view direction unit length. At height 20 with a 45
    // degree view along +z the offset is 20 towards -z, so the view's middle falls on the target.
    const float k = height * std::tan(tilt) / flat;
    offsetX = -view.x * k;
    offsetZ = -view.z * k;
  }
  int32_t worldX = 0;
  int32_t worldZ = 0;
  if (app::CameraHandler* handler = app::CameraHandler::Instance()) handler->GetWorldSize(worldX, worldZ);
  // A world smaller than the margins leaves the axis at the near margin.
  const auto clampInto = [](float value, int32_t size) {
    // std::clamp needs its low bound not to exceed the high one. A size of 0, as when no camera
    // handler exists, makes both bounds equal to the margin.
    const float high = std::max(kEdgeMargin, static_cast<float>(size) - kEdgeMargin);
    return std::clamp(value, kEdgeMargin, high);
  };
  camera.translation.x = clampInto(x + offsetX, worldX);
  camera.translation.z = clampInto(z + offsetZ, worldZ);
  corvidEngSetCameraTransformation(camera);
  // The translation kept its old height, so the climb restores the distance to the ground: from
  // ground 10 to ground 14 the camera rises by 4.
  corvidEngClimbCamera(corvidEngGetPointMapHeight(camera.translation.x, camera.translation.z) - groundBefore);
}

void UIMinimap::CenterOnCompany(int32_t companyId) {
  const dsp::CmdDispatcher* display = dsp::CmdDispatcher::Instance();
  if (display == nullptr) return;
  float sumX = 0.0f;
  float sumZ = 0.0f;
  int32_t count = 0;
  display->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    if (entity.m_companyID != companyId) return;
    dsp::BaseController* item = entity.GetItemController();
    // Units without a controller are left out of both the sum and the count, so they do not pull
    // the mean towards the origin.
    if (item == nullptr) return;
    float x = 0.0f;
    float z = 0.0f;
    item->GetPosition2D(&x, &z);
    sumX += x;
    sumZ += z;
    ++count;
  });
  // Leaves the camera alone when no unit was counted, which also avoids dividing by zero.
  if (count == 0) return;
  MoveCameraTo(sumX / static_cast<float>(count), sumZ / static_cast<float>(count));
}

void UIMinimap::TrackCameraAt(kv::XPoint point) {
  // During a drag, points off the map are ignored, so the camera rests until the mouse comes back
  // over it.
  if (!ContainsMapPoint(point)) return;
  const crvVec2 world = ScreenToWorld(point);
  MoveCameraTo(world.x, world.y);
}

// ---- Input ----

int32_t UIMinimap::onLeftButtonDown(kv::XPoint point) {
  m_dragging = true;
  // The capture is taken even when the press lies beside the map area; the camera then starts to
  // move once the drag enters it.
  kv::XWin::CaptureMouse(this);
  TrackCameraAt(point);
  return 0;
}

int32_t UIMinimap::onLeftButtonUp(kv::XPoint /*point*/) {
  m_dragging = false;
  // Releases only its own capture, since another window may have taken the mouse in the meantime.
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
  return 0;
}

int32_t UIMinimap::onMouseMove(kv::XPoint point, kv::XPoint /*delta*/) {
  if (m_dragging) TrackCameraAt(point);
  // The HUD is used only while its id still leads to the same pointer, so a destroyed HUD is never
  // called.
  if (ContainsMapPoint(point) && m_hud != nullptr && kv::XWin::FindById(m_hudId) == m_hud) {
    const crvVec2 world = ScreenToWorld(point);
    m_hud->GetCursorTarget().SetCursorPoint(world.x, world.y, true);
  }
  return 0;
}

// ---- Windows and markers ----

void UIMinimap::PlaceWindow(kv::XWin& window, float x, float y) const {
  const kv::XPoint map = WorldToMap(x, y);
  const kv::XRect& r = window.GetRect();
  // Half of the window's own size is taken off, 10 and 5 for a 20 by 10 window, and kPlaceLift
  // raises it further. The size is read at each call, so a resized window shifts accordingly.
  window.SetPosition(map.x - Span(r.left, r.right) / 2, m_mapArea.top + map.y - Span(r.top, r.bottom) / 2 - kPlaceLift);
}

void UIMinimap::PlaceChildAt(float x, float y, kv::XWin* window) {
  if (window == nullptr) return;
  // A window from elsewhere leaves its old parent before it is inserted, so it never hangs in two
  // child lists; one already here is only moved.
  if (window->GetParent() != this) {
    if (kv::XWin* parent = window->GetParent()) parent->RemoveChild(window);
    InsertChild(window, true);
  }
  PlaceWindow(*window, x, y);
}

void UIMinimap::AddMarker(const ScriptMarker& marker, const kv::kvString& markerName) {
  // A repeated script id is ignored and the first marker keeps its place and window until
  // RemoveMarker.
  if (m_markers.contains(marker.scriptId)) return;
  auto* window = new kv::XAnimatedSprite();
  // The id is read before InitUI because the window may be gone afterwards, when the pointer must
  // not be followed.
  const int32_t windowId = window->GetId();
  kv::UICreator::Instance().InitUI(window, kv::kvString::Format(u"%s%s", kMarkerSprites, markerName.c_str()));
  // The marker's own script may have taken its window down again.
  if (kv::XWin::FindById(windowId) == window) {
    window->ModifyFlags(kDisabled | kTransparent, 0);
    InsertChild(window, true);
  }
  // The record is stored even when the window did not survive; its id then finds nothing, and
  // onDraw and RemoveMarker pass over it.
  auto record = std::make_unique<MinimapMarker>();
  record->markerId = marker.scriptId;
  record->companyId = marker.companyId;
  record->x = marker.x;
  record->y = marker.y;
  record->window = windowId;
  record->timeLeft = marker.timer;
  m_markers.emplace(marker.scriptId, std::move(record));
}

void UIMinimap::RemoveMarker(int32_t scriptId) {
  const auto found = m_markers.find(scriptId);
  if (found == m_markers.end()) return;
  // The window stays a hidden child until the minimap goes.
  if (kv::XWin* window = kv::XWin::FindById(found->second->window)) window->ModifyFlags(0, kVisible);
  // Once erased, the same script id can be added again and gets a new window.
  m_markers.erase(found);
}
