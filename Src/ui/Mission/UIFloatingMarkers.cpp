/*
 * Keeps the state of the floating markers and paints them: control points, company groups, map
 * points, tagged objects and support markers. Run refreshes a marker's data and, for the kinds
 * that follow something, its world point, reaching gathered data and support records through the
 * manager's HUD. The manager then turns the world point into m_rect, m_side and m_depth, which
 * onDraw relies on. Mouse entry and exit switch the hovered picture; objective markers also report
 * the hovered id to the manager, and some highlight their units or objects or queue a selection
 * command. Gathered data is read with the gatherer's lock held.
 */
#include "ui/Mission/UIFloatingMarkers.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/Camera/CameraHandler.h"
#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Mission/PlacedSprite.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinServices.h"

namespace {

constexpr const char16_t* kObjectiveAtlas = u"data/GUI/Game/dds/marker_objective.dds";
constexpr const char16_t* kControlPointAtlas = u"data/GUI/Game/dds/marker_controlpoint.dds";
constexpr int32_t kControlPointCell = 36;
// The highlight of the units and objects of a hovered objective marker.
constexpr dsp::ControllerColor kHighlightFrom{0.0f, 0.0f, 0.0f, 1.0f};
constexpr dsp::ControllerColor kHighlightTo{1.5f, 0.0f, 0.0f, 1.0f};

// Null when the manager, its HUD or the gatherer is absent. Callers take that as no gathered data
// and keep the values they have.
gatherer::CombatProperties* PropertiesOf(const UIFloatingManager* manager) {
  FloatingHud* hud = manager != nullptr ? manager->GetHud() : nullptr;
  return hud != nullptr ? hud->GetFloatingProperties() : nullptr;
}

float RealMilliseconds() { return kv::XWinServices::Get().GetTimeSeconds(false) * 1000.0f; }

// A composed sprite's whole texture drawn with the scene over the marker's rectangle, at the
// marker's screen depth.
void DrawPlaced(kv::kvGUIRenderer& renderer, int32_t texture, const kv::XRect& rect, float depth, uint32_t colour) {
  const float position[3] = {static_cast<float>(rect.left), static_cast<float>(rect.top),
                             mission::PlacedSpriteZ(depth)};
  renderer.DrawTexture3DCell(texture, position, rect, kv::kvGUIRect{}, colour, 0);
}

// Switching off passes null colours instead of the pair used for switching on, so the two calls
// must stay matched. Items without a controller are skipped, which lets callers pass on whatever a
// lookup gave them.
void HighlightController(dsp::BaseController* controller, bool on) {
  if (controller == nullptr) return;
  if (on) {
    controller->Highlight(&kHighlightFrom, &kHighlightTo, false);
  } else {
    controller->Highlight(nullptr, nullptr, true);
  }
}

}  // namespace

// Takes the ground position alone; a marker's height plays no part in where the camera goes.
void CentreCameraOnMarker(float x, float z) {
  constexpr float kMargin = 5.0f;
  constexpr float kNudge = 0.25f;
  app::MoveCameraOverGround(x, z, kMargin, kNudge);
}

// ---- The objective family ----

UIObjectiveFloating::UIObjectiveFloating(UIFloatingManager* manager, int32_t objective)
    : kv::XWinLua(manager), m_objective(objective), m_owner(manager) {
  SetSize(kSize, kSize);
  if (gatherer::CombatProperties* properties = PropertiesOf(manager)) {
    // The name is localized into m_hint while the lock is held, so GetHint can later hand out its
    // text without locking. An unknown objective, such as the -1 that control points pass, leaves
    // the hint empty.
    const std::lock_guard lock(properties->GetLock());
    const auto found = properties->GetObjectives().find(objective);
    if (found != properties->GetObjectives().end()) m_hint = app::Localize(found->second.name, false);
  }
}

UIObjectiveFloating::~UIObjectiveFloating() {
  // Gives up the manager's hovered objective only if it is this marker's own, so destroying one
  // marker does not clear the hover of another objective. Without this the manager would go on
  // reporting an objective whose marker is gone.
  if (m_owner != nullptr && m_manager != nullptr && m_objective != -1 && m_owner->GetHoveredObjective() == m_objective)
    m_owner->SetHoveredObjective(-1);
  DetachFromManager();
}

// An empty text is reported as null, meaning no hint.
const char16_t* UIObjectiveFloating::GetHint(kv::XPoint /*point*/) { return m_hint.empty() ? nullptr : m_hint.c_str(); }

// Composes an atlas cell on its first use and reuses the sprite afterwards. The size sets both the
// source rectangle and the layout, while the drawn rectangle is m_rect, as the manager placed it.
void UIObjectiveFloating::DrawCell(const char16_t* atlas, int32_t left, int32_t top, int32_t size, uint32_t colour) {
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr) return;
  // The key packs top into the high half and left into the low half: control-point column 3, row 1
  // has left 108 and top 36, giving 36 * 65536 + 108 = 2359404 and the source rectangle
  // 108|36|144|72. Atlas and size are not in the key, so a marker must keep to one atlas and one
  // cell size, and left must stay below 65536.
  std::unique_ptr<kv::kvSpriteDesc>& cell = m_cells[(top << 16) | left];
  if (cell == nullptr) {
    cell = std::make_unique<kv::kvSpriteDesc>();
    // The source rectangle is left, top, right, bottom.
    cell->Set(kv::kvString::Format(u"texture:%s, mode:none, src-rect: %d|%d|%d|%d", atlas, left, top, left + size,
                                   top + size));
    cell->Layout(renderer, size, size);
  }
  const int32_t texture = cell->GetTexture();
  if (texture <= 0) return;
  DrawPlaced(*renderer, texture, m_rect, m_depth, colour);
}

void UIObjectiveFloating::onDraw() {
  if (HasFlag(kVisible) && IsShownObjective()) {
    // Column 1 holds the hovered picture and column 4 the normal one; row 0 is for main
    // objectives, row 1 for the others.
    const int32_t column = m_hovered ? 1 : 4;
    const int32_t row = m_type == kMainObjective ? 0 : 1;
    DrawCell(kObjectiveAtlas, column * kSize, row * kSize, kSize, 0xFFFFFFFFu);
  }
  for (kv::XWin* child : GetChildren()) child->DrawAsChild();
}

// Finds a double click by comparing the times of two presses. The time is stored on every press,
// so a quick third one counts as well: with a limit of 500 ms, presses at 1000, 1300 and 1550 ms
// centre the camera at the second and the third.
int32_t UIObjectiveFloating::onLeftButtonDown(kv::XPoint /*point*/) {
  const float now = RealMilliseconds();
  if (now - m_lastClick < kv::XWinServices::Get().GetDoubleClickSeconds() * 1000.0f) CentreCameraOnMarker(m_worldX, m_worldZ);
  m_lastClick = now;
  return 0;
}

int32_t UIObjectiveFloating::onMouseIn() {
  m_hovered = true;
  if (m_owner != nullptr) m_owner->SetHoveredObjective(m_objective);
  return 0;
}

int32_t UIObjectiveFloating::onMouseOut() {
  m_hovered = false;
  if (m_owner != nullptr) m_owner->SetHoveredObjective(-1);
  return 0;
}

// ---- Control points ----

UIControlPointFloating::UIControlPointFloating(UIFloatingManager* manager, int32_t controlPoint)
    : UIObjectiveFloating(manager, -1), m_controlPoint(controlPoint) {
  // Replaces a name with the hint form the manager's ShowHint recognises: point 12 gives
  // "#ControlPoint:12", which leads to the control-point tool tip.
  m_hint = kv::kvString::Format(u"#ControlPoint:%d", controlPoint);
}

// Copies the point's gathered state into the marker under the lock, so drawing needs no lock. If
// the gatherer or the point is not found, the last values stay.
bool UIControlPointFloating::Run() {
  if (gatherer::CombatProperties* properties = PropertiesOf(Manager())) {
    const std::lock_guard lock(properties->GetLock());
    if (const gatherer::ControlPointData* point = properties->FindControlPoint(m_controlPoint)) {
      // In this class m_owner is the owning combatant, not the manager as in the base class; the
      // manager is reached through Manager().
      m_owner = point->owner;
      // The flags are rebuilt from zero on each read, otherwise a capture, hiding or objective
      // that has ended would stick.
      m_flags = 0;
      if (point->captureFlag) {
        m_flags = kCaptured;
        m_capturer = point->capturedInfo;
      }
      if (point->hidden) m_flags |= kHidden;
      if (point->isObjective) {
        const auto found = properties->GetObjectives().find(point->objectiveID);
        // An objective that is not in the table leaves m_type as it was; the point still counts as
        // attached.
        if (found != properties->GetObjectives().end()) m_type = found->second.type;
        m_state = kShownState;
        m_flags |= kAttached;
        m_objective = point->objectiveID;
      } else {
        m_state = 0;
        m_objective = -1;
      }
      m_worldX = point->x;
      m_worldY = kHeight;
      // Gathered points are flat, so their y is the world's z; the world's y is the fixed height
      // above the ground.
      m_worldZ = point->y;
    }
  }
  return kv::XWinLua::Run();
}

// A hidden point never shows. Others show in front of the camera (side 2), and points attached to
// an objective also from behind it, since the manager keeps those on the screen.
bool UIControlPointFloating::IsShown() const {
  return (m_flags & kHidden) == 0 && (m_side == 2 || (m_flags & kAttached) != 0);
}

// Row 0 is a main objective's point, row 2 another objective's, row 1 a point without an
// objective.
int32_t UIControlPointFloating::CellRow() const {
  if ((m_flags & kAttached) == 0) return 1;
  return m_type == kMainObjective ? 0 : 2;
}

// Picks the owner's column, or alternates it with the capturer's during a capture. The hovered
// pictures start at the profile's column, the normal ones three columns further right: profile
// column 1 gives 1 or 4.
int32_t UIControlPointFloating::CellColumn(float now) {
  int32_t combatant = m_owner;
  if ((m_flags & kCaptured) != 0) {
    // One cycle lasts two blink lengths, the capturer first. If kBlinkSeconds were 0.5 and the
    // deadline had passed at 10.0, the new deadline would be 11.0: the frame that sets it still
    // shows the owner, later frames before 10.5 show the capturer, and those up to 11.0 the owner
    // again.
    if (now + kBlinkSeconds < m_blinkDeadline) {
      combatant = m_capturer;
    } else if (now > m_blinkDeadline) {
      m_blinkDeadline = now + 2.0f * kBlinkSeconds;
    }
  }
  const FloatingHud* hud = Manager() != nullptr ? Manager()->GetHud() : nullptr;
  const int32_t column = hud != nullptr ? hud->GetControlPointColumn(combatant) : 0;
  return column + (m_hovered ? 0 : 3);
}

void UIControlPointFloating::onDraw() {
  // The manager draws every marker: the flag only keeps a point that is not shown from the mouse.
  const bool shown = IsShown();
  ModifyFlags(shown ? kVisible : 0u, shown ? 0u : kVisible);
  if (shown) {
    const int32_t column = CellColumn(kv::XWinServices::Get().GetTimeSeconds(true));
    DrawCell(kControlPointAtlas, column * kControlPointCell, CellRow() * kControlPointCell, kControlPointCell,
             0xFFFFFFFFu);
  }
  for (kv::XWin* child : GetChildren()) child->DrawAsChild();
}

// Tells the display layer through its command queue that the mouse entered or left the point.
// Without a queue nothing is sent, and the callers' hover bookkeeping goes on. The command is
// filled in before it is pushed, because the queue may be read elsewhere once the lock is
// released.
void UIControlPointFloating::PushSelection(int32_t mode) const {
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  if (queue == nullptr) return;
  auto* command = new dsp::cmd::SelectionControlPoint(mode, m_controlPoint);
  command->m_isFirstRun = true;
  queue->Lock();
  queue->Push(command);
  queue->Unlock();
}

int32_t UIControlPointFloating::onMouseIn() {
  PushSelection(dsp::cmd::SelectionControlPoint::kModeIn);
  if (Manager() != nullptr) Manager()->SetHoveredControlPoint(m_controlPoint);
  return UIObjectiveFloating::onMouseIn();
}

int32_t UIControlPointFloating::onMouseOut() {
  PushSelection(dsp::cmd::SelectionControlPoint::kModeOut);
  // Clears the hovered point only while it is still this one, so a late exit cannot wipe the id
  // another point has set on entry.
  if (Manager() != nullptr && Manager()->GetHoveredControlPoint() == m_controlPoint) Manager()->SetHoveredControlPoint(-1);
  return UIObjectiveFloating::onMouseOut();
}

// ---- Groups of companies ----

UIGroupFloating::UIGroupFloating(UIFloatingManager* manager, std::vector<int32_t> companies, int32_t objective)
    : UIObjectiveFloating(manager, objective), m_companies(std::move(companies)) {
  // Run sets x and z from the units; the height above the ground stays at this value.
  m_worldY = 10.0f;
}

// Follows one company at a time, the last in the list first. With companies 3 and 7 the marker
// stands over 7's units; once none of them has a position, the list is cleared and the next Run
// collects 3's. When both lists are empty the marker hides.
bool UIGroupFloating::Run() {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if ((m_companies.empty() && m_followed.empty()) || !IsShownObjective()) {
    ModifyFlags(0, kVisible);
    return kv::XWinLua::Run();
  }
  ModifyFlags(kVisible, 0);
  if (!m_collected && !m_companies.empty()) {
    // Unit ids are kept rather than pointers and looked up again in each Run, so a unit that
    // disappears is simply left out of the average. The company leaves m_companies here, and from
    // then on it is known only through m_followed.
    const int32_t company = m_companies.back();
    if (dispatcher != nullptr) {
      dispatcher->ForEachUnitEntity([&](const dsp::UnitEntity& unit) {
        if (unit.m_companyID == company) m_followed.push_back(unit.m_logicalID);
      });
    }
    m_companies.pop_back();
    m_collected = true;
  }
  float sumX = 0.0f;
  float sumZ = 0.0f;
  int32_t count = 0;
  for (const int32_t id : m_followed) {
    const dsp::UnitEntity* unit = dispatcher != nullptr ? dispatcher->GetUnitEntity(id) : nullptr;
    dsp::BaseController* controller = unit != nullptr ? unit->GetItemController() : nullptr;
    const crvVec3* position = controller != nullptr ? controller->GetPosition() : nullptr;
    if (position == nullptr) continue;
    sumX += position->x;
    sumZ += position->z;
    ++count;
  }
  // The plain mean of the positions found: units at x 10, 20 and 60 put the marker at x 30. With
  // none found, the world point keeps its last value, which also avoids a division by zero.
  if (count > 0) {
    m_worldX = sumX / static_cast<float>(count);
    m_worldZ = sumZ / static_cast<float>(count);
  } else {
    m_followed.clear();
    m_collected = false;
  }
  return kv::XWinLua::Run();
}

// Two passes are needed: the followed company is no longer in m_companies, so its units come from
// m_followed, and the second pass covers the companies still waiting their turn.
void UIGroupFloating::Highlight(bool on) {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if (dispatcher == nullptr) return;
  for (const int32_t id : m_followed) {
    if (const dsp::UnitEntity* unit = dispatcher->GetUnitEntity(id)) HighlightController(unit->GetItemController(), on);
  }
  dispatcher->ForEachUnitEntity([&](const dsp::UnitEntity& unit) {
    if (std::find(m_companies.begin(), m_companies.end(), unit.m_companyID) != m_companies.end())
      HighlightController(unit.GetItemController(), on);
  });
}

int32_t UIGroupFloating::onMouseIn() {
  Highlight(true);
  return UIObjectiveFloating::onMouseIn();
}

int32_t UIGroupFloating::onMouseOut() {
  Highlight(false);
  return UIObjectiveFloating::onMouseOut();
}

// ---- Map points ----

UIMapPointFloating::UIMapPointFloating(UIFloatingManager* manager, int32_t objective)
    : UIObjectiveFloating(manager, objective) {}

// Changes visibility only, following the objective's state; the world point is left as it was set.
bool UIMapPointFloating::Run() {
  ModifyFlags(IsShownObjective() ? kVisible : 0u, IsShownObjective() ? 0u : kVisible);
  return kv::XWinLua::Run();
}

// ---- Tagged map objects ----

UITaggedObjectFloating::UITaggedObjectFloating(UIFloatingManager* manager, std::vector<int32_t> objects,
                                               int32_t objective)
    : UIObjectiveFloating(manager, objective), m_objects(std::move(objects)) {}

bool UITaggedObjectFloating::Run() {
  const bool shown = IsShownObjective();
  ModifyFlags(shown ? kVisible : 0u, shown ? 0u : kVisible);
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  // The mean position is worked out once, at the first Run that finds the objective shown and a
  // dispatcher present. Later movement of the objects does not shift the marker, unlike a group's.
  if (shown && !m_computed && dispatcher != nullptr) {
    float sumX = 0.0f;
    float sumZ = 0.0f;
    int32_t count = 0;
    for (const int32_t id : m_objects) {
      const dsp::MapEntityData* object = dispatcher->GetMapEntity(id);
      const crvVec3* position =
          object != nullptr && object->m_pItemCtrl != nullptr ? object->m_pItemCtrl->GetPosition() : nullptr;
      if (position == nullptr) continue;
      sumX += position->x;
      sumZ += position->z;
      ++count;
    }
    if (count > 0) {
      m_worldX = sumX / static_cast<float>(count);
      m_worldZ = sumZ / static_cast<float>(count);
    }
    m_computed = true;
  }
  return kv::XWinLua::Run();
}

void UITaggedObjectFloating::Highlight(bool on) {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if (dispatcher == nullptr) return;
  for (const int32_t id : m_objects) {
    // Objects are looked up by id at each call, so those no longer known are skipped.
    if (const dsp::MapEntityData* object = dispatcher->GetMapEntity(id)) HighlightController(object->m_pItemCtrl, on);
  }
}

int32_t UITaggedObjectFloating::onMouseIn() {
  Highlight(true);
  return UIObjectiveFloating::onMouseIn();
}

int32_t UITaggedObjectFloating::onMouseOut() {
  Highlight(false);
  return UIObjectiveFloating::onMouseOut();
}

// ---- Support markers ----

namespace {

constexpr const char16_t* kSupportBackground = u"data/GUI/Game/markers/support/_support_bg.dds";
constexpr const char16_t* kSupportFont = u"face:Myriad Pro, size:19, weight:700, quality:6";

// A sprite of one 38 x 30 cell of the file, composed at that size.
void SetCell(kv::kvSpriteDesc& sprite, const kv::kvString& path, int32_t left) {
  // The cells lie side by side along the top of the file: left 38 selects 38|0|76|30.
  sprite.Set(kv::kvString::Format(u"texture:%s, mode:none, src-rect: %d|0|%d|%d", path.c_str(), left,
                                  left + UISupportMarkerFloating::kWidth, UISupportMarkerFloating::kHeight));
}

void DrawSprite3D(kv::kvGUIRenderer& renderer, kv::kvSpriteDesc& sprite, const kv::XRect& rect, float depth,
                  uint32_t colour) {
  // Layout needs a renderer, so it waits for the first draw instead of happening in the
  // constructor.
  if (!sprite.IsLaidOut()) sprite.Layout(&renderer, UISupportMarkerFloating::kWidth, UISupportMarkerFloating::kHeight);
  if (sprite.GetTexture() > 0) DrawPlaced(renderer, sprite.GetTexture(), rect, depth, colour);
}

}  // namespace

UISupportMarkerFloating::UISupportMarkerFloating(UIFloatingManager* manager, int32_t supportMarker,
                                                 const dsp::SupportMarkersEntity::MarkerInfo& record)
    : kv::XWinLua(manager), m_supportMarker(supportMarker) {
  if (const FloatingHud* hud = manager != nullptr ? manager->GetHud() : nullptr)
    m_colour = hud->GetUnitMarkerColour(record.combatantId);
  kv::kvString iconPath;
  // The check must come before the cast, which would turn a negative id into a huge one. Without a
  // prototype the marker has neither hint nor icon.
  if (record.companyPrototypeId >= 0) {
    if (const logic::CompanyPrototype* prototype =
            logic::GetCompanyPrototypeByID(static_cast<uint32_t>(record.companyPrototypeId))) {
      m_hint = prototype->m_info.m_class + u"\n" + prototype->m_info.name;
      iconPath = kv::kvString::Format(u"data/GUI/Game/markers/support/%s.dds", prototype->name.c_str());
    }
  }
  // These copies must precede ReadRecord: m_manager is still null during construction, so that
  // call finds no entity and builds the world point and countdown from them.
  m_markerX = record.center.x;
  m_markerZ = record.center.y;
  m_delay = record.time;
  ReadRecord();
  SetSize(kWidth, kHeight);
  m_font.SetSpecifier(kv::kvString(kSupportFont));
  const kv::kvString background(kSupportBackground);
  // Whether the pictures exist is settled once here; onDraw skips an absent one and still draws
  // the countdown.
  m_hasBackground = ResourceExists(background);
  if (m_hasBackground) {
    SetCell(m_background[0], background, 0);
    SetCell(m_background[1], background, kWidth);
  }
  m_hasIcon = !iconPath.empty() && ResourceExists(iconPath);
  if (m_hasIcon) SetCell(m_icon, iconPath, 0);
}

UISupportMarkerFloating::~UISupportMarkerFloating() { DetachFromManager(); }

const char16_t* UISupportMarkerFloating::GetHint(kv::XPoint /*point*/) {
  return m_hint.empty() ? nullptr : m_hint.c_str();
}

void UISupportMarkerFloating::ReadRecord() {
  const FloatingHud* hud = m_manager != nullptr ? m_manager->GetHud() : nullptr;
  dsp::SupportMarkersEntity* entity = hud != nullptr ? hud->GetSupportMarkers() : nullptr;
  if (entity != nullptr) {
    // A marker gone from the display layer keeps its last values until the manager destroys it.
    if (const auto record = entity->FindMarker(m_supportMarker)) {
      m_markerX = record->center.x;
      m_markerZ = record->center.y;
      m_delay = record->time;
    }
  }
  m_worldX = m_markerX;
  m_worldY = kLift;
  m_worldZ = m_markerZ;
  // Rounded to a whole number: 3.6 shows as 4 and 0.4 as 0.
  m_countdown = kv::kvString::Format(u"%.0f", static_cast<double>(m_delay));
}

bool UISupportMarkerFloating::Run() {
  ReadRecord();
  return kv::XWinLua::Run();
}

void UISupportMarkerFloating::onDraw() {
  if (m_side < 0 || m_side > 2) {
    kv::kvLog::Error(u"UISupportMarkerFloating::onDraw - unknown lock value");
    return;
  }
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer != nullptr && HasFlag(kVisible)) {
    // Opaque when hovered, otherwise about three quarters (190 of 255). The alpha replaces the one
    // in m_colour, so 0xFF3060C0 is drawn as 0xBE3060C0 when not hovered. The first background
    // cell stays white and only the second takes the combatant's colour.
    const uint32_t alpha = m_hovered ? 0xFFu : 0xBEu;
    const uint32_t white = (alpha << 24) | 0x00FFFFFFu;
    if (m_hasBackground) {
      DrawSprite3D(*renderer, m_background[0], m_rect, m_depth, white);
      DrawSprite3D(*renderer, m_background[1], m_rect, m_depth, (alpha << 24) | (m_colour & 0x00FFFFFFu));
    }
    if (m_hasIcon) DrawSprite3D(*renderer, m_icon, m_rect, m_depth, white);
    const int32_t font = m_font.Acquire(renderer);
    kv::kvGUIRect measured{};
    renderer->MeasureText(font, m_countdown.c_str(), measured);
    const int32_t textWidth = measured.right - measured.left;
    const int32_t textHeight = measured.bottom - measured.top;
    // Centres the countdown over the marker, its bottom 2 units above the top edge: a text 20 wide
    // over a marker at left 100 and 38 wide starts at 109. The black copy goes first, one unit to
    // the right, so that it lies beneath the white text as a shadow.
    const int32_t x = m_rect.left + (m_rect.right - m_rect.left - textWidth) / 2;
    const int32_t y = m_rect.top - textHeight - 2;
    renderer->DrawTextAt(font, m_countdown.c_str(), x + 1, y, 0xFF000000u);
    renderer->DrawTextAt(font, m_countdown.c_str(), x, y, 0xFFFFFFFFu);
  }
  for (kv::XWin* child : GetChildren()) child->DrawAsChild();
}

int32_t UISupportMarkerFloating::onLeftButtonDown(kv::XPoint /*point*/) {
  const float now = RealMilliseconds();
  if (now - m_lastClick < kv::XWinServices::Get().GetDoubleClickSeconds() * 1000.0f)
    CentreCameraOnMarker(m_worldX, m_worldZ);
  m_lastClick = now;
  return 0;
}

int32_t UISupportMarkerFloating::onMouseIn() {
  m_hovered = true;
  return 0;
}

int32_t UISupportMarkerFloating::onMouseOut() {
  m_hovered = false;
  return 0;
}
