#pragma once
// Small pieces the transport squads share: the hand-back of vehicles they no longer need, and the
// squared distances their placement rules compare.
// Rules: logic thread only; plain float maths, the same on every client.
#include <cstdint>
#include <list>

#include "logic/Combat/CombatState.h"
#include "logic/Core/PointT.h"

namespace logic::squad {

// Takes the first id off the list: it when its unit exists, else -1 (also for an empty list or no
// battle); the ids behind it stay for the next call.
inline int32_t PopExistingUnit(const CombatState* state, std::list<int32_t>& ids) {
  if (ids.empty()) return -1;
  const int32_t id = ids.front();
  ids.pop_front();
  return state != nullptr && state->GetUnit(id) != nullptr ? id : -1;
}

inline float SquaredDistance(common::PointT<float> a, common::PointT<float> b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace logic::squad
