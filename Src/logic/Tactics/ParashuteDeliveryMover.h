#pragma once
// logic::squad::ParashuteDeliveryMover: flies the planes of a paratroop delivery's first stage.
// It is an aircraft mover that aims no weapon: the first key point of a plane's trajectory that
// switches a weapon on is the drop point, where it marks the group's first-stage order passed and
// asks the tactics layer to re-plan the group, so that the stage ends and the drop follows.
// Created by class name through kv::PatternFactory<logic::squad::SquadBase>
// ("ParashuteDeliveryMover"); its saved form is the aircraft mover's under "BaseClass".
// Rules: logic thread only.
#include <memory>

#include "logic/Tactics/AircraftMover.h"

namespace logic::squad {

class ParashuteDeliveryMover : public AircraftMover {
 public:
  static constexpr const char* kTypeName = "class logic::squad::ParashuteDeliveryMover";

  void Serialize(kv::Archive& ar) override;

 protected:
  // Applies the key points' weapon texts; once a weapon of the plane is on, marks the first stage
  // of its company's group passed (once) and makes the group due for re-planning.
  void UpdateAircraft(Unit& unit) override;
};

}  // namespace logic::squad
