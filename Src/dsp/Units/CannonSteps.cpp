// Guns on screen: the gunners hung on the gun's multi-unit controller at its creation and handed
// over as bodies at its destruction, the idle pose after the firing stance, state changes with
// their transition clips, and the antiaircraft barrel raised and lowered.
#include <memory>
#include <string>

#include "app/Hooks/AppHooks.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Units/DestructionSteps.h"
#include "dsp/Units/UnitStepSupport.h"
#include "logic/Units/UnitPrototype.h"

namespace dsp {

namespace {

// The clips of a gun (UA_): its destruction, the two state transitions.
constexpr int32_t kUaDeath = 4;
constexpr int32_t kUaStateEnter = 20;
constexpr int32_t kUaStateLeave = 21;
// The sound state word's idle and firing bits.
constexpr uint32_t kSoundIdle = 0x10000000u;
constexpr uint32_t kSoundFiring = 0x800000u;
// A gun that fired within this many seconds keeps its firing stance.
constexpr float kFiringStance = 10.6f;
// The channel of the clips a command plays on a gun.
constexpr int32_t kAnimationChannel = 3;
// The antiaircraft barrel: raised to 0.55 x pi / 2, moving 0.5 rad a second.
constexpr float kBarrelSpeed = 0.5f;
constexpr int32_t kBarrelBlock = 1;
constexpr const char16_t* kInTransport = u"InTransport";

float RaisedBarrel() {
  static const float raised = 0.55f * 1.5707964f;
  return raised;
}

}  // namespace

bool CmdDispatcher::Step(cmd::CreateCannon& command) {
  Step(static_cast<cmd::Create&>(command));
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  InterfaceGraphic* graphics = GetGraphics();
  BaseController* gun = entity != nullptr ? entity->GetItemController() : nullptr;
  const logic::UnitPrototype* prototype = entity != nullptr ? steps::Prototype(*entity) : nullptr;
  if (gun == nullptr || graphics == nullptr || prototype == nullptr) return true;
  const std::u16string path = cmd::GetGunnerModelPath(prototype->model);
  // No gunner model: the gun stays a plain unit with its own controller.
  if (path.empty() || !ResourceExists(kv::kvString(path))) return true;
  ItemCreateInfo info;
  info.m_szModel = path.c_str();
  info.m_nFlags = 0;
  info.m_nLandOrientation = 1;
  if (const crvMat34* at = gun->GetTransform()) info.m_transform = *at;
  info.m_nMarkFlags = 1;
  entity->SetItemController(nullptr);
  BaseController* made = graphics->CreateMultiUnitController(gun);
  auto* group = dynamic_cast<MultiUnitController*>(made);
  if (group == nullptr) {
    // A back end without carriers: the gun keeps its own controller.
    entity->SetItemController(made != nullptr ? made : gun);
    return true;
  }
  entity->SetItemController(group);
  const int32_t key = cmd::GetGunnerGroupKey(static_cast<uint32_t>(prototype->unit_class));
  for (int32_t n = 0; group->GetAnimationCount() > 0;) {
    BaseController* gunner = graphics->CreateItem(&info);
    if (gunner == nullptr) break;
    group->AttachUnit(gunner, key, cmd::GunnerMemberFlags(n), nullptr);
    ++n;
    // Enough gunners to play every clip of a gunner model that holds several gunners' clips.
    auto* actor = dynamic_cast<ActorController*>(gunner);
    if (n * group->GetAnimationCount() >= (actor != nullptr ? actor->GetAnimationCount() : 0)) break;
  }
  if (command.m_bHiddenState) {
    group->SetWaitAnimation(true);
  } else {
    entity->PlayAnimationKind(steps::kUaDefault, 1);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::DestroyCannon& command) {
  if (command.m_Phase != cmd::DestroyByDamage::kPhaseStart) return Step(static_cast<cmd::DestroyByDamage&>(command));
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return true;
  // A gun without gunners still shows its own destruction.
  auto* group = dynamic_cast<MultiUnitController*>(entity->GetItemController());
  if (group != nullptr) {
    const logic::UnitPrototype* prototype = steps::Prototype(*entity);
    const int32_t key = cmd::GetGunnerGroupKey(prototype != nullptr ? static_cast<uint32_t>(prototype->unit_class) : 0);
    const std::u16string path = prototype != nullptr ? cmd::GetGunnerModelPath(prototype->model) : std::u16string();
    const int32_t state = entity->m_Animation.stateID;
    const bool inTransport = prototype != nullptr && state >= 0 &&
                             static_cast<size_t>(state) < prototype->m_states.size() &&
                             prototype->m_states[static_cast<size_t>(state)].name == kv::kvString(kInTransport);
    entity->PlayAnimationKind(kUaDeath, 1);
    while (BaseController* gunner = group->GetAttachedUnit(key, 0, nullptr)) {
      group->DetachUnit(key, 0);
      if (inTransport) {
        steps::ReleaseController(*this, gunner, false);
        continue;
      }
      auto body = std::make_unique<cmd::pvt_InfantryDeathHelper>(gunner, steps::NowMs());
      steps::ThrowBody(*this, *body, path, command.m_ForceVector[0], command.m_ForceVector[1]);
      CmdQueue::getInstance()->PushLocked(body.release());
    }
  }
  return Step(static_cast<cmd::DestroyByDamage&>(command));
}

bool CmdDispatcher::Step(cmd::IdleCannon& command) {
  UnitEntity* entity = GetUnitEntity(command.m_LogicalID);
  if (entity == nullptr) return true;
  const float now = steps::Now();
  switch (steps::AdvanceIdleWait(command, now)) {
    case steps::IdleWait::Waiting: return false;
    case steps::IdleWait::Over: return true;
    case steps::IdleWait::Due: break;
  }
  if (entity->GetOtherHolder(kAnimationChannel, &command) != nullptr || entity->m_Movement.isMoving) return true;
  if (entity->m_FireState.isFiring && !(now < entity->m_FireState.uptime + kFiringStance))
    entity->m_FireState.isFiring = false;
  entity->PlayAnimationKinds(3, steps::kUaIdle, entity->GetMotionAnimationKind(), -1);
  entity->SetSoundStateBits(kSoundIdle, 0, false);
  if (!entity->m_FireState.isFiring) entity->SetSoundStateBits(0, kSoundFiring, false);
  entity->ApplySoundState();
  return true;
}

bool CmdDispatcher::Step(cmd::ChangeStateCannon& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr || entity->m_Animation.stateID == command.m_zStateID) return true;
  if (command.m_bStopNeeded && entity->m_Movement.isMoving) return false;
  entity->Stop(kAnimationChannel);
  const bool transition = entity->PlayAnimationKind(kUaStateLeave, 1) >= 0;
  entity->SetState(command.m_zStateID);
  entity->PlayAnimationKinds(transition ? 2 : 1, kUaStateEnter, entity->GetMotionAnimationKind(), -1);
  entity->SetSoundStateId(command.m_zStateID, true);
  return true;
}

bool CmdDispatcher::Step(cmd::ChangeStateAntiaircraft& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return true;
  const float stored = steps::ReadFloat(*entity, kBarrelBlock, true);
  if (entity->m_Animation.stateID != command.m_zStateID) Step(static_cast<cmd::ChangeStateCannon&>(command));
  const float target = command.m_zStateID == 1 ? RaisedBarrel() : 0.0f;
  const bool raising = command.m_zStateID != 0;
  const float next = stored + (raising ? 1.0f : -1.0f) * steps::FrameTime() * kBarrelSpeed;
  auto* controller = dynamic_cast<UnitController*>(entity->GetItemController());
  if (raising ? next > target : next < target) {
    if (controller != nullptr) controller->SetWeaponPitch(0, target);
    return true;
  }
  if (controller != nullptr) controller->SetWeaponPitch(0, next);
  steps::WriteFloat(*entity, kBarrelBlock, next);
  return false;
}

}  // namespace dsp
