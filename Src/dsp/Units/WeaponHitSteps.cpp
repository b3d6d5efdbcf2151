// Weapon hits and explosions on screen: a hit's effects and sound at once, the model's damage
// reaction after the hit's start delay (none for units, 200 ms for map entities), the damage
// states a map entity passes through, and the explosion's effect chosen by what is hit (ground,
// water, swamp or a vehicle), turned at random about the vertical, with its impact sound.
#include <cmath>

#include "app/Random/SingletonRandom.h"
#include "dsp/Camera/ExplosionCameraModifier.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Units/UnitStepSupport.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

// The force of a hit lies between these.
constexpr float kMinForce = 20.0f;
constexpr float kMaxForce = 80.0f;
// Below this a hit without a life-cycle change leaves the model alone.
constexpr float kSlightHit = 0.01f;
// Weapon effect kinds (WE_) and decoration effect kinds (DE_).
constexpr int32_t kWeIndirectHitVehicle = 1;
constexpr int32_t kWeIndirectHitBody = 2;
constexpr int32_t kWeHitGround = 3;
constexpr int32_t kWeHitWater = 4;
constexpr int32_t kWeHitVehicle = 5;
constexpr int32_t kWeHitGroundAlt = 6;
constexpr int32_t kWeHitSwamp = 7;
constexpr int32_t kDeDamaged = 2;
constexpr int32_t kDeDeath = 3;
constexpr int32_t kDeSubstitution = 4;
// The first of a run: state n plays effect kind 6 + n, so states 0 to 8 use kinds 6 to 14.
constexpr int32_t kDeDamageState1 = 6;
constexpr int32_t kLastDamageState = 9;
constexpr uint32_t kSoundHit = 0x4000000u;
constexpr uint32_t kFortFlagsOfDeath = 0x00300000u;
constexpr int32_t kCellWater = 0x8000;
constexpr int32_t kCellSwamp = 0x100000;
// The weapon's damage column of no armour ("direct_damage_np").
constexpr uint32_t kArmourNp = 6;

// Without graphics the ground counts as 0.
float Height(const CmdDispatcher& dispatcher, float x, float y) {
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  return graphics != nullptr ? graphics->GetHeight(x, y) : 0.0f;
}

// The hit's epicentre on the ground, engine order (x, height, y).
crvVec3 Epicentre(const CmdDispatcher& dispatcher, const cmd::WeaponHit& hit) {
  return crvVec3{hit.m_Epicentre[0], Height(dispatcher, hit.m_Epicentre[0], hit.m_Epicentre[1]), hit.m_Epicentre[1]};
}

// A destructiveness of 0.5 gives 60 * 0.5 = 30, and 50 when the life-cycle change is 2, which adds
// the minimum force.
float Force(const cmd::WeaponHit& hit) {
  return (kMaxForce - kMinForce) * hit.m_Destructiveness + (hit.m_eLifeCycleChange == 2 ? kMinForce : 0.0f);
}

// The negated comparison also sends a NaN to 0.001. WeaponHitUnit's step turns the result into a
// damage level: 0.4 gives 0.6 * 50 = 30, and the lowest health just under 50.
float ClampedHealth(float health) { return !(health >= 0.001f) ? 0.001f : (health > 1.0f ? 1.0f : health); }

// The weapon's sound of the name once at the point; silent without a sound system or weapon.
void PlayWeaponSound(int32_t weapon, const char16_t* sound, const crvVec3& point) {
  const logic::UnitWeaponInfo* info = weapon >= 0 ? logic::GetWeaponPrototypeByID(static_cast<uint32_t>(weapon)) : nullptr;
  DisplaySound* system = DisplaySound::Find();
  if (info != nullptr && system != nullptr) system->PlayWeaponSound(info->name, sound, point);
}

void PlayTwice(BaseController& controller, int32_t effect) {
  controller.PlayEffect(effect, 1, 0.0f);
  controller.PlayEffect(effect, 0, 0.0f);
}

// A missing map entity gives null, which the caller's dynamic_cast passes on as null.
BaseController* MapEntityController(const CmdDispatcher& dispatcher, int32_t id) {
  MapEntityData* record = dispatcher.GetMapEntity(id);
  return record != nullptr ? record->m_pItemCtrl : nullptr;
}

}  // namespace

namespace cmd {

// Runs the hit's start once and then holds the command back until its delay is over; false means
// that the damage is due. At 5000 ms with a delay of 200, the first call starts the hit and stores
// 5200, calls up to 5199 answer true, and the call at 5200 answers false.
bool WeaponHit::IsDelaying(CmdDispatcherBase* dispatcher) {
  const auto now = static_cast<int32_t>(steps::Now() * 1000.0f);
  if (now < m_StopDelayTime) return true;
  if (m_StopDelayTime != 0) {
    // Back at 0 the command looks unstarted, and another call would start the hit again. Both hit
    // steps therefore finish the command in the same call in which they get false.
    m_StopDelayTime = 0;
    return false;
  }
  OnHitStart(dispatcher);
  const int32_t delay = GetStartDelay();
  // Without a delay the damage follows in the same step as the start's effects.
  if (delay <= 0) return false;
  m_StopDelayTime = now + delay;
  return true;
}

// Plays the effects of the damage states the model is about to pass. It relies on running before
// SetDamage, while the controller still reports the old level. The answer tells whether the last
// state passed had an effect; it is false when no state is passed.
bool WeaponHitME::PlayDamageStateEffects(CmdDispatcherBase* dispatcher, BaseController* controller,
                                         const char16_t* model, float damage) {
  auto* actor = dynamic_cast<ActorController*>(controller);
  auto* display = dynamic_cast<CmdDispatcher*>(dispatcher);
  if (actor == nullptr || display == nullptr) return false;
  const int32_t from = actor->GetDamageLevel();
  const int32_t to = actor->GetDamageLevelFor(damage);
  if (from > kLastDamageState || to > kLastDamageState)
    kv::kvLog::ErrorA("%s", "dsp::WeaponHitME::Process: damage level is too large!!!");
  // A controller that knows no state yet starts at the first (a negative state would name other
  // decoration effects).
  bool found = false;
  // From state 1 to state 3 this plays the effects of states 1 and 2, kinds 7 and 8. The bound
  // kLastDamageState keeps a too large level, which is merely logged above, from reaching further
  // kinds.
  for (int32_t state = from < 0 ? 0 : from; state < to && state < kLastDamageState; ++state) {
    const int32_t effect = display->GetEffectMapper().GetDecorationEffect(model, kDeDamageState1 + state);
    found = effect >= 0;
    if (found) PlayTwice(*actor, effect);
  }
  return found;
}

}  // namespace cmd

bool CmdDispatcher::Step(cmd::WeaponHitUnit& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  auto* item = entity != nullptr ? dynamic_cast<ActorController*>(entity->GetItemController()) : nullptr;
  if (item == nullptr) return true;
  // Stands before the slight-hit test so that even a hit too weak to mark the model has its
  // effects and sound.
  if (command.IsDelaying(this)) return false;
  if (command.m_eLifeCycleChange == 0 && command.m_Destructiveness < kSlightHit) return true;
  const crvVec3 point = Epicentre(*this, command);
  item->SetDamage(&point, command.m_rWeaponRadius, Force(command), (1.0f - ClampedHealth(command.m_Health)) * 50.0f);
  return true;
}

void CmdDispatcher::OnHitStart(cmd::WeaponHitUnit& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return;
  const logic::UnitPrototype* prototype = steps::Prototype(*entity);
  // The low four bits of unit_class hold the value compared; 1 selects the body effect and sound,
  // anything else the vehicle ones. A unit without a prototype counts as a vehicle.
  const bool infantry = prototype != nullptr && (prototype->unit_class & 0xF) == 1;
  const int32_t effect =
      GetEffectMapper().GetWeaponEffect(command.m_zWeaponPrototype, infantry ? kWeIndirectHitBody : kWeIndirectHitVehicle);
  PlayWeaponSound(command.m_zWeaponPrototype, infantry ? u"hit_body" : u"hit_vehicle", Epicentre(*this, command));
  // Changes 1 to 3 pass the hit bit as the first argument, any other change as the second. Change
  // 1 also plays the damaged effect.
  const bool hurt = command.m_eLifeCycleChange >= 1 && command.m_eLifeCycleChange <= 3;
  entity->SetSoundStateBits(hurt ? kSoundHit : 0, hurt ? 0 : kSoundHit, true);
  if (command.m_eLifeCycleChange == 1) entity->PlayMappedEffect(steps::kUeDamaged, false);
  if (BaseController* item = entity->GetItemController(); item != nullptr && effect >= 0) item->PlayEffect(effect, 0, 0.0f);
}

bool CmdDispatcher::Step(cmd::WeaponHitME& command) {
  auto* item = dynamic_cast<ActorController*>(MapEntityController(*this, command.m_zLogicalID));
  if (item == nullptr) return true;
  // Must come before the test below: the hit's start can turn a life-cycle change of 0 into 4, and
  // the hit is then no longer dropped as slight.
  if (command.IsDelaying(this)) return false;
  if (command.m_eLifeCycleChange == 0 &&
      ((command.m_Destructiveness < kSlightHit && !command.m_bBirningProcess) ||
       (command.m_isDeadBody && command.m_isUnitDeadBody)))
    return true;
  // A negative radius means none was given, and the item's own is used instead.
  if (command.m_rWeaponRadius < 0.0f) command.m_rWeaponRadius = item->GetRadius();
  const crvVec3 point = Epicentre(*this, command);
  item->SetDamage(&point, command.m_rWeaponRadius, Force(command), command.GetDamageLevel());
  return true;
}

void CmdDispatcher::OnHitStart(cmd::WeaponHitME& command) {
  MapEntityData* record = GetMapEntity(command.m_zLogicalID);
  if (record == nullptr) return;
  const logic::MapEntities::ItemData* file = logic::GetMapEntityFileDataByIndex(record->m_prototypeID.m_id);
  if (file == nullptr) return;
  const kv::kvString model = logic::MapEntityModelName(*file);
  // Stays -1 for a change other than 1, 2 or 3, and then no decoration effect is looked up.
  int32_t kind = -1;
  if (command.m_eLifeCycleChange == 1) kind = kDeDamaged;
  if (command.m_eLifeCycleChange == 2) {
    kind = kDeDeath;
    record->m_fortFlags &= ~static_cast<int32_t>(kFortFlagsOfDeath);
  }
  if (command.m_eLifeCycleChange == 3) kind = kDeSubstitution;
  if (kind >= 0 && record->m_pItemCtrl != nullptr) {
    const int32_t effect = GetEffectMapper().GetDecorationEffect(model.c_str(), kind);
    if (effect >= 0) PlayTwice(*record->m_pItemCtrl, effect);
  }
  // The call stands first so that damage-state effects play whatever the life-cycle change is. If
  // one was found and the change was 0, it becomes 4, which gets the hit past the step's early
  // exit without the extra force of change 2.
  if (cmd::WeaponHitME::PlayDamageStateEffects(this, record->m_pItemCtrl, model.c_str(), command.GetDamageLevel()) &&
      command.m_eLifeCycleChange == 0)
    command.m_eLifeCycleChange = 4;
}

bool CmdDispatcher::Step(cmd::WeaponExplosion& command) {
  const float x = command.m_Epicentre[0];
  const float y = command.m_Epicentre[1];
  const float now = steps::Now();
  // The first step sets the landing time and leaves, so even a delay of 0 shows the explosion on a
  // later step. The camera shake is given that same landing time.
  if (command.m_Phase == 0) {
    command.m_fTimeToStart = now + static_cast<float>(command.m_DelayTime) * 0.001f;
    command.m_Phase = 1;
    // The camera shakes when the shell lands, by the weapon's damage against no armour.
    if (app::ExplosionCameraModifier* shake = app::ExplosionCameraModifier::Instance()) {
      const int32_t weapon = command.m_zWeaponPrototype;
      const logic::UnitWeaponInfo* info =
          weapon >= 0 ? logic::GetWeaponPrototypeByID(static_cast<uint32_t>(weapon)) : nullptr;
      if (info != nullptr)
        shake->AddExplosion(x, y, Height(*this, x, y), command.m_fTimeToStart, info->direct_damage[kArmourNp]);
    }
    return false;
  }
  if (command.m_Phase == 1) {
    if (now < command.m_fTimeToStart) return false;
    command.m_Phase = 2;
  }
  if (command.m_Phase != 2) return true;
  app::SingletonRandom& random = app::SingletonRandom::Instance();
  random.Advance();
  // The low 15 bits over 32767 give 0 to 1, both ends included.
  const float r1 = static_cast<float>(random.Value() & 0x7FFF) / 32767.0f;
  random.Advance();
  const float r2 = static_cast<float>(random.Value() & 0x7FFF) / 32767.0f;
  float dx = r1 - 0.5f;
  float dz = r2 - 0.5f;
  const float length = std::sqrt(dx * dx + dz * dz);
  // Two draws of exactly one half would leave no direction and a division by zero; the x axis is
  // taken instead.
  if (length > 0.0f) {
    dx /= length;
    dz /= length;
  } else {
    dx = 1.0f;
  }
  crvMat34 axes;
  // The axes stay at right angles and of unit length: dx = 0.6 and dz = 0.8 give x = (0.6, 0, 0.8)
  // and z = (-0.8, 0, 0.6).
  axes.x = crvVec3{dx, 0.0f, dz};
  axes.y = crvVec3{0.0f, 1.0f, 0.0f};
  axes.z = crvVec3{-dz, 0.0f, dx};
  // Kept for a hit mode other than 0; otherwise the ground at the point decides.
  int32_t kind = kWeHitVehicle;
  if (command.m_HitMode == 0) {
    const int32_t cell = logic::GetBattleGridCell(common::PointT<float>{x, y});
    if (cell == -1) {
      // With no grid cell at the point, the water level is compared with the map height, and equal
      // heights count as water.
      kind = corvidEngGetWaterLevel() >= corvidEngGetPointMapHeight_Ext(x, y) ? kWeHitWater : kWeHitGround;
    } else {
      // Water is tested before swamp, so a cell with both bits, 0x108000, counts as water.
      kind = (cell & kCellWater) != 0 ? kWeHitWater : (cell & kCellSwamp) != 0 ? kWeHitSwamp : kWeHitGround;
    }
  }
  const crvVec3 at{x, corvidEngGetPointMapHeight_Ext(x, y), y};
  if (InterfaceGraphic* graphics = GetGraphics())
    graphics->PlayGlobalEffect(GetEffectMapper().GetWeaponEffect(command.m_zWeaponPrototype, kind), &at, &axes);
  // A vehicle hit stays silent here; WeaponHitUnit's start plays its own sound for the struck
  // unit.
  const char16_t* sound = nullptr;
  if (kind == kWeHitGround || kind == kWeHitGroundAlt || kind == kWeHitSwamp) sound = u"hit_ground";
  if (kind == kWeHitWater) sound = u"hit_water";
  if (sound != nullptr) PlayWeaponSound(command.m_zWeaponPrototype, sound, crvVec3{x, Height(*this, x, y), y});
  command.m_Phase = 3;
  return true;
}

}  // namespace dsp
