/*
 * Archives the record of a scripted company and tells whether its trajectory has a place on the
 * map.
 */
#include "logic/Scenario/Script/FLCompanyInfo.h"

#include <cmath>

namespace logic {

void FLCompanyInfo::Serialize(kv::Archive& ar) {
  ar.Member("m_flCompanyID", m_flCompanyID)
      .Member("m_flLinkToCompanyID", m_flLinkToCompanyID)
      .Member("m_units", m_units)
      .Member("m_traj", m_traj)
      .Member("m_StartMoveTime", m_StartMoveTime)
      .Member("m_DeathTime", m_DeathTime)
      .Member("m_LinkTime", m_LinkTime)
      .Member("m_position", m_position)
      .Member("m_prototype", m_prototype);
}

// Both coordinates must be near the mark: (-10000, 0) sums to 10000 and so counts as placed.
bool FLCompanyInfo::IsPlaced() const {
  return !(std::fabs(m_position.x - kNotPlaced) + std::fabs(m_position.y - kNotPlaced) < 0.025f);
}

}  // namespace logic
