// A vehicle's wreck that jumps: after the death effect the hull rises and falls back on a smooth
// curve, turning and tilting a little and sliding a short way, while its turret jumps with it and
// lands displaced and turned, or is thrown off and lands beside it tipped over; then the wreck
// ends as a plain destroyed vehicle's does. Tuning comes from the console variables at each use;
// the draws from the display's generator.
#include <cmath>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Units/DestructionSteps.h"
#include "dsp/Units/UnitStepSupport.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Units/UnitPrototype.h"

namespace dsp {

namespace {

constexpr int32_t kTurretNode = 6;  // FN_GUNTOWER0, index 0
constexpr float kPi = 3.14159265f;
// 10 and 20 degrees.
constexpr float kTenDegrees = 0.17453294f;
constexpr float kTwentyDegrees = 0.34906587f;
// The gun points forward within this of straight ahead: only then may the turret be thrown.
constexpr float kThrowYaw = 0.31415927f;
// Added to the current time in ms to give m_nextPhaseTime. The damage phase waits for that time,
// so it can start a few ms after the last jump frame.
constexpr int32_t kStepMs = 9;
constexpr float kLastDamageLevel = 99.9f;

float U() { return static_cast<float>(app::SingletonRandom::Instance().NextUnit()); }
bool K() { return app::SingletonRandom::Instance().NextBool(); }
float Between(float low, float high) { return U() * (high - low) + low; }
float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// Keeps y and turns x and z: a quarter turn (pi/2) takes (1, 0, 0) to (0, 0, -1).
crvVec3 TurnAboutVertical(const crvVec3& v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Keeps z and turns x and y: a quarter turn takes (1, 0, 0) to (0, 1, 0).
crvVec3 TurnAboutZ(const crvVec3& v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Turns every row of the rotation about the vertical, then about z.
void TurnRows(crvMat34& m, float vertical, float aboutZ) {
  // The translation is left alone. An angle of 0 makes its turn an identity, so callers pass 0 to
  // turn about one axis alone or to fix the order of two turns.
  for (crvVec3* row : {&m.x, &m.y, &m.z}) *row = TurnAboutZ(TurnAboutVertical(*row, vertical), aboutZ);
}

// Fills the three rows and not the translation; without a rotation from the controller the old
// rows stay.
void ReadRotation(BaseController& controller, crvMat34& into) {
  if (const float* r = controller.GetRotation()) {
    into.x = {r[0], r[1], r[2]};
    into.y = {r[3], r[4], r[5]};
    into.z = {r[6], r[7], r[8]};
  }
}

void WriteRotation(BaseController& controller, const crvMat34& from) {
  const float r[9] = {from.x.x, from.x.y, from.x.z, from.y.x, from.y.y, from.y.z, from.z.x, from.z.y, from.z.z};
  controller.SetRotation(r);
}

// Returns a copy, so JumpStep can keep the hull's placement from before it moves the hull.
crvMat34 CurrentTransform(BaseController& controller) {
  const crvMat34* transform = controller.GetTransform();
  return transform != nullptr ? *transform : crvMat34{};
}

// The damage level of the wreck; a scene-only unit's (negative id) is drawn from 50..70.
float DamageLevel(const cmd::DestroyWithVibration& command, const UnitEntity& entity) {
  if (entity.m_logicalID < 0) return static_cast<float>(50 + app::SingletonRandom::Instance().Next(21));
  return steps::WreckDamageLevel(command);
}

void ShowDamagedModel(const CmdDispatcher& dispatcher, cmd::DestroyWithVibration& command, const UnitEntity& entity,
                      BaseController& controller) {
  const crvVec3 point = steps::HitPoint(dispatcher, command);
  steps::SetDamage(controller, point, command.m_rWeaponRadius, steps::DamagePower(command), DamageLevel(command, entity));
}

// The start: the death, the hull's jump and the turret's fate drawn in their order.
void SetUp(CmdDispatcher& dispatcher, cmd::DestroyWithVibration& c, UnitEntity& entity, BaseController& controller,
           uint32_t now) {
  const DisplayCommandVariables& v = GetDisplayCommandVariables();
  c.StartDeath(&dispatcher, entity);
  controller.SetLandOrientation(2);
  // When the model changes at once, it must do so before the turret node is looked up below, so
  // that m_bHaveGun speaks of the model shown during the jump. Otherwise Land changes the model
  // and looks again.
  if (v.destroy_direct_change_model) ShowDamagedModel(dispatcher, c, entity, controller);
  c.m_bHaveGun = controller.HasNode(kTurretNode, 0);
  // The starting pose. JumpStep computes the hull from it anew on each frame, so rounding does not
  // build up over the jump.
  if (const crvVec3* at = controller.GetPosition()) c.m_prevTranslation = *at;
  ReadRotation(controller, c.m_prevTransformation);
  if (c.m_bHaveGun) controller.GetNodeWorldTransformation(&c.m_prevTowerTransformation, kTurretNode, 0);
  c.m_forwardDirection = c.m_prevTransformation.z * -1.0f;
  // H is the height of the hull's peak. It is kept as the y of m_downTranslation, from which
  // JumpStep works out the flight time again.
  const float H = Between(v.destroy_base_H_min, v.destroy_base_H_max);
  c.m_downTranslation = {0.0f, H, 0.0f};
  c.m_bMoveGun = U() < v.destroy_prob_of_move_gun;
  if (U() <= v.destroy_prob_of_vert_jump) {
    c.m_rotate_PSI = 0.0f;
    c.m_rotate_FI = 0.0f;
  } else {
    // The tilt is 0.3 to 1.0 of ten degrees, so 3 to 10 degrees to either side. The turn about the
    // vertical, m_rotate_FI, lies within 10 degrees either way.
    c.m_rotate_PSI = (U() * 0.7f + 0.3f) * kTenDegrees;
    if (K()) c.m_rotate_PSI = -c.m_rotate_PSI;
    c.m_rotate_FI = (U() - 0.5f) * kTwentyDegrees;
  }
  const logic::UnitPrototype* prototype = steps::Prototype(entity);
  // Without a prototype both sizes are 0, and so are the turret's sideways shifts made from them.
  const float W = prototype != nullptr ? prototype->width : 0.0f;
  const float D = prototype != nullptr ? prototype->height : 0.0f;
  auto* unit = dynamic_cast<UnitController*>(&controller);
  // K() stands first so that its draw is spent whatever the controller or the gun's yaw; moving it
  // behind the other tests would shift the later draws.
  c.m_bDropGun = K() && unit != nullptr && std::fabs(unit->GetWeaponYaw(0)) < kThrowYaw;
  // A turret that stays on the wreck halves the hull's tilt and turn. It shifts by up to a sixth
  // of W sideways and an eighth of D along z, and turns by up to 45 degrees either way.
  if (!c.m_bDropGun) {
    c.m_rotate_PSI *= 0.5f;
    c.m_rotate_FI *= 0.5f;
    c.m_towerDeltaX = (U() - 0.5f) * W / 3.0f;
    c.m_towerDeltaY = Between(v.destroy_tower_H_min_keep_gun, v.destroy_tower_H_max_keep_gun);
    c.m_towerDeltaZ = (U() - 0.5f) * D * 0.25f;
    c.m_towerRotateVert = U() * v.destroy_tower_angle_vert_throw * 0.5f + v.destroy_tower_rotate_min;
    // The turret must peak at least 1 above the hull's peak: with H = 2, a drawn 2.5 becomes 3.
    if (c.m_towerDeltaY < H + 1.0f) c.m_towerDeltaY = H + 1.0f;
    if (K()) c.m_towerRotateVert = -c.m_towerRotateVert;
    c.m_towerRotate = (U() - 0.5f) * 1.5707964f;
  } else {
    float a = (U() - 0.5f) * v.destroy_tower_angle_hor_amp;
    c.m_towerRotate = v.destroy_tower_angle_vert_stay;
    c.m_towerRotateVert = -0.1f;
    // Just over half of W, which puts a thrown turret beside the hull's middle line by slightly
    // more than the half width.
    c.m_towerDeltaX = W * 0.51f;
    c.m_towerDeltaY = Between(v.destroy_tower_H_min_drop_gun, v.destroy_tower_H_max_drop_gun);
    if (c.m_towerDeltaY < H + 1.0f) c.m_towerDeltaY = H + 1.0f;
    // Half of the throws go to the other side, with the sideways shift and both turns reversed.
    // The tangent repeats every pi, so m_towerDeltaZ comes out the same for either side.
    if (K()) {
      a += kPi;
      c.m_towerRotate = -c.m_towerRotate;
      c.m_towerRotateVert = -c.m_towerRotateVert;
      c.m_towerDeltaX = -c.m_towerDeltaX;
    }
    c.m_towerDeltaZ = std::tan(a) * W * 0.5f;
    // Half of the turret node's height above the hull's position: a thrown turret ends this much
    // lower than it sat.
    c.m_towerDownY = (c.m_prevTowerTransformation.translation.y - c.m_prevTranslation.y) * 0.5f;
  }
  const float g = v.destroy_g;
  // The time to fall from the peak, which is also the time to rise: H = 1.25 and g = 10 give 0.5
  // s. The phase lasts twice the longer of the hull's and the turret's times, so neither flight is
  // cut short.
  const float T = std::sqrt(2.0f * H / g);
  const float Tt = c.m_bMoveGun && c.m_bHaveGun ? std::sqrt(2.0f * c.m_towerDeltaY / g) : T;
  c.m_timeToUpperPoint = static_cast<uint32_t>((T > Tt ? T : Tt) * 1000.0f);
  c.m_timeEndPhase = now + 2 * c.m_timeToUpperPoint;
  c.m_timeStartPhase = now;
  c.m_Phase = cmd::DestroyByDamage::kPhaseEffect;
}

// The turret's offset advances by this frame's share of its flight.
void MoveTurret(cmd::DestroyWithVibration& c, float t, float g) {
  const float V = c.m_towerDeltaY;
  // Without a height or gravity there is no flight time to divide by, and the offset stays as it
  // is.
  if (!(V > 0.0f) || !(g > 0.0f)) return;
  const float Tt = std::sqrt(2.0f * V / g);
  // Height as a share of the peak, a parabola that is 0 at 0, 1 at Tt and 0 at 2 Tt. With V = 5
  // and g = 10, Tt is 1 s and x = 0.5 gives (5 - 1.25) / 5 = 0.75.
  const auto height = [&](float x) { return Clamp((g * x * Tt - g * x * x * 0.5f) / V, 0.0f, 1.0f); };
  // Both times are clamped to the flight, so a frame after the turret has landed yields f = 0 even
  // while the hull is still moving.
  const float now = Clamp(t, 0.0f, 2.0f * Tt);
  const float before = Clamp(t - steps::FrameTime(), 0.0f, 2.0f * Tt);
  const float f = (now - before) / (2.0f * Tt);
  const float sNow = height(now);
  const float ds = sNow == 0.0f ? 0.0f : sNow - height(before);
  crvMat34& offset = c.m_curTowerTransformation;
  if (!c.m_bDropGun) {
    // Shifts and the turn about the vertical grow evenly with f. Height and tilt follow ds, which
    // is negative after the peak, so the tilt is taken back on the way down.
    offset.translation.x += c.m_towerDeltaX * f;
    offset.translation.z += c.m_towerDeltaZ * f;
    offset.translation.y += ds * c.m_towerDeltaY;
    c.m_towerTranslationY += ds * c.m_towerDeltaY;
    TurnRows(offset, 0.0f, 0.5f * ds * c.m_towerRotateVert);
    TurnRows(offset, f * c.m_towerRotate, 0.0f);
  } else if (c.m_towerDeltaX != 0.0f) {
    // A thrown turret tips about z with f, so it does not right itself, and sinks by m_towerDownY
    // in all. It is left alone when its sideways shift is 0.
    TurnRows(offset, 0.0f, f * c.m_towerRotate);
    TurnRows(offset, f * c.m_towerRotateVert, 0.0f);
    offset.translation.x += c.m_towerDeltaX * f;
    offset.translation.z += c.m_towerDeltaZ * f;
    offset.translation.y += ds * c.m_towerDeltaY - f * c.m_towerDownY;
  }
}

// One frame of the jump.
void JumpStep(cmd::DestroyWithVibration& c, BaseController& controller, uint32_t now) {
  const DisplayCommandVariables& v = GetDisplayCommandVariables();
  const float g = v.destroy_g;
  const float t = static_cast<float>(steps::MsSince(now, c.m_timeStartPhase)) / 1000.0f;
  const float T = std::sqrt(2.0f * c.m_downTranslation.y / g);
  // The phase can outlast the hull's own flight when the turret flies longer; the clamp then holds
  // the hull at its landed pose.
  const float tau = T > 0.0f ? Clamp(t, 0.0f, 2.0f * T) : 0.0f;
  // A cosine hump with no jerk at either end: k is 0 at the start, 0.5 at T/2, 1 at T and 0 again
  // at 2T.
  const float k = T > 0.0f ? (1.0f - std::cos(kPi * tau / T)) * 0.5f : 0.0f;
  c.m_curTranslation = c.m_prevTranslation + c.m_downTranslation * k;
  crvMat34 rotation = c.m_prevTransformation;
  // The turn about the vertical grows evenly and reaches the whole m_rotate_FI at 2T. The tilt
  // follows k, so the hull is level with its start again on landing.
  TurnRows(rotation, T > 0.0f ? 0.5f * c.m_rotate_FI * tau / T : 0.0f, k * c.m_rotate_PSI);
  if (c.m_iter == 1 && T > 0.0f) {
    // The slide belongs to the first jump and slows to a stop at 2T, having covered exactly
    // destroy_stop_S. With T = 0.5 and S = 1, a is 2, and at tau = 1 the shift is 2 - 1 = 1.
    const float a = 2.0f * v.destroy_stop_S / (4.0f * T * T);
    c.m_curTranslation = c.m_curTranslation + c.m_forwardDirection * (2.0f * T * a * tau - a * tau * tau * 0.5f);
  }
  // Must be taken before the hull moves: the turret's placement below needs the hull's transform
  // from both before and after.
  const crvMat34 before = CurrentTransform(controller);
  controller.SetPosition(&c.m_curTranslation);
  WriteRotation(controller, rotation);
  c.m_curTransformation = rotation;
  c.m_curTransformation.translation = c.m_curTranslation;
  // Only a moving turret is placed: a still one rides on the hull as its node is.
  if (c.m_iter != 1 || !c.m_bMoveGun || !c.m_bHaveGun) return;
  MoveTurret(c, t, g);
  const crvMat34 world = compose(c.m_prevTowerTransformation, c.m_curTowerTransformation);
  const crvMat34 after = CurrentTransform(controller);
  // Takes this frame's hull movement out of the turret's world transform. If the hull did not
  // move, inverse(after) and before cancel and world is passed unchanged.
  const crvMat34 handed = compose(world, compose(inverse(after), before));
  controller.SetNodeWorldTransformation(&handed, kTurretNode, 0);
}

// The jump is over: the damaged model (when it waited), the turret's last place, the hull on the
// ground; true when the wreck is done moving.
bool Land(const CmdDispatcher& dispatcher, cmd::DestroyWithVibration& c, const UnitEntity& entity,
          BaseController& controller, uint32_t now) {
  const DisplayCommandVariables& v = GetDisplayCommandVariables();
  if (c.m_iter == 1) {
    if (!v.destroy_direct_change_model) {
      ShowDamagedModel(dispatcher, c, entity, controller);
      // The damaged model may lack the turret node, so the answer from SetUp no longer holds.
      c.m_bHaveGun = controller.HasNode(kTurretNode, 0);
    }
    if (c.m_bMoveGun && c.m_bHaveGun) {
      crvMat34 offset;
      // The final offset is built from the whole shifts and turns, not from the sums of
      // MoveTurret, so the resting place does not depend on frame times.
      if (!c.m_bDropGun) {
        offset.translation = {c.m_towerDeltaX, 0.0f, c.m_towerDeltaZ};
        TurnRows(offset, c.m_towerRotate, 0.0f);
      } else {
        offset.translation = {c.m_towerDeltaX, -c.m_towerDownY, c.m_towerDeltaZ};
        TurnRows(offset, 0.0f, c.m_towerRotate);
        TurnRows(offset, c.m_towerRotateVert, 0.0f);
      }
      c.m_curTowerTransformation = offset;
      const crvMat34 world = compose(c.m_prevTowerTransformation, offset);
      controller.SetNodeWorldTransformation(&world, kTurretNode, 0);
    }
  }
  if (const crvVec3* at = controller.GetPosition()) {
    crvVec3 ground = *at;
    ground.y = corvidEngGetPointMapHeight(ground.x, ground.z);
    controller.SetPosition(&ground);
  }
  // m_iter counts jumps from 1, so destroy_number_iter = 1 means a single jump. A thrown turret
  // ends the wreck's motion after the first.
  if (static_cast<int64_t>(c.m_iter) >= v.destroy_number_iter || c.m_bDropGun) return true;
  if (const crvVec3* at = controller.GetPosition()) c.m_prevTranslation = *at;
  ReadRotation(controller, c.m_prevTransformation);
  c.m_towerDeltaX = 0.0f;
  c.m_towerDeltaY = 0.0f;
  c.m_towerDeltaZ = 0.0f;
  c.m_towerRotate = 0.0f;
  c.m_iter += 1;
  // m_iter is already raised here: a drawn height of 1 gives 2/4 = 0.5 for the second jump and 2/9
  // for the third. The angles are divided again each time, so the third jump has 1/36 of the
  // first's.
  const float square = static_cast<float>(c.m_iter * c.m_iter);
  const float H = Between(v.destroy_base_H_min, v.destroy_base_H_max) * 2.0f / square;
  c.m_downTranslation = {0.0f, H, 0.0f};
  c.m_rotate_FI /= square;
  c.m_rotate_PSI /= square;
  c.m_timeToUpperPoint = static_cast<uint32_t>(std::sqrt(2.0f * H / v.destroy_g) * 1000.0f);
  c.m_timeEndPhase = now + 2 * c.m_timeToUpperPoint;
  c.m_timeStartPhase = now;
  return false;
}

}  // namespace

bool CmdDispatcher::Step(cmd::DestroyWithVibration& command) {
  // Fetched directly and not through LiveUnit, which answers null for an entity whose m_companyID
  // is -1.
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  BaseController* controller = entity != nullptr ? entity->GetItemController() : nullptr;
  if (controller == nullptr) return true;
  const uint32_t now = steps::NowMs();
  // Separate tests and not one switch, so that a new command sets up and shows its first jump
  // frame in the same call.
  if (command.m_Phase == cmd::DestroyByDamage::kPhaseStart) SetUp(*this, command, *entity, *controller, now);
  if (command.m_Phase == cmd::DestroyByDamage::kPhaseEffect) {
    if (now < command.m_timeEndPhase) {
      JumpStep(command, *controller, now);
      command.m_nextPhaseTime = now + kStepMs;
      return false;
    }
    if (!Land(*this, command, *entity, *controller, now)) {
      command.m_nextPhaseTime = now + kStepMs;
      return false;
    }
    // Goes on into the switch below in the same call.
    command.m_Phase = cmd::DestroyByDamage::kPhaseDamage;
  }
  switch (command.m_Phase) {
    case cmd::DestroyByDamage::kPhaseDamage: {
      if (now < command.m_nextPhaseTime) return false;
      // A wreck that becomes a map entity ends the command here, without the last phase and its
      // RemoveUnit.
      if (command.m_MapEntityLogicalID >= 0) {
        steps::MakeMapEntityWreck(*this, command, *entity);
        return true;
      }
      // The epicentre's second value is the other ground coordinate, so it goes into z and the map
      // height into y.
      const float x = command.m_Epicentre[0];
      const float y = command.m_Epicentre[1];
      const crvVec3 point{x, corvidEngGetPointMapHeight(x, y), y};
      steps::SetDamage(*controller, point, command.m_rWeaponRadius, steps::DamagePower(command), kLastDamageLevel);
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

}  // namespace dsp
