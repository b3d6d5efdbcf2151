// Units entering and leaving places on screen: a fortification's occupant waits inside a closed
// one, a passenger rides in its transport or trails behind it on the tow bar every frame (after
// the frame's movement legs have moved the transport), and is set down again when unloaded.
#include <cmath>
#include <numbers>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/TransportCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Units/UnitStepSupport.h"
#include "engine/Math/crvVec.h"
#include "logic/Core/Angles.h"

namespace dsp {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;
// Sound-state bits: the movement, inside a fortification, riding, towed.
constexpr uint32_t kSoundMovement = 0xE0000000u;
constexpr uint32_t kSoundInFort = 0x400000u;
constexpr uint32_t kSoundRiding = 0x200000u;
constexpr uint32_t kSoundTowing = 0x800000u;
// A towed passenger turns at most this fast while its transport reverses, rad/s.
constexpr float kReverseTurnRate = 0.3f;
// Riders are carried this far above the ground.
constexpr float kRiderHeight = 0.8f;
// Two display points closer than this (|da| + |db|) are the same.
constexpr float kSamePoint = 0.025f;

float Wrap(float angle) { return logic::WrapAngle(angle, kPi); }

bool SamePoint(float a0, float b0, float a1, float b1) { return std::fabs(a0 - a1) + std::fabs(b0 - b1) < kSamePoint; }

// The start: the passenger stops, holds channel 0 (and 3 riding inside) and waits or moves.
void StartRide(cmd::TransportLoading& command, UnitEntity& passenger, BaseController& item) {
  passenger.SetMoving(false);
  passenger.m_FireState.isFiring = false;
  passenger.SetSoundStateBits(kSoundRiding, kSoundTowing, true);
  passenger.Set(0, &command);
  command.m_bIsInitialized = true;
  item.GetPosition2D(&command.m_PassengerPointAtTheLastFrame[0], &command.m_PassengerPointAtTheLastFrame[1]);
  bool waiting = false;
  if (command.m_bEntryPassenger) {
    for (const int32_t channel : {1, 2, 4, 5}) passenger.Stop(channel);
    passenger.Set(3, &command);
    if (auto* actor = dynamic_cast<ActorController*>(&item)) {
      actor->StopAnimation();
      actor->ResetAnimation();
    }
    waiting = true;
  } else if (command.m_bForcedPlayDefaultAnimation) {
    passenger.Stop(3);
    passenger.PlayAnimationKinds(1, passenger.GetMotionAnimationKind(), -1, -1);
  }
  item.SetWaitAnimation(waiting);
  command.m_rlastFrameTime = steps::Now();
  const float* v = command.m_rIdealPassengerVector;
  command.m_rIdealPassengerAngle =
      SamePoint(v[0], v[1], 0.0f, 0.0f) ? item.GetDirection() : Wrap(std::atan2(v[0], v[1]));
}

// The towed passenger's bar angle for this frame, from the attachment point (aa, ab) and the
// transport's display position (ta, tb) and heading t.
float TowBarAngle(cmd::TransportLoading& command, BaseController& item, float aa, float ab, float ta, float tb,
                  float t) {
  const float now = steps::Now();
  const float* last = command.m_rTransportPositionAtTheLastFrame;
  const float* seen = command.m_PassengerPointAtTheLastFrame;
  float bar = 0.0f;
  const bool moved = !SamePoint(ta, tb, last[0], last[1]);
  if (moved && std::fabs(Wrap(std::atan2(tb - last[1], ta - last[0]) - t)) > kHalfPi) {
    // Reversing: the passenger swings toward its ideal heading, the shorter way round.
    float h = item.GetDirection();
    if (command.m_bFrontTransport) h -= kPi;
    const float turn = Wrap(command.m_rIdealPassengerAngle - h);
    const float most = kReverseTurnRate * (now - command.m_rlastFrameTime);
    bar = std::fabs(turn) <= most ? command.m_rIdealPassengerAngle : Wrap(h + (turn > 0.0f ? most : -most));
  } else {
    const float g = SamePoint(seen[0], seen[1], aa, ab) ? item.GetDirection() : std::atan2(seen[1] - ab, seen[0] - aa);
    const float o = Wrap(g - t);
    if (o > 0.0f && o < kHalfPi) {
      bar = t + kHalfPi;
    } else if (o < 0.0f && o > -kHalfPi) {
      bar = t - kHalfPi;
    } else {
      bar = g;
    }
  }
  command.m_rlastFrameTime = now;
  return bar;
}

}  // namespace

void CmdDispatcher::ReleaseUnitChannel(int32_t unit, int32_t channel, CmdBase* command) {
  if (UnitEntity* entity = GetUnitEntity(unit)) entity->Release(channel, command);
}

bool CmdDispatcher::Step(cmd::FortOccupy& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_nUnitID);
  if (entity == nullptr) return true;
  entity->SetSoundStateBits(kSoundInFort, kSoundMovement, true);
  if (!command.m_bClosedFort) return true;
  for (const int32_t channel : {0, 1, 2, 4, 5, 3}) entity->Stop(channel);
  if (BaseController* item = entity->GetItemController()) {
    if (auto* actor = dynamic_cast<ActorController*>(item)) {
      actor->StopAnimation();
      actor->ResetAnimation();
    }
    item->SetWaitAnimation(true);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::FortLeave& command) {
  UnitEntity* entity = steps::LiveUnit(*this, command.m_nUnitID);
  if (entity == nullptr) return true;
  entity->SetSoundStateBits(0, kSoundInFort, true);
  if (!command.m_bClosedFort) return true;
  if (BaseController* item = entity->GetItemController()) item->SetWaitAnimation(false);
  entity->PlayAnimationKind(steps::kUaDefault, 1);
  return true;
}

bool CmdDispatcher::Step(cmd::TransportLeaving& command) {
  UnitEntity* passenger = GetUnitEntity(command.m_nTrailedLogicalUnitID);
  if (passenger == nullptr) return true;
  if (GetUnitEntity(command.m_nTransportLogicalUnitID) != nullptr && !command.m_bInfantry) {
    // A towed gun is unhooked where it is shown: its following command ends.
    passenger->Stop(0);
    return true;
  }
  const float placement[3] = {command.m_PassengerPosition[1], command.m_PassengerPosition[0],
                              kHalfPi - command.m_PassengerPosition[2]};
  passenger->SetMoving(false);
  passenger->m_FireState.isFiring = false;
  passenger->SetSoundStateBits(0, kSoundTowing | kSoundRiding, true);
  passenger->Stop(3);
  BaseController* item = passenger->GetItemController();
  if (item != nullptr) item->SetWaitAnimation(false);
  passenger->PlayAnimationKind(steps::kUaDefault, 1);
  passenger->Stop(0);
  if (item != nullptr) item->SetPosition2D(placement[0], placement[1], placement[2], 0);
  steps::WritePlacement(*passenger, placement);
  return true;
}

bool CmdDispatcher::Step(cmd::TransportLoading& command) {
  UnitEntity* passenger = GetUnitEntity(command.m_nTrailedLogicalUnitID);
  UnitEntity* transport = GetUnitEntity(command.m_nTransportLogicalUnitID);
  if (passenger == nullptr || transport == nullptr || !command.m_bUnfinishState) return true;
  BaseController* item = passenger->GetItemController();
  BaseController* carrier = transport->GetItemController();
  if (item == nullptr || carrier == nullptr) return true;
  if (!command.m_bIsInitialized) StartRide(command, *passenger, *item);

  float ta = 0.0f;
  float tb = 0.0f;
  carrier->GetPosition2D(&ta, &tb);
  const float t = carrier->GetDirection();
  const float aa = ta - std::cos(t) * command.m_rTransportDistance;
  const float ab = tb - std::sin(t) * command.m_rTransportDistance;
  float pa = aa;
  float pb = ab;
  float heading = t;
  if (!command.m_bEntryPassenger) {
    const float bar = TowBarAngle(command, *item, aa, ab, ta, tb, t);
    pa = aa + std::cos(bar) * command.m_rPasengerDistance;
    pb = ab + std::sin(bar) * command.m_rPasengerDistance;
    heading = command.m_bFrontTransport ? bar - kPi : bar;
  }
  command.m_rTransportPositionAtTheLastFrame[0] = ta;
  command.m_rTransportPositionAtTheLastFrame[1] = tb;
  command.m_rTransportPositionAtTheLastFrame[2] = t;
  command.m_PassengerPointAtTheLastFrame[0] = pa;
  command.m_PassengerPointAtTheLastFrame[1] = pb;
  if (command.m_bEntryPassenger) {
    InterfaceGraphic* graphics = GetGraphics();
    const float ground = graphics != nullptr ? graphics->GetHeight(pb, pa) : 0.0f;
    const crvVec3 point{pb, ground + kRiderHeight, pa};
    item->SetPosition(&point);
  } else {
    item->SetPosition2D(pa, pb, heading, 0);
  }
  const float placement[3] = {pa, pb, heading};
  steps::WritePlacement(*passenger, placement);
  return false;
}

}  // namespace dsp
