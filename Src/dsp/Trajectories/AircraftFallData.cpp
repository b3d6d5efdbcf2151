/*
 * Passes the three floats to the archive as one unnamed array.
 */
#include "dsp/Trajectories/AircraftFallData.h"

#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

void AircraftFallData::Serialize(kv::Archive& ar) { ar.Unnamed(kv::Array(m_vDirection, 3)); }

}  // namespace dsp
