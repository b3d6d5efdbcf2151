#pragma once
// The seven unit display commands a unit prototype holds one pattern of each: creation,
// destruction, a weapon hit, firing, idling, moving and a change of state. Each is a data class
// whose Clone makes a new default command of its own class; the display side fills and runs them.
#include <cstdint>
#include <vector>

#include "dsp/Commands/CmdBase.h"

namespace dsp {
}  // namespace dsp

namespace dsp::cmd {

// A unit appears: cloned from its prototype's creation pattern and filled by the logic. A clone
// carries the construction values, never the fields of the pattern it was made from. On a display
// it makes the unit's item at its place and the unit's display entity in one step (the
// dispatcher's step, dsp/Commands/CmdDispatcherBase.h); without one it is finished at once.
class Create : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::Create";
  CmdBase* Clone() const override { return new Create(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Nothing to give back when a channel is lost.
  void Interrupt(int32_t) override {}
  // "BaseClass<CmdBase>(*this)", "m_zLogicalID", "m_zLogicalCompanyID", "m_zLogicalCombatantID",
  // "ProtoID(m_zPrototypeID)", "m_fPos", "m_fRotationAngle", "ProtoID(m_zCompanyPrototypeID)",
  // "m_nStateID", "m_bHiddenState".
  void Serialize(kv::Archive& ar) override;

  int32_t m_zLogicalID = -1;             // the unit
  int32_t m_zLogicalCompanyID = -1;      // its company
  int32_t m_zLogicalCombatantID = -1;    // its combatant
  int32_t m_zPrototypeID = -1;           // unit prototype index
  float m_fPos[2] = {0.0f, 0.0f};        // x, y
  float m_fRotationAngle = 0.0f;         // heading, radians
  int32_t m_zCompanyPrototypeID = -1;    // company prototype index
  int32_t m_nStateID = 0;                // the unit's state
  bool m_bHiddenState = false;           // created out of sight (inside a transport)
};

// A unit that already stands on the map as a decoration of its model: it takes over the nearest
// such decoration's item within its prototype's radius instead of making one, and is created as
// a plain Create when there is none.
class CreateUniqUnit : public Create {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CreateUniqUnit";
  CmdBase* Clone() const override { return new CreateUniqUnit(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<Create>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// The base of destruction commands: the hit that destroyed the unit (epicentre, radius,
// destructiveness, health left, push) and, for a wreck that stays as scenery, its map entity.
// The base marks the unit's sound as dying and removes its entity with its item at once
// (dsp/Commands/DestructionCommands.h has the commands that show the death).
class DestroyBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyBase";
  CmdBase* Clone() const override { return new DestroyBase(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_zLogicalID", "m_Epicentre", "m_rWeaponRadius",
  // "m_Destructiveness", "m_Health", "m_MapEntityLogicalID", "MEProtoID(m_MapEntityProtoID)",
  // "m_ForceVector", "ProtoID(m_nWeaponPrototypeID)".
  void Serialize(kv::Archive& ar) override;
  // Sets m_Epicentre and m_ForceVector: the unit direction from the epicentre to the destroyed
  // thing scaled by force; a random direction (display randomness, never the battle's) when the
  // two lie closer than 0.01.
  void ComputeForce(float epicentreX, float epicentreY, float entityX, float entityY, float force);
  // Deletes the unit's entity with its item (the dispatcher's DestroyUnitEntity).
  virtual void RemoveUnit(CmdDispatcherBase* dispatcher);

  int32_t m_zLogicalID = -1;
  float m_Epicentre[2] = {0.0f, 0.0f};
  float m_rWeaponRadius = 1.0f;
  float m_Destructiveness = 0.5f;
  float m_Health = 0.0f;
  int32_t m_MapEntityLogicalID = -1;
  int32_t m_MapEntityProtoID = -1;
  float m_ForceVector[2] = {0.0f, 0.0f};
  int32_t m_nWeaponPrototypeID = -1;
};

// A weapon hit on something (dsp/Commands/WeaponHitCommands.h has the map-entity hit and the
// explosion). The base shows nothing: it is finished at once. The hits' steps on the display
// entities are the dispatcher's (dsp/Units/WeaponHitSteps.cpp).
class WeaponHit : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::WeaponHit";
  CmdBase* Clone() const override { return new WeaponHit(); }
  // "BaseClass<CmdBase>(*this)", "m_zLogicalID", "m_Epicentre", "m_rWeaponRadius",
  // "m_Destructiveness", "m_Health", "ProtoID(m_zWeaponPrototype)", "m_eLifeCycleChange",
  // "m_StopDelayTime".
  void Serialize(kv::Archive& ar) override;
  // Runs once, on the first run: the hit's sound and effects. The base does nothing.
  virtual void OnHitStart(CmdDispatcherBase* dispatcher) { (void)dispatcher; }
  // How long after the first run the damage reaction follows, ms.
  virtual int32_t GetStartDelay() const { return 0; }
  // The start-delay gate, true while waiting: the first call runs OnHitStart and starts the delay
  // (a display step: defined with the steps).
  bool IsDelaying(CmdDispatcherBase* dispatcher);

  int32_t m_zLogicalID = -1;
  float m_Epicentre[2] = {0.0f, 0.0f};
  float m_rWeaponRadius = 0.0f;
  float m_Destructiveness = 0.5f;
  float m_Health = 1.0f;
  int32_t m_zWeaponPrototype = -1;
  int32_t m_eLifeCycleChange = 0;  // 0 none, 1 damaged, 2 destroyed, 3 substituted, 4 states played
  int32_t m_StopDelayTime = 0;     // game time, ms; 0: no delay running
};

// A weapon hit on a unit: the body or vehicle hit effect and sound at once, then the model's
// damage reaction.
class WeaponHitUnit : public WeaponHit {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::WeaponHitUnit";
  CmdBase* Clone() const override { return new WeaponHitUnit(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<WeaponHit>(*this)".
  void Serialize(kv::Archive& ar) override;
  void OnHitStart(CmdDispatcherBase* dispatcher) override;
};

// The base of the fire commands: one shot of a unit's weapon, played in timed phases (0 start,
// 1 start delay, 2 ready time, 3 pre-fire time, 4 post-fire time; 10 after Interrupt). The shot
// plays the muzzle effect and sends a Bullet to the target; each phase boundary sets the weapon's
// sound word. Game-specific guns (FireCannon, ...) are registered under this class.
class FireBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FireBase";
  static constexpr int32_t kPhaseInterrupted = 10;
  CmdBase* Clone() const override { return new FireBase(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override { m_Phase = kPhaseInterrupted; }
  // "BaseClass<CmdBase>(*this)", "m_fTimeToStart", "m_Phase", "ProtoID(m_zUnitPrototype)",
  // "m_zUnitID", "ProtoID(m_zWeaponPrototype)", "m_zWeaponID", "m_zShotInBurst", "m_shotPoint",
  // "m_bulletTripTime", "m_size", "m_zTargetUnitID", "m_StartDelayTime", "m_bDrawTracer".
  void Serialize(kv::Archive& ar) override;

  float m_fTimeToStart = 0.0f;   // game time at which the ready time begins
  int32_t m_Phase = 0;
  int32_t m_StartDelayTime = 0;  // ms before the ready time
  int32_t m_zUnitPrototype = -1;
  int32_t m_zUnitID = -1;        // the shooter
  int32_t m_zWeaponPrototype = -1;
  int32_t m_zWeaponID = 0;       // the shooter's weapon slot (0 primary, 1 secondary)
  int32_t m_zShotInBurst = 0;    // this shot's index in its burst
  bool m_bDrawTracer = true;     // a projectile is shown
  float m_shotPoint[2] = {0.0f, 0.0f};  // logic x, y of the target point without a target unit
  int32_t m_zTargetUnitID = -1;
  int32_t m_bulletTripTime = 0;  // ms
  float m_size = 0.0f;           // carried and saved; not shown
};

// A unit has nothing to do. The base shows nothing: it is finished at once.
class IdleBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::IdleBase";
  CmdBase* Clone() const override { return new IdleBase(); }
  // Nothing to give back when a channel is lost.
  void Interrupt(int32_t) override {}
  // "BaseClass<CmdBase>(*this)", "m_LogicalID", "m_DelayTime".
  void Serialize(kv::Archive& ar) override;

  int32_t m_LogicalID = -1;  // the idling unit
  int32_t m_DelayTime = 0;   // ms before the animation starts
};

// The movement of a unit: its poses a fixed time apart, starting now. It holds command channel 0
// of the unit's entity while it moves; losing it asks the command to stop at its next step.
class MoveBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MoveBase";
  // Phases: 0 start, 1 moving; any other value ends the command at its next step.
  static constexpr int32_t kPhaseStart = 0;
  static constexpr int32_t kPhaseMoving = 1;
  static constexpr int32_t kPhaseStop = 10;
  CmdBase* Clone() const override { return new MoveBase(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override { m_Phase = kPhaseStop; }
  // "BaseClass<CmdBase>(*this)", "m_Phase", "m_fElapsedTime", "m_zLogicalID", "m_fStepTime",
  // "m_Steps", "m_MoveKindFlags".
  void Serialize(kv::Archive& ar) override;

  // One pose of the unit: map x, y and heading in radians (display order a, b, heading once the
  // command has started).
  struct Step {
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    void Serialize(kv::Archive& ar);
  };
  int32_t m_Phase = kPhaseStart;
  float m_fElapsedTime = 0.0f;   // seconds of the leg played so far
  int32_t m_zLogicalID = -1;
  float m_fStepTime = 0.0f;      // seconds between steps
  std::vector<Step> m_Steps;
  uint32_t m_MoveKindFlags = 0;  // the logic's move-kind bits (moving, backward, turning, run)
};

// A unit changes its state.
class ChangeStateBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangeStateBase";
  CmdBase* Clone() const override { return new ChangeStateBase(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Nothing to give back when a channel is lost.
  void Interrupt(int32_t) override {}
  // "BaseClass<CmdBase>(*this)", "m_zLogicalID", "m_zStateID", "m_bStopNeeded", "m_bForced".
  void Serialize(kv::Archive& ar) override;

  int32_t m_zLogicalID = -1;   // the unit
  int32_t m_zStateID = 0;      // its new state index
  bool m_bStopNeeded = false;  // the state may change only once the unit stands still
  bool m_bForced = false;      // saved; the display does not read it
};

// One turn of a unit's weapon toward an absolute heading within its life time, optionally
// locking onto a ground point once it points at it.
class RotateWeapon : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::RotateWeapon";
  // Phases: 0 start, 1 turning, 10 stop requested.
  static constexpr int32_t kPhaseStart = 0;
  static constexpr int32_t kPhaseTurning = 1;
  static constexpr int32_t kPhaseStop = 10;
  // The freeze point's "none".
  static constexpr float kNoFreezePoint = -10000.0f;
  CmdBase* Clone() const override { return new RotateWeapon(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override { m_Phase = kPhaseStop; }
  // "BaseClass<CmdBase>(*this)", "m_Phase", "m_zLogicalID", "m_zWeaponID", "m_bFreezed",
  // "m_bCanFreeze", "m_fLifeTime", "m_fAbsAngleLast", "m_fAbsAngleTo", "m_FreezePoint".
  void Serialize(kv::Archive& ar) override;

  int32_t m_Phase = kPhaseStart;
  float m_fAbsAngleLast = 0.0f;    // display heading the weapon has now
  bool m_bFreezed = false;         // the weapon has locked onto m_FreezePoint
  int32_t m_zLogicalID = -1;       // the unit
  int32_t m_zWeaponID = -1;        // the weapon slot; only slot 0 turns
  float m_fLifeTime = 0.0f;        // seconds left to reach the target heading
  float m_fAbsAngleTo = 0.0f;      // radians: logic heading when filled, display heading once started
  bool m_bCanFreeze = false;       // the weapon may lock onto m_FreezePoint
  float m_FreezePoint[2] = {kNoFreezePoint, kNoFreezePoint};  // logic x, y; (-10000, -10000) none
};

// Units that vanish without a destruction show: each entity goes once no fade holds its
// channel 6 any more; finished when the list is empty.
class Disappear : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::Disappear";
  CmdBase* Clone() const override { return new Disappear(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_listDisappearingUnits".
  void Serialize(kv::Archive& ar) override;

  std::vector<int32_t> m_listDisappearingUnits;
};

// A unit's new prototype for its display entity: the entity keeps the id and takes its fire
// ranges from it; a unit without entity changes nothing. Finished in its first run.
class AssignPrototype : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::AssignPrototype";
  CmdBase* Clone() const override { return new AssignPrototype(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_unitID", "ProtoID(m_prototypeID)".
  void Serialize(kv::Archive& ar) override;

  int32_t m_unitID = 0;
  int32_t m_prototypeID = 0;  // a unit prototype index
};

// The company prototype of a unit's company changed (a company modifier); the display keeps it
// with the unit's entity. Finished in its first run.
class AssignCompanyPrototype : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::AssignCompanyPrototype";
  CmdBase* Clone() const override { return new AssignCompanyPrototype(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_unitID", "ProtoID(m_PrototypeID)".
  void Serialize(kv::Archive& ar) override;

  int32_t m_unitID = 0;
  int32_t m_PrototypeID = -1;  // a company prototype index
};

// Shows or hides a unit's display entity, fading over one second or at once, holding the
// entity's channel 6 while it fades.
class FluentlyShowHide : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FluentlyShowHide";
  static constexpr int32_t kPhaseInterrupted = 10;
  CmdBase* Clone() const override { return new FluentlyShowHide(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Losing channel 6 ends the fade at the next step.
  void Interrupt(int32_t) override { m_nPhase = kPhaseInterrupted; }
  // "BaseClass<CmdBase>(*this)", "m_unitID", "m_nPhase", "m_fStartTime", "m_bShow", "m_bProlonged".
  void Serialize(kv::Archive& ar) override;

  int32_t m_unitID = 0;
  bool m_bShow = true;
  bool m_bProlonged = true;  // fade over one second
  int32_t m_nPhase = 0;      // 0 start, 1 fading, 2 done; 10 after an interrupt
  float m_fStartTime = 0.0f; // engine seconds at which the fade started
};

}  // namespace dsp::cmd
