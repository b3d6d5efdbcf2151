// A unit's primary weapon turned on screen apart from its hull: horizontally to a heading within a
// time, optionally locking onto a ground point, and vertically toward a target for a shot.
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
#include "logic/Units/WeaponPrototype.h"

namespace dsp {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;
// The node list of the first gun tower (FN_GUNTOWER0), whose node is the muzzle's reference.
constexpr int32_t kGunTower0 = 6;
// The gun's elevation limits, radians.
constexpr float kLowestPitch = -0.175f;
constexpr float kHighestPitch = 0.524f;
constexpr float kPitchSpeed = 0.05f;
// The weapon locks once it points this close to its aim.
constexpr float kLockTolerance = 0.01f;
constexpr float kHoldSeconds = 10.0f;

float Wrap(float angle) { return logic::WrapAngle(angle, kPi); }

bool HasFreezePoint(const cmd::RotateWeapon& command) {
  const float none = cmd::RotateWeapon::kNoFreezePoint;
  return std::fabs(command.m_FreezePoint[0] - none) + std::fabs(command.m_FreezePoint[1] - none) >= 0.025f;
}

// The elevation from the muzzle to the target, clamped; a target at the muzzle gives 0.
float ElevationTo(const crvVec3& target, const crvVec3& muzzle) {
  const crvVec3 d{target.x - muzzle.x, target.y - muzzle.y, target.z - muzzle.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(length > FLT_EPSILON)) return 0.0f;
  const float sine = std::fmin(std::fmax(d.y / length, -1.0f), 1.0f);
  return std::fmin(std::fmax(std::asin(sine), kLowestPitch), kHighestPitch);
}

// The pre-fire time of the unit's default weapon, ms (0 without one).
float PreFireTime(const UnitEntity& entity) {
  const logic::UnitPrototype* prototype = steps::Prototype(entity);
  const logic::UnitWeaponInfo* weapon = prototype != nullptr ? prototype->getDefaultWeaponPrototype() : nullptr;
  return weapon != nullptr ? static_cast<float>(weapon->pre_fire_time) : 0.0f;
}

}  // namespace

bool CmdDispatcher::Step(cmd::RotateWeapon& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_zLogicalID);
  if (entity == nullptr || command.m_zWeaponID != 0) return true;
  auto* controller = dynamic_cast<UnitController*>(entity->GetItemController());
  if (controller == nullptr) {
    entity->Release(1, &command);
    return true;
  }
  constexpr int32_t weapon = 0;
  float placement[3] = {0.0f, 0.0f, 0.0f};
  const bool placed = steps::ReadPlacement(*entity, placement);
  const float hull = placed ? placement[2] : controller->GetDirection();
  if (command.m_Phase == cmd::RotateWeapon::kPhaseStart) {
    command.m_fAbsAngleTo = kHalfPi - command.m_fAbsAngleTo;
    std::swap(command.m_FreezePoint[0], command.m_FreezePoint[1]);
    command.m_fAbsAngleLast = hull + controller->GetWeaponYaw(weapon);
    command.m_Phase = cmd::RotateWeapon::kPhaseTurning;
    entity->Set(1, &command);
  } else if (command.m_Phase != cmd::RotateWeapon::kPhaseTurning) {
    entity->Release(1, &command);
    return true;
  }
  const float dt = steps::FrameTime();
  float aim = command.m_fAbsAngleTo;
  if (HasFreezePoint(command) && placed) {
    aim = std::atan2(command.m_FreezePoint[1] - placement[1], command.m_FreezePoint[0] - placement[0]);
  }
  // Out of time: the weapon ends at its heading. No time left also covers a frame of no time (a
  // paused game), which would otherwise spread the turn over zero seconds.
  if (dt > command.m_fLifeTime || !(command.m_fLifeTime > 0.0f)) {
    controller->SetWeaponYaw(weapon, Wrap(command.m_fAbsAngleTo - hull));
    entity->Release(1, &command);
    return true;
  }
  const float left = Wrap(command.m_fAbsAngleTo - command.m_fAbsAngleLast);
  float heading = command.m_fAbsAngleLast + left * dt / command.m_fLifeTime;
  if (command.m_bCanFreeze) {
    if (!command.m_bFreezed && std::fabs(Wrap(aim - command.m_fAbsAngleLast)) < kLockTolerance) {
      command.m_bFreezed = true;
    }
    if (command.m_bFreezed) heading = aim;
  }
  const float yaw = Wrap(heading - hull);
  command.m_fAbsAngleLast = Wrap(hull + yaw);
  controller->SetWeaponYaw(weapon, yaw);
  command.m_fLifeTime -= dt;
  return false;
}

bool CmdDispatcher::Step(::WeaponVerticalGunlayer& command) {
  UnitEntity* entity = GetUnitEntity(command.m_nUnitID);
  if (entity == nullptr) return true;
  if (entity->m_companyID == -1) {
    entity->Release(2, &command);
    return true;
  }
  auto* controller = dynamic_cast<UnitController*>(entity->GetItemController());
  if (controller == nullptr) {
    entity->Release(2, &command);
    return true;
  }
  float pitch = steps::ReadFloat(*entity, 1, true);
  const float now = steps::Now();
  if (command.m_Phase == ::WeaponVerticalGunlayer::kPhaseStart) {
    entity->Set(2, &command);
    crvMat34 tower;
    controller->GetNodeWorldTransformation(&tower, kGunTower0, 0);
    command.m_fPitchTo = ElevationTo(command.m_TargetPoint, tower.translation);
    command.m_fPitchSpeed = (command.m_fPitchTo < pitch ? -1.0f : 1.0f) * kPitchSpeed;
    command.m_fEndTime = now + (PreFireTime(*entity) - 0.3f) * 0.001f;
    command.m_Phase = ::WeaponVerticalGunlayer::kPhaseMoving;
  }
  switch (command.m_Phase) {
    case ::WeaponVerticalGunlayer::kPhaseMoving: {
      const bool arrived = command.m_fPitchSpeed >= 0.0f ? !(pitch < command.m_fPitchTo) : !(pitch > command.m_fPitchTo);
      if (now <= command.m_fEndTime && !arrived) {
        pitch += steps::FrameTime() * command.m_fPitchSpeed;
        controller->SetWeaponPitch(0, pitch);
        steps::WriteFloat(*entity, 1, pitch);
        return false;
      }
      if (std::fabs(command.m_fPitchTo) >= FLT_EPSILON) {
        command.m_Phase = ::WeaponVerticalGunlayer::kPhaseHolding;
        command.m_fEndTime = now + kHoldSeconds;
        return false;
      }
      entity->Release(2, &command);
      return true;
    }
    case ::WeaponVerticalGunlayer::kPhaseHolding:
      if (now >= command.m_fEndTime) {
        command.m_fPitchTo = 0.0f;
        command.m_fPitchSpeed = (pitch > 0.0f ? -1.0f : 1.0f) * kPitchSpeed;
        command.m_fEndTime = FLT_MAX;
        command.m_Phase = ::WeaponVerticalGunlayer::kPhaseMoving;
      }
      return false;
    default:
      entity->Release(2, &command);
      return true;
  }
}

}  // namespace dsp
