#include "logic/Tactics/LTracker.h"

#include "dsp/Trajectories/AircraftFallData.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "logic/Movement/MoverGeometry.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic {

void LTracker::Serialize(kv::Archive& ar) {
  ar.Member("Cross(m_pTracker)", kv::Cross(m_pTracker)).Member("m_iFormationID", m_iFormationID);
}

FallArea LTracker::GetFallSector() const {
  if (m_pTracker == nullptr) return {};
  const dsp::StrikeSector sector = m_pTracker->GetStrikeSector(m_iFormationID);
  return {sector.nearDistance, sector.farDistance, sector.heading, sector.width, {sector.x, sector.z}};
}

int32_t LTracker::computeFall(const common::PointT<float>& point, dsp::AircraftFallData& fallData) const {
  fallData = dsp::AircraftFallData();
  if (m_pTracker == nullptr) return 0;
  // A fall the tracker cannot time (no speed, a degenerate curve) takes no time rather than an
  // unbounded one.
  return squad::TruncToInt32(m_pTracker->PlanFall(m_iFormationID, point.x, point.y, fallData) * 1000.0f, 0);
}

}  // namespace logic
