// The movement legs of units on screen: the leg is bent onto the item's current placement at its
// start so that consecutive legs join without a jump, then glided along in game time; the moving
// state, motion clip, effects and sound state follow the leg's move kind bits.
#include <cfloat>
#include <cmath>
#include <numbers>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Units/UnitStepSupport.h"
#include "engine/Math/crvMatrix.h"
#include "logic/Core/Angles.h"
#include "logic/Units/UnitPrototype.h"

namespace dsp {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;

// Move kind bits.
constexpr uint32_t kMoving = 0x01;
constexpr uint32_t kBackwards = 0x02;
constexpr uint32_t kTurnRight = 0x04;
constexpr uint32_t kTurnLeft = 0x08;
constexpr uint32_t kRun = 0x40;
constexpr uint32_t kTurning = kTurnRight | kTurnLeft;
constexpr uint32_t kRunning = kBackwards | kRun;

// Sound-state bits of the movement.
constexpr uint32_t kSoundMoving = 0x80000000u;
constexpr uint32_t kSoundBackwards = 0x40000000u;
constexpr uint32_t kSoundTurning = 0x20000000u;

// Steps that lie this far behind the item along the leg are dropped.
constexpr float kBehind = -0.01f;
// A turn smaller than this leaves the item's heading alone.
constexpr float kSmallestTurn = 0.001f;
// The time added to the elapsed time before the step is chosen.
constexpr float kTimeNudge = 0.0001f;

float Wrap(float angle) { return logic::WrapAngle(angle, kPi); }

// The leg's start: drops the steps behind the item, converts the rest to display order and bends
// them onto the item's placement. False when nothing is left to move along.
bool StartLeg(cmd::MoveBase& command, UnitEntity& entity, BaseController& controller) {
  std::vector<cmd::MoveBase::Step>& steps = command.m_Steps;
  if (steps.empty()) return false;
  // Where the item stands (engine x is logic x, engine z logic y); the heading it is shown with
  // is the one the display keeps in block 0, made from the item's own at the first leg.
  float placement[3];
  const bool shown = steps::ReadPlacement(entity, placement);
  if (const crvMat34* transform = controller.GetItemTransform()) {
    if (!shown) placement[2] = Wrap(controller.GetDirection());
    placement[0] = transform->translation.z;
    placement[1] = transform->translation.x;
  } else if (!shown) {
    return false;
  }
  if (!shown) steps::WritePlacement(entity, placement);
  // The item in logic coordinates: the display point (a, b) is (y, x).
  const float itemX = placement[1];
  const float itemY = placement[0];
  command.m_fElapsedTime = 0.0f;
  const float total = static_cast<float>(steps.size()) * command.m_fStepTime;
  const float dx = steps.back().x - steps.front().x;
  const float dy = steps.back().y - steps.front().y;
  size_t behind = 0;
  while (behind < steps.size() && (steps[behind].x - itemX) * dx + (steps[behind].y - itemY) * dy < kBehind) ++behind;
  steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(behind));
  if (steps.empty()) return false;
  const size_t n = steps.size();
  command.m_fStepTime = total / static_cast<float>(n);
  for (cmd::MoveBase::Step& step : steps) {
    const float x = step.x;
    step.x = step.y;
    step.y = x;
    step.heading = kHalfPi - step.heading;
  }
  if (n > 1) {
    const float da = placement[0] - steps[0].x;
    const float db = placement[1] - steps[0].y;
    const float dh = Wrap(placement[2] - steps[0].heading);
    steps[0] = {placement[0], placement[1], placement[2]};
    const float last = static_cast<float>(n - 1);
    for (size_t i = 1; i + 1 < n; ++i) {
      const float w = (last - static_cast<float>(i)) / last;
      steps[i].x += da * w;
      steps[i].y += db * w;
      steps[i].heading = Wrap(steps[i].heading + dh * w);
    }
  }
  return true;
}

// One frame along the leg; true once the last step is placed.
bool Glide(cmd::MoveBase& command, UnitEntity& entity, BaseController& controller) {
  const std::vector<cmd::MoveBase::Step>& steps = command.m_Steps;
  if (steps.empty()) return true;
  command.m_fElapsedTime += steps::FrameTime();
  const float t = command.m_fElapsedTime + kTimeNudge;
  const float stepTime = command.m_fStepTime;
  const size_t n = steps.size();
  float a = steps.back().x;
  float b = steps.back().y;
  float heading = steps.back().heading;
  bool arrived = true;
  // A leg without time between its steps (or one far past its end) places its last step: the
  // step index is only computed while it is a small number.
  if (stepTime > 0.0f) {
    const float whole = std::floor(t / stepTime);
    if (whole < static_cast<float>(n - 1)) {
      const size_t i = static_cast<size_t>(whole) + 1;
      const float f = std::fmod(t, stepTime) / stepTime;
      const cmd::MoveBase::Step& from = steps[i - 1];
      const cmd::MoveBase::Step& to = steps[i];
      a = from.x + (to.x - from.x) * f;
      b = from.y + (to.y - from.y) * f;
      heading = from.heading + f * Wrap(to.heading - from.heading);
      arrived = false;
    }
  }
  float shown[3] = {0.0f, 0.0f, 0.0f};
  const bool known = steps::ReadPlacement(entity, shown);
  if (known && std::fabs(Wrap(shown[2] - heading)) < kSmallestTurn) heading = shown[2];
  if (!known || std::fabs(a - shown[0]) > FLT_EPSILON || std::fabs(b - shown[1]) > FLT_EPSILON ||
      std::fabs(Wrap(heading - shown[2])) > FLT_EPSILON) {
    controller.SetPosition2D(a, b, heading, 0);
    const float placement[3] = {a, b, heading};
    steps::WritePlacement(entity, placement);
  }
  return arrived;
}

// The moving state, the motion clip, the effects and the sound state of the leg's bits.
void ApplyMovementState(const cmd::MoveBase& command, UnitEntity& entity) {
  const uint32_t flags = command.m_MoveKindFlags;
  const bool moving = (flags & kMoving) != 0;
  const auto before = static_cast<uint32_t>(entity.m_Movement.MoveFlags);
  if (entity.m_Movement.isMoving != moving) {
    entity.SetMoving(moving);
    entity.PlayMappedEffect(moving ? steps::kUeStart : steps::kUeStop, false);
  }
  if (before != flags) {
    entity.m_Movement.MoveFlags = static_cast<int32_t>(flags);
    entity.Stop(3);
    entity.PlayAnimationKinds(UnitEntity::kKeepIfPlaying | 0x1, entity.GetMotionAnimationKind(), -1, -1);
    entity.PlayMappedEffect((flags & kBackwards) != 0 ? steps::kUeRunBackGround : steps::kUeRunGround,
                            (flags & (kMoving | kTurning)) == 0);
  }
  entity.SetSoundMotion(entity.m_Movement.isCrawling ? 1 : 0, false);
  entity.SetSoundStateBits(0, kSoundMoving | kSoundBackwards | kSoundTurning, false);
  if (moving) {
    entity.SetSoundStateBits(kSoundMoving, 0, false);
    if ((flags & kBackwards) != 0) {
      entity.SetSoundStateBits(kSoundBackwards, 0, false);
    } else if ((flags & kTurning) != 0) {
      entity.SetSoundStateBits(kSoundTurning, 0, false);
    }
  }
  entity.ApplySoundState();
}

// A soldier's: crawling by the state's speed, a turn during a run keeps the run, a soldier that
// only starts moving ends the leg at its next step, and the run clip plays at the path's speed.
void ApplyInfantryMovementState(cmd::MoveBase& command, UnitEntity& entity, BaseController& controller) {
  if (const logic::UnitStateInfo* state = steps::CurrentState(entity)) entity.m_Movement.isCrawling = state->velocity < 1.5f;
  const uint32_t asked = command.m_MoveKindFlags;
  const auto shown = static_cast<uint32_t>(entity.m_Movement.MoveFlags);
  if ((asked & kRunning) == 0 && (asked & kTurning) != 0 && (shown & kRunning) != 0) {
    command.m_MoveKindFlags |= shown & kRunning;
  }
  const bool wasMoving = entity.m_Movement.isMoving;
  ApplyMovementState(command, entity);
  if (!wasMoving && entity.m_Movement.isMoving) command.m_Phase = cmd::MoveBase::kPhaseStop;
  float ratio = 1.0f;
  if ((asked & kRunning) != 0) {
    const std::vector<cmd::MoveBase::Step>& steps = command.m_Steps;
    float speed = 0.0f;
    if (steps.size() > 1 && command.m_fStepTime > 0.0f) {
      const float da = steps.back().x - steps.front().x;
      const float db = steps.back().y - steps.front().y;
      speed = std::sqrt(da * da + db * db) / (command.m_fStepTime * static_cast<float>(steps.size() - 1));
    }
    const float k = entity.m_Movement.isCrawling ? 1.5151515f : 0.3030303f;
    ratio = std::trunc(speed * k * 10.0f) * 0.1f;
    ratio = std::fmin(std::fmax(ratio, 0.5f), 5.0f);
  }
  if (std::fabs(ratio - entity.m_Movement.fAnimationRatio) > FLT_EPSILON) {
    if (auto* actor = dynamic_cast<ActorController*>(&controller)) actor->SetAnimationSpeed(ratio);
    entity.m_Movement.fAnimationRatio = ratio;
  }
}

enum class Kind { Base, Infantry };

// The leg of any movement class: the start phase, the glide, and the end after a lost channel.
bool StepLeg(CmdDispatcher& dispatcher, cmd::MoveBase& command, Kind kind) {
  UnitEntity* entity = steps::LiveUnit(dispatcher, command.m_zLogicalID);
  if (entity == nullptr) return true;
  BaseController* controller = entity->GetItemController();
  if (controller == nullptr) {
    entity->Release(0, &command);
    return true;
  }
  switch (command.m_Phase) {
    case cmd::MoveBase::kPhaseStart:
      if (!StartLeg(command, *entity, *controller)) return true;
      command.m_Phase = cmd::MoveBase::kPhaseMoving;
      entity->Set(0, &command);
      if (kind == Kind::Infantry) {
        ApplyInfantryMovementState(command, *entity, *controller);
      } else {
        ApplyMovementState(command, *entity);
      }
      return false;
    case cmd::MoveBase::kPhaseMoving:
      if (!Glide(command, *entity, *controller)) return false;
      entity->Release(0, &command);
      return true;
    default:
      entity->Release(0, &command);
      return true;
  }
}

// The wheel turn moves 0.01 a steering step toward the side the turn bits ask for.
void Steer(cmd::MoveWheelVehicle& command, UnitEntity& entity, BaseController& controller) {
  const float now = steps::Now();
  if (!steps::HasBlock(entity, 2)) {
    steps::WriteFloat(entity, 2, 0.0f);
    command.m_fPreviousTime = now;
  }
  if (!(now > command.m_fPreviousTime + 0.01f)) return;
  command.m_fPreviousTime = now;
  float s = steps::ReadFloat(entity, 2, true);
  const uint32_t f = command.m_MoveKindFlags;
  const bool forward = (f & kMoving) != 0 && (f & kBackwards) == 0;
  const bool backwards = (f & kBackwards) != 0;
  auto apply = [&](float turn) {
    s = turn;
    if (auto* unit = dynamic_cast<UnitController*>(&controller)) unit->SetWheelsTurn(s);
    steps::WriteFloat(entity, 2, s);
    entity.PlayAnimationKinds(1, steps::kUaRun, -1, -1);
  };
  if ((((f & kTurnLeft) != 0 && forward) || ((f & kTurnRight) != 0 && backwards)) && s > -0.5f) apply(s - 0.01f);
  if ((((f & kTurnLeft) != 0 && backwards) || ((f & kTurnRight) != 0 && forward)) && s < 0.5f) apply(s + 0.01f);
  if ((f & kTurning) == 0 && s != 0.0f) apply(s > 0.0f ? std::fmax(s - 0.01f, 0.0f) : std::fmin(s + 0.01f, 0.0f));
}

}  // namespace

bool CmdDispatcher::Step(cmd::MoveBase& command) { return StepLeg(*this, command, Kind::Base); }

bool CmdDispatcher::Step(cmd::MoveInfantry& command) { return StepLeg(*this, command, Kind::Infantry); }

bool CmdDispatcher::Step(cmd::MoveWheelVehicle& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_zLogicalID);
  if (entity == nullptr || entity->GetItemController() == nullptr) return StepLeg(*this, command, Kind::Base);
  Steer(command, *entity, *entity->GetItemController());
  return StepLeg(*this, command, Kind::Base);
}

bool CmdDispatcher::Step(cmd::UnmovableInfantry& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_zLogicalID);
  auto* controller = entity != nullptr ? dynamic_cast<UnitController*>(entity->GetItemController()) : nullptr;
  if (controller == nullptr) return true;
  const float yaw = controller->GetWeaponYaw(0);
  if (command.m_fWeaponAngle > 1.7014117e38f) {
    command.m_fWeaponAngle = yaw;
    return false;
  }
  const bool turned = std::fabs(command.m_fWeaponAngle - yaw) > FLT_EPSILON;
  if (turned && !entity->m_Movement.isMoving) {
    entity->SetMoving(true);
    entity->PlayAnimationKind(steps::kUaTurnLeft, 1);
  } else if (!turned && entity->m_Movement.isMoving) {
    entity->SetMoving(false);
    entity->PlayAnimationKind(steps::kUaDefault, 3);
  }
  return true;
}

}  // namespace dsp
