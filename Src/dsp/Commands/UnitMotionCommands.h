#pragma once
// The kinds of the unit movement, idle and state-change commands that unit prototypes name by
// their display patterns (dsp_Move, dsp_Idle, dsp_State), and the gun's vertical laying. Data
// classes: each Process hands the command to the dispatcher's step for its class
// (dsp/Commands/CmdDispatcherBase.h), which the display layer fills; without a display every
// one is finished at once.
#include <cstdint>

#include "dsp/Commands/UnitCommands.h"
#include "engine/Math/crvVec.h"

namespace dsp::cmd {

// The movement of a soldier: a slow state crawls, a run plays its clip at the speed of the path,
// and a soldier that only starts moving with this leg ends the leg at its next step.
class MoveInfantry : public MoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MoveInfantry";
  CmdBase* Clone() const override { return new MoveInfantry(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MoveBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// The movement of a wheeled vehicle: its front wheels steer with the turn bits before each step.
class MoveWheelVehicle : public MoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MoveWheelVehicle";
  CmdBase* Clone() const override { return new MoveWheelVehicle(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MoveBase>(*this)", "m_fPreviousTime".
  void Serialize(kv::Archive& ar) override;

  float m_fPreviousTime = 0.0f;  // game time in seconds of the last steering step
};

// A unit whose movement shows nothing: finished at once.
class NotMove : public MoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::NotMove";
  CmdBase* Clone() const override { return new NotMove(); }
  bool Process(CmdDispatcherBase*) override { return true; }
  void Interrupt(int32_t) override {}
  // "BaseClass<MoveBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A gun crew that cannot walk: it plays its turning clip while its weapon turns. It reads the
// weapon's yaw at its first step and compares it at its second, which always finishes it.
class UnmovableInfantry : public MoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::UnmovableInfantry";
  // No yaw seen yet.
  static constexpr float kNoWeaponAngle = 3.4028235e38f;
  CmdBase* Clone() const override { return new UnmovableInfantry(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MoveBase>(*this)", "m_fWeaponAngle".
  void Serialize(kv::Archive& ar) override;

  float m_fWeaponAngle = kNoWeaponAngle;
};

// A soldier with nothing to do: after its delay it picks one idle or stand-down clip.
class IdleInfantry : public IdleBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::IdleInfantry";
  CmdBase* Clone() const override { return new IdleInfantry(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<IdleBase>(*this)", "m_fTimeToStart", "m_Phase", "m_IdleAnimationID".
  void Serialize(kv::Archive& ar) override;

  float m_fTimeToStart = -1.0f;    // game time in seconds at which the idle clip is chosen
  int32_t m_Phase = 0;             // 0 start, 1 waiting, 2 choosing; above 2 finished
  int32_t m_IdleAnimationID = -1;  // saved; the display does not read it
};

// A soldier's change of state with its transition clip. Losing a channel ends it at its next step.
class ChangeStateInfantry : public ChangeStateBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangeStateInfantry";
  // The unit id an interrupted command carries: no unit has it.
  static constexpr int32_t kInterrupted = -50;
  CmdBase* Clone() const override { return new ChangeStateInfantry(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override { m_zLogicalID = kInterrupted; }
  // "BaseClass<ChangeStateBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A rocket launcher's change of state: the rails rise in the rocket attack state and come down
// in every other one, at 0.05 rad a second.
class ChangeStatePassiveAttacker : public ChangeStateBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangeStatePassiveAttacker";
  CmdBase* Clone() const override { return new ChangeStatePassiveAttacker(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<ChangeStateBase>(*this)", "m_Phase".
  void Serialize(kv::Archive& ar) override;

  int32_t m_Phase = 0;  // 0 start, 1 pitching; above 1 finished
};

}  // namespace dsp::cmd

// A gun lays its barrel toward a target point during its weapon's pre-fire time, holds it for
// 10 s and brings it back level. It holds command channel 2 of the unit while it works; losing it
// ends the command at its next step. Pushed by the vertical-pointing fire command.
class WeaponVerticalGunlayer : public dsp::CmdBase {
 public:
  static constexpr const char* kTypeName = "class WeaponVerticalGunlayer";
  // Phases: 0 start, 1 moving, 2 holding, 10 stop requested.
  static constexpr int32_t kPhaseStart = 0;
  static constexpr int32_t kPhaseMoving = 1;
  static constexpr int32_t kPhaseHolding = 2;
  static constexpr int32_t kPhaseStop = 10;

  // The class factory's (a loaded game): no unit, zeros.
  WeaponVerticalGunlayer() = default;
  WeaponVerticalGunlayer(const crvVec3& targetPoint, int32_t unitId) : m_nUnitID(unitId), m_TargetPoint(targetPoint) {}
  bool Process(dsp::CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override { m_Phase = kPhaseStop; }
  // The six fields in order, without names and without the base part.
  void Serialize(kv::Archive& ar) override;

  int32_t m_Phase = kPhaseStart;
  int32_t m_nUnitID = -1;
  crvVec3 m_TargetPoint{0.0f, 0.0f, 0.0f};  // engine coordinates
  float m_fPitchTo = 0.0f;                  // radians
  float m_fPitchSpeed = 0.0f;               // +-0.05 rad a second
  float m_fEndTime = 0.0f;                  // game time in seconds at which the move or the hold ends
};
