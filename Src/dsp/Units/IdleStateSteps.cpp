// A standing unit kept alive on screen and its changes of state shown: idle clips, the jump over
// an obstacle, state changes with their transition clips, land orientation and sound danger, and
// a rocket launcher's rails.
#include <cfloat>
#include <cmath>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Units/UnitStepSupport.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

// Sound-state bits of an idle unit.
constexpr uint32_t kSoundIdle = 0x10000000u;
constexpr uint32_t kSoundFiring = 0x800000u;

// A unit that fired within this many seconds keeps its firing stance.
constexpr float kFiringStance = 10.0f;
// The jump clip starts this long before the unit passes the obstacle.
constexpr float kJumpLead = 0.3f;
// The rails' pitch in the rocket attack state, 0.19 x pi / 2.
constexpr float kRocketPitch = 0.2984513f;
constexpr float kRailSpeed = 0.05f;

// The state change every state-change class makes: the state and the sound's state id.
void ChangeState(UnitEntity& entity, int32_t state) {
  if (entity.m_Animation.stateID == state) return;
  entity.SetState(state);
  entity.SetSoundStateId(state, true);
}

}  // namespace

bool CmdDispatcher::Step(cmd::IdleInfantry& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_LogicalID);
  if (entity == nullptr) return true;
  const float now = steps::Now();
  switch (steps::AdvanceIdleWait(command, now)) {
    case steps::IdleWait::Waiting: return false;
    case steps::IdleWait::Over: return true;
    case steps::IdleWait::Due: break;
  }
  if (entity->GetOtherHolder(3, &command) != nullptr || entity->m_Movement.isMoving) return true;
  app::SingletonRandom& random = app::SingletonRandom::Instance();
  if (entity->m_FireState.isFiring) {
    if (now < entity->m_FireState.uptime + kFiringStance) {
      entity->PlayAnimationKinds(3, steps::kUaFiringIdle, steps::kUaFiringDefault, -1);
    } else {
      entity->m_FireState.isFiring = false;
      entity->PlayAnimationKinds(3, steps::kUaFire0Stage3, steps::kUaDefault, -1);
    }
  } else {
    int32_t subset = entity->m_Animation.currentSubset;
    if (random.Next(10) > 7) {
      const UnitAnimationConfig::State* state = entity->getStateAnimations(-1);
      subset = random.Next(state != nullptr ? static_cast<int32_t>(state->subsetCount) : 1);
    }
    if (subset == entity->m_Animation.currentSubset) {
      entity->PlayAnimationKinds(3, steps::kUaIdle, entity->GetMotionAnimationKind(), -1);
    } else {
      entity->m_Animation.currentSubset = subset;
      entity->PlayAnimationKinds(2, entity->GetMotionAnimationKind(), -1, -1);
    }
  }
  entity->SetSoundStateBits(kSoundIdle, entity->m_FireState.isFiring ? 0 : kSoundFiring, true);
  command.m_Phase = 3;
  return true;
}

bool CmdDispatcher::Step(cmd::JumpInfantry& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_logicalID);
  if (entity == nullptr) return true;
  if (steps::Now() < command.m_time - kJumpLead) return false;
  if (entity->GetOtherHolder(3, &command) == nullptr) {
    entity->PlayAnimationKinds(3, steps::kUaSpecial2, entity->GetMotionAnimationKind(), -1);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::ChangeStateBase& command) {
  if (UnitEntity* entity = steps::LiveUnit(*this, command.m_zLogicalID)) ChangeState(*entity, command.m_zStateID);
  return true;
}

bool CmdDispatcher::Step(cmd::ChangeStateInfantry& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_zLogicalID);
  if (entity == nullptr || entity->m_Animation.stateID == command.m_zStateID) return true;
  // The state is an index into the prototype's list, and a saved game carries it from outside.
  const logic::UnitPrototype* prototype = steps::Prototype(*entity);
  const size_t states = prototype != nullptr ? prototype->m_states.size() : 0;
  if (command.m_zStateID < 0 || static_cast<size_t>(command.m_zStateID) >= states) {
    kv::kvLog::Error(u"dsp::cmd::ChangeStateInfantry::Process: unit %d has no state %d (%d states); nothing changed",
                     command.m_zLogicalID, command.m_zStateID, static_cast<int32_t>(states));
    return true;
  }
  if (command.m_bStopNeeded && entity->m_Movement.isMoving) return false;
  const int32_t from = entity->m_Animation.stateID;
  const int32_t to = command.m_zStateID;
  if (!command.m_bStopNeeded && (entity->m_Movement.MoveFlags & 0x7E) != 0) {
    entity->SetState(to);
    entity->PlayAnimationKinds(1, entity->GetMotionAnimationKind(), -1, -1);
  } else {
    entity->m_Animation.currentSubset = 0;
    const AnimationEntry transition = entity->GetTransitionInfo(steps::kUaDefault, from, steps::kUaDefault, to);
    entity->PlayAnimation(transition, 1);
    entity->SetState(to);
    entity->PlayAnimationKinds(UnitEntity::kNoTransition | (transition.animation >= 0 ? 2 : 1),
                               entity->GetMotionAnimationKind(), -1, -1);
  }
  const logic::UnitStateInfo& state = prototype->m_states[static_cast<size_t>(to)];
  if (BaseController* controller = entity->GetItemController()) controller->SetLandOrientation(state.land_orientation);
  // Without a sound source the danger and the sound state are left alone.
  if (SoundStateObject* sound = entity->GetSoundState()) {
    const int32_t danger = app::SingletonRandom::Instance().NextInRange(state.min_danger, state.max_danger);
    sound->SetParameter(u"danger", static_cast<float>(danger) * 0.01f);
    entity->SetSoundStateId(to, true);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::ChangeStatePassiveAttacker& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_zLogicalID);
  if (entity == nullptr || command.m_Phase > 1) return true;
  if (command.m_Phase == 0) {
    ChangeState(*entity, command.m_zStateID);
    steps::ReadFloat(*entity, 1, true);
    command.m_Phase = 1;
  }
  const logic::UnitStateInfo* state = steps::CurrentState(*entity);
  const bool raising = state != nullptr && state->name == kv::kvString(u"Attack_Rocket");
  const float target = raising ? kRocketPitch : 0.0f;
  const float pitch = steps::ReadFloat(*entity, 1, true) + steps::FrameTime() * (raising ? kRailSpeed : -kRailSpeed);
  auto* controller = dynamic_cast<UnitController*>(entity->GetItemController());
  if (raising ? pitch > target : pitch < target) {
    if (controller != nullptr) {
      controller->SetWeaponPitch(0, target);
      controller->SetWeaponPitch(1, target);
    }
    return true;
  }
  if (controller != nullptr) {
    controller->SetWeaponPitch(0, pitch);
    controller->SetWeaponPitch(1, pitch);
  }
  steps::WriteFloat(*entity, 1, pitch);
  return false;
}

}  // namespace dsp
