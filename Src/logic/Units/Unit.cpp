/*
 * Carries out a unit's saving, its state and prototype changes, its weapon records and its
 * passenger list. The unit's own fields change at once, while the display learns of state and
 * prototype changes through commands pushed to a queue. Weapon records point at mounts inside the
 * prototype's states, so a change of either re-points them before the weapon tick uses them. Other
 * units, companies and the traffic destination are looked up through the current combat state on
 * each call, with a neutral answer when there is no battle.
 */
#include "logic/Units/Unit.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "logic/Units/WeaponRules.h"

namespace logic {

namespace {

// Unit class bit: every state change stops the unit.
constexpr int32_t kClassFullStopOnStateChange = 0x80000;
// The widest sector a unit keeps its heading in while its weapon aims (a fixed game tweakable).
constexpr float kAimSectorLimit = 0.785f;
// Speeds below this count as standing.
constexpr float kStandingSpeed = 1.1920929e-7f;

int32_t Now() {
  const CombatState* state = GetCurrentCombatState();
  return state ? state->GetTime() : 0;
}

// The record of the slot, grown with defaults when the slot lies beyond the records; null for a
// negative slot.
WeaponData* RecordOf(std::vector<WeaponData>& records, int32_t slot) {
  if (slot < 0) return nullptr;
  // Slot 3 with two records grows the list to four. Growth may move the records, so a pointer
  // taken before this call must not be used after it.
  if (static_cast<size_t>(slot) >= records.size()) records.resize(static_cast<size_t>(slot) + 1);
  return &records[static_cast<size_t>(slot)];
}

}  // namespace

void Unit::Serialize(kv::Archive& ar) {
  // The archive takes both values as points, so they pass through local copies that are written
  // back only on loading.
  common::PointT<float> moveVector{m_moveVector[0], m_moveVector[1]};
  common::PointT<float> moveStart{m_moveStart.x, m_moveStart.y};
  ar.Member("m_WeaponsData", m_WeaponsData)
      .Member("m_unitID", m_unitID)
      .Member("m_companyID", m_companyID)
      .Member("m_HP", m_HP)
      .Member("m_abilitiesMask", m_abilitiesMask)
      .Member("m_position", m_position)
      .Member("m_moveVector", moveVector)
      .Member("m_directMoveData", m_directMoveData)
      .Member("m_moveStartTime", m_moveStartTime)
      .Member("m_moveStartPoint", moveStart)
      .Member("Cross(m_pPrototype)", kv::Cross(m_pPrototype))  // the member: it may be filled at the pass's end
      .Member("m_StateID", m_StateID)
      .Member("kv::Array(m_RestrictsExpirationTimes, EXPIRATION_TIMES_ARRAY_SIZE)",
              kv::Array(m_RestrictsExpirationTimes, kRestrictionCount))
      .Member("m_transportID", m_transportID)
      .Member("m_Passagers", m_Passagers);
  if (ar.IsLoading()) {
    m_moveVector[0] = moveVector.x;
    m_moveVector[1] = moveVector.y;
    m_moveStart = {moveStart.x, moveStart.y, 0.0f};
  }
}

bool Unit::isAtTrafficDestination() const {
  const CombatState* state = GetCurrentCombatState();
  if (state == nullptr) return false;
  const Position& dest = state->m_trafficCtrlr->getUnitData(m_unitID).finalDest;
  // The distance is |dx| + |dy|: 0.01 off on both axes makes 0.02 and counts as arrived, 0.02 and
  // 0.01 make 0.03 and do not.
  return FloatAbs(dest.x - m_position.x) + FloatAbs(dest.y - m_position.y) < 0.025f &&
         AnglesEqual(dest.heading, m_position.heading);
}

int32_t Unit::getCombatantId() const {
  const CombatState* state = GetCurrentCombatState();
  const Company* company = state ? state->GetCompany(m_companyID) : nullptr;
  return company ? company->m_combatantID : -1;
}

bool Unit::isImmortal() const {
  const CombatState* state = GetCurrentCombatState();
  const Company* company = state ? state->GetCompany(m_companyID) : nullptr;
  return company != nullptr && (company->m_companyState & Company::kStateImmortal) != 0;
}

void Unit::changeState(int32_t s) {
  const UnitPrototype& prototype = *getPrototype();
  // The cast turns a negative state into a huge number, so one comparison rejects both ends of the
  // range.
  if (s == m_StateID || static_cast<uint32_t>(s) >= prototype.m_states.size()) return;
  const UnitStateInfo& next = prototype.m_states[static_cast<size_t>(s)];
  if (next.hidden != 0) return;

  // The changeover time and both speeds depend on the old state, so they are read before m_StateID
  // is overwritten.
  const int32_t t = prototype.getStateChangeoverTime(static_cast<uint32_t>(m_StateID), static_cast<uint32_t>(s));
  const float p = prototype.getState(m_StateID).velocity;
  const float q = next.velocity;
  // Infantry also stops when the speeds differ too much: from 3 to 2, 0.33 * 5 = 1.65 is not below
  // 1, so it keeps moving; from 3 to 1, 1.32 is below 2, so it stops. A standing speed on either
  // side stops any unit.
  const bool fullStop = (prototype.unit_class & kClassFullStopOnStateChange) != 0 ||
                        (getPassabilityClass() == kInfantry && 0.33f * (p + q) < FloatAbs(p - q)) ||
                        FloatAbs(p) < kStandingSpeed || FloatAbs(q) < kStandingSpeed;
  if (fullStop) {
    restrictFor(15, t);
  } else {
    // Mask 14 leaves the movement bit out. The unit goes on moving during the change, so the
    // traffic controller is told when the change ends.
    restrictFor(14, t);
    if (CombatState* state = GetCurrentCombatState()) state->m_trafficCtrlr->limitStateChangeEnd(m_unitID, Now() + t);
  }

  m_StateID = s;
  // Only slots mounted in the new state are re-pointed; the others keep their earlier mount. The
  // record stores the mount's address, so the prototype must stay alive and unchanged while the
  // unit uses it.
  for (const WeaponSetInfo& mount : next.m_weapons)
    if (WeaponData* record = RecordOf(m_WeaponsData, mount.weaponID)) record->pWeaponSet = &mount;

  const dsp::cmd::ChangeStateBase* pattern = prototype.m_pChangeState.get();
  // The prototype's pattern is shared by its units, so a clone is filled in; a prototype without a
  // pattern gets the plain command.
  std::unique_ptr<dsp::CmdBase> command(pattern != nullptr ? pattern->Clone() : new dsp::cmd::ChangeStateBase());
  if (auto* change = dynamic_cast<dsp::cmd::ChangeStateBase*>(command.get())) {
    change->m_zLogicalID = m_unitID;
    change->m_zStateID = s;
    change->m_bStopNeeded = fullStop;
  }
  dsp::CmdQueue::getInstance()->PushLocked(command.release());
}

bool Unit::assignPrototype(const UnitPrototype* prototype, bool keepHitPoints) {
  if (prototype == nullptr) return false;
  // Must be set before rebuildWeapons, which takes the slots from the unit's own prototype and
  // only tests its argument for null.
  m_pPrototype = prototype;
  if (!keepHitPoints) m_HP = prototype->max_HP;
  // A unit without an id has nothing the display could refer to, so no command is sent.
  if (m_unitID != -1) {
    auto* command = new dsp::cmd::AssignPrototype();
    command->m_unitID = m_unitID;
    command->m_prototypeID = prototype->prototypeID;
    dsp::CmdQueue::getInstance()->PushLocked(command);
  }
  return rebuildWeapons(prototype, keepHitPoints);
}

bool Unit::rebuildWeapons(const UnitPrototype* prototype, bool keep) {
  if (prototype == nullptr) return false;
  const UnitPrototype& own = *getPrototype();
  // Hidden states count too, and starting at 0 gives even a prototype without mounts one record. A
  // largest slot of 2 makes three records.
  int32_t largestSlot = 0;
  for (const UnitStateInfo& state : own.m_states)
    for (const WeaponSetInfo& mount : state.m_weapons) largestSlot = std::max(largestSlot, mount.weaponID);
  if (!keep) m_WeaponsData.clear();
  // With keep the records stay, but a slot beyond them still needs one.
  if (m_WeaponsData.size() < static_cast<size_t>(largestSlot) + 1) m_WeaponsData.resize(static_cast<size_t>(largestSlot) + 1);

  // When several visible states mount the same slot, the last one in state order wins, whatever
  // the current state is.
  for (const UnitStateInfo& state : own.m_states) {
    if (state.hidden != 0) continue;
    for (const WeaponSetInfo& mount : state.m_weapons)
      if (mount.weaponID >= 0) m_WeaponsData[static_cast<size_t>(mount.weaponID)].pWeaponSet = &mount;
  }

  CombatState* combat = GetCurrentCombatState();
  const UnitWeaponInfo* longest = nullptr;
  for (WeaponData& record : m_WeaponsData) {
    // A slot that no visible state mounts still needs a mount, because WeaponOf reads the record
    // just below.
    if (record.pWeaponSet == nullptr) record.pWeaponSet = GetDefaultWeaponSetInfo();
    const UnitWeaponInfo& weapon = WeaponOf(record);
    // Each draw advances the battle's generator, so adding, skipping or reordering draws changes
    // the random numbers that later callers get.
    record.chanceToHit = (weapon.hit_chance == 0.0f || combat == nullptr) ? 0.0f : combat->GetRandomFloat();
    // Weapons that ignore obstacles do not compete, and on equal ranges the first record stays:
    // with 300, 500, 500 the second is registered.
    if (weapon.ignore_obstacles == 0 && (longest == nullptr || weapon.max_range > longest->max_range)) longest = &weapon;
  }
  if (longest != nullptr && combat != nullptr) combat->RegisterWeaponRange(*longest);
  return true;
}

void Unit::updateWeapons(CombatState& battle, int32_t elapsed) {
  const UnitStateInfo& state = getPrototype()->getState(m_StateID);
  // The slots the current state updates fully; a unit has a handful, so a word holds them and the
  // weapon tick allocates nothing.
  uint64_t reached = 0;
  std::vector<bool> reachedBeyond;
  for (const WeaponSetInfo& mount : state.m_weapons) {
    if (mount.weaponID < 0 || static_cast<size_t>(mount.weaponID) >= m_WeaponsData.size()) continue;
    const UnitWeaponInfo* weapon = mount.m_pWeapon != nullptr ? mount.m_pWeapon : GetDummyWeaponPrototype();
    // The slot is marked as reached below even when its weapon has no updater, so it gets no aim
    // step either.
    if (weapon->m_pUpdater != nullptr) weapon->m_pUpdater->Update(battle, *this, mount.weaponID, elapsed);
    const size_t slot = static_cast<size_t>(mount.weaponID);
    if (slot < 64) {
      reached |= uint64_t{1} << slot;
    } else {
      // Bits start at slot 64: slot 70 needs index 6 and so a size of 7.
      if (reachedBeyond.size() <= slot - 64) reachedBeyond.resize(slot - 63, false);
      reachedBeyond[slot - 64] = true;
    }
  }
  for (size_t i = 0; i < m_WeaponsData.size(); ++i) {
    const bool full = i < 64 ? (reached >> i) & 1u : (i - 64 < reachedBeyond.size() && reachedBeyond[i - 64]);
    if (full) continue;
    const UnitWeaponInfo& weapon = WeaponOf(m_WeaponsData[i]);
    if (weapon.m_pUpdater != nullptr) weapon.m_pUpdater->AimInactive(battle, *this, static_cast<int32_t>(i), elapsed);
  }
}

bool Unit::getWeaponAimDirection(float& heading) const {
  // Set first, so the caller gets a usable heading on every path, including false.
  heading = m_position.heading;
  const auto it = std::find_if(m_WeaponsData.begin(), m_WeaponsData.end(),
                               [](const WeaponData& record) { return record.targetID != -1; });
  if (it == m_WeaponsData.end()) return false;
  const CombatState* state = GetCurrentCombatState();
  const Unit* target = state != nullptr ? state->GetUnit(it->targetID) : nullptr;
  // The target id may name a unit that no longer exists; the answer is still true, with the unit's
  // own heading.
  if (target == nullptr) return true;
  const float a = WrapAngle(FloatAtan2(target->m_position.y - m_position.y, target->m_position.x - m_position.x), kPi);
  const float delta = WrapAngle(m_position.heading - a, kPi);
  const float sector = std::min(WeaponOf(*it).fire_sector, kAimSectorLimit);
  // With a sector of 1.5, limited to 0.785, a target 0.6 off the heading needs no turn, while one
  // 1.0 off gives the direction to the target.
  if (FloatAbs(delta) > sector) heading = a;
  return true;
}

void Unit::addPassenger(int32_t unitID, bool disappearOnDeath) {
  // The id is listed even when no such unit is found, and a second call with the same id lists it
  // twice.
  m_Passagers.push_back(unitID);
  const CombatState* state = GetCurrentCombatState();
  if (Unit* passenger = state != nullptr ? state->GetUnit(unitID) : nullptr) {
    passenger->m_transportID = m_unitID;
    if (disappearOnDeath) passenger->setFlags(kDisappearsOnDeath);
  }
}

void Unit::removePassenger(int32_t unitID, bool clearDisappear) {
  m_Passagers.erase(std::remove(m_Passagers.begin(), m_Passagers.end(), unitID), m_Passagers.end());
  const CombatState* state = GetCurrentCombatState();
  if (Unit* passenger = state != nullptr ? state->GetUnit(unitID) : nullptr) {
    passenger->m_transportID = -1;
    if (clearDisappear) passenger->clearFlags(kDisappearsOnDeath);
  }
}

void Unit::clearPassengers() {
  const CombatState* state = GetCurrentCombatState();
  // Only the carrier is cleared; kDisappearsOnDeath stays set on passengers that got it, unlike in
  // removePassenger with clearDisappear.
  for (int32_t id : m_Passagers)
    if (Unit* passenger = state != nullptr ? state->GetUnit(id) : nullptr) passenger->m_transportID = -1;
  m_Passagers.clear();
}

}  // namespace logic
