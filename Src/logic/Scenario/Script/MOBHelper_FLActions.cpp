// The actions of logic::MOBHelper's formation-layout companies: moves, fire, weapon turns, states,
// effects, animations, damage and death. Each changes the record where the battle's model of the
// company needs it (its trajectories, start and death times) before it looks at a unit, then queues
// one display command per unit (or for the unit of one slot) in slot order.
#include <memory>
#include <optional>

#include "dsp/Commands/FLCommands.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic {

namespace {

// The move-kind bits of a scene unit's moves: moving, with the moving animation.
constexpr uint32_t kSceneMoveKind = 0x41;
// Beyond this many turns an angle is reduced by the remainder first: stepping down by whole turns
// from 1e30 would never end.
constexpr float kMaxStepTurns = 64.0f;

// The search uses find, since operator[] would insert an empty record for an unknown id. An
// unknown id and an id whose record pointer is null both come back as null, which the callers take
// as "do nothing".
FLCompanyInfo* Find(MOBHelper& helper, int32_t flCompanyId) {
  const auto found = helper.m_flCompanies.find(flCompanyId);
  return found != helper.m_flCompanies.end() ? found->second.get() : nullptr;
}

// The company's unit prototype (the dummy's for an unknown company prototype).
const UnitPrototype& UnitPrototypeOf(const FLCompanyInfo& record) {
  return *GetCompanyPrototype(record.m_prototype, true)->GetPrimaryUnitPrototype();
}

// Queues make(unit id, slot) for every unit of the record in slot order, or for the unit whose
// slot is onlySlot.
template <class Make>
void QueuePerUnit(const MOBHelper& helper, const FLCompanyInfo& record, std::optional<int32_t> onlySlot, Make make) {
  // FLCreateCompany fills m_units from slot 0 upwards, so walking the list is walking the slots.
  // If the first company of a battle has three units, their ids are -10, -11 and -12 for slots 0,
  // 1 and 2, and onlySlot 1 reaches -11 alone. A slot that no unit holds queues nothing.
  for (int32_t unit : record.m_units) {
    const auto found = helper.m_flUnitSlots.find(unit);
    // A unit without a slot entry counts as slot -1 and still gets its command when no single slot
    // is asked for.
    const int32_t slot = found != helper.m_flUnitSlots.end() ? found->second : -1;
    if (onlySlot && *onlySlot != slot) continue;
    // The display queue takes ownership of the pointer, so make has to return a newly allocated
    // command on each call.
    MOBHelper::Display(make(unit, slot));
  }
}

// A new command of the pattern's class (its clone carries no fields of the pattern); a plain T
// when the prototype has no pattern of that kind.
template <class T>
std::unique_ptr<T> FromPattern(const std::unique_ptr<T>& pattern) {
  // The clone is owned while its class is tested: one of another class is freed on return and a
  // plain T is handed out instead, so the result is never null.
  std::unique_ptr<dsp::CmdBase> made(pattern ? pattern->Clone() : nullptr);
  if (auto* typed = dynamic_cast<T*>(made.get())) {
    // Ownership is given up here because typed points at the same object, which the returned
    // pointer now owns.
    made.release();
    return std::unique_ptr<T>(typed);
  }
  return std::make_unique<T>();
}

// The new trajectory list of a move: that one name from now plus the delay.
void RestartMove(FLCompanyInfo& record, const kv::kvString& trajectory, int32_t start) {
  // List and start time must change together: positions are found by counting the time since the
  // start through the list, so trajectories left from an earlier move would put the company on the
  // wrong path.
  record.m_traj.assign(1, trajectory);
  record.m_StartMoveTime = start;
}

// Fills what the plain, appended and linked moves have in common. The delay is left to the caller,
// because an appended path has none of its own.
dsp::cmd::FLMoveBase* FillMove(dsp::cmd::FLMoveBase* move, int32_t unit, int32_t slot, const kv::kvString& trajectory) {
  move->m_FLID = unit;
  move->m_TrajName = trajectory;
  move->m_FormationID = slot;
  move->m_MoveKindFlags = kSceneMoveKind;
  return move;
}

}  // namespace

// The result includes -pi but not pi: an angle of pi becomes -pi, and 3pi/2 becomes -pi/2 after
// one step.
float MOBHelper::FLWeaponAngle(float angle) {
  // This test has to come before the loops, since an infinite angle stays infinite however many
  // turns are taken off.
  if (!IsFiniteFloat(angle)) return 0.0f;
  // The limit is about 402 radians. For 500 the remainder is about 3.63, and one step down then
  // gives about -2.65.
  if (FloatAbs(angle) > kMaxStepTurns * kTwoPi) angle = FloatMod(angle, kTwoPi);
  while (angle < -kPi) angle += kTwoPi;
  while (angle >= kPi) angle -= kTwoPi;
  return angle;
}

void MOBHelper::FLMoveCompany(int32_t flCompanyId, const kv::kvString& trajectory, int32_t delay) {
  FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  // The record holds the absolute start while the commands carry the relative delay. With the game
  // time at 10000 and a delay of 1500 the start is 11500, so a position asked for at 12000 is read
  // 500 ms into the path.
  RestartMove(*record, trajectory, TimeAfter(CurrentTime(), delay));
  // The no-time value is what marks a company as not attached. Without this reset, a company
  // linked earlier would still be placed on its carrier when its position is computed.
  record->m_LinkTime = kNoTime;
  record->m_flLinkToCompanyID = -1;
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t slot) {
    auto* move = FillMove(new dsp::cmd::FLMoveBase(), unit, slot, trajectory);
    move->m_delay = delay;
    return move;
  });
}

void MOBHelper::FLMoveCompany_transform(int32_t flCompanyId, const kv::kvString& trajectory, float x, float y,
                                        float heading, int32_t delay) {
  FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  RestartMove(*record, trajectory, TimeAfter(CurrentTime(), delay));
  // The link has to be cleared for the placement to count, because the tracker ignores m_position
  // for an attached company.
  record->m_LinkTime = kNoTime;
  record->m_flLinkToCompanyID = -1;
  record->m_position = {x, y, heading};
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t slot) {
    auto* move = FillMove(new dsp::cmd::FLMoveBase(), unit, slot, trajectory);
    move->m_delay = delay;
    move->m_Position[0] = x;
    move->m_Position[1] = y;
    move->m_Position[2] = heading;
    return move;
  });
}

// The start time stays as it is, so the new path begins when those before it have run out. After a
// first path of 4000 ms, an offset of 5000 ms falls 1000 ms into the appended one.
void MOBHelper::FLAddMovePath(int32_t flCompanyId, const kv::kvString& trajectory) {
  FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  record->m_traj.push_back(trajectory);
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t slot) {
    return FillMove(new dsp::cmd::FLMoveAdd(), unit, slot, trajectory);
  });
}

void MOBHelper::FLMoveCompanyLinkTo(int32_t flCompanyId, const kv::kvString& trajectory, int32_t linkCompanyId,
                                    int32_t linkTime, int32_t delay) {
  FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  RestartMove(*record, trajectory, TimeAfter(CurrentTime(), delay));
  // The link time caps how far the carrier's path is followed, counted from this company's own
  // start. With a link time of 3000 and 5000 ms elapsed, the company is 5000 ms into its own path,
  // on the carrier's pose at 3000 ms.
  record->m_LinkTime = linkTime;
  record->m_flLinkToCompanyID = linkCompanyId;  // kept even when no such company lives
  const FLCompanyInfo* link = Find(*this, linkCompanyId);
  // The carrier is the unit of slot 0. Without a live link company, or with one that has no units,
  // the moves are still queued with carrier id -1.
  const int32_t carrier = link != nullptr && !link->m_units.empty() ? link->m_units.front() : -1;
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t slot) {
    auto* move = new dsp::cmd::FLMoveLinkTo();
    FillMove(move, unit, slot, trajectory);
    move->m_delay = delay;
    move->m_linkUnitID = carrier;
    move->m_linkTime = linkTime;
    return move;
  });
}

void MOBHelper::FLAttackRange(int32_t flCompanyId, const kv::kvString& trajectory, float shotRadius, float fireTime,
                              int32_t delay) {
  const FLCompanyInfo* record = Find(*this, flCompanyId);
  // A company without units leaves before the prototype and weapon are looked up, as there would
  // be nothing to queue.
  if (record == nullptr || record->m_units.empty()) return;
  const UnitWeaponInfo* weapon = UnitPrototypeOf(*record).getDefaultWeaponPrototype();
  // The two times are added in 64 bits so that large values cannot overflow, then turned into
  // seconds: 500 and 1500 ms give 2.0.
  const float interval = static_cast<float>(int64_t{weapon->pre_fire_time} + weapon->post_fire_time) * 0.001f;
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t) {
    auto* fire = new dsp::cmd::FLFireBase();
    fire->m_FLID = unit;
    fire->m_TrajName = trajectory;
    fire->m_shotRadius = shotRadius;
    fire->m_FireTime = fireTime;
    fire->m_FireInterval = interval;
    fire->m_delay = delay;
    return fire;
  });
}

void MOBHelper::FLFire(int32_t flCompanyId, int32_t delay) {
  const FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr || record->m_units.empty()) return;
  const UnitPrototype& prototype = UnitPrototypeOf(*record);
  const int32_t weapon = prototype.getDefaultWeaponPrototype()->prototypeID;
  // The lambda may hold the prototype by reference because QueuePerUnit runs it to the end before
  // returning.
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t) {
    auto* fire = new dsp::cmd::FLFire();
    fire->m_delay = delay;
    // The outer command carries the delay and the inner one the shot. The inner one starts without
    // the pattern's fields, so unit, weapon and prototypes are set here for each unit.
    fire->m_pCmd = FromPattern(prototype.m_pFire);
    fire->m_pCmd->m_zUnitID = unit;
    fire->m_pCmd->m_zUnitPrototype = prototype.prototypeID;
    fire->m_pCmd->m_zWeaponID = 0;
    fire->m_pCmd->m_zWeaponPrototype = weapon;
    return fire;
  });
}

void MOBHelper::FLChangeState(int32_t flCompanyId, int32_t stateId, int32_t delay) {
  const FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr || record->m_units.empty()) return;
  const UnitPrototype& prototype = UnitPrototypeOf(*record);
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t) {
    auto* change = new dsp::cmd::FLChangeState();
    change->m_delay = delay;
    change->m_pCmd = FromPattern(prototype.m_pChangeState);
    change->m_pCmd->m_zLogicalID = unit;
    change->m_pCmd->m_zStateID = stateId;
    return change;
  });
}

void MOBHelper::FLRotateWeapon(int32_t flCompanyId, int32_t weapon, float angle, int32_t delay) {
  const FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr || record->m_units.empty()) return;
  // The angle is normalised once, so all units of the company get the same target.
  const float angleTo = FLWeaponAngle(angle);
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t) {
    auto* rotate = new dsp::cmd::FLRotateWeapon();
    rotate->m_delay = delay;
    rotate->m_fAngleTo = angleTo;
    rotate->m_pCmd = std::make_unique<dsp::cmd::RotateWeapon>();
    rotate->m_pCmd->m_zLogicalID = unit;
    rotate->m_pCmd->m_zWeaponID = weapon;
    rotate->m_pCmd->m_fLifeTime = 0.0f;
    // Weapon turns run after the frame's other unit commands.
    rotate->m_Bucket = 1;
    // The inner command has a bucket of its own, so both are set to the same value.
    rotate->m_pCmd->m_Bucket = 1;
    return rotate;
  });
}

void MOBHelper::FLKillCompany(int32_t flCompanyId, bool leaveBody, int32_t delay) {
  FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  // The death time is set before the check for units, so that the post-run step also drops a
  // company that has none. Until that time passes the record stays, and other calls can still find
  // it.
  record->m_DeathTime = TimeAfter(CurrentTime(), delay);
  if (record->m_units.empty()) return;
  const UnitPrototype& prototype = UnitPrototypeOf(*record);
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t) {
    auto* destroy = new dsp::cmd::FLDestroyBase();
    destroy->m_FLID = unit;
    destroy->m_bLeaveBody = leaveBody;
    destroy->m_delay = delay;
    destroy->m_pCmd = FromPattern(prototype.m_pDestroy);
    destroy->m_pCmd->m_zLogicalID = unit;
    destroy->m_pCmd->m_MapEntityLogicalID = -1;
    return destroy;
  });
}

void MOBHelper::FLDeleteCompany(int32_t flCompanyId, int32_t delay) {
  FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  // A later kill, delete or hand-over to logic units overwrites this time, so the last call
  // decides when the record goes.
  record->m_DeathTime = TimeAfter(CurrentTime(), delay);
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t) {
    auto* remove = new dsp::cmd::FLDelete();
    remove->m_FLID = unit;
    remove->m_delay = delay;
    return remove;
  });
}

void MOBHelper::FLPlayEffect(int32_t flCompanyId, int32_t slot, const kv::kvString& effect, int32_t delay) {
  const FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  // Passing the slot limits the queueing to one unit, and a slot the company does not have is
  // silently ignored.
  QueuePerUnit(*this, *record, slot, [&](int32_t unit, int32_t) {
    auto* play = new dsp::cmd::FLPlayEffect();
    play->m_FLID = unit;
    play->m_effectName = effect;
    play->m_delay = delay;
    return play;
  });
}

void MOBHelper::FLPlayAnimation(int32_t flCompanyId, const kv::kvString& animation, int32_t randomDelay,
                                int32_t delay) {
  const FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  QueuePerUnit(*this, *record, std::nullopt, [&](int32_t unit, int32_t) {
    auto* play = new dsp::cmd::FLPlayAnimation();
    play->m_FLID = unit;
    play->m_animationName = animation;
    // Each unit gets the same value; nothing random is drawn on the logic side.
    play->m_randomDelay = randomDelay;
    play->m_delay = delay;
    return play;
  });
}

void MOBHelper::FLChangeUnitState(int32_t flCompanyId, int32_t slot, const kv::kvString& state, int32_t delay) {
  const FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  QueuePerUnit(*this, *record, slot, [&](int32_t unit, int32_t) {
    auto* change = new dsp::cmd::FLChangeUnitState();
    change->m_FLID = unit;
    change->m_stateName = state;
    change->m_delay = delay;
    return change;
  });
}

// The damage goes to the display only. The record keeps the unit, so it still counts in the
// company's mean position and in a hand-over to logic units.
void MOBHelper::FLDamageUnit(int32_t flCompanyId, int32_t slot, int32_t damage, int32_t delay) {
  const FLCompanyInfo* record = Find(*this, flCompanyId);
  if (record == nullptr) return;
  QueuePerUnit(*this, *record, slot, [&](int32_t unit, int32_t) {
    auto* hit = new dsp::cmd::FLDamageUnit();
    hit->m_FLID = unit;
    hit->m_damage = damage;
    hit->m_delay = delay;
    return hit;
  });
}

// No company record is involved, and the command takes the control path instead of the display
// queue. The delay travels as a relative time inside the inner command, whereas the hand-over of a
// company sends an absolute game time.
void MOBHelper::FLCollapseBuilding(const kv::kvString& tag, int32_t damage, int32_t delay) {
  auto collapse = std::make_unique<cmd::control::DamageTaggedBuilding>();
  collapse->m_tag = tag;
  collapse->m_damage = damage;
  collapse->m_delay = delay;
  auto delayed = std::make_unique<cmd::control::DelayedDamageTaggedBuilding>();
  delayed->m_pCmd = std::move(collapse);
  SendControl(std::move(delayed));
}

}  // namespace logic
