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
//   sound state or damage on one scene unit.
// Data classes until the scene units are built: each is finished at its first Process (the base's)
// and none is registered for a saved display queue yet.
// Delays are milliseconds counted from m_startTime, the engine's game time (ms) when the command
// was made (SetFLClockQuery).
// Rules: created on the logic thread, run on the main thread (dsp/Commands/CmdBase.h); a command
// owns the unit command it holds and deletes it with itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/UnitCommands.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

// The clock of the FL commands, the engine's game time in whole milliseconds: the display layer,
// which may reach the engine, installs the query when it starts (null removes it); without one
// the time is 0. Install and remove while the logic thread does not run.
using FLClockQuery = int32_t (*)();
void SetFLClockQuery(FLClockQuery query);
// The start time of a new FL command: the installed clock's answer, 0 without one.
int32_t FLStartTimeNow();

// The delay of the commands that wait for one unless their creator sets it: never.
inline constexpr int32_t kFLNoDelay = 2147483647;
// The map coordinate of a trajectory placement that keeps the position of the trajectory's file.
inline constexpr float kFLNotPlaced = -10000.0f;

class FLCreate : public Create {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLCreate";
  CmdBase* Clone() const override { return new FLCreate(); }

  int32_t m_formationID = 0;    // the unit's slot in its company
  int32_t m_FLCompanyID = -1;   // the scene company
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
  kv::kvString m_TrajName;      // the trajectory whose start places the unit
};

class FLMoveBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLMoveBase";
  CmdBase* Clone() const override { return new FLMoveBase(); }

  int32_t m_FLID = -1;            // the scene unit
  int32_t m_FormationID = 0;      // its slot
  kv::kvString m_TrajName;
  uint32_t m_MoveKindFlags = 0;   // the unit move commands' move-kind bits
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
  // Placement of the first trajectory: x, y, heading in radians; (-10000, -10000) keeps the file's.
  float m_Position[3] = {kFLNotPlaced, kFLNotPlaced, 0.0f};
  std::vector<kv::kvString> m_trajQueue;  // trajectories to follow after this one, front first
};

// Queues m_TrajName on the unit's running move; its delay and placement are not used.
class FLMoveAdd : public FLMoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLMoveAdd";
  CmdBase* Clone() const override { return new FLMoveAdd(); }
};

class FLMoveLinkTo : public FLMoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLMoveLinkTo";
  CmdBase* Clone() const override { return new FLMoveLinkTo(); }

  int32_t m_linkUnitID = -1;  // the scene unit that carries the trajectory; -1 none
  int32_t m_linkTime = 0;     // ms after the move's start at which the carrier lets go
};

class FLFireBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLFireBase";
  CmdBase* Clone() const override { return new FLFireBase(); }

  int32_t m_FLID = -1;
  int32_t m_zUnitPrototype = -1;    // -1: the scene unit's own
  int32_t m_zWeaponPrototype = -1;  // -1: the unit prototype's default weapon
  kv::kvString m_TrajName;          // its start is the centre of the impacts
  float m_shotRadius = 0.0f;
  float m_FireTime = 0.0f;          // seconds of firing
  float m_FireInterval = 1.0f;      // seconds between shots
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
};

// The wrappers of one unit command: handed to the queue (or run) once due.
template <class Wrapped>
class FLUnitCommandWrapper : public CmdBase {
 public:
  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  std::unique_ptr<Wrapped> m_pCmd;  // owned until handed to the queue
};

class FLFire : public FLUnitCommandWrapper<FireBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLFire";
  CmdBase* Clone() const override { return new FLFire(); }
};

class FLChangeState : public FLUnitCommandWrapper<ChangeStateBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLChangeState";
  CmdBase* Clone() const override { return new FLChangeState(); }
};

class FLRotateWeapon : public FLUnitCommandWrapper<RotateWeapon> {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLRotateWeapon";
  CmdBase* Clone() const override { return new FLRotateWeapon(); }

  float m_fAngleTo = 0.0f;  // radians relative to the hull, in [-pi, pi)
};

class FLDestroyBase : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLDestroyBase";
  CmdBase* Clone() const override { return new FLDestroyBase(); }

  int32_t m_FLID = -1;
  bool m_bLeaveBody = false;  // the wreck stays in the scene
  int32_t m_delay = kFLNoDelay;
  int32_t m_startTime = FLStartTimeNow();
  std::unique_ptr<DestroyBase> m_pCmd;  // the unit's own death; none: the built-in sequence
};

// Removes the scene unit at once, without a death.
class FLDelete : public FLDestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLDelete";
  CmdBase* Clone() const override { return new FLDelete(); }
};

class FLPlayEffect : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLPlayEffect";
  CmdBase* Clone() const override { return new FLPlayEffect(); }

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  int32_t m_FLID = -1;
  kv::kvString m_effectName;  // the effect description
};

class FLChangeUnitState : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLChangeUnitState";
  CmdBase* Clone() const override { return new FLChangeUnitState(); }

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  int32_t m_FLID = -1;
  kv::kvString m_stateName;  // the sound prototype of the state
};

class FLPlayAnimation : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLPlayAnimation";
  CmdBase* Clone() const override { return new FLPlayAnimation(); }

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  int32_t m_randomDelay = 0;  // ms: the display adds a random share of it to the delay
  int32_t m_FLID = -1;
  kv::kvString m_animationName;
};

class FLDamageUnit : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLDamageUnit";
  CmdBase* Clone() const override { return new FLDamageUnit(); }

  int32_t m_startTime = FLStartTimeNow();
  int32_t m_delay = 0;
  int32_t m_damage = 0;
  int32_t m_FLID = -1;
};

}  // namespace dsp::cmd
