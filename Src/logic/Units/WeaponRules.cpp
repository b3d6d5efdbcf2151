/*
 * Drives the aiming, burst timing and shots of a unit's weapon slots and looks up the damage a
 * weapon does to a target. Update is the entry point for an active weapon: it predicts where the
 * target will be, lets Aim turn the weapon, starts a burst when aim, range and line of fire allow,
 * and calls Fire for each shot due in the step. Fire queues the damage in the combat state and a
 * matching command for the display. What carries over between steps lives in the unit's
 * WeaponData, while the rule objects stay constant and are shared by all users of a prototype.
 * Game times are int32 milliseconds, summed in 64 bits and clamped.
 */
#include "logic/Units/WeaponRules.h"

#include <algorithm>
#include <memory>
#include <set>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/DamageMath.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/PatternFactory.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic::rule {

namespace {

// The two rule patterns every weapon prototype is made with.
const bool g_updaterRegistered =
    PatternFactory<WeaponBase>::instance().Register(WeaponUpdaterBase(), "WeaponUpdaterBase");
const bool g_calculatorRegistered =
    PatternFactory<WeaponBase>::instance().Register(WeaponCalculatorBase(), "WeaponCalculatorBase");

// Unit class bits the firing reads.
constexpr int32_t kClassCountdownPerBurst = 0x1000000;
// With this bit a busy weapon restricts its unit by the full mask; with the next one only the
// first weapon of the default state does so, by a smaller mask.
constexpr int32_t kClassBusyStopsAll = 0x8000;
constexpr int32_t kClassBusyStopsFirstWeapon = 0x800000;

float Wrap(float angle) { return WrapAngle(angle, kPi); }

common::PointT<float> PointOf(const Position& p) { return {p.x, p.y}; }
common::PointT<float> VelocityOf(const Unit& unit) { return {unit.m_moveVector[0], unit.m_moveVector[1]}; }
float Distance(const common::PointT<float>& a, const common::PointT<float>& b) {
  return PointDistance(a.x, a.y, b.x, b.y);
}

// Map units per second of a weapon's shells (inv_shell_speed is milliseconds per map unit).
float ShellSpeed(const UnitWeaponInfo& weapon) {
  // A value of 10 gives 1 / 0.01 = 100 map units per second. Zero gives infinity, which
  // computeLeadPoint answers with the unmoved target.
  return 1.0f / (static_cast<float>(weapon.inv_shell_speed) * 0.001f);
}

// a + b for game times, kept within int32.
int32_t AddTime(int64_t a, int64_t b) {
  // The sum is made in 64 bits before clamping, so 2147483647 + 100 stays at 2147483647 instead of
  // wrapping to a negative time.
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

const UnitWeaponInfo& MountWeapon(const WeaponData& record, const UnitWeaponInfo& fallback) {
  return record.pWeaponSet != nullptr && record.pWeaponSet->m_pWeapon != nullptr ? *record.pWeaponSet->m_pWeapon
                                                                                 : fallback;
}

WeaponData* RecordOf(Unit& unit, int32_t slot) {
  // Slot numbers may be negative or past the end, so callers must handle null. The pointer holds
  // only while m_WeaponsData is not resized.
  if (slot < 0 || static_cast<size_t>(slot) >= unit.m_WeaponsData.size()) return nullptr;
  return &unit.m_WeaponsData[static_cast<size_t>(slot)];
}

// The column of the damage tables for the unit prototype's target class; -1, logged once per
// class, for the classes 7 to 15 that the tables do not have.
int32_t DamageColumn(const UnitPrototype& target) {
  // The target class sits in bits 4 to 7 of unit_class: 0x30 gives column 3, medium.
  const uint32_t targetClass = (static_cast<uint32_t>(target.unit_class) >> 4) & 0xF;
  if (targetClass < UnitWeaponInfo::kArmourClasses) return static_cast<int32_t>(targetClass);
  static std::set<uint32_t> reported;  // logic thread only
  if (reported.insert(targetClass).second)
    kv::kvLog::ErrorA("WeaponCalculatorBase: target class %u of unit prototype %s has no damage; 0 is used",
                      targetClass, target.name.ToNarrow().c_str());
  return -1;
}

}  // namespace

bool WeaponRulePatternsRegistered() { return g_updaterRegistered && g_calculatorRegistered; }

// Solves for the time t at which a shell of speed s and the target, moving on at a constant
// velocity, are in the same place: h*t*t + l*t + (squared distance) = 0, with h = vv - s*s. A
// target at (100, 0) moving (0, 30) and a shell from (0, 0) at speed 50 give h = -1600, l = 0,
// root = 8000 and t = 2.5, so the point is (100, 75), which is 125 units or 2.5 s away.
common::PointT<float> computeLeadPoint(const common::PointT<float>& target, const common::PointT<float>& velocity,
                                       const common::PointT<float>& shooter, float s) {
  const float vv = velocity.x * velocity.x + velocity.y * velocity.y;
  if (vv == 0.0f || !(s > 0.0f) || !IsFiniteFloat(s)) return target;
  const float h = vv - s * s;
  // Equal speeds would make the divisor 2 * h zero.
  if (h == 0.0f) return target;
  const float dx = target.x - shooter.x;
  const float dy = target.y - shooter.y;
  const float l = 2.0f * (dx * velocity.x + dy * velocity.y);
  const float m = l * l - 4.0f * h * (dx * dx + dy * dy);
  // No real solution means the shell can never catch up, so the aim stays on the target itself.
  if (m < 0.0f) return target;
  const float root = FloatSqrt(m);
  const float t1 = (-l - root) / (2.0f * h);
  const float t2 = (root - l) / (2.0f * h);
  float t = 0.0f;
  // A negative time lies in the past. Of two meetings ahead, the earlier one counts.
  if (t1 > 0.0f && t2 > 0.0f) t = std::min(t1, t2);
  else if (t1 > 0.0f) t = t1;
  else if (t2 > 0.0f) t = t2;
  else return target;
  return {target.x + t * velocity.x, target.y + t * velocity.y};
}

// Advances one weapon slot by a step. Outside a burst it refreshes the aim and may start one;
// during a burst it goes straight to the shots that are due. An unknown slot is ignored.
void WeaponUpdaterBase::Update(CombatState& battle, Unit& unit, int32_t slot, int32_t step) const {
  CombatState* state = &battle;
  WeaponData* record = RecordOf(unit, slot);
  if (record == nullptr || m_pPrototype == nullptr) return;
  WeaponData& w = *record;
  const UnitWeaponInfo& weapon = *m_pPrototype;
  const UnitPrototype& prototype = *unit.getPrototype();
  const int32_t now = state->GetTime();

  if ((w.targetID == -1 && IsNoPoint(w.targetPoint)) || w.iShotInBurst == -1) {
    const Unit* target = w.targetID != -1 ? state->GetUnit(w.targetID) : nullptr;
    if (target != nullptr) {
      const int64_t wait = std::max<int64_t>(0, int64_t(w.nextShotTime) - now);
      // The target is first moved ahead by the time until the shell leaves: with ready_time 200,
      // pre_fire_time 300 and 500 ms still to wait, that is 1.0 s. The lead for the shell's flight
      // comes on top.
      const float t = static_cast<float>(int64_t(prototype.ready_time) + weapon.pre_fire_time + wait) * 0.001f;
      const common::PointT<float> v = VelocityOf(*target);
      const common::PointT<float> predicted{target->m_position.x + t * v.x, target->m_position.y + t * v.y};
      w.targetPoint = computeLeadPoint(predicted, v, PointOf(unit.m_position), ShellSpeed(weapon));
    }
    // Aim runs before the range and timing tests, so the weapon keeps following its target while
    // it reloads or the target is out of reach.
    const bool ready = Aim(battle, unit, w, step);
    if (IsNoPoint(w.targetPoint) || !unit.isUnrestricted(Unit::kRestrictWeapons)) return;
    const float d = Distance(PointOf(unit.m_position), w.targetPoint);
    const bool inRange = weapon.min_range <= d && d <= weapon.max_range;
    bool canFire = inRange;
    // The line of fire is tested only for a unit in range. A bare target point needs nothing but
    // the range.
    if (target != nullptr && inRange)
      canFire = MountWeapon(w, weapon).ignore_obstacles != 0 || state->CanUnitsPass(unit.m_unitID, target->m_unitID);
    if (now > w.nextShotTime && ready && canFire) {
      w.iShotInBurst = 0;
      // Shot times count from the real start of the burst, not from the moment the weapon became
      // ready, which may be long past; otherwise the loop below would fire the missed time in one
      // go.
      w.nextShotTime = now;
    } else if (w.iShotInBurst == -1) {
      return;
    }
  }
  if (now < w.nextShotTime) return;

  // A shot is fired now if its interval ends within this step. With now and nextShotTime at 1000,
  // step 250 and burst_inv_rate 100, shots go at 1000 and 1100; the one at 1200 waits, as 1300 is
  // past 1250. The next update starts from 1200, so no time is lost between steps.
  while (int64_t(w.nextShotTime) + weapon.burst_inv_rate <= int64_t(now) + step && w.iShotInBurst < weapon.burst_shots) {
    if (w.iShotInBurst == -1 || (w.iShotInBurst == 0 && (prototype.unit_class & kClassCountdownPerBurst) != 0))
      w.startCountdownTime = now;
    Fire(battle, unit, w, w.nextShotTime);
    ++w.iShotInBurst;
    w.nextShotTime = AddTime(w.nextShotTime, weapon.burst_inv_rate);
  }

  const int64_t busy = int64_t(prototype.ready_time) + weapon.post_fire_time + weapon.pre_fire_time;
  if (w.iShotInBurst == weapon.burst_shots) {
    w.iShotInBurst = -1;
    // This time lies ahead of now, at the moment the shot really leaves. Aim adds post_fire_time
    // to it and holds the weapon still until then.
    w.lastShotTime = AddTime(int64_t(prototype.ready_time) + weapon.pre_fire_time, now);
    const int32_t delay = TruncDamage(state->GetRandomFloat() * static_cast<float>(weapon.max_delay_time));
    // With nextShotTime 1300, a delay of 200, reload_time 2000 and 500 ms busy, the next burst can
    // start after 4000.
    w.nextShotTime = AddTime(w.nextShotTime, int64_t(delay) + weapon.reload_time + busy);
    // A point aimed at for a unit is stale by the next burst and is worked out again. A point
    // without a unit is kept, so the weapon goes on firing at it.
    if (w.targetID != -1) w.targetPoint = kNoPoint;
  }
  unit.restrictFor(static_cast<uint32_t>(RestrictionMask(unit, w)), AddTime(busy + step, 100));
}

void WeaponUpdaterBase::AimInactive(CombatState& battle, Unit& unit, int32_t slot, int32_t step) const {
  if (WeaponData* record = RecordOf(unit, slot)) (void)Aim(battle, unit, *record, step);
}

// Turns the weapon towards its target point by at most one step's turn and tells whether it
// arrived. Without a point the wanted direction is the mount's own, which brings hAngle back to
// zero.
bool WeaponUpdaterBase::Aim(const CombatState& battle, Unit& unit, WeaponData& w, int32_t step) const {
  const CombatState* state = &battle;
  if (m_pPrototype == nullptr) return false;
  const UnitWeaponInfo& weapon = MountWeapon(w, *m_pPrototype);
  const int32_t now = state->GetTime();
  if (!unit.isUnrestricted(Unit::kRestrictWeapons) || int64_t(now) < int64_t(w.lastShotTime) + weapon.post_fire_time)
    return false;

  // The pose is worked out for the current time from the start of the move, so the aim also
  // follows the unit's own turning.
  const Position pose = unit.calcPosition(static_cast<float>(int64_t(now) - unit.m_moveStartTime) * 0.001f);
  float mount = w.pWeaponSet != nullptr ? w.pWeaponSet->base_angle : 0.0f;
  mount += pose.heading;
  // A weapon mounted on another turns with it, so the parent's angle is added. Only the direct
  // parent counts.
  if (w.pWeaponSet != nullptr && w.pWeaponSet->parentID != -1)
    if (const WeaponData* parent = RecordOf(unit, w.pWeaponSet->parentID)) mount += parent->hAngle;
  const float b = Wrap(mount);

  const bool hasTarget = !IsNoPoint(w.targetPoint);
  float a = b;
  if (hasTarget) {
    a = FloatAtan2(w.targetPoint.y - pose.y, w.targetPoint.x - pose.x);
    // Outside the sector, which reaches fire_sector to each side of the mount, the weapon does not
    // turn at all.
    if (FloatAbs(Wrap(a - b)) > weapon.fire_sector) return false;
  }
  // With b = 0, a = 1.0 and hAngle = 0.2, d is 0.8. A step of 250 ms at angular_velocity 2 allows
  // 0.5, so hAngle becomes 0.7 and the result is false; the next step needs only 0.3 and returns
  // true.
  const float d = Wrap(Wrap(a) - b - w.hAngle);
  const float most = static_cast<float>(step) * 0.001f * weapon.angular_velocity;
  const float turn = FloatAbs(d) <= most ? d : (d < 0.0f ? -most : most);
  const float old = w.hAngle;
  w.hAngle = Wrap(w.hAngle + turn);

  // Tiny turns, and angles outside the display sector, send no command; hAngle has changed all the
  // same.
  if (FloatAbs(turn) > 0.01f && FloatAbs(w.hAngle) < weapon.fire_sector_ui) {
    auto* command = new dsp::cmd::RotateWeapon();
    command->m_zLogicalID = unit.m_unitID;
    command->m_zWeaponID = w.pWeaponSet != nullptr ? w.pWeaponSet->weaponID : -1;
    // Angle and lifetime are both stretched by 1.2, which keeps the speed and carries the motion
    // past the end of the step. An old angle of 0.2 and a turn of 0.5 in 250 ms become 0.8 in 0.3
    // s.
    command->m_fAbsAngleTo = Wrap(b + Wrap(old + 1.2f * turn));
    command->m_fLifeTime = static_cast<float>(step) * 0.001f * 1.2f;
    if (hasTarget && unit.getPrototype()->getState(unit.m_StateID).angular_velocity < weapon.angular_velocity) {
      command->m_bCanFreeze = true;
      command->m_FreezePoint[0] = w.targetPoint.x;
      command->m_FreezePoint[1] = w.targetPoint.y;
    }
    dsp::CmdQueue::getInstance()->PushLocked(command);
  }
  return FloatAbs(d) <= most;
}

void WeaponUpdaterBase::Fire(CombatState& battle, Unit& unit, WeaponData& w, int32_t shotTime) const {
  CombatState* state = &battle;
  if (m_pPrototype == nullptr) return;
  const UnitWeaponInfo& weapon = *m_pPrototype;
  const UnitPrototype& prototype = *unit.getPrototype();
  const common::PointT<float> from = PointOf(unit.m_position);

  const Unit* target = w.targetID != -1 ? state->GetUnit(w.targetID) : nullptr;
  bool hit = false;
  if (target != nullptr) {
    const float t = static_cast<float>(int64_t(prototype.ready_time) + weapon.pre_fire_time) * 0.001f;
    const common::PointT<float> v = VelocityOf(*target);
    const common::PointT<float> predicted{target->m_position.x + t * v.x, target->m_position.y + t * v.y};
    // Aimed anew for every shot of a burst, since the target moves between shots. No waiting time
    // enters here, as the shot is due.
    w.targetPoint = computeLeadPoint(predicted, v, from, ShellSpeed(weapon));
    float chance = state->GetHitChance(weapon.prototypeID, target->getPrototype()->prototypeID);
    // At close range any chance above zero becomes certain, but a chance of zero stays zero.
    if (Distance(from, PointOf(target->m_position)) <= BattleRules::sureHitDistance && chance != 0.0f)
      chance = 1.0f;
    // Hits come from a running sum, not a dice roll: at a chance of 0.4 the sum goes 0.4, 0.8,
    // 1.2, so the third shot hits and 0.2 carries over.
    w.chanceToHit += chance;
    if (w.chanceToHit >= 1.0f) {
      w.chanceToHit -= 1.0f;
      hit = true;
    }
  }

  const float d = Distance(from, w.targetPoint);
  // r is the full width of the spread around the target point: 200 units at deviation 0.1 give 20,
  // and a draw of 0.75 then shifts the point by 5.
  float r = d * weapon.deviation;
  if (w.targetID == -1) r += BattleRules::groundShotSpread;
  // The first draw shifts y and the second x. Both are taken for every shot, hit or miss.
  const float r1 = state->GetRandomFloat();
  const float r2 = state->GetRandomFloat();
  const common::PointT<float> shotPoint{w.targetPoint.x + (r2 - 0.5f) * r, w.targetPoint.y + (r1 - 0.5f) * r};
  const int32_t trip = TruncDamage(static_cast<float>(weapon.inv_shell_speed) * d);

  auto shot = std::make_unique<DamageData>(unit.getCombatantId());
  shot->attackerID = unit.m_unitID;
  shot->timeDeparture = AddTime(int64_t(weapon.pre_fire_time) + prototype.ready_time, shotTime);
  shot->timeArrival = AddTime(shot->timeDeparture, trip);
  shot->fromPoint = from;
  shot->shotPoint = shotPoint;
  shot->pWeapon = &weapon;
  // hit is set only where a target was found, so the pointer is valid here. A miss carries -1 and
  // keeps its shotPoint.
  shot->targetID = hit ? target->m_unitID : -1;
  state->AddDamage(std::move(shot));

  const dsp::cmd::FireBase* pattern = prototype.m_pFire.get();
  // The prototype's command is shared by all its units, so a clone is filled in, never the pattern
  // itself.
  std::unique_ptr<dsp::CmdBase> command(pattern != nullptr ? pattern->Clone() : new dsp::cmd::FireBase());
  if (auto* fire = dynamic_cast<dsp::cmd::FireBase*>(command.get())) {
    // The delay is relative to now and can be negative: a shot due at 1200 but handled at 1250
    // gets -50.
    fire->m_StartDelayTime = AddTime(shotTime, -int64_t(state->GetTime()));
    fire->m_zUnitPrototype = prototype.prototypeID;
    fire->m_zUnitID = unit.m_unitID;
    fire->m_zWeaponPrototype = weapon.prototypeID;
    fire->m_zWeaponID = w.pWeaponSet != nullptr ? w.pWeaponSet->weaponID : -1;
    fire->m_zShotInBurst = w.iShotInBurst;
    fire->m_shotPoint[0] = shotPoint.x;
    fire->m_shotPoint[1] = shotPoint.y;
    fire->m_bulletTripTime = trip;
    const int32_t damage = weapon.m_pCalculator != nullptr ? weapon.m_pCalculator->GetDirectDamage(prototype) : 0;
    fire->m_size = 0.5f * FloatCbrt(static_cast<float>(damage));
    fire->m_bDrawTracer = FloatAbs(w.hAngle) < weapon.fire_sector_ui;
    if (hit) fire->m_zTargetUnitID = target->m_unitID;
  }
  // release hands the raw pointer to the queue, so the command must not be touched afterwards.
  dsp::CmdQueue::getInstance()->PushLocked(command.release());
}

int32_t WeaponUpdaterBase::RestrictionMask(const Unit& unit, const WeaponData& w) const {
  const UnitPrototype& prototype = *unit.getPrototype();
  if ((prototype.unit_class & kClassBusyStopsAll) != 0) return 15;
  if ((prototype.unit_class & kClassBusyStopsFirstWeapon) == 0 || w.pWeaponSet == nullptr) return 0;
  const UnitStateInfo& home = prototype.getDefaultStateInfo();
  // The comparison uses the default state's first weapon, whatever state the unit is in now. 13 is
  // the full mask of 15 without the bit of value 2.
  if (!home.m_weapons.empty() && home.m_weapons.front().weaponID == w.pWeaponSet->weaponID) return 13;
  return 0;
}

int32_t WeaponCalculatorBase::GetDirectDamage(const UnitPrototype& target) const {
  if (m_pPrototype == nullptr) return 0;
  const int32_t column = DamageColumn(target);
  // A class without a column does no damage, and the check keeps -1 from being used as an array
  // index.
  return column >= 0 ? m_pPrototype->direct_damage[column] : 0;
}

int32_t WeaponCalculatorBase::GetSplashDamage(const UnitPrototype& target) const {
  if (m_pPrototype == nullptr) return 0;
  const int32_t column = DamageColumn(target);
  return column >= 0 ? m_pPrototype->splash_damage[column] : 0;
}

}  // namespace logic::rule
