#include "dsp/Commands/AircraftCommands.h"

#include <cmath>

#include "dsp/Commands/WeaponHitCommands.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

CmdAircraft2::CmdAircraft2() = default;

CmdAircraft2::CmdAircraft2(const TrajectoryBase* trajectory, int32_t formationIndex, const crvVec3& target, float dirX,
                           float dirZ, int32_t unitPrototypeID, int32_t unitID, int32_t companyID,
                           int32_t companyPrototypeID, float timeToTarget, float mapWidth, float mapDepth)
    : m_pTracker(std::make_unique<TrajectoryAirTracker>()),
      m_iPrototypeID(unitPrototypeID),
      m_iFormationIndex(formationIndex),
      m_iUnitID(unitID),
      m_iCompanyID(companyID),
      m_iCompanyPrototypeID(companyPrototypeID),
      m_Destructiveness(0.5f),
      m_destroyUnit(true) {
  m_pTracker->Init(trajectory, target, dirX, dirZ, timeToTarget, mapWidth, mapDepth);
}

CmdAircraft2::~CmdAircraft2() = default;

void CmdAircraft2::Serialize(kv::Archive& ar) {
  ar.Member("m_pTracker", m_pTracker)
      .Member("m_pDeathTracker", m_pDeathTracker)
      .Member("m_bInitialized", m_bInitialized);
  // The logic's prototype reference archiver serves every prototype kind.
  ArchiveWeaponId(ar, m_iPrototypeID);
  ar.Member("m_mLocalOffset", m_mLocalOffset)
      .Member("m_mTransform", m_mTransform)
      .Member("m_iFormationIndex", m_iFormationIndex)
      .Member("m_iUnitID", m_iUnitID)
      .Member("m_iCompanyID", m_iCompanyID);
  ArchiveWeaponId(ar, m_iCompanyPrototypeID);
  ar.Member("m_MapEntityLogicalID", m_MapEntityLogicalID)
      .Member("logic::MEProtoID(m_MapEntityProtoID)", m_MapEntityProtoID)
      .Member("m_destroyUnit", m_destroyUnit)
      .Member("m_Destructiveness", m_Destructiveness);
}

CmdAircraftAssault::CmdAircraftAssault(const TrajectoryBase* trajectory, int32_t formationIndex, const crvVec3& target,
                                       float dirX, float dirZ, int32_t unitPrototypeID, int32_t unitID,
                                       int32_t companyID, int32_t companyPrototypeID, float timeToTarget,
                                       float mapWidth, float mapDepth)
    : CmdAircraft2(trajectory, formationIndex, target, dirX, dirZ, unitPrototypeID, unitID, companyID,
                   companyPrototypeID, timeToTarget, mapWidth, mapDepth),
      m_fHeading(std::atan2(dirZ, dirX)),
      m_vOriginFrom{target.x, target.z},
      m_vOriginTo{target.x, target.z} {}

void CmdAircraftChangeOrigin::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Unnamed(kv::Array(m_vNewOrigin, 2)).Unnamed(kv::Array(m_vDirection, 2)).Unnamed(m_iUnitID).Unnamed(m_fDuration);
}

CmdAircraft2Death::CmdAircraft2Death(int32_t unitID, float x, float z, float fallTime, const AircraftFallData& fallData)
    : m_fFallTime(fallTime), m_vFallPoint{x, GetTerrainHeight(x, z), z}, m_FallData(fallData) {
  m_zLogicalID = unitID;
}

void CmdAircraft2Death::Serialize(kv::Archive& ar) {
  ar.BaseClass<cmd::DestroyBase>(*this);
  ar.Unnamed(m_fFallTime).Unnamed(kv::Array(m_vFallPoint, 3)).Unnamed(m_FallData);
}

}  // namespace dsp
