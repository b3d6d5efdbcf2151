#pragma once
// logic::ControlPoint: the run-time state of one control point of the mission, owned by the
// scenario tracker. Only the owner is here yet; the rest of the record comes with the tracker.
// Rules: logic thread only.
#include <cstdint>

namespace logic {

class ControlPoint {
 public:
  int32_t owner = -1;  // the combatant holding it; -1 for none
};

}  // namespace logic
