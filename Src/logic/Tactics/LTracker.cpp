#include "logic/Tactics/LTracker.h"

#include "dsp/Commands/AircraftCommands.h"
#include "zorez/Log/kvLog.h"

namespace logic {

void LTracker::Serialize(kv::Archive& ar) { ar.Member("m_iFormationID", m_iFormationID); }

FallArea LTracker::getFallArea() const {
  kv::kvLog::ErrorA("LTracker::getFallArea: not built yet");
  return {};
}

int32_t LTracker::computeFall(const MapPoint&, dsp::AircraftFallData&) const {
  kv::kvLog::ErrorA("LTracker::computeFall: not built yet");
  return 0;
}

}  // namespace logic
