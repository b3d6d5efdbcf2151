#pragma once
// What the squad movers ask of the battlefield: straight-line tests against the grid's obstacle
// pieces, the map's cell flags, distances, and checked conversions of float times to game time.
// Rules: logic thread only; reads the current combat state, changes nothing.
#include <cstddef>
#include <cstdint>
#include <list>

#include "logic/Core/PointT.h"

namespace logic::squad {

// Map properties of obstacles the movers test.
inline constexpr uint32_t kSmallObstacle = 0x800000;
inline constexpr uint32_t kGrowHeavyGraph = 0x1000000;

// Whether the segment crosses an obstacle piece whose entity holds every required bit and no
// excluded bit; false without a battle.
bool SegmentHits(common::PointT<float> a, common::PointT<float> b, uint32_t required, uint32_t excluded);
// The number of crossing points of the segment with such pieces.
size_t SegmentCrossings(common::PointT<float> a, common::PointT<float> b, uint32_t required, uint32_t excluded);
// The crossing points themselves, in order along the segment.
std::list<common::PointT<float>> SegmentCrossingPoints(common::PointT<float> a, common::PointT<float> b,
                                                       uint32_t required, uint32_t excluded);
// Whether the map cell under the point shares a bit with mask (outside the map every bit is set);
// false without a map, where only the grid's obstacles count.
bool CellHas(float x, float y, uint32_t mask);
float Distance(common::PointT<float> a, common::PointT<float> b);
// A float (times in ms, coordinates) truncated toward zero and saturated to the 32-bit range;
// fallback for a value that is not finite.
int32_t TruncToInt32(float value, int32_t fallback);
// a + b saturated to the 32-bit range.
int32_t AddTime(int32_t a, int32_t b);

}  // namespace logic::squad
