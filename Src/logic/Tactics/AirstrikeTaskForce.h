#pragma once
// logic::taskforce::Airstrike: the air strike of one group. Its whole work is done at Start: each
// company whose group still carries an Airstrike order gets one AircraftMover set from that order
// (strike point, time, approach heading, company prototype, random trajectory); the others are
// dropped. The movers fly and remove the aircraft; the task force only holds them. A re-plan of the
// group never replaces it. Also the display of a shot-down aircraft's fall
// (PostAircraftDeathCommand), which the aircraft's damage handling calls.
// Registered with kv::PatternFactory<logic::taskforce::TaskForce> as "Airstrike"; its saved form
// is the TaskForce part alone. The paratroop delivery derives from it.
// Rules: logic thread only; companies and groups by id.
#include <cstdint>
#include <memory>

#include "logic/Tactics/TaskForce.h"

namespace dsp {
class AircraftFallData;
}  // namespace dsp

namespace logic {
class Unit;
}  // namespace logic

namespace logic::taskforce {

class Airstrike : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Airstrike";

  // "BaseClass<TaskForce>(*this)".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Airstrike>(); }
  // One aircraft mover per company under an Airstrike order; the other companies are dropped.
  void Start() override;
  int32_t GetPeriod() override { return 250; }
  // A running air strike is never replaced by a newly planned task force.
  bool IsReplaceableBy(const TaskForce*) const override { return false; }
};

}  // namespace logic::taskforce

namespace logic {

// Queues the display of a shot-down aircraft's fall to (x, terrain height, z) in fallTime ms along
// the fall data, onto its wreck (map-entity prototype and logical id; -1 for none).
void PostAircraftDeathCommand(const Unit& aircraft, float x, float z, int32_t fallTime, int32_t mapEntityProtoID,
                              int32_t mapEntityLogicalID, const dsp::AircraftFallData& fallData);

}  // namespace logic
