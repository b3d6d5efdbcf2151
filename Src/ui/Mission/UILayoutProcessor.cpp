/*
 * Previews where the selected companies will stand and face while the player drags, either moving
 * the whole layout or turning it in place. Init copies the layout and picks the ground under the
 * mouse as the anchor, Show makes a phantom per company, and DragTo recomputes the layout and
 * passes it on to the phantoms and the central marker. DragTo does nothing until Init has run. The
 * anchor, the layout and m_state are shared by these steps, and m_state also decides how the
 * phantoms leave at the end. Phantoms are not deleted here but handed to the display through
 * queued DspPhantomUpdater commands.
 */
#include "ui/Mission/UILayoutProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/Camera/CameraHandler.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Core/Angles.h"
#include "logic/Game/CombatProfile.h"
#include "ui/Mission/DspPhantomUpdater.h"
#include "ui/Mission/LayoutMapper.h"
#include "ui/Mission/LayoutMapperMath.h"
#include "ui/Mission/Phantom.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinMain.h"

namespace mission {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The smallest world coordinate that counts as inside the world.
constexpr float kWorldEdge = 1.1920929e-7f;
// The anchor counts as resting while it moves less than this.
constexpr float kStillDistance = 1.0f;
// Rings without a colour profile.
constexpr uint32_t kDefaultPrimaryRing = 0xFFFF0000u;
constexpr uint32_t kDefaultSecondaryRing = 0xFF00FF00u;

float Now() { return corvidEngGetRealTotalTime(); }

void WorldSize(float& width, float& height) {
  int32_t w = 1024;
  int32_t h = 1024;
  // Without a camera handler the world counts as 1024 by 1024.
  if (const app::CameraHandler* handler = app::CameraHandler::Instance()) handler->GetWorldSize(w, h);
  width = float(w);
  height = float(h);
}

bool InsideWorld(float x, float y) {
  float width = 0.0f;
  float height = 0.0f;
  WorldSize(width, height);
  // Zero lies outside on purpose of the edge constant: ScreenToGround starts its pick at (0, 0),
  // so a pick that leaves the point untouched is treated as a miss.
  return x >= kWorldEdge && y >= kWorldEdge && x <= width && y <= height;
}

kv::XPoint MousePoint() {
  if (const kv::XWinMain* root = kv::XWinMain::GetRoot()) return root->GetMousePos();
  return kv::XPoint{0, 0};
}

float PixelLength(kv::XPoint a, kv::XPoint b) {
  const float dx = float(b.x - a.x);
  const float dy = float(b.y - a.y);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// ---- UILayoutProcessor ----

UILayoutProcessor::UILayoutProcessor(PreviewHud* hud, dsp::InterfaceGraphic* graphics, dsp::CmdDispatcher* dispatcher)
    : m_hud(hud),
      m_graphics(graphics),
      m_dispatcher(dispatcher) {
  m_marker = new CentralMarker(m_graphics);
}

UILayoutProcessor::~UILayoutProcessor() {
  // Depending on the state this either hands the marker over and leaves m_marker null, or replaces
  // it with a fresh one, so the delete below frees only a marker the display did not receive.
  ReleasePhantoms();
  delete m_marker;
  m_phantoms.clear();
  m_companyPrototypes.clear();
}

dsp::InterfaceGraphic* UILayoutProcessor::graphics() const {
  return m_graphics != nullptr ? m_graphics : dsp::InterfaceGraphic::Instance();
}

float UILayoutProcessor::GroundHeight(float x, float y) const {
  dsp::InterfaceGraphic* back = graphics();
  return back != nullptr ? back->GetHeight(x, y) : 0.0f;
}

bool UILayoutProcessor::FireRangeDisplayOn() const { return m_hud != nullptr && m_hud->IsFireRangesVisible(); }

// Before placing starts or after Hide, the phantoms are simply removed. In the other states they
// go with a disappear command, tinted as cancelled only for kCancelled. The marker goes with them,
// so m_marker can be null afterwards.
void UILayoutProcessor::ReleasePhantoms() {
  switch (m_state) {
    case kConstructed:
    case kHidden:
      ClearPhantoms();
      break;
    case kCancelled:
      Push(DspPhantomUpdater::kDisappear, m_phantoms, m_marker, true, m_layout);
      m_marker = nullptr;
      break;
    default:
      Push(DspPhantomUpdater::kDisappear, m_phantoms, m_marker, false, m_layout);
      m_marker = nullptr;
      break;
  }
}

// For kUpdate the phantoms stay with the caller. For the other kinds the map passed in is emptied,
// so a caller that wants to keep its remaining entries passes a separate map holding just the
// leaving ones.
void UILayoutProcessor::Push(int32_t kind, std::map<int32_t, Phantom*>& phantoms, CentralMarker* marker,
                             bool cancelTint, const logic::Layout& layout) {
  auto* command = new DspPhantomUpdater(layout, phantoms, kind, marker, cancelTint);
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  queue->Lock();
  queue->Push(command);
  queue->Unlock();
  // The display owns what a disappear or remove command received.
  if (kind != DspPhantomUpdater::kUpdate) phantoms.clear();
}

void UILayoutProcessor::Init(const logic::Layout& layout, std::unique_ptr<LayoutMapper> mapper) {
  m_layout = layout;
  m_mapper = std::move(mapper);
  m_state = kInitialised;
  m_anchorMouse = MousePoint();
  // Has to be settled before PickGround, because ScreenToGround reads the mode to choose between
  // the minimap and the scene.
  m_inputMode = (m_hud != nullptr && m_hud->IsMinimapPoint(m_anchorMouse.x, m_anchorMouse.y)) ? 1 : 0;
  PickGround(m_anchorMouse, m_anchorGroundX, m_anchorGroundY);
}

void UILayoutProcessor::Hide() {
  m_state = kHidden;
  ClearPhantoms();
}

void UILayoutProcessor::PlaceMarker(float x, float y, float direction) {
  m_marker->Create();
  m_marker->SetPosition(x, y, direction);
}

void UILayoutProcessor::Show() {
  // AddPhantom is also implemented by the move and rotate processors, which decide there whether a
  // new phantom becomes visible at once.
  for (int32_t companyId : m_layout.getCompanyIds()) {
    const logic::Shape* shape = m_layout.getShape(companyId);
    AddPhantom(m_layout.getX(), m_layout.getY(), m_layout.getAngle(), companyId, 0, Phantom::kFrontCentre, *shape,
               kShowColour);
  }
  if (m_markerWanted && m_revealed) PlaceMarker(m_anchorGroundX, m_anchorGroundY, m_layout.getAngle());
  // kInitialised is kept so that the first DragTo still recognises itself as the first and takes
  // the anchor from the cursor.
  if (m_state != kInitialised) m_state = kPlacing;
}

void UILayoutProcessor::AddPhantom(float referenceX, float referenceY, float referenceAngle, int32_t companyId,
                                   int32_t tag, int32_t transformationType, const logic::Shape& shape,
                                   uint32_t colour) {
  const auto prototype = m_companyPrototypes.find(companyId);
  const int32_t prototypeId = prototype != m_companyPrototypes.end() ? prototype->second : -1;
  auto* phantom = new Phantom(referenceX, referenceY, referenceAngle, tag, transformationType, shape, colour,
                              PhantomsHaveSymbols(), prototypeId, companyId, m_graphics, m_dispatcher);
  // The reference into the map stays valid through the Push below, which empties the local map and
  // not m_phantoms. For a new company the slot starts as null.
  Phantom*& slot = m_phantoms[companyId];
  if (slot != nullptr) {
    // A glide command may still step the old one: the display deletes it.
    std::map<int32_t, Phantom*> old{{companyId, slot}};
    Push(DspPhantomUpdater::kRemove, old, nullptr, false, m_layout);
  }
  slot = phantom;
}

void UILayoutProcessor::RemovePhantom(int32_t companyId) {
  const auto found = m_phantoms.find(companyId);
  if (found == m_phantoms.end()) return;
  std::map<int32_t, Phantom*> old{{companyId, found->second}};
  // Erased before the command goes out, so that no later update steps a phantom the display now
  // owns.
  m_phantoms.erase(found);
  Push(DspPhantomUpdater::kRemove, old, nullptr, false, m_layout);
}

// Appends to out without clearing it; the result tells whether this call added a company.
bool UILayoutProcessor::CollectDeselected(const std::vector<int32_t>& selection, std::vector<int32_t>& out) const {
  bool any = false;
  for (const auto& entry : m_phantoms) {
    if (std::find(selection.begin(), selection.end(), entry.first) != selection.end()) continue;
    out.push_back(entry.first);
    any = true;
  }
  return any;
}

// Moves the given companies into a layout of their own, so that their phantoms can disappear while
// the rest are still being dragged. A company without a phantom still loses its shape.
void UILayoutProcessor::RemoveCompanies(const std::vector<int32_t>& companies) {
  std::map<int32_t, Phantom*> leaving;
  logic::Layout leavingLayout;
  for (int32_t companyId : companies) {
    const auto found = m_phantoms.find(companyId);
    if (found != m_phantoms.end()) {
      leaving[companyId] = found->second;
      m_phantoms.erase(found);
    }
    // Cloned before removeShape takes the original out of the layout.
    if (const logic::Shape* shape = m_layout.getShape(companyId)) leavingLayout.setShape(companyId, shape->clone());
    m_layout.removeShape(companyId);
  }
  CentralMarker* leavingMarker = nullptr;
  // A central marker needs at least two phantoms. Going from three to two keeps it and sends a
  // blank one with the command; going from three to one sends the real marker away and puts a new
  // one in its place, so m_marker is not left null.
  if (m_phantoms.size() < 2) {
    leavingMarker = m_marker;
    m_markerWanted = false;
    m_marker = new CentralMarker(m_graphics);
  } else {
    leavingMarker = new CentralMarker(m_graphics);
  }
  // Gives the leaving layout the same reference as the remaining one, as its shapes were taken
  // from there.
  leavingLayout.transform(m_layout.getReference(), false);
  Push(DspPhantomUpdater::kDisappear, leaving, leavingMarker, true, leavingLayout);
}

// The y returned is the world's z in both modes, since the layout works on the ground plane.
void UILayoutProcessor::ScreenToGround(kv::XPoint point, float& x, float& y) const {
  if (m_inputMode == 1 && m_hud != nullptr) {
    const crvVec3 ground = m_hud->ScreenToWorld(point.x, point.y);
    x = ground.x;
    y = ground.z;
    return;
  }
  // Stays at zero when there is no graphics object, which InsideWorld rejects.
  crvVec3 picked{0.0f, 0.0f, 0.0f};
  if (dsp::InterfaceGraphic* back = graphics()) back->GetPickedLocation(&picked, point.x, point.y);
  x = picked.x;
  y = picked.z;
}

// Gives the ground point under the cursor or, if that is off the world, the nearest one found on
// the way back to the anchor's pixel. When the point is the anchor itself there are no steps to
// take, so a miss gives (-1, -1) at once.
void UILayoutProcessor::PickGround(kv::XPoint point, float& x, float& y) const {
  ScreenToGround(point, x, y);
  if (InsideWorld(x, y)) return;
  // Walk back from the cursor towards the anchor, a pixel at most per axis a step.
  const int32_t dx = m_anchorMouse.x - point.x;
  const int32_t dy = m_anchorMouse.y - point.y;
  const int32_t steps = std::max(std::abs(dx), std::abs(dy));
  for (int32_t i = 1; i <= steps; ++i) {
    // From point (10, 4) to anchor (4, 1) there are 6 steps: the first tries (9, 3), as -0.5
    // rounds away from zero, and the last tries the anchor itself.
    const kv::XPoint at{point.x + int32_t(std::lround(double(dx) * i / steps)),
                        point.y + int32_t(std::lround(double(dy) * i / steps))};
    ScreenToGround(at, x, y);
    if (InsideWorld(x, y)) return;
  }
  x = -1.0f;
  y = -1.0f;
}

void UILayoutProcessor::ClearPhantoms() {
  CentralMarker* old = m_marker;
  if (old == nullptr) {
    kv::kvLog::ErrorA("%s", "UILayoutProcessor::ClearPhantoms - smth wrong with central marker");
    old = new CentralMarker(m_graphics);
  }
  // The old marker goes to the display with the phantoms, so a copy with its position, direction
  // and alpha takes over here for a later Show.
  m_marker = new CentralMarker(m_graphics);
  m_marker->SetPosition(old->x(), old->y(), old->direction());
  m_marker->SetAlpha(old->alpha());
  Push(DspPhantomUpdater::kRemove, m_phantoms, old, false, m_layout);
  m_phantoms.clear();
}

// By command the display applies the new layout to the phantoms; otherwise they are set here at
// once. The marker is moved directly in both cases.
void UILayoutProcessor::UpdatePhantoms(bool byCommand) {
  if (byCommand) {
    Push(DspPhantomUpdater::kUpdate, m_phantoms, nullptr, false, m_layout);
  } else {
    for (const auto& [companyId, phantom] : m_phantoms) {
      phantom->SetReference(m_layout.getX(), m_layout.getY(), m_layout.getAngle());
      // A phantom whose company has no shape in the layout gets the new reference but keeps its
      // current placement.
      if (const logic::Shape* shape = m_layout.getShape(companyId)) {
        phantom->SetCurrent({shape->getX(), shape->getY(), shape->getDirection()});
      }
      phantom->Update();
    }
  }
  m_marker->SetPosition(m_anchorGroundX, m_anchorGroundY, m_layout.getAngle());
}

void UILayoutProcessor::RevealPhantoms() {
  if (!m_revealed && m_state != kHidden) {
    for (const auto& entry : m_phantoms) entry.second->Show();
    if (m_layout.size() == 1 && FireRangeDisplayOn() && m_fireRangesShown) ShowFireRanges(Phantom::kShapeFireRanges);
    if (m_markerWanted) PlaceMarker(m_layout.getX(), m_layout.getY(), m_layout.getAngle());
  }
  // Set even while hidden, so that a later Show brings the phantoms and marker up without another
  // reveal.
  m_revealed = true;
}

void UILayoutProcessor::ShowFireRanges(int32_t mode) {
  if (m_phantoms.empty()) return;
  uint32_t primary = kDefaultPrimaryRing;
  uint32_t secondary = kDefaultSecondaryRing;
  dsp::CmdDispatcher* dispatcher = m_dispatcher != nullptr ? m_dispatcher : dsp::CmdDispatcher::Active();
  const logic::CombatProfile* profile = dispatcher != nullptr ? dispatcher->GetCombatProfile() : nullptr;
  if (profile != nullptr) {
    const int32_t combatant = m_hud != nullptr ? m_hud->GetCombatantId() : -1;
    primary = uint32_t(profile->GetFireRangePrimaryColor(combatant));
    secondary = uint32_t(profile->GetFireRangeSecondColor(combatant));
  }
  // Only the first phantom gets rings; callers ask for them when the layout holds a single
  // company.
  m_phantoms.begin()->second->AddFireRanges(mode, primary, secondary);
}

// ---- UILayoutMoveProcessor ----

UILayoutMoveProcessor::UILayoutMoveProcessor(PreviewHud* hud, dsp::InterfaceGraphic* graphics,
                                             dsp::CmdDispatcher* dispatcher)
    : UILayoutProcessor(hud, graphics, dispatcher), m_createdAt(Now()) {
  m_revealed = false;
  // The HUD receives the address of m_layout, so the destructor has to withdraw it before the
  // member dies.
  if (m_hud != nullptr) m_hud->SetMinimapLayoutVisualizer(&m_layout);
}

UILayoutMoveProcessor::~UILayoutMoveProcessor() {
  if (m_hud != nullptr) m_hud->SetMinimapLayoutVisualizer(nullptr);
}

void UILayoutMoveProcessor::PrepareMapper() {
  float deepest = 0.0f;
  for (int32_t companyId : m_layout.getCompanyIds()) deepest = std::max(deepest, m_layout.getShape(companyId)->getSize().x);
  // A lone company needs no central marker. This comes before the mapper test, so it also holds
  // when there is no mapper.
  if (m_layout.size() == 1) m_markerWanted = false;
  if (m_mapper == nullptr) return;
  m_mapper->SetLimits(m_layout, kMaxFront, kMaxDepth, kCompanyGap + deepest + 0.0001f);
  m_mapper->Prepare(m_layout);
}

void UILayoutMoveProcessor::Init(const logic::Layout& layout, std::unique_ptr<LayoutMapper> mapper) {
  // An empty layout leaves the state untouched, and DragTo ignores empty layouts as well.
  if (layout.empty()) return;
  UILayoutProcessor::Init(layout, std::move(mapper));
  // The mean facing: each direction brought within pi of the first, so that facings either side
  // of the half turn average to it and not to its opposite.
  std::vector<float> directions;
  for (int32_t companyId : m_layout.getCompanyIds()) directions.push_back(m_layout.getShape(companyId)->getDirection());
  const float mean = MeanDirection(directions);
  m_marker->SetPosition(m_anchorGroundX, m_anchorGroundY, m_layout.getAngle());
  m_layout.transform(m_anchorGroundX, m_anchorGroundY, mean, true);
  PrepareMapper();
  // The facing used until the cursor has been dragged far enough to give a direction.
  m_lastFacing = mean;
}

// Rebuilds the mapper's limits and preparation from the companies now in the layout; an empty
// layout just resets it.
void UILayoutMoveProcessor::Refit() {
  if (m_mapper != nullptr) m_mapper->Reset();
  if (m_layout.empty()) return;
  PrepareMapper();
}

void UILayoutMoveProcessor::Show() {
  UILayoutProcessor::Show();
  if (m_hud != nullptr) m_hud->SetMinimapLayoutVisualizer(&m_layout);
}

void UILayoutMoveProcessor::Hide() {
  UILayoutProcessor::Hide();
  if (m_hud != nullptr) m_hud->SetMinimapLayoutVisualizer(nullptr);
}

void UILayoutMoveProcessor::AddPhantom(float referenceX, float referenceY, float referenceAngle, int32_t companyId,
                                       int32_t tag, int32_t transformationType, const logic::Shape& shape,
                                       uint32_t colour) {
  UILayoutProcessor::AddPhantom(referenceX, referenceY, referenceAngle, companyId, tag, transformationType, shape,
                                colour);
  // Before the reveal a phantom stays unshown; RevealPhantoms shows it later together with the
  // others.
  if (!m_revealed) return;
  m_phantoms[companyId]->Show();
  if (m_layout.size() == 1 && FireRangeDisplayOn() && m_fireRangesShown) ShowFireRanges(Phantom::kShapeFireRanges);
}

// Tags need not be unique: Show gives tag 0 to each phantom it makes, so tag 0 recolours all of
// those.
void UILayoutMoveProcessor::SetPhantomColour(int32_t tag, uint32_t colour) {
  for (const auto& entry : m_phantoms) {
    if (entry.second->tag() == tag) entry.second->SetSymbolColour(colour);
  }
}

float UILayoutMoveProcessor::ScreenSide() const {
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return 0.0f;
  const kv::XRect screen = root->GetScreenRect();
  // The shorter side, so that the margin in LevelFor does not grow with a wide screen.
  return float(std::min(screen.right - screen.left, screen.bottom - screen.top));
}

// Turns the drag length on the screen into a level for the mapper. Lengths up to the margin count
// as the margin itself, and a change no larger than kLevelHysteresis keeps the previous length, so
// a slightly shaking hand does not flip the level.
int32_t UILayoutMoveProcessor::LevelFor(float screenLength, float screenSide) {
  const float margin = kLevelMarginFactor * screenSide;
  float length = std::max(screenLength, margin);
  if (std::fabs(length - m_filteredDragLength) > kLevelHysteresis) {
    m_filteredDragLength = length;
  } else {
    length = m_filteredDragLength;
  }
  // The tiny addition keeps g above zero when the length equals the margin, which then takes one
  // pass and gives level 0.
  float g = length - margin + 1.1920929e-7f;
  if (g <= 0.0f) return 0;
  // Each level needs a shorter stretch than the last: 35 + 35/2, 35 + 35/4, ...
  int32_t terms = 0;
  float half = 35.0f;
  // With g at 60 the first pass takes 52.5 and leaves 7.5, the second takes 43.75 and goes below
  // zero, so terms is 2 and the level 1. Level 0 reaches to about 52.5 and level 1 to about 96.25.
  while (g > 0.0f) {
    half *= 0.5f;
    g -= 35.0f + half;
    ++terms;
  }
  return terms - 1;
}

void UILayoutMoveProcessor::DragTo(kv::XPoint point, int32_t flags) {
  if (m_state == kConstructed || m_layout.empty()) return;
  const bool first = m_state == kInitialised;
  const bool held = (flags & kButtonFlags) != 0;
  // While no button is held the anchor follows the cursor. Once one is held, the anchor and the
  // input mode stay fixed, so a drag begun on the minimap remains a minimap drag after leaving it.
  if (!held || first) {
    if (!held) RevealPhantoms();
    m_anchorMouse = point;
    m_inputMode = (m_hud != nullptr && m_hud->IsMinimapPoint(point.x, point.y)) ? 1 : 0;
    PickGround(point, m_anchorGroundX, m_anchorGroundY);
    m_firstPlacement = true;
  }
  const float now = Now();
  const float mx = m_anchorGroundX - m_lastAnchorX;
  const float my = m_anchorGroundY - m_lastAnchorY;
  // Measured from the last stored anchor, which moves only when the distance is reached, so slow
  // drift adds up: in steps of 0.3, three (0.9) still count as resting and the fourth (1.2) as
  // moving.
  if (std::sqrt(mx * mx + my * my) < kStillDistance) {
    if (now > m_stillUntil) {
      const bool shownBefore = m_fireRangesShown;
      // Set even if the rings can't be shown yet; RevealPhantoms and AddPhantom read it later.
      m_fireRangesShown = true;
      if (m_revealed && m_state != kHidden && !shownBefore && m_layout.size() == 1 && FireRangeDisplayOn()) {
        ShowFireRanges(Phantom::kShapeFireRanges);
      }
    }
  } else {
    m_stillUntil = now + kStillDelay;
    m_lastAnchorX = m_anchorGroundX;
    m_lastAnchorY = m_anchorGroundY;
    m_fireRangesShown = false;
    if (!m_phantoms.empty()) m_phantoms.begin()->second->RemoveFireRanges();
  }
  switch (m_inputMode) {
    case 0:
      GroundDrag(point, flags, now);
      break;
    case 1:
      MinimapDrag(point, flags, now);
      break;
    default:
      kv::kvLog::ErrorA("UILayoutMoveProcessor::DragTounknown - unknown mode %d", m_inputMode);
      return;
  }
  // The first placement is applied directly, and later ones go through the queue.
  UpdatePhantoms(!first);
  if (m_state == kInitialised) m_state = kPlacing;
}

void UILayoutMoveProcessor::GroundDrag(kv::XPoint point, int32_t flags, float now) {
  const bool shift = (flags & kShiftFlags) != 0;
  if ((flags & kButtonFlags) == 0) {
    Place(0, m_layout.getAngle(), shift);
    return;
  }
  // The anchor's screen point follows the camera.
  if (dsp::InterfaceGraphic* back = graphics()) {
    crvVec3 screen{0.0f, 0.0f, 0.0f};
    // Must come before PickGround and the length below, since both work from m_anchorMouse and
    // would use an old pixel after a camera move.
    back->GetScreenPosition(&screen, m_anchorGroundX, GroundHeight(m_anchorGroundX, m_anchorGroundY), m_anchorGroundY);
    m_anchorMouse = kv::XPoint{int32_t(screen.x), int32_t(screen.y)};
  }
  float px = 0.0f;
  float py = 0.0f;
  PickGround(point, px, py);
  const float screenLength = PixelLength(m_anchorMouse, point);
  const float gx = px - m_anchorGroundX;
  const float gy = py - m_anchorGroundY;
  const float groundLength = std::sqrt(gx * gx + gy * gy);
  // A press that stays short is revealed by time alone; a real drag reveals at once, but only when
  // it is long enough both in pixels and on the ground.
  if (!m_revealed && ((now - m_createdAt) > kRevealDelay || (screenLength > kMinimumDrag && groundLength > 0.5f))) {
    RevealPhantoms();
  }
  float facing = m_lastFacing;
  // Below the minimum length the last facing is kept, because a few pixels give an unsteady angle.
  // A ground offset of (0, 5) gives pi/2.
  if (screenLength >= kMinimumDrag) facing = m_lastFacing = std::atan2(gy, gx);
  Place(LevelFor(screenLength, ScreenSide()), facing, shift);
}

void UILayoutMoveProcessor::MinimapDrag(kv::XPoint point, int32_t flags, float now) {
  const bool shift = (flags & kShiftFlags) != 0;
  if ((flags & kButtonFlags) == 0) {
    Place(0, m_layout.getAngle(), shift);
    return;
  }
  // The map's horizontal axis is the world's y, its vertical the world's x.
  const float rotation = m_hud != nullptr ? m_hud->GetMinimapRotation() : 0.0f;
  // With no rotation, a drag to the right gives pi/2, the world's y, and a drag downwards gives 0,
  // the world's x.
  const float facing = logic::WrapAngle(
      kPi / 2 - std::atan2(float(point.y - m_anchorMouse.y), float(point.x - m_anchorMouse.x)) + rotation, kPi);
  if (!m_revealed && (now - m_createdAt) > kRevealDelay) RevealPhantoms();
  // The level is always 0 here: on the minimap the length of the drag has no effect.
  Place(0, facing, shift);
}

void UILayoutMoveProcessor::Place(int32_t level, float facing, bool shiftHeld) {
  if (m_mapper == nullptr) {
    // Without a mapper the layout moves rigidly onto the anchor.
    m_layout.transform(m_anchorGroundX, m_anchorGroundY, facing, true);
    return;
  }
  const int32_t result =
      m_mapper->Map(m_layout, level, m_anchorGroundX, m_anchorGroundY, facing, m_firstPlacement, kVariantCount, shiftHeld);
  // A result of 4 leaves the flag set, so the next call is again mapped as a first placement.
  if (result != 4) m_firstPlacement = false;
}

// ---- UILayoutRotateProcessor ----

UILayoutRotateProcessor::UILayoutRotateProcessor(PreviewHud* hud, dsp::InterfaceGraphic* graphics,
                                                 dsp::CmdDispatcher* dispatcher)
    : UILayoutProcessor(hud, graphics, dispatcher) {
  // Rings need no resting time here, unlike in the move processor.
  m_fireRangesShown = true;
}

// Runs before the base destructor, whose ReleasePhantoms therefore takes the untinted disappear
// branch whatever the state was.
UILayoutRotateProcessor::~UILayoutRotateProcessor() { m_state = kAccepted; }

void UILayoutRotateProcessor::Init(const logic::Layout& layout, std::unique_ptr<LayoutMapper> mapper) {
  UILayoutProcessor::Init(layout, std::move(mapper));
  m_marker->SetPosition(m_anchorGroundX, m_anchorGroundY, m_layout.getAngle());
  if (m_markerWanted) PlaceMarker(m_layout.getX(), m_layout.getY(), m_layout.getAngle());
  // Each company keeps its own place but takes the layout's common angle.
  for (int32_t companyId : m_layout.getCompanyIds()) {
    logic::Shape* shape = m_layout.getShape(companyId);
    shape->setPosition(shape->getX(), shape->getY(), m_layout.getAngle());
  }
}

void UILayoutRotateProcessor::AddPhantom(float referenceX, float referenceY, float referenceAngle, int32_t companyId,
                                         int32_t tag, int32_t transformationType, const logic::Shape& shape,
                                         uint32_t colour) {
  UILayoutProcessor::AddPhantom(referenceX, referenceY, referenceAngle, companyId, tag, transformationType, shape,
                                colour);
  m_phantoms[companyId]->Show();
  if (m_layout.size() == 1 && FireRangeDisplayOn() && m_fireRangesShown) ShowFireRanges(Phantom::kUnitFireRanges);
}

// Turns each company to the angle with its own x and y passed back unchanged, then gives the
// layout the anchor and the same angle as its reference.
void UILayoutRotateProcessor::FaceAll(float angle) {
  for (int32_t companyId : m_layout.getCompanyIds()) {
    logic::Shape* shape = m_layout.getShape(companyId);
    shape->setPosition(shape->getX(), shape->getY(), angle);
  }
  m_layout.transform(m_anchorGroundX, m_anchorGroundY, angle, false);
}

void UILayoutRotateProcessor::DragTo(kv::XPoint point, int32_t flags) {
  if (m_state == kConstructed) return;
  const bool held = (flags & kButtonFlags) != 0;
  if (!held || m_state == kInitialised) {
    m_anchorMouse = point;
    PickGround(point, m_anchorGroundX, m_anchorGroundY);
    m_layout.transform(m_anchorGroundX, m_anchorGroundY, m_layout.getAngle(), false);
  }
  if (held) {
    float px = 0.0f;
    float py = 0.0f;
    PickGround(point, px, py);
    const float gx = px - m_anchorGroundX;
    const float gy = py - m_anchorGroundY;
    // A negative threshold means the turn has already begun. With a threshold of 8, a drag of 9
    // pixels starts it, and coming back to 3 pixels still turns the companies.
    const bool beyondPixels = m_rotateThreshold < 0 || PixelLength(m_anchorMouse, point) > float(m_rotateThreshold);
    if (beyondPixels || std::sqrt(gx * gx + gy * gy) > kGroundThreshold) {
      m_rotateThreshold = -1;
      FaceAll(std::atan2(gy, gx));
    }
  }
  // Applied directly and not through the queue, so the phantoms follow the cursor at once.
  UpdatePhantoms(false);
  if (m_state == kInitialised) m_state = kPlacing;
}

}  // namespace mission
