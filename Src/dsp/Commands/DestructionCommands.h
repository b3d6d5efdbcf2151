#pragma once
// The commands that show a unit's death: a vehicle destroyed by damage (death effect, damaged
// model, then a wreck that becomes a map entity or goes 15 s later), the same with the wreck
// jumping and its turret kept or thrown, a unit made from a decoration that stays as scenery, and
// a soldier whose body is handed to a helper command that may throw it through the physics
// simulation, lets it lie, fades it out and removes it. The logic clones the pattern its unit
// prototype names and fills the dsp::cmd::DestroyBase fields; the work on the display entities is
// the dispatcher's (dsp/Units/DestructionSteps.cpp, VibrationSteps.cpp).
// Rules: made on any thread, run on the main thread.
#include <cstdint>

#include "dsp/Commands/UnitCommands.h"
#include "engine/Math/crvMatrix.h"

namespace dsp {

class BaseController;
class UnitEntity;

namespace cmd {

// A vehicle destroyed by damage, in phases: 0 start, 10 death effect, 11 waiting for the damaged
// model, 12 the wreck's last wait.
class DestroyByDamage : public DestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyByDamage";
  static constexpr int32_t kPhaseStart = 0;
  static constexpr int32_t kPhaseEffect = 10;
  static constexpr int32_t kPhaseDamage = 11;
  static constexpr int32_t kPhaseLast = 12;
  // The delay between the death effect and the damaged model is the display's setting now.
  DestroyByDamage();
  CmdBase* Clone() const override { return new DestroyByDamage(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<DestroyBase>(*this)", "m_Phase", "m_nextPhaseTime", "m_LAST_PHASE_TIME",
  // "m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT", "m_playGlobalEffect".
  void Serialize(kv::Archive& ar) override;
  // The unit leaves its company, stops moving and turning, loses its rings, plays its death effect
  // and its sound turns to dying (the dispatcher's StartDeath).
  virtual void StartDeath(CmdDispatcherBase* dispatcher, UnitEntity& entity);

  int32_t m_Phase = kPhaseStart;
  uint32_t m_nextPhaseTime = 0;                   // ms of the display clock: the current wait's end
  uint32_t m_LAST_PHASE_TIME = 15000;             // ms a wreck without a map entity stays
  uint32_t m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT;  // ms from the death effect to the damaged model
  bool m_playGlobalEffect = false;                // the death effect plays in the world, not on the unit
};

// A unit made from a decoration: its wreck stays in the scene as scenery.
class DestroyUniqUnit : public DestroyByDamage {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyUniqUnit";
  CmdBase* Clone() const override { return new DestroyUniqUnit(); }
  // "BaseClass<DestroyByDamage>(*this)".
  void Serialize(kv::Archive& ar) override;
  // The model is left standing in its last damage level without a controller, then the entity goes.
  void RemoveUnit(CmdDispatcherBase* dispatcher) override;
};

// A vehicle whose wreck jumps, turns, tilts and slides, its turret jumping with it or thrown off
// beside it, before it ends as a dsp::cmd::DestroyByDamage does. Every member starts at a value:
// all are saved, also before the first step.
class DestroyWithVibration : public DestroyByDamage {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyWithVibration";
  CmdBase* Clone() const override { return new DestroyWithVibration(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<DestroyByDamage>(*this)", "m_prevTranslation", "m_curTranslation",
  // "m_forwardDirection", "m_downTranslation", "m_towerTranslationY", "m_rotate_FI",
  // "m_rotate_PSI", "m_prevTransformation", "m_curTransformation", "m_towerDeltaX",
  // "m_towerDeltaY", "m_towerDeltaZ", "m_towerRotate", "m_towerRotateVert", "m_iter",
  // "m_timeToUpperPoint", "m_timeEndPhase", "m_timeStartPhase", "m_bDropGun", "m_bMoveGun",
  // "m_bHaveGun", "m_towerDownY", "m_curTowerTransformation", "m_prevTowerTransformation".
  void Serialize(kv::Archive& ar) override;

  crvVec3 m_prevTranslation;       // hull position when the jump began
  crvVec3 m_curTranslation;        // hull position now
  crvVec3 m_forwardDirection;      // the slide's direction
  crvVec3 m_downTranslation;       // (0, H, 0): the jump's height
  float m_towerTranslationY = 0.0f;
  float m_rotate_FI = 0.0f;        // radians: the hull's turn over a jump
  float m_rotate_PSI = 0.0f;       // radians: the hull's largest tilt
  crvMat34 m_prevTransformation;       // hull rotation when the jump began
  crvMat34 m_prevTowerTransformation;  // the turret's world transform at the start
  crvMat34 m_curTransformation;        // hull transform now
  crvMat34 m_curTowerTransformation;   // the turret's offset so far, in its starting frame
  float m_towerDeltaX = 0.0f;
  float m_towerDeltaY = 0.0f;      // the turret's jump or throw height
  float m_towerDeltaZ = 0.0f;
  float m_towerDownY = 0.0f;       // how far a thrown turret lands below its start
  float m_towerRotate = 0.0f;
  float m_towerRotateVert = 0.0f;
  uint32_t m_iter = 1;              // the jump's number, from 1
  uint32_t m_timeToUpperPoint = 0;  // ms from a jump's start to its top
  uint32_t m_timeEndPhase = 0;      // ms of the display clock
  uint32_t m_timeStartPhase = 0;
  bool m_bDropGun = false;
  bool m_bMoveGun = false;
  bool m_bHaveGun = true;
};

// A soldier's death: his death animation and effect, then his body goes to a
// dsp::cmd::pvt_InfantryDeathHelper and his entity is removed. Holds channel 3 while it runs.
class DestroyInfantry : public DestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyInfantry";
  CmdBase* Clone() const override { return new DestroyInfantry(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Nothing to give back: the command ends in the step it took the channel.
  void Interrupt(int32_t) override {}
  // "BaseClass<DestroyBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A dead soldier's body: phase 1 in the physics simulation (5 to 15 s, until it lies still),
// phase 2 lying (25 s), phase 3 fading out (10 s), then removed. Owns the body's controller.
class pvt_InfantryDeathHelper : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::pvt_InfantryDeathHelper";
  // Bodies in the physics simulation now, of all these commands.
  static inline uint32_t s_PhysicInstancesCount = 0;

  // For the factory: no body; the loader sets the rest.
  pvt_InfantryDeathHelper() = default;
  // Takes the body's controller; phase 1 from `now` (ms of the display clock).
  pvt_InfantryDeathHelper(BaseController* controller, uint32_t now);
  // Takes a body still in the simulation out of the count and deletes the controller with its item.
  ~pvt_InfantryDeathHelper() override;
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_Phase", "m_pItemController", "m_InitialTime",
  // "s_PhysicInstancesCount" (the class's count, set again by every loaded command),
  // "m_bItemInPhysic"; a loaded controller of another class than a unit's is dropped.
  void Serialize(kv::Archive& ar) override;

  bool m_bItemInPhysic = false;
  int32_t m_Phase = 1;
  BaseController* m_pItemController = nullptr;  // owned
  uint32_t m_InitialTime = 0;                   // ms of the display clock: the phase's start
};

}  // namespace cmd
}  // namespace dsp
