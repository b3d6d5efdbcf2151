#pragma once
// The display commands of formation-layout (FL) scene units: display-only units of a scripted scene,
// keyed by negative ids (-10 down), that follow trajectories with formation slots. The mission
// script helper creates, fills and queues them; the hand-over to logic units is
// FLChangeFLUnitsToLUnits (dsp/Commands/ReinforcementCommands.h).
// - FLCreate: a scene unit appears at its slot of a trajectory's start.
// - FLMoveBase, FLMoveAdd, FLMoveLinkTo: follow a trajectory, queue one more, or follow one
//   carried by another scene unit until the link time.
// - FLFireBase: shell the area around a trajectory's start; FLFire, FLChangeState and
//   FLRotateWeapon hand a unit command of their own to the queue once due.
// - FLDestroyBase, FLDelete: die (the unit's own death command when one is held) or vanish.
// - FLPlayEffect, FLPlayAnimation, FLChangeUnitState, FLDamageUnit: an effect, an animation, a
//   sound state or damage on one scene unit; FLCollapseBuilding: damage on a tagged building's item
//   (made by class name only: no script makes it).
// Delays are milliseconds counted from m_startTime, the engine's game time (ms) when the command
// was made (SetFLClockQuery); a command is due once start + delay <= now, the sum wrapping as a
// 32-bit word, so the never-delay 2147483647 added to a positive start is due at once (and is so
// at the start 0 too, which the sum alone would keep waiting). What a due
// command does to the scene units is the dispatcher's step (dsp/Units/SceneUnitSteps.cpp); without
// a display a due command is finished.
// Rules: created on the logic thread, run on the main thread (dsp/Commands/CmdBase.h); a command
// owns the unit command and the tracker it holds and deletes them with itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

// The clock of the FL commands, the engine's game time in whole milliseconds: the display layer,
// which may reach the engine, installs the query when it starts (null removes it); without one
// the time is 0. Install and remove while the logic thread does not run.
using FLClockQuery = int32_t (*)();
void SetFLClockQuery(FLClockQuery query);
// The start time of a new FL command: the installed clock's answer, 0 without one.
int32_t FLStartTimeNow();
// Whether a command of that start and delay is due now (FLStartTimeNow): start + delay, added as
// 32-bit words and read back as signed, is not after now; the never-delay always is.
bool FLIsDue(int32_t startTime, int32_t delay);
// `now` has reached `time` (both on the FL clock, compared across the wrap).
bool FLReached(int32_t now, int32_t time);
// `time` + `ms` on the FL clock, wrapping.
int32_t FLAdd(int32_t time, int32_t ms);

// The delay of the commands that wait for one unless their creator sets it: none, due at once.
inline constexpr int32_t kFLNoDelay = 2147483647;
// The map coordinate of a trajectory placement that keeps the position of the trajectory's file.
inline constexpr float kFLNotPlaced = -10000.0f;

// Due, and once no unit entity holds its id: the unit made as a gun would be (CreateCannon) under its
// scene id, its company -2, then put at its formation slot of its trajectory's start (time 0).
class FLCreate : public CreateCannon {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLCreate";
  CmdBase* Clone() const override { return new FLCreate(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass" (the CreateCannon part), "m_formationID", "m_FLCompanyID", "m_TrajName", "m_delay",
  // "m_startTime", "m_pTrajectoryTracker".
  void Serialize(kv::Archive& ar) override;

  int32_t m_formationID = 0;    // the unit's slot in its company
  int32_t m_FLCompanyID = -1;   // the scene company
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
  kv::kvString m_TrajName;      // the trajectory whose start places the unit
  std::unique_ptr<TrajectoryTrackerBase> m_pTrajectoryTracker;  // made when the unit is placed
};

// Follows m_TrajName on a tracker of its own, each frame setting the unit's item to its slot's
// transform and starting the animations the passed key points name, then the queued trajectories
// in turn, each placed like the first. It takes channel 0 when its first trajectory starts; losing
// it ends the move at its next due step. Without a trajectory of the name it runs the straight
// move from m_start to m_finish over m_timeToFinish seconds (no creator sets them: a zero duration
// places the unit at m_finish and ends).
class FLMoveBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLMoveBase";
  static constexpr int32_t kPhaseStart = 0;
  static constexpr int32_t kPhaseFollowing = 1;
  static constexpr int32_t kPhaseInterrupted = 10;
  CmdBase* Clone() const override { return new FLMoveBase(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override { m_Phase = kPhaseInterrupted; }
  // "BaseClass", "m_Phase", "m_fElapsedTime", "m_FLID", "m_FormationID", "m_timeToFinish",
  // "m_start", "m_finish", "m_TrajName", "m_pTrajectoryTracker", "m_MoveKindFlags", "m_delay",
  // "m_startTime", "m_trajQueue", "m_Position".
  void Serialize(kv::Archive& ar) override;
  // The unit move commands' update of the entity's movement display from m_MoveKindFlags: the
  // moving flag and its start or stop effect, the motion clip and the ground effect when the
  // bits change, and the sound state (motion bits from the land orientation, the moving bits).
  // The scene moves never call it themselves. Nothing without a dispatcher or an entity.
  virtual void ApplyMoveState(CmdDispatcherBase* dispatcher, UnitEntity* entity);
  // Queues one more trajectory after the current one and those queued before.
  virtual void AddTrajectory(const kv::kvString& name) { m_trajQueue.push_back(name); }

  int32_t m_Phase = kPhaseStart;  // 0 the current trajectory not started, 1 following, 10 interrupted
  float m_fElapsedTime = 0.0f;    // seconds of the straight move; 0 when a trajectory starts
  std::vector<kv::kvString> m_trajQueue;  // trajectories to follow after this one, front first
  int32_t m_FLID = -1;            // the scene unit
  int32_t m_FormationID = 0;      // its slot
  float m_timeToFinish = 0.0f;    // seconds of the straight move
  float m_start[3] = {0.0f, 0.0f, 0.0f};   // x, y, heading
  float m_finish[3] = {0.0f, 0.0f, 0.0f};
  kv::kvString m_TrajName;        // the trajectory followed
  std::unique_ptr<TrajectoryTrackerBase> m_pTrajectoryTracker;  // on m_TrajName once started
  uint32_t m_MoveKindFlags = 0;   // the unit move commands' move-kind bits
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
  // Placement of the first trajectory: x, y, heading in radians; (-10000, -10000) keeps the file's.
  float m_Position[3] = {kFLNotPlaced, kFLNotPlaced, 0.0f};
};

// Queues m_TrajName on the move that holds the unit's channel 0 at once, without waiting; its
// delay and placement are not used. No running move: the name is dropped.
class FLMoveAdd : public FLMoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLMoveAdd";
  CmdBase* Clone() const override { return new FLMoveAdd(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass" (the whole FLMoveBase part).
  void Serialize(kv::Archive& ar) override;
};

// A move whose trajectory rides on the carrier's item until the link time after its due time;
// the last placement stays after it.
class FLMoveLinkTo : public FLMoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLMoveLinkTo";
  CmdBase* Clone() const override { return new FLMoveLinkTo(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass" (the FLMoveBase part), then the carrier and the link time without names.
  void Serialize(kv::Archive& ar) override;

  int32_t m_linkUnitID = -1;  // the scene unit that carries the trajectory; -1 none
  int32_t m_linkTime = 0;     // ms after the move's due time at which the carrier lets go
};

// A scene unit shells the area round its trajectory's start: on channels 1 and 4 it turns its
// weapon there for max(ready time, 10 s), fires (the muzzle effect on the item, the impact at a
// random spot within m_shotRadius) every 1.0 to 1.5 x m_FireInterval for m_FireTime, turns back
// for as long as it aimed and rests the weapon. Losing either channel ends it at its next due
// step with the weapon where it is. Times marked "s" are the engine's game time in seconds.
class FLFireBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLFireBase";
  static constexpr int32_t kPhaseStart = 0;
  static constexpr int32_t kPhaseAim = 1;
  static constexpr int32_t kPhaseFire = 2;
  static constexpr int32_t kPhaseTurnBack = 3;
  static constexpr int32_t kPhaseInterrupted = 10;
  CmdBase* Clone() const override { return new FLFireBase(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override {
    m_Phase = kPhaseInterrupted;
    m_lostChannel = true;
  }
  // "BaseClass", "m_fTimeToStart", "m_fTimeForRotate", "m_fTimeForRotateHave", "m_Phase",
  // "m_RotatePhase", "m_lostChannel", "ProtoID(m_zUnitPrototype)", "m_FLID",
  // "ProtoID(m_zWeaponPrototype)", "m_TrajName", "m_shotPoint", "m_shotRadius", "m_FireTime",
  // "m_FireInterval", "m_NextShot", "m_delay", "m_startTime".
  void Serialize(kv::Archive& ar) override;

  float m_fTimeToStart = 0.0f;        // s: the attack's start
  float m_fTimeForRotate = 0.0f;      // seconds left of the current turn
  float m_fTimeForRotateHave = 0.0f;  // seconds a turn may take (10)
  int32_t m_Phase = kPhaseStart;      // 0 start, 1 aim, 2 fire, 3 turn back, 10 interrupted
  int32_t m_RotatePhase = 0;          // 0 before a turn, 1 turning
  bool m_lostChannel = false;         // interrupted: the weapon is not rested
  int32_t m_zUnitPrototype = -1;      // -1: the scene unit's own
  int32_t m_FLID = -1;
  int32_t m_zWeaponPrototype = -1;    // -1: the unit prototype's default weapon
  kv::kvString m_TrajName;            // its start is the centre of the impacts
  float m_shotPoint[2] = {0.0f, 0.0f};  // that centre, in the game plane
  float m_shotRadius = 0.0f;
  float m_FireTime = 0.0f;            // seconds of firing
  float m_FireInterval = 1.0f;        // seconds between shots
  float m_NextShot = 0.0f;            // s: the next shot not before
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
};

// The wrappers of one unit command, handed over once due: saved as "BaseClass<CmdBase>(*this)",
// "m_delay", "m_startTime", "m_pCmd" (a saved command of another base fails the load).
template <class Wrapped>
class FLUnitCommandWrapper : public CmdBase {
 public:
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<CmdBase>(*this);
    ar.Member("m_delay", m_delay).Member("m_startTime", m_startTime).Member("m_pCmd", m_pCmd);
  }

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  std::unique_ptr<Wrapped> m_pCmd;  // owned until handed to the queue
};

// Pushes its shot to the back of the queue.
class FLFire : public FLUnitCommandWrapper<FireBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLFire";
  CmdBase* Clone() const override { return new FLFire(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
};

// Runs its state change once at once; only one left unfinished goes to the back of the queue.
class FLChangeState : public FLUnitCommandWrapper<ChangeStateBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLChangeState";
  CmdBase* Clone() const override { return new FLChangeState(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
};

// Gives its weapon turn the absolute heading of m_fAngleTo over the hull as the unit stands then,
// and a life time of the turn's angle over the weapon's turning speed when it has none, and
// pushes it to the back of the queue; when the unit is gone the turn is dropped.
class FLRotateWeapon : public FLUnitCommandWrapper<RotateWeapon> {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLRotateWeapon";
  CmdBase* Clone() const override { return new FLRotateWeapon(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // The wrapper's fields, then "m_fAngleTo".
  void Serialize(kv::Archive& ar) override;

  float m_fAngleTo = 0.0f;  // radians relative to the hull, in [-pi, pi)
};

// A scene unit's death once due: its own death command handed to the queue when it holds one,
// else the built-in sequence: effects at once (phase 10), the item's damage 400 ms later (11), then
// the wreck kept with the entity gone, or the entity removed 10 s later (12).
class FLDestroyBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLDestroyBase";
  static constexpr int32_t kPhaseEffects = 10;
  static constexpr int32_t kPhaseDamage = 11;
  static constexpr int32_t kPhaseRemove = 12;
  CmdBase* Clone() const override { return new FLDestroyBase(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_FLID", "m_Phase", "MEProtoID(m_MapEntityProtoID)",
  // "m_bLeaveBody", "m_nextPhaseTime", "m_delay", "m_startTime", "m_pCmd" (a saved command of
  // another class than a DestroyBase fails the load).
  void Serialize(kv::Archive& ar) override;

  int32_t m_FLID = -1;
  int32_t m_Phase = 0;             // 0 not started, then 10, 11, 12
  int32_t m_MapEntityProtoID = -1; // saved only
  bool m_bLeaveBody = false;       // the wreck stays in the scene
  int32_t m_nextPhaseTime = 0;     // FL clock, ms: the end of the current phase
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
  std::unique_ptr<DestroyBase> m_pCmd;  // the unit's own death; none: the built-in sequence
};

// Removes the scene unit at once, without a death.
class FLDelete : public FLDestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLDelete";
  CmdBase* Clone() const override { return new FLDelete(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass" (the whole FLDestroyBase part).
  void Serialize(kv::Archive& ar) override;
};

// The dressing commands act once when due and are finished; a missing unit, item, sound source,
// sound prototype, named constant or tagged building makes them finish without effect. Each saves
// "BaseClass<CmdBase>(*this)" and then its fields without names, in their order below (the
// animation's random bound last); FLCollapseBuilding by name.
// An effect description (found by name, case-insensitively, loaded at its first use) on the unit's
// item, starting now; an unknown name logs "Unknown effect: '%s'".
class FLPlayEffect : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLPlayEffect";
  CmdBase* Clone() const override { return new FLPlayEffect(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Serialize(kv::Archive& ar) override;

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  int32_t m_FLID = -1;
  kv::kvString m_effectName;  // the effect description
};

// Every work of the sound prototype of that name played through the unit's 3D source.
class FLChangeUnitState : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLChangeUnitState";
  CmdBase* Clone() const override { return new FLChangeUnitState(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Serialize(kv::Archive& ar) override;

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  int32_t m_FLID = -1;
  kv::kvString m_stateName;  // the sound prototype of the state
};

// The clip of an animation kind (the named constant's value) in the unit's current state, played
// from its start. Before its first due test a random share of m_randomDelay, drawn once, joins the
// delay.
class FLPlayAnimation : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLPlayAnimation";
  CmdBase* Clone() const override { return new FLPlayAnimation(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Serialize(kv::Archive& ar) override;

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  int32_t m_randomDelay = 0;  // ms: a draw in [0, this) joins the delay once; then 0
  int32_t m_FLID = -1;
  kv::kvString m_animationName;
};

// A hit on the unit's item at its place (force 0.5, radius 0.5) of the damage level as given.
class FLDamageUnit : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLDamageUnit";
  CmdBase* Clone() const override { return new FLDamageUnit(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Start time, delay, unit, damage.
  void Serialize(kv::Archive& ar) override;

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  int32_t m_damage = 0;
  int32_t m_FLID = -1;
};

// A hit on the item of a tagged map entity at its place, the damage clamped to [0, 100] (and kept
// so).
class FLCollapseBuilding : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLCollapseBuilding";
  CmdBase* Clone() const override { return new FLCollapseBuilding(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override {}
  // "BaseClass<CmdBase>(*this)", "m_tag", "m_damage", "m_delay", "m_startTime".
  void Serialize(kv::Archive& ar) override;

  kv::kvString m_tag;  // the map entity's tag
  int32_t m_damage = 0;
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
};

}  // namespace dsp::cmd
