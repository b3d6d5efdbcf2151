// A unit's shot on screen: the timed phases of the fire commands with their sound words, the
// muzzle effect, the shell or tracer along its parabola, and a far gun's sound.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FireCommands.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Units/UnitStepSupport.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "logic/Core/Angles.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace dsp {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The weapon effect kinds (WE_) and the first muzzle node function (FN_FIRE0).
constexpr int32_t kWeTrace = 8;
constexpr int32_t kWeFire = 9;
constexpr int32_t kFnFire0 = 8;
// The infantry's aim and fire clips of the primary weapon (UA_FIRE0_STAGE1, UA_FIRE0_STAGE2,
// UA_FIRE0_STAGE3).
constexpr int32_t kUaFire0Stage1 = 14;
constexpr int32_t kUaFire0Stage2 = 16;
constexpr int32_t kUaFire0Stage3 = 18;
// The firing channels a gun's burst holds.
constexpr int32_t kAimChannel = 3;
constexpr int32_t kFireChannel = 4;
// The weapon's sound words at the phase boundaries.
constexpr uint32_t kSoundAim = 0x80000000u;
constexpr uint32_t kSoundShot = 0x40000000u;
constexpr uint32_t kSoundAfter = 0x20000000u;
constexpr uint32_t kSoundMask = 0xE0000000u;
constexpr uint32_t kSoundFiring = 0x800000u;
// The shell leaves at most this far (10°) beside the muzzle's heading.
constexpr float kMaxDeviation = 0.17453294f;
// Nearer than this horizontally the shell flies straight at its target.
constexpr float kStraightFlight = 1e-4f;

const logic::UnitWeaponInfo* Weapon(int32_t id) {
  return id >= 0 ? logic::GetWeaponPrototypeByID(static_cast<uint32_t>(id)) : nullptr;
}

// Milliseconds of prototype time as seconds.
float Seconds(int32_t ms) { return static_cast<float>(ms) * 0.001f; }

crvVec3 Normalized(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length > 0.0f ? v * (1.0f / length) : v;
}

// Which shot hook the phases call: the plain shot, a soldier's, a gun's that lays its barrel, a
// gun with gunners, a fortification's firepoint.
enum class FireKind { Base, Infantry, VerticalPointing, Cannon, Firepoint };

}  // namespace

// The target point of a shot: the target unit's item, else the ground at the shot point.
static crvVec3 ShotTarget(CmdDispatcher& dispatcher, const cmd::FireBase& command) {
  if (UnitEntity* target = dispatcher.GetUnitEntity(command.m_zTargetUnitID); target != nullptr) {
    if (BaseController* item = target->GetItemController(); item != nullptr) {
      if (const crvVec3* at = item->GetPosition(); at != nullptr) return *at;
    }
  }
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  const float height = graphics != nullptr ? graphics->GetHeight(command.m_shotPoint[0], command.m_shotPoint[1]) : 0.0f;
  return crvVec3{command.m_shotPoint[0], height, command.m_shotPoint[1]};
}

// The plain shot: the muzzle effect, then a bullet from the muzzle node of this shot in its burst.
static void ShootBase(CmdDispatcher& dispatcher, cmd::FireBase& command, UnitEntity& shooter) {
  const int32_t effect = dispatcher.GetEffectMapper().GetWeaponEffect(command.m_zWeaponPrototype, kWeFire);
  BaseController* item = shooter.GetItemController();
  if (effect >= 0 && item != nullptr) item->PlayEffect(effect, 0, 0.0f);
  const crvVec3 target = ShotTarget(dispatcher, command);
  if (!command.m_bDrawTracer) return;
  const logic::UnitWeaponInfo* weapon = Weapon(command.m_zWeaponPrototype);
  // A weapon listing no muzzle node still fires from its first.
  const int32_t nodes = weapon != nullptr && weapon->fire_nodes > 1 ? weapon->fire_nodes : 1;
  const int32_t shot = command.m_zShotInBurst >= 0 ? command.m_zShotInBurst : 0;
  const int32_t node = kFnFire0 + command.m_zWeaponID + shot % nodes;
  auto bullet = std::make_unique<cmd::Bullet>();
  if (!bullet->Launch(Seconds(command.m_bulletTripTime), command.m_zWeaponPrototype, command.m_zUnitID, node, target,
                      -1, &dispatcher)) {
    return;
  }
  CmdQueue* queue = CmdQueue::getInstance();
  queue->Lock();
  queue->Push(bullet.release());
  queue->Unlock();
}

// The muzzle effect of a firepoint, which has no item: in the world at the firepoint, its forward
// row along the line of fire, its side row level across it and its up row the world's up.
static void PlayFirepointMuzzle(CmdDispatcher& dispatcher, const cmd::FireBase& command, UnitEntity& shooter) {
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  BaseController* item = shooter.GetItemController();
  const crvVec3* from = item != nullptr ? item->GetPosition() : nullptr;
  if (graphics == nullptr || from == nullptr) return;
  const crvVec3 forward = Normalized(ShotTarget(dispatcher, command) - *from);
  crvMat34 orientation;
  orientation.x = Normalized(crvVec3{-forward.z, 0.0f, forward.x});
  orientation.y = forward;
  orientation.z = crvVec3{0.0f, 1.0f, 0.0f};
  orientation.translation = *from;
  graphics->PlayGlobalEffect(dispatcher.GetEffectMapper().GetWeaponEffect(command.m_zWeaponPrototype, kWeFire), from,
                             &orientation);
}

static void OnPrepare(CmdDispatcher& dispatcher, cmd::FireBase& command, UnitEntity& shooter, FireKind kind) {
  if (kind == FireKind::Cannon) {
    // Only a burst's first shot takes the stance; every shot is the last one so far.
    if (command.m_zShotInBurst == 0) {
      shooter.Set(kFireChannel, &command);
      if (!shooter.m_FireState.isFiring) {
        shooter.m_FireState.isFiring = true;
        shooter.SetSoundStateBits(kSoundFiring, 0, true);
      }
    }
    shooter.m_FireState.uptime = steps::Now();
  } else if (kind == FireKind::Infantry) {
    if (!shooter.m_FireState.isFiring) {
      shooter.m_FireState.isFiring = true;
      shooter.SetSoundStateBits(kSoundFiring, 0, true);
    }
    shooter.m_FireState.uptime = steps::Now();
  } else if (kind == FireKind::VerticalPointing && command.m_zWeaponID == 0) {
    CmdQueue::getInstance()->PushLocked(new ::WeaponVerticalGunlayer(ShotTarget(dispatcher, command), command.m_zUnitID));
  }
}

static void Shoot(CmdDispatcher& dispatcher, cmd::FireBase& command, UnitEntity& shooter, FireKind kind) {
  if (kind == FireKind::Infantry) {
    shooter.Set(kAimChannel, &command);
    shooter.Set(kFireChannel, &command);
    shooter.PlayAnimationKind(kUaFire0Stage2 + command.m_zWeaponID, 1);
  } else if (kind == FireKind::Cannon && command.m_zShotInBurst == 0) {
    shooter.PlayAnimationKind(kUaFire0Stage2 + command.m_zWeaponID, 1);
    shooter.PlayAnimationKind(kUaFire0Stage3 + command.m_zWeaponID, 2);
  } else if (kind == FireKind::Firepoint) {
    PlayFirepointMuzzle(dispatcher, command, shooter);
  }
  ShootBase(dispatcher, command, shooter);
}

static void OnFinish(cmd::FireBase& command, UnitEntity& shooter, FireKind kind) {
  if (kind != FireKind::Infantry && kind != FireKind::Cannon) return;
  shooter.PlayAnimationKind(shooter.GetMotionAnimationKind(), 1);
  shooter.Release(kAimChannel, &command);
  shooter.Release(kFireChannel, &command);
}

// The phases; true when the command is finished. Every phase whose time has come plays in this
// one call, in order.
static bool RunFire(CmdDispatcher& dispatcher, cmd::FireBase& command, FireKind kind) {
  UnitEntity* shooter = steps::LiveUnit(dispatcher, command.m_zUnitID);
  if (shooter == nullptr) return true;
  const float now = steps::Now();
  const logic::UnitPrototype* unit = steps::Prototype(*shooter);
  const logic::UnitWeaponInfo* weapon = Weapon(command.m_zWeaponPrototype);
  const float ready = unit != nullptr ? Seconds(unit->ready_time) : 0.0f;
  const float aim = weapon != nullptr ? Seconds(weapon->pre_fire_time) : 0.0f;
  const float after = weapon != nullptr ? Seconds(weapon->post_fire_time) : 0.0f;
  switch (command.m_Phase) {
    case 0:
      OnPrepare(dispatcher, command, *shooter, kind);
      command.m_fTimeToStart = now + Seconds(command.m_StartDelayTime);
      command.m_Phase = 1;
      [[fallthrough]];
    case 1:
      if (now < command.m_fTimeToStart) return false;
      command.m_Phase = 2;
      [[fallthrough]];
    case 2:
      if (now < command.m_fTimeToStart + ready) return false;
      if (kind == FireKind::Infantry || (kind == FireKind::Cannon && command.m_zShotInBurst == 0))
        shooter->PlayAnimationKind(kUaFire0Stage1 + command.m_zWeaponID, 1);
      shooter->SetWeaponSoundState(command.m_zWeaponID, kSoundAim, kSoundMask, true);
      command.m_Phase = 3;
      [[fallthrough]];
    case 3:
      if (now < command.m_fTimeToStart + ready + aim) return false;
      Shoot(dispatcher, command, *shooter, kind);
      shooter->SetWeaponSoundState(command.m_zWeaponID, kSoundShot, kSoundMask, true);
      // Taking the firing channels may have interrupted an earlier hold of this very command.
      if (command.m_Phase == cmd::FireBase::kPhaseInterrupted) break;
      command.m_Phase = 4;
      [[fallthrough]];
    case 4:
      if (now < command.m_fTimeToStart + ready + aim + after) return false;
      shooter->SetWeaponSoundState(command.m_zWeaponID, kSoundAfter, kSoundMask, true);
      break;
    default:
      break;
  }
  OnFinish(command, *shooter, kind);
  return true;
}

bool CmdDispatcher::Step(cmd::FireBase& command) { return RunFire(*this, command, FireKind::Base); }

bool CmdDispatcher::Step(cmd::FireVerticalPointing& command) {
  return RunFire(*this, command, FireKind::VerticalPointing);
}

// A finished shot gives back the firing channels it still holds.
static bool RunFireHoldingChannels(CmdDispatcher& dispatcher, cmd::FireBase& command, FireKind kind) {
  if (!RunFire(dispatcher, command, kind)) return false;
  if (UnitEntity* shooter = dispatcher.GetUnitEntity(command.m_zUnitID); shooter != nullptr) {
    shooter->Release(kFireChannel, &command);
    shooter->Release(kAimChannel, &command);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::FireInfantry& command) { return RunFireHoldingChannels(*this, command, FireKind::Infantry); }

bool CmdDispatcher::Step(cmd::FireCannon& command) { return RunFireHoldingChannels(*this, command, FireKind::Cannon); }

bool CmdDispatcher::Step(cmd::FireFirepoint& command) { return RunFire(*this, command, FireKind::Firepoint); }

}  // namespace dsp

namespace dsp::cmd {

void Bullet::Aim(const crvVec3& target, bool grenade) {
  if (!m_pParaX) m_pParaX = std::make_unique<Parabola>();
  if (!m_pParaY) m_pParaY = std::make_unique<Parabola>();
  if (!m_pParaZ) m_pParaZ = std::make_unique<Parabola>();
  const float sx = m_afStart[0];
  const float sy = m_afStart[1];
  const float sz = m_afStart[2];
  const float dx = target.x - sx;
  const float dz = target.z - sz;
  const float distance = std::sqrt(dx * dx + dz * dz);
  if (!(distance >= kStraightFlight)) {
    // Straight at a target (nearly) above or below the muzzle: the distance runs over the 3D
    // length, so that the flight time still carries the shell there.
    const float dy = target.y + 1.0f - sy;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    m_fDistance = length > 0.0f ? length : 1.0f;
    m_pParaX->Set(0.0f, dx / m_fDistance, sx);
    m_pParaY->Set(0.0f, dy / m_fDistance, sy);
    m_pParaZ->Set(0.0f, dz / m_fDistance, sz);
    return;
  }
  m_fDistance = distance;
  float g = dx / distance;
  float h = dz / distance;
  float slope = 1.0f;
  if (!grenade) {
    const float fx = m_afStartDir[0];
    const float fz = m_afStartDir[2];
    const float muzzle = std::atan2(fz, fx);
    float heading = std::atan2(h, g);
    const float off = logic::WrapAngle(heading - muzzle, kPi);
    if (off > kMaxDeviation) heading = muzzle + kMaxDeviation;
    if (off < -kMaxDeviation) heading = muzzle - kMaxDeviation;
    g = std::cos(heading);
    h = std::sin(heading);
    const float flat = std::sqrt(fx * fx + fz * fz);
    slope = flat > 0.0f ? m_afStartDir[1] / flat : 0.0f;
  }
  const float d2 = distance * distance;
  m_pParaY->Set((target.y + 1.0f - slope * distance - sy) / d2, slope, sy);
  m_pParaX->Set((target.x - g * distance - sx) / d2, g, sx);
  m_pParaZ->Set((target.z - h * distance - sz) / d2, h, sz);
}

}  // namespace dsp::cmd

namespace dsp {

// The shell and its trace where the flight has carried them after t seconds, facing along the
// curve; the shell tumbles about its side axis.
static void PlaceInFlight(cmd::Bullet& command, float t) {
  const float s = t * command.m_fDistance / command.m_fTripTime;
  const crvVec3 at{command.m_pParaX->At(s), command.m_pParaY->At(s), command.m_pParaZ->At(s)};
  const crvVec3 along =
      Normalized(crvVec3{command.m_pParaX->SlopeAt(s), command.m_pParaY->SlopeAt(s), command.m_pParaZ->SlopeAt(s)});
  const crvVec3 side = Normalized(crvVec3{0.0f, 1.0f, 0.0f}.cross(along));
  const crvVec3 up = Normalized(along.cross(side));
  crvMat34 pose;
  pose.x = side;
  pose.y = up;
  pose.z = along;
  pose.translation = at;
  if (command.m_pItem) {
    crvMat34 shell = pose;
    if (command.m_fRotationSpeed != 0.0f) {
      const float angle = -command.m_fRotationSpeed * t;
      const float c = std::cos(angle);
      const float sn = std::sin(angle);
      shell.y = up * c + along * sn;
      shell.z = along * c - up * sn;
    }
    command.m_pItem->SetTransform(&shell);
  }
  if (command.m_pTrace) command.m_pTrace->SetTransform(&pose);
}

bool CmdDispatcher::Launch(cmd::Bullet& bullet, int32_t nodeFunction, const crvVec3& target) {
  const logic::UnitWeaponInfo* weapon = Weapon(bullet.m_iWeaponPrototype);
  UnitEntity* shooter = GetUnitEntity(bullet.m_iUnitID);
  InterfaceGraphic* graphics = GetGraphics();
  if (weapon == nullptr || shooter == nullptr || shooter->GetItemController() == nullptr) return false;
  const int32_t trace = GetEffectMapper().GetWeaponEffect(bullet.m_iWeaponPrototype, kWeTrace);
  const std::u16string model(weapon->shell_path_model.c_str());
  if (model.empty() && trace < 0) return false;
  const bool grenade = weapon->is_grenade != 0;
  // A grenade tumbles between 4π and 6π rad/s, drawn from the display's own generator (main thread).
  const float spin = static_cast<float>(app::SingletonRandom::Instance().Next(32768)) / 32768.0f;
  bullet.m_fRotationSpeed = grenade ? 4.0f * kPi + 2.0f * kPi * spin : 0.0f;
  if (graphics != nullptr && !model.empty()) {
    ItemCreateInfo info;
    info.m_szModel = model.c_str();
    info.m_nFlags = 0;
    info.m_nLandOrientation = 2;
    info.m_nMarkFlags = 1;
    bullet.m_pItem.reset(graphics->CreateItem(&info));
  }
  if (graphics != nullptr && trace >= 0) bullet.m_pTrace.reset(graphics->CreateParticleController(trace, 0));
  crvMat34 node;
  shooter->GetItemController()->GetNodeWorldTransformation(&node, nodeFunction, 0);
  bullet.m_afStart[0] = node.translation.x;
  bullet.m_afStart[1] = node.translation.y;
  bullet.m_afStart[2] = node.translation.z;
  bullet.m_afStartDir[0] = node.z.x;
  bullet.m_afStartDir[1] = node.z.y;
  bullet.m_afStartDir[2] = node.z.z;
  bullet.Aim(target, grenade);
  bullet.m_fStartTime = corvidEngGetGameTime();
  // The new shell and trace stand at the world's origin until placed: they are drawn before the
  // bullet's first step, so they start at the muzzle (or stay hidden when there is no flight).
  if (bullet.m_fTripTime > 0.0f) {
    PlaceInFlight(bullet, 0.0f);
  } else {
    if (bullet.m_pItem) bullet.m_pItem->SetVisible(false);
    if (bullet.m_pTrace) bullet.m_pTrace->SetVisible(false);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::Bullet& command) {
  if (steps::LiveUnit(*this, command.m_iUnitID) == nullptr || !command.m_pParaX || !command.m_pParaY ||
      !command.m_pParaZ) {
    return true;
  }
  if (command.m_iTargetUnitID != -1) {
    if (UnitEntity* target = GetUnitEntity(command.m_iTargetUnitID); target != nullptr) {
      if (BaseController* item = target->GetItemController(); item != nullptr && item->GetPosition() != nullptr) {
        const logic::UnitWeaponInfo* weapon = Weapon(command.m_iWeaponPrototype);
        command.Aim(*item->GetPosition(), weapon != nullptr && weapon->is_grenade != 0);
      }
    }
  }
  const float t = corvidEngGetGameTime() - command.m_fStartTime;
  if (!(t < command.m_fTripTime)) return true;
  PlaceInFlight(command, t);
  return false;
}

bool CmdDispatcher::Step(cmd::ArtilleryShot& command) {
  const float now = steps::Now();
  if (!command.m_bInitialized) {
    command.m_bInitialized = true;
    command.m_rActionTyme = now + Seconds(command.m_timeDelay);
    command.m_FromPoint[0] = command.m_ToPoint[0] - std::cos(command.m_rFromDirection) * 10000.0f;
    command.m_FromPoint[1] = command.m_ToPoint[1] - std::sin(command.m_rFromDirection) * 10000.0f;
  }
  if (!(now > command.m_rActionTyme)) return false;
  // The far gun's "fire", once, where it stands.
  const logic::UnitWeaponInfo* weapon = Weapon(command.m_nWeaponPrototypeID);
  DisplaySound* sound = DisplaySound::Find();
  if (weapon != nullptr && sound != nullptr) {
    InterfaceGraphic* graphics = GetGraphics();
    const float x = command.m_FromPoint[0];
    const float y = command.m_FromPoint[1];
    sound->PlayWeaponSound(weapon->name, u"fire", crvVec3{x, graphics != nullptr ? graphics->GetHeight(x, y) : 0.0f, y});
  }
  return true;
}

}  // namespace dsp
