/*
 * Turns tool events on the battle map into move and rotate orders for the selected companies.
 * Activation builds a layout preview from the company records, cursor frames drag that preview
 * after the mouse, and a short press and release accepts it. MoveBase runs this cycle through the
 * shared preview and pressed state, while Move and Rotate decide which companies qualify and turn
 * the accepted layout into a command. The layout must be read before the preview is deleted, since
 * the command's position or heading comes from it. Company records are looked up and read under
 * the gatherer's recursive lock.
 */
#include "ui/Hud/UIActionsMove.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "app/Camera/ShortcutManager.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Core/Angles.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Mission/UILayoutProcessor.h"
#include "zorez/XWin/XWinMain.h"

namespace action {

namespace {

// The low four bits of the unit flags hold the class that decides which grid cells block a unit.
constexpr int32_t kClassMask = 0xf;
// A cell with this bit is open to every class, whatever its blocking bits say.
constexpr int32_t kCellBlockOverride = 0x800000;

int32_t ClassOf(const gatherer::CompanyInfo& record) { return UnitFlags(record) & kClassMask; }

// Replaces the battle grid as the source of cells when set; null means the battle grid answers.
GridCellLookup g_gridCellLookup = nullptr;

}  // namespace

void AddEntry(ActionButtonList& entries, const char16_t* name, int32_t key, int32_t hotKey, int32_t spare) {
  ActionButtonEntry entry;
  entry.key = key;
  entry.spare = spare;
  entry.hotKey = hotKey;
  entry.name = kv::kvString(name);
  entries.push_back(std::move(entry));
}

int32_t HotKey(int32_t command) { return app::ShortcutManager::GetCommandKey(command); }

// A company's shape in its prototype's default layout, null when the layout manager has none.
std::unique_ptr<logic::Shape> DefaultShapeOf(const gatherer::CompanyInfo& record) {
  // The unit radius sets the shape's size, with 1 when the record has no unit prototype. The
  // company prototype is dereferenced unchecked on the next line, so callers must test it first.
  const float size = record.unitPrototype != nullptr ? record.unitPrototype->radius : 1.0f;
  // The clamp comes before the unsigned cast: a count of -1 would otherwise become 4294967295
  // units.
  return logic::rule::LayoutManager::CreateShapeForMode(record.companyPrototype->prototypeID,
                                                        static_cast<uint32_t>(std::max(0, record.unitCount)), size,
                                                        logic::rule::LayoutManager::kModeDefault);
}

void SetGridCellLookup(GridCellLookup lookup) { g_gridCellLookup = lookup; }

int32_t GridCellAt(float x, float y) {
  return g_gridCellLookup != nullptr ? g_gridCellLookup(x, y) : logic::GetBattleGridCell({x, y});
}

// Classes 1, 2 and 3 are blocked by cell bits 1, 2 and 4, and other classes pass everywhere. For
// class 2 the bit is 1 << 1 = 2, so cell 0x2 blocks it, while cell 0x800002 lets it through
// because of the override bit.
bool IsPassableForClass(int32_t unitClass, int32_t cell) {
  if (unitClass < 1 || unitClass > 3) return true;
  const int32_t bit = 1 << (unitClass - 1);
  return (cell & bit) == 0 || (cell & kCellBlockOverride) != 0;
}

int32_t ToolGround::battleGridCell(float x, float y) const { return GridCellAt(x, y); }

bool ToolGround::isInPlayableZone(float x, float y) const { return m_tool.owner()->IsInPlayableZone(x, y); }

// With Shift held the path starts at the company's formation position, otherwise at its centre. An
// unknown company gives no point. The lock is held until the coordinates have been copied out of
// the record.
std::optional<std::pair<float, float>> ToolGround::startPoint(int32_t companyId, bool shiftHeld) const {
  gatherer::CompaniesBase& companies = m_tool.owner()->GetGatherers().GetCompanies();
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  const gatherer::CompanyInfo* record = companies.Find(companyId, true);
  if (record == nullptr) return std::nullopt;
  if (shiftHeld) return std::make_pair(record->formationX, record->formationY);
  return std::make_pair(record->centreX, record->centreY);
}

// ---- MoveBase ----

MoveBase::MoveBase() : m_ground(*this) {}

MoveBase::~MoveBase() = default;

void MoveBase::DeletePreview() { m_preview.reset(); }

// The cast gives null both for a missing preview and for one that is not a move processor; the
// colour is then left alone.
void MoveBase::SetPreviewColour() {
  if (auto* move = dynamic_cast<mission::UILayoutMoveProcessor*>(m_preview.get())) move->SetPhantomColour(0, kBaseColour);
}

// Appends to out without clearing it, so callers pass an empty list. The ids may differ from the
// selection, because a carried company is replaced by its carrier.
void MoveBase::GetOrderedCompanies(std::vector<int32_t>& out, int32_t kind) {
  gatherer::CompaniesBase& companies = Companies();
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  for (const int32_t id : owner()->GetSelection()) {
    const gatherer::CompanyInfo* record = companies.Find(id, false);
    if (record == nullptr) continue;
    // The carrier does the moving, so its record is the one tested and its id the one listed. Two
    // selected passengers of one carrier list that carrier twice; the maps built at activation
    // hold it once.
    if ((record->flags & gatherer::CompanyInfo::kFlagInTransportWithCarrier) != 0) {
      record = companies.Find(record->transportCompanyID, true);
      if (record == nullptr) continue;
    }
    if (CanOrder(*record, kind)) out.push_back(record->companyID);
  }
}

// One blocked company rejects the point for the whole selection, while ids without a record are
// skipped. A negative cell or a point outside the playable zone fails before any company is looked
// at.
bool MoveBase::IsTargetPointValid() {
  CursorTargetInfo& target = owner()->GetCursorTarget();
  float x = target.m_cursorX;
  float y = target.m_cursorY;
  int32_t cell = target.m_gridCell;
  // Once the button is down the order belongs to the layout's position, so that point is tested
  // and the cursor may wander off valid ground.
  if (pressed && m_preview != nullptr) {
    x = m_preview->GetLayout().getX();
    y = m_preview->GetLayout().getY();
    cell = m_ground.battleGridCell(x, y);
  }
  if (cell < 0 || !owner()->IsInPlayableZone(x, y)) return false;
  gatherer::CompaniesBase& companies = Companies();
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  for (const int32_t id : owner()->GetSelection()) {
    const gatherer::CompanyInfo* record = companies.Find(id, false);
    if (record != nullptr && !IsPassableForClass(ClassOf(*record), cell)) return false;
  }
  return true;
}

// The cycle shared by the tools. kConsumed keeps the tool going after activation, a press or a
// long hold; kDone reports a cancel, an accepted release or a handled cursor frame. Subclasses
// wrap this and act on the result of kRelease.
int32_t MoveBase::doAction(int32_t event, int32_t argument1, int32_t /*argument2*/) {
  switch (event) {
    case kActivate: {
      pressed = false;
      // A repeated activation keeps the existing preview and only clears the pressed state.
      if (m_preview != nullptr) return kConsumed;
      auto preview = std::make_unique<mission::UILayoutMoveProcessor>(owner());
      mission::UILayoutMoveProcessor* move = preview.get();
      m_preview = std::move(preview);
      // Must follow the assignment above, because the colour is applied through m_preview.
      SetPreviewColour();
      std::vector<int32_t> ordered;
      GetOrderedCompanies(ordered, argument1);
      logic::Layout layout;
      std::map<int32_t, int32_t> prototypes;
      std::map<int32_t, int32_t> classes;
      {
        gatherer::CompaniesBase& companies = Companies();
        std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
        for (const int32_t id : ordered) {
          const gatherer::CompanyInfo* record = companies.Find(id, true);
          // DefaultShapeOf reads the company prototype without a check, so a record lacking one
          // has to be dropped here.
          if (record == nullptr || record->companyPrototype == nullptr) continue;
          std::unique_ptr<logic::Shape> shape = DefaultShapeOf(*record);
          if (shape == nullptr) continue;
          shape->setPosition(record->formationX, record->formationY, record->formationDirection);
          layout.setShape(id, std::move(shape));
          prototypes[id] = record->companyPrototype->prototypeID;
          classes[id] = ClassOf(*record);
        }
      }
      // The lambda captures the class map by value, so the mapper can outlive this call. An id
      // that is not in the map gets class 0, which IsPassableForClass never blocks.
      auto mapper = std::make_unique<mission::LayoutMapper>(m_ground, [classes](int32_t id) {
        auto it = classes.find(id);
        return it != classes.end() ? it->second : 0;
      });
      move->CompanyPrototypes() = prototypes;
      move->Init(layout, std::move(mapper));
      return kConsumed;
    }
    case kCancel:
      pressed = false;
      if (m_preview != nullptr) {
        m_preview->Cancel();
        DeletePreview();
      }
      return kDone;
    case kPress:
      // A press on invalid ground is consumed, but pressed stays unset and pressTime keeps its
      // earlier value.
      if (IsTargetPointValid()) {
        pressed = true;
        pressTime = Now();
      }
      return kConsumed;
    case kRelease: {
      pressed = false;
      // The tweakable is scaled by 0.001 to match Now(). A setting of 200 gives 0.2: a release
      // 0.15 after the press accepts the layout and ends the tool, while one after 0.3 keeps the
      // preview up.
      const float sticky = static_cast<float>(dsp::GetGameTweakables().phantom_time_to_sticky.load()) * 0.001f;
      if (Now() - pressTime < sticky) {
        if (m_preview != nullptr) m_preview->Accept();
        return kDone;
      }
      if (m_preview != nullptr) {
        // After a long hold the mouse is put back over the layout's position. Cursor frames drag
        // the preview to the mouse, so without this it would jump to wherever the hold had ended.
        if (dsp::InterfaceGraphic* back = dsp::InterfaceGraphic::Instance()) {
          const float x = m_preview->GetLayout().getX();
          const float y = m_preview->GetLayout().getY();
          crvVec3 screen{0.0f, 0.0f, 0.0f};
          back->GetScreenPosition(&screen, x, back->GetHeight(x, y), y);
          corvidEngSetMousePosition(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y), true);
        }
      }
      return kConsumed;
    }
    case kCursorFrame: {
      // While the button is held the preview stays up even over an invalid point; otherwise it is
      // hidden until the point is valid again.
      if (!IsTargetPointValid() && !pressed) {
        if (m_preview != nullptr) m_preview->Hide();
        return kDone;
      }
      if (m_preview == nullptr) return kDone;
      const kv::XWinMain* root = kv::XWinMain::GetRoot();
      const kv::XPoint mouse = root != nullptr ? root->GetMousePos() : kv::XPoint{0, 0};
      std::vector<int32_t> ordered;
      GetOrderedCompanies(ordered, 0);
      std::vector<int32_t> gone;
      // The selection can change while the tool is running, so companies no longer ordered are
      // taken out and the rest fitted again before the drag.
      if (m_preview->CollectDeselected(ordered, gone)) {
        m_preview->RemoveCompanies(gone);
        m_preview->Refit();
      }
      const int32_t state = m_preview->state();
      // Only a hidden or freshly initialised preview is switched here. A passive tool keeps it
      // hidden but still drags it below, so its layout goes on following the mouse.
      if (state == mission::UILayoutProcessor::kHidden || state == mission::UILayoutProcessor::kInitialised) {
        if (passive) {
          m_preview->Hide();
        } else {
          m_preview->Show();
        }
      }
      int32_t flags = 0;
      if (root != nullptr && (root->IsKeyDown(0x2A) || root->IsKeyDown(0x36))) flags |= mission::UILayoutProcessor::kShiftFlags;
      if (pressed) flags |= mission::UILayoutProcessor::kButtonFlags;
      m_preview->DragTo(mouse, flags);
      return kDone;
    }
    default:
      return kNotHandled;
  }
}

// ---- Move ----

void Move::SetPreviewColour() {
  if (auto* move = dynamic_cast<mission::UILayoutMoveProcessor*>(m_preview.get())) move->SetPhantomColour(0, kColour);
}

// Level 1 without a record yields the help text, and level 0 with an orderable record yields the
// button. Control selects the absolute wording, matching the ignore-enemies flag that a release
// sets under the same key.
void Move::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  const bool absolute = ControlHeld();
  if (level == 1) {
    if (record == nullptr) AddEntry(entries, absolute ? u"actionMoveAbsolute_Help" : u"actionMove_Help", -1, 0);
    return;
  }
  if (level == 0 && record != nullptr && CanOrder(*record, 1)) {
    AddEntry(entries, absolute ? u"actionMoveAbsolute" : u"actionMove", kToolKey, HotKey(app::KEY_COMBAT_ACTION_MOVE));
  }
}

// Kind 0 counts as 1, and every accepting path needs bit 0 of kind. Units flagged kFixedB are
// refused unless aboard.
bool Move::CanOrder(const gatherer::CompanyInfo& record, int32_t kind) {
  if (kind == 0) kind = 1;
  const uint32_t state = record.companyState;
  if ((UnitFlags(record) & kFixedB) != 0 && (record.flags & gatherer::CompanyInfo::kFlagAboard) == 0) return false;
  const bool passenger = HasAll(state, kPassenger);
  const bool carrier = (state & kCarrier) != 0;
  if (!carrier) {
    // A company that is boarding, or is no passenger yet has a transport assigned, takes a move
    // only while Shift is held. Carriers skip this test.
    const bool needsShift = (passenger && kind == 2 && (state & kUnloading) == 0) ||
                            (!passenger && record.transportCompanyID != -1) || (state & kBoarding) != 0;
    if (needsShift) return ShiftHeld() && (kind & 1) != 0;
  }
  // Comes before the fortification test, so being carried takes precedence over the refusal there.
  if ((record.flags & gatherer::CompanyInfo::kFlagInTransportWithCarrier) != 0) return (kind & 1) != 0;
  if (HasAll(state, kInFortification)) return false;
  return (kind & 1) != 0;
}

// The point must suit the whole selection, but a single company able to move is enough.
bool Move::IsDefaultAtCursor() {
  const std::vector<int32_t>& selection = owner()->GetSelection();
  if (selection.empty() || !IsTargetPointValid()) return false;
  for (const int32_t id : selection) {
    if (CanOrderById(id, 1)) return true;
  }
  return false;
}

// Gathers each unit prototype in the selection once, so a large group of equal units costs one
// weapon check per mount instead of one per unit.
int32_t MoveBase::IsInEnemyReach() {
  dsp::CmdDispatcher* display = dsp::CmdDispatcher::Active();
  if (display == nullptr) return 0;
  const std::vector<int32_t>& selection = owner()->GetSelection();
  // The selection's unit kinds: the prototypes of the selected companies' units.
  std::vector<const logic::UnitPrototype*> kinds;
  display->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    if (std::find(selection.begin(), selection.end(), entity.m_companyID) == selection.end()) return;
    const logic::UnitPrototype* kind = logic::GetUnitPrototypeByID(static_cast<uint32_t>(entity.m_prototypeID));
    if (kind != nullptr && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  });
  return IsInEnemyReach(kinds);
}

// Returns 1 when a unit of a marked combatant has a weapon that reaches the cursor point and can
// attack one of the given kinds, otherwise 0. The lock spans the whole walk because the callback
// reads company records.
int32_t MoveBase::IsInEnemyReach(const std::vector<const logic::UnitPrototype*>& kinds) {
  dsp::CmdDispatcher* display = dsp::CmdDispatcher::Active();
  if (display == nullptr || kinds.empty()) return 0;
  const CursorTargetInfo& cursor = owner()->GetCursorTarget();
  gatherer::CompaniesBase& companies = Companies();
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  bool reached = false;
  display->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    // The walk is not stopped from inside the callback, so after a first hit the remaining units
    // return here at once.
    if (reached || !owner()->IsCombatantMarked(entity.m_combatantID)) return;
    const gatherer::CompanyInfo* record = companies.Find(entity.m_companyID, true);
    // Units of passenger and carrier companies do not count as a threat.
    if (record != nullptr && (HasAll(record->companyState, kPassenger) || (record->companyState & kCarrier) != 0)) return;
    const logic::UnitPrototype* unit = logic::GetUnitPrototypeByID(static_cast<uint32_t>(entity.m_prototypeID));
    if (unit == nullptr || (unit->unit_class & kCountdownWeapon) != 0) return;
    dsp::BaseController* item = entity.GetItemController();
    if (item == nullptr) return;
    float x = 0.0f, y = 0.0f;
    item->GetPosition2D(&y, &x);  // the display point (a, b) is the map point (y, x)
    const float dx = cursor.m_cursorX - x, dy = cursor.m_cursorY - y;
    for (const logic::WeaponSetInfo& mount : unit->getDefaultStateInfo().m_weapons) {
      if (mount.m_pWeapon == nullptr) continue;
      const float reach = mount.m_pWeapon->max_range + 5.0f;
      // Comparing squares avoids a root. A range of 100 gives a reach of 105, and an offset of
      // (63, 84) gives 3969 + 7056 = 11025 = 105 squared, so a point at exactly the reach does not
      // count.
      if (reach * reach <= dx * dx + dy * dy) continue;
      for (const logic::UnitPrototype* kind : kinds) {
        if (CanAttackPrototype(*mount.m_pWeapon, *kind)) reached = true;
      }
    }
  });
  return reached ? 1 : 0;
}

int32_t Move::doAction(int32_t event, int32_t argument1, int32_t argument2) {
  switch (event) {
    case kActivate:
      // The mouse is left where it is for a passive tool or a hotkey start.
      if (!passive && !StartedByHotKey() && argument1 != 0) CentreMouse();
      // Kept so that the release picks companies by the same kind as the activation.
      mode = argument1;
      return MoveBase::doAction(event, argument1, argument2);
    case kRelease: {
      // Must be read before the base call, which clears pressed: afterwards the test would use the
      // cursor instead of the layout's position.
      const bool valid = IsTargetPointValid();
      const int32_t result = MoveBase::doAction(event, argument1, argument2);
      // Reached after a short press only. An invalid point or an empty company list sends nothing,
      // yet the preview is still deleted and the tool ends. A passive tool skips the order and
      // keeps its preview.
      if ((result & kDone) != 0 && !passive) {
        std::vector<int32_t> companies = SelectedPassing(mode);
        if (valid && !companies.empty() && m_preview != nullptr) {
          auto command = std::make_unique<logic::cmd::control::MoveCompaniesToPoint>();
          command->m_companies.assign(companies.begin(), companies.end());
          command->m_layout = m_preview->GetLayout();
          command->m_bIgnoreEnemies = ControlHeld();
          command->m_bIgnoreCommonSpeed = (Modifiers() & kAltBits) != 0;
          // The collector reads the layout out of the command, so it has to run before SendOrder
          // takes the command away.
          if (waypoints::UIWaypointCollector* collector = owner()->GetWaypointCollector())
            collector->AddMovement(companies, command->m_layout);
          SendOrder(std::move(command), 0, kVoiceMove);
        }
        DeletePreview();
      }
      return result;
    }
    case kCursorFrame:
      if (!passive) {
        const bool control = ControlHeld();
        int32_t cursor = 5;
        // Cursor 5 marks an invalid point. On a valid one, or during a press, it is 6, or 7 with
        // Control; within enemy reach it is 13, or 14 with Control.
        if (IsTargetPointValid() || pressed) {
          cursor = IsInEnemyReach() == 1 ? (control ? 14 : 13) : (control ? 7 : 6);
        }
        owner()->SetCursorId(cursor);
      }
      return MoveBase::doAction(event, argument1, argument2);
    default:
      return MoveBase::doAction(event, argument1, argument2);
  }
}

// ---- Rotate ----

void Rotate::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  if (level == 1) {
    if (record == nullptr) AddEntry(entries, u"actionRotate_Help", -1, 0);
    return;
  }
  if (level == 0 && record != nullptr && CanOrder(*record, 1)) {
    AddEntry(entries, u"actionRotate", kToolKey, HotKey(app::KEY_COMBAT_ACTION_ROTATE), kSpare);
  }
}

// Passengers can turn only while unloading, and others only without an assigned transport. Unlike
// in Move, Shift does not lift that restriction.
bool Rotate::CanOrder(const gatherer::CompanyInfo& record, int32_t /*kind*/) {
  const uint32_t state = record.companyState;
  if ((UnitFlags(record) & kFixedB) != 0 || HasAll(state, kInFortification)) return false;
  if (HasAll(state, kPassenger)) return (state & kUnloading) != 0;
  return record.transportCompanyID == -1;
}

// Takes the selection unfiltered and without swapping passengers for carriers. The preview may
// therefore show companies that cannot turn; the release filters them out through SelectedPassing.
void Rotate::GetOrderedCompanies(std::vector<int32_t>& out, int32_t /*kind*/) {
  const std::vector<int32_t>& selection = owner()->GetSelection();
  out.insert(out.end(), selection.begin(), selection.end());
}

bool Rotate::IsDefaultAtCursor() {
  const CursorTargetInfo& target = owner()->GetCursorTarget();
  // Requires a direct hit on a company's own entity: a wide search, a requested company or a found
  // entity other than the target makes rotation no default.
  if (target.m_companyID == -1 || target.m_requestedCompanyID != -1 || target.m_foundEntityID != target.m_entityID ||
      target.m_wideSearch)
    return false;
  if ((Modifiers() & (kControlBits | kAltBits)) != 0) return false;
  const std::vector<int32_t>& selection = owner()->GetSelection();
  if (std::find(selection.begin(), selection.end(), target.m_companyID) == selection.end()) return false;
  return CanOrderById(target.m_companyID, 1);
}

int32_t Rotate::doAction(int32_t event, int32_t argument1, int32_t argument2) {
  switch (event) {
    case kActivate: {
      // Unlike the base activation, this one discards an existing preview, so the layout starts
      // again from the companies' current headings.
      DeletePreview();
      pressed = false;
      auto preview = std::make_unique<mission::UILayoutRotateProcessor>(owner());
      mission::UILayoutRotateProcessor* rotate = preview.get();
      m_preview = std::move(preview);
      SetPreviewColour();
      logic::Layout layout;
      std::map<int32_t, int32_t> prototypes;
      // The headings' circular mean: 179 and -179 degrees face 180 together, not 0.
      float sumSin = 0.0f;
      float sumCos = 0.0f;
      int32_t counted = 0;
      const std::vector<int32_t>& selection = owner()->GetSelection();
      {
        gatherer::CompaniesBase& companies = Companies();
        std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
        for (const int32_t id : selection) {
          const gatherer::CompanyInfo* record = companies.Find(id, false);
          if (record == nullptr || record->companyPrototype == nullptr) continue;
          std::unique_ptr<logic::Shape> shape = DefaultShapeOf(*record);
          if (shape == nullptr) continue;
          // Rotation turns the companies where they stand, so it uses the centre and current
          // direction rather than the formation values Move starts from.
          shape->setPosition(record->centreX, record->centreY, record->direction);
          layout.setShape(id, std::move(shape));
          prototypes[id] = record->companyPrototype->prototypeID;
          sumSin += std::sin(record->direction);
          sumCos += std::cos(record->direction);
          ++counted;
        }
      }
      // Summing sines and cosines avoids the wrap at a full turn. With no usable company the
      // heading is 0 and the mean is not computed from a zero count.
      const float angle = counted == 0 ? 0.0f : logic::CircularMeanHeading(sumSin, sumCos, static_cast<float>(counted), 0.0f);
      layout.transform(0.0f, 0.0f, angle, false);
      rotate->CompanyPrototypes() = prototypes;
      rotate->Init(layout, nullptr);
      if (!StartedByHotKey() && argument1 != 0) CentreMouse();
      return kConsumed;
    }
    case kRelease: {
      const int32_t result = MoveBase::doAction(event, argument1, argument2);
      // A long hold returns kConsumed and so leaves the preview up for further turning without an
      // order.
      if (result == kDone) {
        auto command = std::make_unique<logic::cmd::control::RotateCompanies>();
        // The layout was set to the mean heading at activation and its angle is sent as the
        // direction, so it must be read before DeletePreview below.
        command->m_fDirection = m_preview != nullptr ? m_preview->GetLayout().getAngle() : 0.0f;
        const std::vector<int32_t> companies = SelectedPassing(1);
        command->m_companies.assign(companies.begin(), companies.end());
        if (waypoints::UIWaypointCollector* collector = owner()->GetWaypointCollector()) collector->NoteOrder(companies);
        SendOrder(std::move(command), 2, kVoiceOther);
        DeletePreview();
      }
      return result;
    }
    case kCursorFrame:
      owner()->SetCursorId(8);
      return MoveBase::doAction(event, argument1, argument2);
    default:
      return MoveBase::doAction(event, argument1, argument2);
  }
}

}  // namespace action
