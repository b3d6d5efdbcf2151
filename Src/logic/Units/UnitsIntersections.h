#pragma once
// logic::UnitsIntersections: does the straight line between two points (as a rule a shooter and its
// target) cross a projectile obstacle of the map? The outline segments of the map entities whose
// map properties hold "projectile_obstacle" are grouped into regions (logic::BattleField), each
// with a bounding rectangle widened by a margin, so that a query only tests the regions holding
// both of its points. Answers for unit pairs are cached until the next step (every 250 ms), and
// a requested rebuild waits until 2000 ms have passed since the last build.
// Rules: logic thread only; owned by the combat state, which saves it with itself. The pair cache
// keeps its storage from step to step and is only looked up; it is saved in key order, so nothing
// depends on hash order.
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "logic/Core/LineSegmentAndLine.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Repeater.h"
#include "logic/Units/UnitPairCache.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class CombatState;
class Unit;

// The rectangle of a region: minimum x, maximum y, maximum x, minimum y, in this order (the
// archive writes maximum y, minimum x, maximum x, minimum y).
struct BattleFieldBounds {
  float minX = 3.4028235e38f;
  float maxY = 0.0f;
  float maxX = 0.0f;
  float minY = 3.4028235e38f;
  void Serialize(kv::Archive& ar);
};

// One region of obstacle segments.
class BattleField {
 public:
  static constexpr const char* kTypeName = "class logic::BattleField";

  // What a point widens the rectangle by, and the map extent that clamps it.
  struct Limits {
    float margin = 100.0f;
    float width = 0.0f;
    float height = 0.0f;
  };

  // Widens the rectangle to hold the point's square of half side margin, clamped to the map.
  void extend(const common::PointT<float>& p, const Limits& limits);
  // extend by both ends, then appends the segment p1 -> p2 with its line.
  void addSegment(const common::PointT<float>& p1, const common::PointT<float>& p2, const Limits& limits);
  // Whether the rectangle holds the point (bounds inclusive).
  bool contains(const common::PointT<float>& p) const;
  // Whether some segment of the region crosses or touches the segment p1 -> p2.
  bool isCrossedBy(const common::PointT<float>& p1, const common::PointT<float>& p2) const;
  // Of the crossings of line with the region's segments, the one nearest to target by the
  // octagonal distance (the earlier one on a tie); (-10000, -10000) when there is none.
  common::PointT<float> nearestCrossing(const LineSegmentAndLine& line, const common::PointT<float>& target) const;

  // m_bounds, then m_segments (count, then each segment).
  void Serialize(kv::Archive& ar);

  std::list<LineSegmentAndLine> m_segments;  // in the order added
  BattleFieldBounds m_bounds;
};

class UnitsIntersections {
 public:
  static constexpr const char* kTypeName = "class logic::UnitsIntersections";
  static constexpr int32_t kPeriod = 250;
  static constexpr float kInitialMargin = 100.0f;
  // The map property of the entities whose outlines stop projectiles.
  static constexpr uint32_t kProjectileObstacle = 0x20;

  // Queues its repeater (key -1) on the current combat state's evaluation queue, when there is one.
  UnitsIntersections();
  UnitsIntersections(const UnitsIntersections&) = delete;
  UnitsIntersections& operator=(const UnitsIntersections&) = delete;

  int32_t GetPeriod() const { return kPeriod; }
  // Runs the pending rebuild once its time has come, then empties the pair cache.
  void step(CombatState& state);

  // Whether the line between the two units' positions is blocked; cached per unordered pair
  // until the next step. Unknown units are not blocked (and not cached).
  bool test(int32_t unitA, int32_t unitB);
  bool test(const Unit& a, const Unit& b);
  // Whether some region holding both points is crossed by the segment p -> q.
  bool isLineBlocked(const common::PointT<float>& p, const common::PointT<float>& q) const;
  // The obstacle crossing nearest to T on the segment P -> T within T's region; (-10000, -10000)
  // when T lies in no region or nothing is crossed.
  common::PointT<float> findObstacleCrossing(const common::PointT<float>& P, const common::PointT<float>& T) const;
  // The first region whose rectangle holds the point, or null.
  const BattleField* findBattleField(const common::PointT<float>& p) const;
  // A larger margin empties the cache and the regions and rebuilds them at once.
  void raiseMargin(float value);
  // Asks for a rebuild at the first step at least BattleRules::m_nIntersectionsDelay (2000 ms)
  // after the last build.
  void invalidate() { m_rebuildPending = true; }
  // Appends the regions of the projectile obstacles of the combat state's grid (callers empty
  // m_battleFields before, but for the first build) and records the build time.
  void rebuild();
  // Groups a pool of segments into regions, appended in the order of their first segments.
  void buildBattleFields(std::list<LineSegmentAndLine>& pool);

  // "m_margin", "m_battleFields", "m_pairCache", "m_lastBuildTime", "m_rebuildPending". Counts
  // read are checked against the bytes left.
  void Serialize(kv::Archive& ar);

  // The key of an unordered unit pair: the larger id high, the smaller low.
  static int64_t PairKey(int32_t a, int32_t b);

  float getMargin() const { return m_margin; }
  bool isRebuildPending() const { return m_rebuildPending; }
  int32_t getLastBuildTime() const { return m_lastBuildTime; }
  const std::list<BattleField>& getBattleFields() const { return m_battleFields; }
  // The cached pairs in key order.
  std::map<int64_t, bool> getPairCache() const { return m_pairCache.sorted(); }

 private:
  BattleField::Limits limits() const;

  std::list<BattleField> m_battleFields;
  UnitPairCache m_pairCache;
  float m_margin = kInitialMargin;
  int32_t m_lastBuildTime = 0;
  bool m_rebuildPending = false;
};

}  // namespace logic

namespace logic::eval {
template <>
inline constexpr const char* kRepeaterTypeName<UnitsIntersections> =
    "class logic::eval::Repeater<class logic::UnitsIntersections>";
template <>
struct RepeatedObject<UnitsIntersections> {
  static int32_t Period(UnitsIntersections& object) { return object.GetPeriod(); }
  static void Step(UnitsIntersections& object, CombatState& state) { object.step(state); }
};
}  // namespace logic::eval
