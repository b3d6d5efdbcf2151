#include "logic/Tactics/LTracker.h"

#include <memory>

#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Units/Unit.h"

namespace logic {

namespace {

// How the fall display shows the aircraft's damage.
constexpr float kFallDestructiveness = 0.1f;
constexpr float kFallHealth = 0.9f;

}  // namespace

void LTracker::Serialize(kv::Archive& ar) { ar.Member("m_iFormationID", m_iFormationID); }

FallArea LTracker::getFallArea() const { return {}; }

int32_t LTracker::computeFall(const MapPoint&, dsp::AircraftFallData& fallData) const {
  fallData = dsp::AircraftFallData();
  return 0;
}

void CreateAircraftDeathCommand(const Unit& aircraft, const MapPoint& point, int32_t fallTime,
                                const dsp::AircraftFallData& fallData, int32_t wreckID, int32_t wreckPrototypeID) {
  auto command = std::make_unique<dsp::CmdAircraft2Death>(aircraft.m_unitID, point.x, point.y,
                                                          static_cast<float>(fallTime) * 0.001f, fallData);
  command->m_Destructiveness = kFallDestructiveness;
  command->m_Health = kFallHealth;
  command->m_MapEntityLogicalID = wreckID;
  command->m_MapEntityProtoID = wreckPrototypeID;
  dsp::CmdQueue::getInstance()->PushLocked(command.release());
}

}  // namespace logic
