/*
 * Turns mouse input into two orders, an attack on an enemy company and an attack on a point of the
 * ground, and provides a third tool that runs the first beside a move order until the mouse shows
 * which was meant. Both attack tools share one pattern: the cursor frame judges whether the
 * selection can reach the target and picks the cursor id, and the release judges again and sends
 * the command. Reach is 0 when nobody is held back, 1 when the selection is mixed or must first
 * move, and 2 when nobody can do it. The enemy target is remembered between calls, so a release
 * may still use an enemy that the cursor has just left.
 */
#include "ui/Hud/UIActionsAttack.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "app/Camera/ShortcutManager.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "logic/Units/WeaponRules.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Gatherers/MissionGatherers.h"
#include "ui/Hud/UIActionsMove.h"
#include "ui/Hud/UIActionsOther.h"
#include "ui/Hud/UICombatantHuman.h"
#include "zorez/XWin/XWinMain.h"

namespace action {

namespace {

// Wall-clock seconds when an enemy was last under the cursor.
float g_lastEnemyTime = 0.0f;

bool Contains(const std::vector<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Returns false without an item controller and leaves x and y as they were, so callers must test
// the result before using the point.
bool EntityPoint(const dsp::UnitEntity& entity, float& x, float& y) {
  dsp::BaseController* item = entity.GetItemController();
  if (item == nullptr) return false;
  // The display point (a, b) is the map point (y, x).
  item->GetPosition2D(&y, &x);
  return true;
}

}  // namespace

// ---- Attack ----

void Attack::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  // Control changes the button's name, while both names carry kToolKey and start this same tool;
  // the release reads Control again for the command itself.
  const bool absolute = ControlHeld();
  if (level == 1) {
    if (record == nullptr) AddEntry(entries, absolute ? u"actionAttackAbsolute_Help" : u"actionAttack_Help", -1, 0);
    return;
  }
  if (level == 0 && record != nullptr && CanOrder(*record, 1)) {
    AddEntry(entries, absolute ? u"actionAttackAbsolute" : u"actionAttack", kToolKey,
             app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_ATTACK));
  }
}

// Kind 1 decides whether the button is offered; kind 2, used when the order is sent, also refuses
// a company whose weapon countdown still runs. Such a company therefore keeps its button but is
// left out of the command.
bool Attack::CanOrder(const gatherer::CompanyInfo& record, int32_t kind) {
  const uint32_t state = record.companyState;
  // kPassenger is two bits and both must be set. A passenger may attack while it is unloading; a
  // company without the full mask but with a transport assigned is refused.
  if (HasAll(state, kPassenger)) {
    if ((state & kUnloading) == 0) return false;
  } else if (record.transportCompanyID != -1) {
    return false;
  }
  if (!HasWeapon(record)) return false;
  if (kind == 2 && (UnitFlags(record) & kCountdownWeapon) != 0) {
    float duration = 0.0f, remaining = 0.0f;
    if (owner()->GetGatherers().GetCountdowns().GetCountdown(record.companyID, 1, duration, remaining) && remaining > 0.0f)
      return false;
  }
  return true;
}

// Besides answering, this updates target, which AssessReach and the release read, so it has to run
// before them. An enemy under the cursor sets it at once. When the cursor slips off, the old
// target holds for kTargetGrace seconds, which keeps a click on a moving unit from failing. An
// empty selection or a point outside the playable zone clears it without that delay.
bool Attack::IsDefaultAtCursor() {
  if (owner()->GetSelection().empty()) {
    target = -1;
    return false;
  }
  const CursorTargetInfo& cursor = owner()->GetCursorTarget();
  if (cursor.m_companyID != -1 && !cursor.m_controlTaken) {
    float x = cursor.m_cursorX, y = cursor.m_cursorY;
    if (cursor.m_requestedCompanyID != -1) {
      gatherer::CompaniesBase& companies = Companies();
      // The centre is copied out while the lock is held, because the record pointer must not be
      // used after the guard ends.
      std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
      const gatherer::CompanyInfo* record = companies.Find(cursor.m_requestedCompanyID, false);
      x = record != nullptr ? record->centreX : -10000.0f;
      y = record != nullptr ? record->centreY : -10000.0f;
    }
    if (!owner()->IsInPlayableZone(x, y)) {
      target = -1;
      return false;
    }
    if (owner()->IsCombatantMarked(cursor.m_combatantID)) {
      target = cursor.m_companyID;
      g_lastEnemyTime = Now();
      return true;
    }
  }
  if (Now() - g_lastEnemyTime > kTargetGrace) target = -1;
  return target != -1;
}

// Weighs the selected units that can hit the target against those that cannot: 0 nearly all can, 1
// mixed, 2 none or too few. A companyFilter of -1 takes the whole selection, otherwise just that
// company. Without allUnits, units with a countdown weapon are left out. With no display or
// nothing to count the answer is 2.
int32_t Attack::AssessReach(int32_t companyFilter, bool allUnits) {
  dsp::CmdDispatcher* display = dsp::CmdDispatcher::Active();
  if (display == nullptr) return 2;
  gatherer::CompaniesBase& companies = Companies();
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  struct Point {
    float x, y;
  };
  std::vector<Point> targets;
  const logic::UnitPrototype* targetKind = nullptr;
  display->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    if (entity.m_companyID != target) return;
    Point p{};
    if (!EntityPoint(entity, p.x, p.y)) return;
    targets.push_back(p);
    // The first target unit found with a position and a prototype stands for the whole enemy
    // company in the damage test.
    if (targetKind == nullptr) targetKind = logic::GetUnitPrototypeByID(static_cast<uint32_t>(entity.m_prototypeID));
  });
  const std::vector<int32_t>& selection = owner()->GetSelection();
  float can = 0.0f, cannot = 0.0f;
  display->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    if (!Contains(selection, entity.m_companyID)) return;
    if (companyFilter != -1 && entity.m_companyID != companyFilter) return;
    const gatherer::CompanyInfo* record = companies.Find(entity.m_companyID, true);
    // Carried companies and carriers count on neither side, so they cannot spoil the result for
    // the rest.
    if (record == nullptr || HasAll(record->companyState, kPassenger) || (record->companyState & kCarrier) != 0) return;
    const logic::UnitPrototype* unit = logic::GetUnitPrototypeByID(static_cast<uint32_t>(entity.m_prototypeID));
    if (unit == nullptr || (!allUnits && (unit->unit_class & kCountdownWeapon) != 0)) return;
    float x = 0.0f, y = 0.0f;
    if (!EntityPoint(entity, x, y)) return;
    const float weight = (unit->unit_class & 0xf) == 1 ? kInfantryWeight : 1.0f;
    const bool mobile = (unit->unit_class & (kFixedA | kFixedB)) == 0 && !HasAll(record->companyState, kInFortification);
    bool hits = false;
    const logic::UnitWeaponInfo* weapon = unit->getDefaultWeaponPrototype();
    if (weapon != nullptr && targetKind != nullptr && CanAttackPrototype(*weapon, *targetKind)) {
      // A mobile unit whose weapon can hurt the target counts as able at any distance, since it
      // can close in. A fixed or fortified one needs at least one target unit between its minimum
      // and maximum range.
      hits = mobile;
      for (const Point& p : targets) {
        if (hits) break;
        const float d = std::hypot(p.x - x, p.y - y);
        hits = d <= weapon->max_range && d >= weapon->min_range;
      }
    }
    (hits ? can : cannot) += weight;
  });
  // In a group weighing more than 1, a side below 1 is ignored: 3 able and 0.5 unable gives 0,
  // while 0.5 able and 3 unable gives 2. At a total of 1 or less any weight counts, so that a lone
  // light unit still gets a proper answer.
  if (can + cannot > 1.0f) {
    if (can < 1.0f) return 2;
    return cannot >= 1.0f ? 1 : 0;
  }
  if (can == 0.0f) return 2;
  return cannot != 0.0f ? 1 : 0;
}

int32_t Attack::doAction(int32_t event, int32_t argument1, int32_t /*argument2*/) {
  switch (event) {
    case kActivate:
      if (!StartedByHotKey() && argument1 != 0) CentreMouse();
      return kConsumed;
    case kPress:
      return kConsumed;
    case kRelease: {
      // IsDefaultAtCursor is called again to refresh target, so past this line it is not -1.
      if (owner()->GetSelection().empty() || !IsDefaultAtCursor()) return kDone;
      auto command = std::make_unique<logic::cmd::control::AttackEnemy>();
      // The voice answers from those that can hit, or from those that must track when none can.
      const bool noneCanHit = AssessReach(-1, true) == 2;
      std::vector<int32_t> voices;
      for (const int32_t id : owner()->GetSelection()) {
        if (!CanOrderById(id, 2)) continue;
        command->m_companies.push_back(id);
        // Keeps the companies whose own result agrees with the whole group's. If the group can
        // hit, a company that cannot stays silent, though it still receives the order.
        if ((AssessReach(id, true) == 2) == noneCanHit) voices.push_back(id);
      }
      command->m_enemies = {target};
      command->m_bIgnoreEnemies = ControlHeld();
      command->m_bIgnoreCommonSpeed = (Modifiers() & kAltBits) != 0;
      command->m_bLeaveFortification = false;
      if (command->m_companies.empty()) {
        PlayOrderVoice(owner(), kVoiceCannot, owner()->GetSelection());
        return kDone;
      }
      // The waypoint display must be told before SendOrder, because the command is moved away
      // there and its company list is gone afterwards.
      if (waypoints::UIWaypointCollector* collector = owner()->GetWaypointCollector())
        collector->AddAttack({command->m_companies.begin(), command->m_companies.end()}, target);
      SendOrder(std::move(command), 1, noneCanHit ? kVoiceAttackTracking : kVoiceAttack, &voices);
      return kDone;
    }
    case kCancel:
      return kDone;
    case kCursorFrame:
      if (IsDefaultAtCursor()) {
        const bool control = ControlHeld();
        // Countdown units are left out here but counted on release, so the cursor reflects the
        // units with ordinary weapons. Control changes the cursor id for reach 0 and 1, not for 2.
        const int32_t reach = AssessReach(-1, false);
        owner()->SetCursorId(reach == 0 ? (control ? 3 : 2) : reach == 1 ? (control ? 22 : 16) : 17);
      } else {
        owner()->SetCursorId(5);
      }
      return kDone;
    default:
      return kNotHandled;
  }
}

// ---- AttackGround ----

AttackGround::~AttackGround() { DeleteMarker(); }

// The tool owns the marker. Clearing the pointer makes repeated calls harmless and lets the next
// cursor frame create a new one.
void AttackGround::DeleteMarker() {
  delete m_marker;
  m_marker = nullptr;
}

void AttackGround::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  if (level == 1) {
    if (record == nullptr) AddEntry(entries, u"actionAttackGround_Help", -1, 0);
    return;
  }
  if (level != 0 || record == nullptr || !CanOrder(*record, 1)) return;
  AddEntry(entries, u"actionAttackGround", kToolKey, app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_ATTACK_GROUND));
  // The running countdown is written into entries.back(), so this must directly follow the
  // AddEntry above.
  if ((UnitFlags(*record) & kGroundCountdown) != 0) {
    float duration = 0.0f, remaining = 0.0f;
    if (owner()->GetGatherers().GetCountdowns().GetCountdown(record->companyID, 1, duration, remaining)) {
      entries.back().remaining = remaining;
      entries.back().total = duration;
    }
  }
}

// The kind is ignored, so a company in countdown still passes.
bool AttackGround::CanOrder(const gatherer::CompanyInfo& record, int32_t /*kind*/) {
  const int32_t flags = UnitFlags(record);
  if ((flags & kAttacksGround) == 0) return false;
  if ((record.flags & gatherer::CompanyInfo::kFlagInTransportWithCarrier) != 0) return false;
  if (HasAll(record.companyState, kPassenger)) {
    if ((record.companyState & kUnloading) == 0) return false;
  } else if (record.transportCompanyID != -1) {
    return false;
  }
  // A low nibble of 1 is the class that Attack::AssessReach gives kInfantryWeight; it gets no
  // ground attack even with the flag set.
  return HasWeapon(record) && (flags & 0xf) != 1;
}

bool AttackGround::IsTargetValid() {
  const CursorTargetInfo& cursor = owner()->GetCursorTarget();
  return !owner()->GetSelection().empty() && cursor.m_gridCell >= 0 &&
         owner()->IsInPlayableZone(cursor.m_cursorX, cursor.m_cursorY);
}

// Sorts the selected units with kAttacksGround into those that can fire now, those that must first
// move or turn, and those that are stuck. Three firing and one stuck gives 1, none firing and one
// movable gives 1, and two stuck alone gives 2. No counted units also gives 2, but a missing
// display gives 0.
int32_t AttackGround::AssessReach() {
  dsp::CmdDispatcher* display = dsp::CmdDispatcher::Active();
  if (display == nullptr) return 0;
  const CursorTargetInfo& cursor = owner()->GetCursorTarget();
  const std::vector<int32_t>& selection = owner()->GetSelection();
  gatherer::CompaniesBase& companies = Companies();
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  int32_t fire = 0, blocked = 0, movable = 0;
  display->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    if (!Contains(selection, entity.m_companyID)) return;
    const logic::UnitPrototype* unit = logic::GetUnitPrototypeByID(static_cast<uint32_t>(entity.m_prototypeID));
    if (unit == nullptr || (unit->unit_class & kAttacksGround) == 0) return;
    const int32_t flags = unit->unit_class;
    // Units with none of these flags count as firing without any range or sector test.
    if ((flags & (kFixedA | kFixedB | kCountdownWeapon)) == 0) {
      ++fire;
      return;
    }
    float x = 0.0f, y = 0.0f;
    if (!EntityPoint(entity, x, y)) return;
    const logic::UnitWeaponInfo* weapon = unit->getDefaultWeaponPrototype();
    if (weapon == nullptr) return;
    const float dx = cursor.m_cursorX - x, dy = cursor.m_cursorY - y;
    const float d2 = dx * dx + dy * dy;
    const bool fixed = (flags & (kFixedA | kFixedB)) != 0;
    // Squared distances are compared, which spares a square root. Out of range, either fixed flag
    // means the unit is stuck.
    if (d2 > weapon->max_range * weapon->max_range || d2 < weapon->min_range * weapon->min_range) {
      (fixed ? blocked : movable) += 1;
      return;
    }
    bool inSector = weapon->fire_sector >= std::numbers::pi_v<float>;
    if (!inSector) {
      // The unit faces as its company does.
      const gatherer::CompanyInfo* record = companies.Find(entity.m_companyID, true);
      const float heading = record != nullptr ? record->direction : 0.0f;
      float diff = std::atan2(dy, dx) - heading;
      // Brings the difference into -pi to pi so the short way round is measured. A bearing of 3.0
      // and a heading of -3.0 differ by 6.0, which becomes about -0.28 and lies inside a sector of
      // 1.0, whose limit is 0.5 to either side.
      diff = std::remainder(diff, 2.0f * std::numbers::pi_v<float>);
      inSector = std::fabs(diff) <= weapon->fire_sector * 0.5f;
    }
    // Outside the sector kFixedB alone blocks; a unit with just kFixedA counts as movable here,
    // unlike in the range test.
    if (inSector) {
      ++fire;
    } else {
      ((flags & kFixedB) != 0 ? blocked : movable) += 1;
    }
  });
  if (fire == 0 && movable == 0) return 2;
  return (blocked != 0 || movable != 0) ? 1 : 0;
}

int32_t AttackGround::doAction(int32_t event, int32_t argument1, int32_t /*argument2*/) {
  switch (event) {
    case kActivate:
      if (!StartedByHotKey() && argument1 != 0) CentreMouse();
      return kConsumed;
    case kPress:
      return kConsumed;
    case kRelease:
      // The reach is judged anew, since the cursor may have moved after the last frame. A point
      // that fails sends nothing, yet the tool still ends and the marker goes.
      if (IsTargetValid() && AssessReach() != 2) {
        auto command = std::make_unique<logic::cmd::control::AttackGround>();
        const std::vector<int32_t> companies = SelectedPassing(1);
        command->m_companies.assign(companies.begin(), companies.end());
        const CursorTargetInfo& cursor = owner()->GetCursorTarget();
        command->m_point = {cursor.m_cursorX, cursor.m_cursorY};
        SendOrder(std::move(command), 1, kVoiceAttack);
      }
      DeleteMarker();
      return kDone;
    case kCancel:
      DeleteMarker();
      return kDone;
    case kCursorFrame: {
      if (!IsTargetValid()) {
        DeleteMarker();
        owner()->SetCursorId(5);
        return kDone;
      }
      const int32_t reach = AssessReach();
      if (reach == 2) {
        owner()->SetCursorId(5);
        DeleteMarker();
        return kDone;
      }
      owner()->SetCursorId(reach == 0 ? 18 : 19);
      // The marker is created on the first valid frame and then just moved. If no interface
      // graphic exists yet, the pointer stays null and the next frame tries again.
      if (m_marker == nullptr) {
        if (dsp::InterfaceGraphic* back = dsp::InterfaceGraphic::Instance())
          m_marker = back->CreateCursorController(0, kMarkerSize, kMarkerSize);
      }
      if (m_marker != nullptr) {
        const kv::XWinMain* root = kv::XWinMain::GetRoot();
        const kv::XPoint mouse = root != nullptr ? root->GetMousePos() : kv::XPoint{0, 0};
        const crvVec3 ground = owner()->ScreenToWorld(mouse.x, mouse.y);
        m_marker->SetPosition(&ground);
      }
      return kDone;
    }
    default:
      return kNotHandled;
  }
}

// ---- AttackToMoveSwitchProvider ----

AttackToMoveSwitchProvider::AttackToMoveSwitchProvider() : m_active(&m_attack) {}

// The inner tools call their own owner() for selection, cursor and sending, so they need the HUD
// as much as the outer one does.
void AttackToMoveSwitchProvider::SetOwner(UICombatantHuman* owner) {
  ProviderBase::SetOwner(owner);
  m_attack.SetOwner(owner);
  m_move.SetOwner(owner);
}

// Starts with attack as the active tool and, for an activation with argument1 0, keeps move
// running passively beside it. Dragging beyond kSwitchDistance hands control to move for the rest
// of the gesture. The active tool's result is what the caller gets; the passive one's is dropped.
int32_t AttackToMoveSwitchProvider::doAction(int32_t event, int32_t argument1, int32_t argument2) {
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  const kv::XPoint mouse = root != nullptr ? root->GetMousePos() : kv::XPoint{0, 0};
  if (event == kActivate && argument1 == 0) {
    m_move.passive = true;
    // If move declines by returning kDone, attack runs alone and no drag can switch the tools.
    if (m_move.doAction(event, argument1, argument2) == kDone) {
      m_move.passive = false;
    } else {
      m_moveRunning = true;
      m_startX = static_cast<float>(mouse.x);
      m_startY = static_cast<float>(mouse.y);
    }
  }
  // The distance is a straight line from the start: 30 across and 40 down is 50. m_switched makes
  // the change one-way, so dragging back does not return to attack.
  if (m_moveRunning && !m_switched &&
      std::hypot(static_cast<float>(mouse.x) - m_startX, static_cast<float>(mouse.y) - m_startY) > kSwitchDistance) {
    // Attack is cancelled before move takes over; the present event then reaches move through
    // m_active below, so even a release that first crosses the distance ends as a move.
    m_attack.doAction(kCancel, 0, 0);
    m_move.passive = false;
    m_active = &m_move;
    m_switched = true;
  } else if (m_moveRunning && !m_switched) {
    m_move.doAction(event, argument1, argument2);
  }
  const int32_t result = m_active->doAction(event, argument1, argument2);
  // Resets for the next gesture on release or cancel alone. The event must be checked too, because
  // attack also returns kDone from its cursor frames, and a reset there would stop the passive
  // move at once.
  if ((event == kRelease || event == kCancel) && result == kDone) {
    if (m_moveRunning) m_move.doAction(kCancel, 0, 0);
    m_moveRunning = false;
    m_move.passive = false;
    m_active = &m_attack;
    m_switched = false;
  }
  return result;
}

}  // namespace action
