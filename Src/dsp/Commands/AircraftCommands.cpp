#include "dsp/Commands/AircraftCommands.h"

namespace dsp {

void AircraftFallData::Serialize(kv::Archive& ar) { ar.Member("m_vDirection", kv::Array(m_vDirection, 3)); }

CmdAircraft2Death::CmdAircraft2Death(int32_t unitID, float x, float z, float fallTime, const AircraftFallData& fallData)
    : m_fFallTime(fallTime), m_vFallPoint{x, 0.0f, z}, m_FallData(fallData) {
  m_zLogicalID = unitID;
}

void CmdAircraft2Death::Serialize(kv::Archive& ar) {
  ar.BaseClass<cmd::DestroyBase>(*this);
  ar.Member("m_fFallTime", m_fFallTime)
      .Member("m_vFallPoint", kv::Array(m_vFallPoint, 3))
      .Member("m_FallData", m_FallData);
}

}  // namespace dsp
