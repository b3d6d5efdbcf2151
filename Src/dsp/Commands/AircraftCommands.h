#pragma once
// The aircraft display commands the logic posts for an air strike:
// - dsp::CmdAircraft2: one aircraft flying its place of a formation along an air trajectory, with
//   a tracker of its own placed like the logic's (CmdAircraftAssault: the same for a pursuing
//   aircraft, whose trajectory origin glides after the anchor the logic steers);
// - dsp::CmdAircraftChangeOrigin: where a pursuing aircraft's origin glides next, and how fast;
// - dsp::CmdAircraft2Death: a shot-down aircraft's fall: where it comes down, how long the fall
//   takes and the direction of its final dive; the display hands it to the flight command.
// Only their data, cloning and saved forms are here: they finish at once until the display shows
// aircraft.
#include <cstdint>
#include <memory>

#include "dsp/Commands/UnitCommands.h"
#include "dsp/Trajectories/AircraftFallData.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Archive/Archive.h"

namespace dsp {

class TrajectoryAirTracker;
class TrajectoryBase;

// The fall of a shot-down aircraft toward its crash point; the display makes and fills it when it
// shows the fall. Saved with its flight command; nothing of it is kept yet.
class Aircraft2DeathTracker : public kv::UsingClassFactory<Aircraft2DeathTracker> {
 public:
  static constexpr const char* kTypeName = "class dsp::Aircraft2DeathTracker";
  virtual ~Aircraft2DeathTracker() = default;
  virtual void Serialize(kv::Archive&) {}
};

// One aircraft of an air strike flying its formation place along an air trajectory.
class CmdAircraft2 : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraft2";

  CmdAircraft2();
  // A new tracker placed on the trajectory so that the formation passes target (its height is
  // ignored) along (dirX, dirZ) after timeToTarget seconds, on a map mapWidth by mapDepth;
  // m_Destructiveness 0.5 and m_destroyUnit set.
  CmdAircraft2(const TrajectoryBase* trajectory, int32_t formationIndex, const crvVec3& target, float dirX, float dirZ,
               int32_t unitPrototypeID, int32_t unitID, int32_t companyID, int32_t companyPrototypeID,
               float timeToTarget, float mapWidth, float mapDepth);
  ~CmdAircraft2() override;

  // A new default command of the same class, not a copy.
  CmdBase* Clone() const override { return new CmdAircraft2(); }
  // No base-class entry: "m_pTracker", "m_pDeathTracker", "m_bInitialized", "kv::Cross(m_pPrototype)"
  // (the unit prototype reference), "m_mLocalOffset", "m_mTransform", "m_iFormationIndex",
  // "m_iUnitID", "m_iCompanyID", "logic::ProtoID(m_iCompanyPrototypeID)", "m_MapEntityLogicalID",
  // "logic::MEProtoID(m_MapEntityProtoID)", "m_destroyUnit", "m_Destructiveness".
  void Serialize(kv::Archive& ar) override;

  std::unique_ptr<TrajectoryAirTracker> m_pTracker;       // while it flies
  std::unique_ptr<Aircraft2DeathTracker> m_pDeathTracker; // while it falls
  bool m_bInitialized = false;
  int32_t m_iPrototypeID = -1;   // the aircraft's unit prototype index
  crvMat34 m_mLocalOffset;
  crvMat34 m_mTransform;
  int32_t m_iFormationIndex = -1;
  int32_t m_iUnitID = -1;
  int32_t m_iCompanyID = -1;
  int32_t m_iCompanyPrototypeID = -1;  // company prototype index
  int32_t m_MapEntityLogicalID = -1;   // the map entity its crash hits
  int32_t m_MapEntityProtoID = -1;
  float m_Destructiveness = 0.0f;
  bool m_destroyUnit = false;          // it owns the display entity of m_iUnitID
};

// A pursuing aircraft: its trajectory origin glides from point to point after the logic's anchor.
// Saved as CmdAircraft2 (the glide starts over from the next origin change).
class CmdAircraftAssault : public CmdAircraft2 {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraftAssault";

  CmdAircraftAssault() = default;
  // As CmdAircraft2; the heading is atan2(dirZ, dirX) and the glide starts and ends at the target.
  CmdAircraftAssault(const TrajectoryBase* trajectory, int32_t formationIndex, const crvVec3& target, float dirX,
                     float dirZ, int32_t unitPrototypeID, int32_t unitID, int32_t companyID,
                     int32_t companyPrototypeID, float timeToTarget, float mapWidth, float mapDepth);

  CmdBase* Clone() const override { return new CmdAircraftAssault(); }

  float m_fHeading = 0.0f;                      // yaw of the trajectory origin, radians
  float m_vOriginFrom[2] = {0.0f, 0.0f};        // x, z where the glide started
  float m_vOriginTo[2] = {0.0f, 0.0f};          // x, z where it ends
  float m_fOriginMoveTime = 0.0f;               // seconds
  float m_fOriginMoveStart = 0.0f;              // game clock seconds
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

  // A new default command, not a copy: the logic fills the clone.
  CmdBase* Clone() const override { return new CmdAircraft2Death(); }
  // The fall is not shown yet: finished at once, leaving the aircraft to its flight command
  // (the unit destruction's step would take it off the sky at once).
  bool Process(CmdDispatcherBase*) override { return true; }
  // "BaseClass<DestroyBase>(*this)", "m_fFallTime", "m_vFallPoint", "m_FallData".
  void Serialize(kv::Archive& ar) override;

  float m_fFallTime = 0.0f;                      // seconds
  float m_vFallPoint[3] = {0.0f, 0.0f, 0.0f};   // x, height, z
  AircraftFallData m_FallData;
};

}  // namespace dsp
