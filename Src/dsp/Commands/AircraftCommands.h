#pragma once
// The aircraft display commands the logic posts for an air strike:
// - dsp::CmdAircraft2: one aircraft flying its place of a formation along an air trajectory, with
//   a tracker of its own placed like the logic's (CmdAircraftAssault: the same for a pursuing
//   aircraft, whose trajectory origin glides after the anchor the logic steers);
// - dsp::CmdAircraftChangeOrigin: where a pursuing aircraft's origin glides next, and how fast;
// - dsp::CmdAircraft2Death: a shot-down aircraft's fall: where it comes down, how long the fall
//   takes and the direction of its final dive; the display hands it to the flight command.
// - dsp::CmdAircraftDeath (the "DestroyAircraft" pattern): an aircraft destroyed in the air
//   explodes where it is;
// - dsp::CmdAircraftDestroy: the crash the flight command pushes at the end of a fall: the item
//   drifts on along its last velocity, the death effect plays, a wreck stays where it hit a map
//   entity, and the unit entity goes.
// Their Process is the dispatcher's Step for the class (the display's in dsp/Aircraft); the steps
// of dsp::CmdDispatcherBase finish at once without showing anything.
// Rules: the flight commands and the deaths are filled on the logic thread (the flight
// constructor reads the data tree and the terrain height there); everything else runs on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <memory>

#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Trajectories/AircraftFallData.h"
#include "engine/Math/crvCubicSpline.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace dsp {

class TrajectoryAirTracker;
class TrajectoryBase;

// The fall of a shot-down aircraft toward its crash point: a cubic curve from where it was hit to
// the ground point, along which it rolls faster and faster. Made by the flight command's step when
// the fall starts, saved with the flight command.
class Aircraft2DeathTracker : public kv::UsingClassFactory<Aircraft2DeathTracker> {
 public:
  static constexpr const char* kTypeName = "class dsp::Aircraft2DeathTracker";
  virtual ~Aircraft2DeathTracker() = default;

  // Starts the fall at p0 heading along forward with the given heel, heel coefficient and speed,
  // to come down at p1 after deathTime seconds diving along the fall data's direction; length is
  // the aircraft's extent along its forward axis. draw in [0, 1) scales the limit of the roll
  // rate (a display draw, never the battle's). A zero dive direction dives along forward.
  void Init(const crvVec3& p0, const crvVec3& forward, float heel, float heelK, float speed, const crvVec3& p1,
            float deathTime, const AircraftFallData& fallData, float length, float draw);
  // Advances the fall by dt seconds and writes the transform there (rows right, up, forward, then
  // the position) into out.
  void Update(float dt, crvMat34& out);
  // The crash is due: the end of the fall less 0.3 lengths at the flight speed. Without a speed
  // or a length the crash is due at the fall's end.
  bool IsNearTarget() const;
  // "m_fDeathTime", "m_fCurrentTime", "m_fHeel", "m_fHeelK", "m_fHeelSpeed", "m_fMaxHeelSpeed",
  // "m_fLength", "m_fSpeed", "m_Path", "m_finalTangent", "m_vTarget".
  virtual void Serialize(kv::Archive& ar);

  float m_fDeathTime = 0.0f;     // seconds of the whole fall
  float m_fCurrentTime = 0.0f;   // seconds since it started
  float m_fHeel = 0.0f;          // roll about the forward axis, radians
  float m_fHeelK = 0.0f;
  float m_fHeelSpeed = 0.0f;     // radians per second
  float m_fMaxHeelSpeed = 0.0f;  // signed limit of the roll rate
  float m_fLength = 0.0f;
  float m_fSpeed = 0.0f;
  crv::crvCubicSpline<crvVec3> m_Path;  // parameter 0 (hit) to 1 (crash point)
  crvVec3 m_finalTangent;               // velocity at the crash point
  crvVec3 m_vTarget;                    // the crash point
};

// The name of a company prototype by its index, which the altitude scan of a new flight command
// looks up in the data tree; the logic installs it at start-up (without one no scan is made).
using CompanyPrototypeNameQuery = kv::kvString (*)(int32_t companyPrototypeID);
bool SetCompanyPrototypeNameQuery(CompanyPrototypeNameQuery query);

// The height the trajectory of a flight at (x, z) is laid on: the terrain height there, raised to
// the highest of 101 terrain samples (the centre and ten rings of ten, out to the radius) when
// the company prototype's "preferences/aircrafts/trajectories" item gives a positive
// "alt_scan_radius".
float AircraftStartHeight(float x, float z, int32_t companyPrototypeID);

// One aircraft of an air strike flying its formation place along an air trajectory. It holds
// channel 0 of the unit entity it makes; the other aircraft commands find it there.
class CmdAircraft2 : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraft2";

  CmdAircraft2();
  // A new tracker placed on the trajectory so that the formation passes target along (dirX, dirZ)
  // after timeToTarget seconds, on a map mapWidth by mapDepth; target's height is replaced by
  // AircraftStartHeight. m_Destructiveness 0.5 and m_destroyUnit set.
  CmdAircraft2(const TrajectoryBase* trajectory, int32_t formationIndex, const crvVec3& target, float dirX, float dirZ,
               int32_t unitPrototypeID, int32_t unitID, int32_t companyID, int32_t companyPrototypeID,
               float timeToTarget, float mapWidth, float mapDepth);
  ~CmdAircraft2() override;

  bool Process(CmdDispatcherBase* dispatcher) override;
  // A new default command of the same class, not a copy.
  CmdBase* Clone() const override { return new CmdAircraft2(); }
  // No base-class entry: "m_pTracker", "m_pDeathTracker", "m_bInitialized", "kv::Cross(m_pPrototype)"
  // (the unit prototype reference), "m_mLocalOffset", "m_mTransform", "m_iFormationIndex",
  // "m_iUnitID", "m_iCompanyID", "logic::ProtoID(m_iCompanyPrototypeID)", "m_MapEntityLogicalID",
  // "logic::MEProtoID(m_MapEntityProtoID)", "m_destroyUnit", "m_Destructiveness".
  void Serialize(kv::Archive& ar) override;

  std::unique_ptr<TrajectoryAirTracker> m_pTracker;       // while it flies
  std::unique_ptr<Aircraft2DeathTracker> m_pDeathTracker; // while it falls
  bool m_bInitialized = false;   // the item and the unit entity exist
  int32_t m_iPrototypeID = -1;   // the aircraft's unit prototype index
  crvMat34 m_mLocalOffset;       // inverse of the model's FN_ROTATEVEHICLE node transform
  crvMat34 m_mTransform;         // the tracker's (or the fall's) last transform
  int32_t m_iFormationIndex = -1;
  int32_t m_iUnitID = -1;        // -1: the first free id from 1 is taken
  int32_t m_iCompanyID = -1;
  int32_t m_iCompanyPrototypeID = -1;  // company prototype index
  int32_t m_MapEntityLogicalID = -1;   // the map entity its crash hits
  int32_t m_MapEntityProtoID = -1;
  float m_Destructiveness = 0.0f;
  bool m_destroyUnit = false;          // it owns the display entity of m_iUnitID
};

// A pursuing aircraft: its trajectory origin glides from point to point after the logic's anchor.
// Saved as CmdAircraft2: the glide is not saved, and a loaded command keeps its tracker's origin
// until its first origin change.
class CmdAircraftAssault : public CmdAircraft2 {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraftAssault";

  CmdAircraftAssault() = default;
  // As CmdAircraft2; the heading is atan2(dirZ, dirX) and the glide starts and ends at the target.
  CmdAircraftAssault(const TrajectoryBase* trajectory, int32_t formationIndex, const crvVec3& target, float dirX,
                     float dirZ, int32_t unitPrototypeID, int32_t unitID, int32_t companyID,
                     int32_t companyPrototypeID, float timeToTarget, float mapWidth, float mapDepth);

  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new CmdAircraftAssault(); }
  // The next glide: from where the current one ends to (x, z), over duration seconds from now
  // (the display clock).
  void ChangeOrigin(float x, float z, float duration, float now);

  float m_fHeading = 0.0f;                      // yaw of the trajectory origin, radians
  float m_vOriginFrom[2] = {0.0f, 0.0f};        // x, z where the glide started
  float m_vOriginTo[2] = {0.0f, 0.0f};          // x, z where it ends
  float m_fOriginMoveTime = 0.0f;               // seconds
  float m_fOriginMoveStart = 0.0f;              // game clock seconds
  bool m_bGlides = false;                       // a glide is set: the origin follows it
};

// Where a pursuing aircraft's trajectory origin glides next.
class CmdAircraftChangeOrigin : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraftChangeOrigin";

  CmdAircraftChangeOrigin() = default;
  // The aircraft's new origin (x, z), the approach direction (cosine, sine) and the glide's
  // duration in seconds.
  CmdAircraftChangeOrigin(int32_t unitID, float x, float z, float dirCos, float dirSin, float duration)
      : m_vNewOrigin{x, z}, m_vDirection{dirCos, dirSin}, m_iUnitID(unitID), m_fDuration(duration) {}

  bool Process(CmdDispatcherBase* dispatcher) override;
  // A new default command (unit id -1), not a copy.
  CmdBase* Clone() const override { return new CmdAircraftChangeOrigin(); }
  // "BaseClass<CmdBase>(*this)", then the new origin, the direction, the unit id and the duration
  // without names.
  void Serialize(kv::Archive& ar) override;

  float m_vNewOrigin[2] = {0.0f, 0.0f};
  float m_vDirection[2] = {0.0f, 0.0f};
  int32_t m_iUnitID = -1;
  float m_fDuration = 0.0f;
};

// A destroyed aircraft falls to a point of the ground in a given time.
class CmdAircraft2Death : public cmd::DestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraft2Death";

  // The destruction defaults and no fall (a loaded command fills the rest).
  CmdAircraft2Death() = default;
  // The unit falls to (x, z) of the ground, at its terrain height, in fallTime seconds along the
  // fall data.
  CmdAircraft2Death(int32_t unitID, float x, float z, float fallTime, const AircraftFallData& fallData);

  bool Process(CmdDispatcherBase* dispatcher) override;
  // A new default command, not a copy: the logic fills the clone.
  CmdBase* Clone() const override { return new CmdAircraft2Death(); }
  // "BaseClass<DestroyBase>(*this)", "m_fFallTime", "m_vFallPoint", "m_FallData".
  void Serialize(kv::Archive& ar) override;

  float m_fFallTime = 0.0f;                      // seconds
  float m_vFallPoint[3] = {0.0f, 0.0f, 0.0f};   // x, height, z
  AircraftFallData m_FallData;
};

// An aircraft destroyed in the air: its flight command makes it explode where it is. The logic
// fills m_zLogicalID of a clone of the "DestroyAircraft" pattern.
class CmdAircraftDeath : public cmd::DestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraftDeath";

  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new CmdAircraftDeath(); }
  // "BaseClass<cmd::DestroyBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// The crash of a fallen aircraft: the item drifts on at m_speed for m_time seconds while the death
// effect plays (phase 0), a wreck is left on the map entity it hit after time_for_dead_air ms
// (phase 10), and the unit entity goes when the drift is over (phase 20).
class CmdAircraftDestroy : public cmd::DestroyByDamage {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraftDestroy";

  // The damage defaults; the delay before the wreck is the console variable time_for_dead_air now.
  CmdAircraftDestroy();
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new CmdAircraftDestroy(); }
  // "BaseClass<cmd::DestroyByDamage>(*this)", "m_speed", "m_time", "m_finalPosition",
  // "m_last_run_time".
  void Serialize(kv::Archive& ar) override;

  crvVec3 m_speed{0.0f, -1.0f, 0.0f};   // drift velocity, units per second
  crvVec3 m_finalPosition;              // the crash point; (0, 0, 0): where the drift finds the item
  float m_time = 0.0f;                  // drift seconds left
  float m_last_run_time = 0.0f;         // display clock seconds of the last drift step
};

}  // namespace dsp
