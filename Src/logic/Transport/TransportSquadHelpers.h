#pragma once
// Small pieces the transport squads share: the hand-back of vehicles they no longer need, the sums
// of archived times, and the squared distances their placement rules compare.
// Rules: logic thread only; plain float maths, the same on every client.
#include <climits>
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

// Game time plus (or minus) a delay, both of which may come from a saved game: summed in 64 bits,
// so that a large archived value means "late", never a time that wrapped into the past.
inline int64_t TimeSum(int32_t time, int32_t delay) { return static_cast<int64_t>(time) + delay; }
// A 64-bit time held in an int32 member: clamped into its range.
inline int32_t ClampedTime(int64_t time) {
  return time > INT32_MAX ? INT32_MAX : time < INT32_MIN ? INT32_MIN : static_cast<int32_t>(time);
}

inline float SquaredDistance(common::PointT<float> a, common::PointT<float> b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace logic::squad
