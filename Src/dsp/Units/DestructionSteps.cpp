// Units leaving the battle on screen: a destroyed unit's entity removed at once; a vehicle's death
// effect, its damaged model after the settings' delay and its wreck, which becomes a map entity or
// goes 15 s later; a decoration's unit left standing as scenery; a soldier's death animation and
// his body, thrown through the physics simulation when pushed hard enough, lying and fading out;
// units that vanish once their fades are done, and the fades themselves.
#include "dsp/Units/DestructionSteps.h"

#include <cmath>
#include <memory>

#include "app/Hooks/AppHooks.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Units/UnitStepSupport.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Text/CodePage.h"

namespace dsp {

namespace {

// The running clip is chosen when any kMoveRunning bit is set in the soldier's move flags, the
// other one in all remaining cases.
constexpr int32_t kUaDeath = 4;
constexpr int32_t kUaRunningDeath = 5;
// Besides the dying bit, a vehicle's death keeps bits 0..20 and 25 of the sound state word.
constexpr uint32_t kSoundKeptOnDeath = 0x001FFFFFu | 0x02000000u;
// The moving flags of a running soldier.
constexpr int32_t kMoveRunning = 0x42;
// A battle-grid cell where a body is not pushed.
constexpr int32_t kCellNoPush = 0x400000;
// A body goes to the physics simulation only when pushed harder than this.
constexpr float kBodyPushForPhysics = 0.025f;
// The body's phases: in the simulation at least 5 s and at most 15 s (while it still moves more
// than 0.001 a frame), lying 25 s, fading 10 s.
constexpr int32_t kBodyMinPhysicsMs = 5000;
constexpr int32_t kBodyMaxPhysicsMs = 15000;
constexpr float kBodyStill = 0.001f;
constexpr int32_t kBodyLyingMs = 25000;
// The fade step multiplies the remaining milliseconds by 0.0001, which is 1 / 10000, so a new
// length here needs a new factor there.
constexpr int32_t kBodyFadeMs = 10000;
// The fade channel of a unit and its length.
constexpr int32_t kFadeChannel = 6;
constexpr float kFadeSeconds = 1.0f;
// The fire steps use the same channel number for aiming, so a dying soldier takes over the channel
// a shot of his may hold.
constexpr int32_t kInfantryChannel = 3;
constexpr float kLastDamageLevel = 99.9f;

}  // namespace

namespace steps {

// The caller must first take the controller away from whatever owned it, because the pointer is
// dead after this call. keepGeometry matters only when there is a back end.
void ReleaseController(const CmdDispatcher& dispatcher, BaseController* controller, bool keepGeometry) {
  if (controller == nullptr) return;
  if (InterfaceGraphic* graphics = dispatcher.GetGraphics()) {
    graphics->RemoveController(controller, keepGeometry);
  } else {
    delete controller;
  }
}

}  // namespace steps

namespace {

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace

namespace steps {

// A pushed body enters the simulation when there is room, a back end and a physics description.
void ThrowBody(const CmdDispatcher& dispatcher, cmd::pvt_InfantryDeathHelper& body, const std::u16string& model,
               float fx, float fy) {
  const float length = std::sqrt(fx * fx + fy * fy);
  // Written as a negation so that a NaN length is turned away too. A push that KeepsInfantryPush
  // refused arrives here as (0, 0) and stops at this line.
  if (!(length > kBodyPushForPhysics)) return;
  const int32_t most = GetGameTweakables().MaxInfantryInPhysics;
  // The limit is tested for zero and below before the cast: -1 as unsigned would be 4294967295 and
  // would let any number of bodies in.
  if (most <= 0 || cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount >= static_cast<uint32_t>(most)) return;
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  const std::u16string path = steps::BodyPhysicsPath(model);
  // Nothing has been changed before this point, so a body refused here keeps its flag unset and is
  // not counted. It still goes through the same lying and fading phases where it fell.
  if (graphics == nullptr || body.m_pItemController == nullptr || path.empty() || !ResourceExists(kv::kvString(path)))
    return;
  graphics->InsertToSimulation(body.m_pItemController, kv::WideToNarrow(path).c_str(), 1, false, false);
  // Upward between nothing and about twice the push's length.
  const float up = length * static_cast<float>(app::SingletonRandom::Instance().Next(32768)) * 6.1037e-5f;
  // The second map coordinate goes into the world's z, since y is height here, as in HitPoint.
  const crvVec3 force{fx, up, fy};
  graphics->ApplyForce(body.m_pItemController, &force);
  // The flag and the count must change together: the body's first phase lowers the count only when
  // it finds this flag set.
  body.m_bItemInPhysic = true;
  ++cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount;
}

}  // namespace steps

namespace {

using steps::ReleaseController;
using steps::ThrowBody;

}  // namespace

namespace steps {

void SetDamage(BaseController& controller, const crvVec3& point, float radius, float power, float level) {
  if (auto* actor = dynamic_cast<ActorController*>(&controller)) actor->SetDamage(&point, radius, power, level);
}

uint32_t NowMs() { return static_cast<uint32_t>(Now() * 1000.0f); }

// The unsigned difference wraps and the cast gives it back its sign: now 100 and since 150 give
// 4294967246, which becomes -50. The result also stays right if the counter wraps between the two
// times.
int32_t MsSince(uint32_t now, uint32_t since) { return static_cast<int32_t>(now - since); }

crvVec3 HitPoint(const CmdDispatcher& dispatcher, const cmd::DestroyBase& command) {
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  const float x = command.m_Epicentre[0];
  const float y = command.m_Epicentre[1];
  return crvVec3{x, graphics != nullptr ? graphics->GetHeight(x, y) : 0.0f, y};
}

float DamagePower(const cmd::DestroyBase& command) {
  const cmd::DamageDisplaySettings& settings = cmd::GetDamageDisplaySettings();
  // A plain linear blend without a clamp: destructiveness 0 gives the begin value, 0.5 the middle,
  // and a value above 1 goes past the end value.
  return settings.damage_range_power_begin +
         (settings.damage_range_power_end - settings.damage_range_power_begin) * command.m_Destructiveness;
}

float WreckDamageLevel(const cmd::DestroyBase& command) {
  if (command.m_MapEntityLogicalID < 0) return 85.0f;
  // Health 0.25 gives (2 - 0.25) * 50 = 87.5. The clamp keeps the result within 50 to 100 for
  // health outside 0 to 1.
  return (2.0f - Clamp01(command.m_Health)) * 50.0f;
}

void MakeMapEntityWreck(CmdDispatcher& dispatcher, cmd::DestroyByDamage& command, UnitEntity& entity) {
  auto record = std::make_unique<MapEntityData>();
  // From here until the hand-over is settled, the record and the unit both refer to the same item
  // and sound source. Each way out must leave them with a single owner before anything is
  // destroyed.
  record->m_pItemCtrl = entity.GetItemController();
  record->m_prototypeID.m_id = command.m_MapEntityProtoID;
  record->m_soundSourceID = entity.m_soundSourceID;
  if (!dispatcher.AddMapEntity(record.get(), command.m_MapEntityLogicalID)) {
    // The item and the source are still the unit's: they go with it.
    record->m_pItemCtrl = nullptr;
    record->m_soundSourceID = -1;
    command.RemoveUnit(&dispatcher);
    return;
  }
  // The table has accepted the record, so the smart pointer must let go of it. The unit then gives
  // up source and item before RemoveUnit, or they would go with it while the map entity uses them.
  record.release();
  entity.m_soundSourceID = -1;
  entity.SetItemController(nullptr);
  command.RemoveUnit(&dispatcher);
}

std::u16string BodyPhysicsPath(const std::u16string& model) {
  constexpr size_t kReplaced = 10;
  if (model.size() <= kReplaced) return {};
  // A path of 24 characters keeps its first 14 and becomes 18 long with the new ending. An empty
  // result makes ThrowBody leave the body out of the simulation.
  return model.substr(0, model.size() - kReplaced) + u".phs";
}

bool KeepsInfantryPush(const float push[2], int32_t cellFlags) {
  if (!(std::sqrt(push[0] * push[0] + push[1] * push[1]) >= 1.0f)) return false;
  // The -1 has to be tested first: it has all bits set, so the flag test alone would read a
  // missing battle map as a forbidden cell.
  return cellFlags == -1 || (cellFlags & kCellNoPush) == 0;
}

}  // namespace steps

bool CmdDispatcher::Step(cmd::DestroyBase& command) {
  if (UnitEntity* entity = GetUnitEntity(command.m_zLogicalID)) {
    entity->SetSoundStateBits(steps::kSoundDying, 0, true);
    // The removal goes through the command because overloads are picked by static type: calling
    // this class's RemoveUnit directly here would choose the plain version even for a derived
    // command.
    command.RemoveUnit(this);
  }
  return true;
}

void CmdDispatcher::RemoveUnit(cmd::DestroyBase& command) { DestroyUnitEntity(command.m_zLogicalID); }

void CmdDispatcher::RemoveUnit(cmd::DestroyUniqUnit& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return;
  // Taking the item out of the entity first is what leaves it standing: the entity is destroyed
  // below without it. The item gets the last damage level at its own position and is released with
  // its geometry kept.
  if (BaseController* controller = entity->SetItemController(nullptr)) {
    const crvVec3* at = controller->GetPosition();
    const crvVec3 point = at != nullptr ? *at : crvVec3{};
    steps::SetDamage(*controller, point, 1.0f, 0.0f, kLastDamageLevel);
    ReleaseController(*this, controller, true);
  }
  DestroyUnitEntity(command.m_zLogicalID);
}

void CmdDispatcher::StartDeath(cmd::DestroyByDamage& command, UnitEntity& entity) {
  entity.m_companyID = -1;
  entity.Stop(0);
  entity.Stop(1);
  entity.ApplyStateFlags(0, 0xFFFF);
  entity.PlayMappedEffect(steps::kUeRunGround, true);
  BaseController* controller = entity.GetItemController();
  const crvMat34* transform = command.m_playGlobalEffect && controller != nullptr ? controller->GetTransform() : nullptr;
  InterfaceGraphic* graphics = GetGraphics();
  // The world effect needs both a transform and a back end. If either is missing, or the command
  // does not ask for it, the unit plays its own death effect instead.
  if (transform != nullptr && graphics != nullptr) {
    graphics->PlayGlobalEffect(GetEffectMapper().GetUnitEffect(entity.m_prototypeID, steps::kUeDeath), &transform->translation,
                               transform);
  } else {
    entity.PlayMappedEffect(steps::kUeDeath, false);
  }
  // The second argument clears bits 21 to 24 and 26 to 31 (0xFDE00000), among them the firing bit
  // 0x800000 that a shot sets. The other death steps pass 0 and clear nothing.
  entity.SetSoundStateBits(steps::kSoundDying, ~kSoundKeptOnDeath, true);
}

bool CmdDispatcher::Step(cmd::DestroyByDamage& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  BaseController* controller = entity != nullptr ? entity->GetItemController() : nullptr;
  // Unit and item are looked up again on each pass, since either may have gone while the command
  // waited. Without an item there is no wreck to show and the command ends.
  if (controller == nullptr) return true;
  const uint32_t now = steps::NowMs();
  switch (command.m_Phase) {
    case cmd::DestroyByDamage::kPhaseStart:
    case cmd::DestroyByDamage::kPhaseEffect:
      command.StartDeath(this, *entity);
      command.m_nextPhaseTime = now + command.m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT;
      command.m_Phase = cmd::DestroyByDamage::kPhaseDamage;
      return false;
    case cmd::DestroyByDamage::kPhaseDamage: {
      if (now < command.m_nextPhaseTime) return false;
      const crvVec3 point = steps::HitPoint(*this, command);
      const float power = steps::DamagePower(command);
      steps::SetDamage(*controller, point, command.m_rWeaponRadius, power, steps::WreckDamageLevel(command));
      if (command.m_MapEntityLogicalID >= 0) {
        steps::MakeMapEntityWreck(*this, command, *entity);
        // The unit's entity is already destroyed here, so neither entity nor controller may be
        // used after the call.
        return true;
      }
      // Only a plain wreck gets this second blow, in the same pass as the 85 one. A wreck that
      // becomes a map entity keeps the level that reflects its health.
      steps::SetDamage(*controller, point, command.m_rWeaponRadius, power, kLastDamageLevel);
      command.m_Phase = cmd::DestroyByDamage::kPhaseLast;
      command.m_nextPhaseTime = now + command.m_LAST_PHASE_TIME;
      return false;
    }
    case cmd::DestroyByDamage::kPhaseLast:
      if (now < command.m_nextPhaseTime) return false;
      command.RemoveUnit(this);
      return true;
    default:
      return true;
  }
}

bool CmdDispatcher::Step(cmd::DestroyInfantry& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return true;
  BaseController* controller = entity->GetItemController();
  if (controller != nullptr) controller->SetSelected(false, 0xFFFFFFFFu);
  entity->Stop(0);
  entity->Set(kInfantryChannel, &command);
  // The position must be read while the unit still has its item, which moves to the body further
  // down. The animation and effect calls come before that move as well.
  const crvMat34* transform = controller != nullptr ? controller->GetTransform() : nullptr;
  const float x = transform != nullptr ? transform->translation.x : 0.0f;
  const float z = transform != nullptr ? transform->translation.z : 0.0f;
  entity->SetSoundStateBits(steps::kSoundDying, 0, true);
  if ((entity->m_Movement.MoveFlags & kMoveRunning) != 0) {
    entity->PlayAnimationKind(kUaRunningDeath, 3);
  } else {
    entity->PlayAnimationKind(kUaDeath, 1);
  }
  entity->PlayMappedEffect(steps::kUeDeath, false);
  float push[2] = {command.m_ForceVector[0], command.m_ForceVector[1]};
  if (!steps::KeepsInfantryPush(push, logic::GetBattleGridCell(common::PointT<float>{x, z}))) push[0] = push[1] = 0.0f;
  if (controller != nullptr) {
    const logic::UnitPrototype* prototype = steps::Prototype(*entity);
    // The item passes from the unit to the body command, so it outlives the entity removed at the
    // end of this step. The time given here starts the body's first phase.
    auto body = std::make_unique<cmd::pvt_InfantryDeathHelper>(entity->SetItemController(nullptr), steps::NowMs());
    ThrowBody(*this, *body, prototype != nullptr ? prototype->model : kv::kvString(), push[0], push[1]);
    // ThrowBody has to run before this line, because the queue owns the body once it is pushed.
    CmdQueue::getInstance()->PushLocked(body.release());
  }
  entity->Release(kInfantryChannel, &command);
  command.RemoveUnit(this);
  return true;
}

bool CmdDispatcher::Step(cmd::pvt_InfantryDeathHelper& command) {
  InterfaceGraphic* graphics = GetGraphics();
  BaseController* body = command.m_pItemController;
  const uint32_t now = steps::NowMs();
  // The start time is reset at each phase change, so this counts from the start of the current
  // phase, not from the death.
  const int32_t elapsed = steps::MsSince(now, command.m_InitialTime);
  switch (command.m_Phase) {
    case 1:
      if (elapsed < kBodyMinPhysicsMs) return false;
      // A body still moving at 7 s waits on, one lying still at 7 s moves on at once, and at 15 s
      // motion no longer matters. Bodies that were not thrown pass through this phase too.
      if (elapsed < kBodyMaxPhysicsMs && graphics != nullptr && body != nullptr &&
          graphics->GetIntegralDistanceDelta(body) > kBodyStill)
        return false;
      if (command.m_bItemInPhysic) {
        if (graphics != nullptr && body != nullptr) graphics->RemoveFromSimulation(body);
        command.m_bItemInPhysic = false;
        // A loaded count may have been saved lower than the bodies loaded with it.
        uint32_t& inPhysics = cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount;
        if (inPhysics > 0) --inPhysics;
      }
      command.m_Phase = 2;
      command.m_InitialTime = now;
      return false;
    case 2:
      if (elapsed >= kBodyLyingMs) {
        command.m_Phase = 3;
        command.m_InitialTime = now;
      }
      return false;
    case 3:
      if (elapsed < kBodyFadeMs) {
        // After 2500 ms the value is 7500 * 0.0001 = 0.75, falling towards 0 at the end of the
        // fade.
        if (body != nullptr) body->SetTransparency(static_cast<float>(kBodyFadeMs - elapsed) * 0.0001f);
        return false;
      }
      // Cleared before the release so that the command does not keep a pointer to a controller
      // that is gone.
      command.m_pItemController = nullptr;
      ReleaseController(*this, body, false);
      return true;
    default:
      return true;
  }
}

bool CmdDispatcher::Step(cmd::Disappear& command) {
  std::vector<int32_t>& ids = command.m_listDisappearingUnits;
  size_t kept = 0;
  for (const int32_t id : ids) {
    UnitEntity* entity = GetUnitEntity(id);
    if (entity == nullptr) continue;
    // A held fade channel means a FluentlyShowHide is still running on the unit; the unit stays
    // listed until that command releases it.
    if (entity->Get(kFadeChannel) != nullptr) {
      // The list is compacted in place, which works because kept cannot run ahead of the element
      // being read. With 7 still fading, 8 missing and 9 done, {7, 8, 9} shrinks to {7}.
      ids[kept++] = id;
      continue;
    }
    DestroyUnitEntity(id);
  }
  ids.resize(kept);
  return ids.empty();
}

bool CmdDispatcher::Step(cmd::FluentlyShowHide& command) {
  UnitEntity* entity = GetUnitEntity(command.m_unitID);
  if (command.m_nPhase == 0) {
    if (entity != nullptr) entity->Set(kFadeChannel, &command);
    command.m_fStartTime = steps::Now();
    command.m_nPhase = 1;
  }
  if (command.m_nPhase == 1 && entity != nullptr) {
    const float elapsed = steps::Now() - command.m_fStartTime;
    if (BaseController* controller = entity->GetItemController()) {
      // Without the gradual fade the final value is set at once, yet the command still holds the
      // channel for the full second, and Disappear waits for it.
      const float shown = command.m_bProlonged ? Clamp01(elapsed / kFadeSeconds) : 1.0f;
      controller->SetTransparency(command.m_bShow ? shown : 1.0f - shown);
    }
    // The clamp has already applied the exact end value in this pass. The channel is given back on
    // the next one, or the command simply ends if the unit has gone.
    if (elapsed > kFadeSeconds) command.m_nPhase = 2;
    return false;
  }
  if (entity != nullptr) entity->Release(kFadeChannel, &command);
  return true;
}

}  // namespace dsp
