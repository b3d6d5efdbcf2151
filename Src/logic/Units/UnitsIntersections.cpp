/*
 * Tells whether obstacles on the map block the straight line between two units or points, and
 * where such a line meets them. Outline segments of map entities that stop projectiles are grouped
 * into rectangles grown by a margin, and a line is tested only against rectangles that hold both
 * its ends. Answers for unit pairs are cached until the next step, which also regroups the
 * segments when a rebuild is pending and the delay has passed. Rebuilding appends to the
 * rectangles, so they and the cache are cleared first.
 */
#include "logic/Units/UnitsIntersections.h"

#include <algorithm>
#include <memory>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic {

namespace {

// Means "no crossing" to callers, and is also the far-off starting value that nearestCrossing
// improves on.
constexpr common::PointT<float> kNone{-10000.0f, -10000.0f};

// The larger of |dx| and |dy| plus 0.4 times the smaller: a distance without a square root.
float OctagonalDistance(const common::PointT<float>& a, const common::PointT<float>& b) {
  const float dx = FloatAbs(a.x - b.x);
  const float dy = FloatAbs(a.y - b.y);
  // Offsets of 3 and 4 give 4 + 0.4 x 3 = 5.2 where the true distance is 5; close enough, as the
  // results are only compared with each other.
  return dx > dy ? dx + 0.4f * dy : dy + 0.4f * dx;
}

LineSegmentAndLine SegmentOf(const common::PointT<float>& p1, const common::PointT<float>& p2) {
  return LineSegmentAndLine::Make(p1.x, p1.y, p2.x, p2.y);
}

// The segment's serializer: its seven floats in field order.
void SerializeSegment(kv::Archive& ar, LineSegmentAndLine& s) {
  ar.Member("x1", s.x0).Member("y1", s.y0).Member("x2", s.x1).Member("y2", s.y1);
  ar.Member("A", s.a).Member("B", s.b).Member("C", s.c);
}

// Lends a segment the Serialize method that Archive::Member calls. It holds a reference, so it
// must not outlive the segment.
struct SegmentItem {
  LineSegmentAndLine& segment;
  void Serialize(kv::Archive& ar) { SerializeSegment(ar, segment); }
};

// The least bytes one stored element takes, for checking a count read from outside.
uint32_t MinBytes(kv::Archive& ar, uint32_t floats, uint32_t others) {
  return floats * ar.MinItemBytes(kv::Chunk::TypeFloat, sizeof(float)) + others;
}

// Reads or writes a count; on loading false (the pass failed) when the bytes left cannot hold
// count elements of at least minEach bytes.
bool SerializeCount(kv::Archive& ar, int32_t& count, uint32_t minEach, const char* what) {
  ar.Member("count", count);
  if (ar.Failed()) return false;
  if (!ar.IsLoading()) return true;
  // Tested before the cast below, which would turn -1 into a huge unsigned count.
  if (count < 0) {
    ar.MarkFailed("UnitsIntersections::Serialize", "negative count");
    return false;
  }
  return ar.CheckCount(static_cast<uint64_t>(count), minEach, what);
}

}  // namespace

void BattleFieldBounds::Serialize(kv::Archive& ar) {
  ar.Member("maxY", maxY).Member("minX", minX).Member("maxX", maxX).Member("minY", minY);
}

void BattleField::extend(const common::PointT<float>& p, const Limits& limits) {
  const float r = limits.margin;
  // The rectangle only grows and is clipped to the map: with a margin of 20, a point at x = 5
  // takes minX to 0, not -15.
  m_bounds.minX = std::max(0.0f, std::min(m_bounds.minX, p.x - r));
  m_bounds.maxY = std::min(limits.height, std::max(m_bounds.maxY, p.y + r));
  m_bounds.maxX = std::min(limits.width, std::max(m_bounds.maxX, p.x + r));
  m_bounds.minY = std::max(0.0f, std::min(m_bounds.minY, p.y - r));
}

void BattleField::addSegment(const common::PointT<float>& p1, const common::PointT<float>& p2, const Limits& limits) {
  extend(p1, limits);
  extend(p2, limits);
  m_segments.push_back(SegmentOf(p1, p2));
}

// The edges belong to the field.
bool BattleField::contains(const common::PointT<float>& p) const {
  return m_bounds.minX <= p.x && p.x <= m_bounds.maxX && m_bounds.minY <= p.y && p.y <= m_bounds.maxY;
}

bool BattleField::isCrossedBy(const common::PointT<float>& p1, const common::PointT<float>& p2) const {
  const LineSegmentAndLine line = SegmentOf(p1, p2);
  return std::any_of(m_segments.begin(), m_segments.end(),
                     [&line](const LineSegmentAndLine& s) { return s.intersects(line); });
}

common::PointT<float> BattleField::nearestCrossing(const LineSegmentAndLine& line,
                                                   const common::PointT<float>& target) const {
  common::PointT<float> best = kNone;
  for (const LineSegmentAndLine& s : m_segments) {
    common::PointT<float> crossing;
    if (!s.crossingPoint(line, crossing.x, crossing.y)) continue;
    // Nearest to the target, not to the start of the line; of equally near crossings the first
    // found stays.
    if (OctagonalDistance(best, target) > OctagonalDistance(crossing, target)) best = crossing;
  }
  return best;
}

void BattleField::Serialize(kv::Archive& ar) {
  ar.Member("m_bounds", m_bounds);
  int32_t count = static_cast<int32_t>(m_segments.size());
  if (!SerializeCount(ar, count, MinBytes(ar, 7, 0), "BattleField segments")) return;
  // Sized before the loop, so that the same loop fills the segments on loading and writes them on
  // saving.
  if (ar.IsLoading()) m_segments.assign(static_cast<size_t>(count), LineSegmentAndLine{});
  for (LineSegmentAndLine& s : m_segments) {
    if (ar.Failed()) return;
    SegmentItem item{s};
    ar.Member("LineSegmentAndLine", item);
  }
}

UnitsIntersections::UnitsIntersections() {
  CombatState* state = GetCurrentCombatState();
  if (state == nullptr || state->m_evaluationQueue == nullptr) return;
  // The repeater is given this object's address, so the object must stay in place for as long as
  // the queue may run it.
  auto repeater = std::make_unique<eval::Repeater<UnitsIntersections>>(this);
  repeater->Init(-1, 0, -1);
  state->m_evaluationQueue->Add(std::move(repeater));
}

int64_t UnitsIntersections::PairKey(int32_t a, int32_t b) {
  // Ordering the IDs gives (3, 7) and (7, 3) the same key, 7 x 2^32 + 3. The casts through
  // uint32_t keep a negative low ID from spilling into the high half.
  const int32_t high = std::max(a, b);
  const int32_t low = std::min(a, b);
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                              static_cast<uint64_t>(static_cast<uint32_t>(low)));
}

bool UnitsIntersections::test(int32_t unitA, int32_t unitB) {
  const CombatState* state = GetCurrentCombatState();
  const Unit* a = state ? state->GetUnit(unitA) : nullptr;
  const Unit* b = state ? state->GetUnit(unitB) : nullptr;
  // A unit that cannot be found gives false, the same answer as a clear line.
  return a != nullptr && b != nullptr && test(*a, *b);
}

bool UnitsIntersections::test(const Unit& a, const Unit& b) {
  const auto [blocked, inserted] = m_pairCache.emplace(PairKey(a.m_unitID, b.m_unitID));
  // Computed only for a new pair; later calls get this answer even if the units have moved, until
  // the cache is cleared.
  if (inserted) *blocked = isLineBlocked({a.m_position.x, a.m_position.y}, {b.m_position.x, b.m_position.y});
  return *blocked;
}

bool UnitsIntersections::isLineBlocked(const common::PointT<float>& p, const common::PointT<float>& q) const {
  // Both ends must lie in the same field: a line between two fields, or with an end outside them,
  // counts as clear.
  for (const BattleField& field : m_battleFields)
    if (field.contains(p) && field.contains(q) && field.isCrossedBy(p, q)) return true;
  return false;
}

common::PointT<float> UnitsIntersections::findObstacleCrossing(const common::PointT<float>& P,
                                                               const common::PointT<float>& T) const {
  // Only the field around T is searched; P may lie outside it.
  const BattleField* field = findBattleField(T);
  return field ? field->nearestCrossing(SegmentOf(P, T), T) : kNone;
}

const BattleField* UnitsIntersections::findBattleField(const common::PointT<float>& p) const {
  // Fields can overlap, and then the first one built is returned. The pointer holds only until the
  // fields are next cleared or rebuilt.
  for (const BattleField& field : m_battleFields)
    if (field.contains(p)) return &field;
  return nullptr;
}

void UnitsIntersections::raiseMargin(float value) {
  // Written this way round so that NaN is turned away along with equal and smaller values.
  if (!(value > m_margin)) return;
  m_margin = value;
  m_pairCache.clear();
  m_battleFields.clear();
  rebuild();
}

BattleField::Limits UnitsIntersections::limits() const {
  BattleField::Limits result;
  result.margin = m_margin;
  const CombatState* state = GetCurrentCombatState();
  if (state != nullptr && state->m_pMap != nullptr) {
    result.width = static_cast<float>(state->m_pMap->GetWidth());
    result.height = static_cast<float>(state->m_pMap->GetHeight());
  }
  return result;
}

void UnitsIntersections::rebuild() {
  CombatState* state = GetCurrentCombatState();
  if (state == nullptr) return;
  std::list<LineSegmentAndLine> pool;
  if (state->m_grid != nullptr) {
    for (const Grid::MapEntityData& entity : state->m_grid->GetMapEntities()) {
      // Entities that do not stop projectiles add no segments.
      if ((entity.mapProperties & kProjectileObstacle) == 0) continue;
      for (const GridSegment& s : entity.originalSegments)
        pool.push_back(LineSegmentAndLine::Make(s.p0.x, s.p0.y, s.p1.x, s.p1.y));
    }
  }
  buildBattleFields(pool);
  m_lastBuildTime = state->GetTime();
}

void UnitsIntersections::buildBattleFields(std::list<LineSegmentAndLine>& pool) {
  const BattleField::Limits bounds = limits();
  while (!pool.empty()) {
    BattleField field;
    const LineSegmentAndLine first = pool.front();
    pool.pop_front();
    field.addSegment({first.x0, first.y0}, {first.x1, first.y1}, bounds);
    // Each segment that reaches into the grown rectangle joins, until a whole scan adds nothing.
    for (auto it = pool.begin(); it != pool.end();) {
      // Only end points are tested, so a segment that passes through the rectangle with both ends
      // outside starts a field of its own.
      if (field.contains({it->x0, it->y0}) || field.contains({it->x1, it->y1})) {
        field.addSegment({it->x0, it->y0}, {it->x1, it->y1}, bounds);
        pool.erase(it);
        // The rectangle has grown, so segments passed over before may now fit. With a margin of 10
        // and a first segment at x = 0, one at 18 is refused, one at 9 joins and moves the edge to
        // 19, and the new scan takes the one at 18.
        it = pool.begin();
      } else {
        ++it;
      }
    }
    m_battleFields.push_back(std::move(field));
  }
}

void UnitsIntersections::step(CombatState& state) {
  const int32_t now = state.GetTime();
  const int32_t interval = BattleRules::m_nIntersectionsDelay;
  // Changes made within the interval share one rebuild: with a delay of 10 and the last build at
  // 100, it waits at 109 and runs at 110.
  if (m_rebuildPending && static_cast<int64_t>(now) - m_lastBuildTime >= interval) {
    m_pairCache.clear();
    m_battleFields.clear();
    rebuild();
    m_rebuildPending = false;
  }
  // Emptied at every step, rebuild or not, because the answers depend on where the units stood.
  m_pairCache.clear();
}

void UnitsIntersections::Serialize(kv::Archive& ar) {
  ar.Member("m_margin", m_margin);
  if (ar.Failed()) return;

  int32_t fields = static_cast<int32_t>(m_battleFields.size());
  if (ar.IsLoading()) m_battleFields.clear();
  // The smallest field is four bounds and the count of an empty segment list.
  if (!SerializeCount(ar, fields, MinBytes(ar, 4, ar.MinItemBytes(kv::Chunk::TypeInteger, sizeof(int32_t))),
                      "UnitsIntersections regions"))
    return;
  if (ar.IsLoading()) m_battleFields.resize(static_cast<size_t>(fields));
  for (BattleField& field : m_battleFields) {
    if (ar.Failed()) return;
    ar.Member("BattleField", field);
  }
  if (ar.Failed()) return;

  int32_t pairs = static_cast<int32_t>(m_pairCache.size());
  const uint32_t pairBytes =
      ar.MinItemBytes(kv::Chunk::TypeInteger, sizeof(int64_t)) + ar.MinItemBytes(kv::Chunk::TypeInteger, 1);
  if (!SerializeCount(ar, pairs, pairBytes, "UnitsIntersections pairs")) return;
  if (ar.IsLoading()) {
    m_pairCache.clear();
    for (int32_t i = 0; i < pairs && !ar.Failed(); ++i) {
      int64_t key = 0;
      bool blocked = false;
      ar.Member("key", key).Member("value", blocked);
      // Stored only if both reads succeeded, so a broken entry leaves nothing in the cache.
      if (!ar.Failed()) *m_pairCache.emplace(key).first = blocked;
    }
  } else {
    // Written in sorted order, so the output does not depend on how the cache arranges its
    // entries.
    for (const auto& [key, value] : m_pairCache.sorted()) {
      int64_t k = key;
      bool blocked = value;
      ar.Member("key", k).Member("value", blocked);
    }
  }
  ar.Member("m_lastBuildTime", m_lastBuildTime).Member("m_rebuildPending", m_rebuildPending);
}

}  // namespace logic
