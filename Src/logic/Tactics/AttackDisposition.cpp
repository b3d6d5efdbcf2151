/*
 * Turns a layout of company shapes into firing positions around one target point. Arrange first
 * hands companies whose layer is impassable at the target to the combat state, then gives the
 * others a place in order of weapon reach. For each of those, PlaceCompany moves the centre, sets
 * it on the shape, and only then places the units, because their slots are measured from that
 * centre. The ring sets are the shared state: a company that has to move takes an arc there, and
 * later companies find it blocked, so the order of placement changes the outcome.
 */
#include "logic/Tactics/AttackDisposition.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/UnitsIntersections.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic::taskforce {

namespace {

constexpr int32_t kGun = 0x100000;
constexpr int32_t kFixedMount = 0x400000;
constexpr int32_t kRocket = 0x1000000;
constexpr int32_t kSalvo = 0x2000;
constexpr int32_t kLayerClassInfantry = 1;
constexpr int32_t kShapeModeDefault = 1;
// Compared with the sum of the x and y differences, not with the straight-line distance.
constexpr float kPointTolerance = 0.025f;
constexpr float kLargestFloat = 3.4028235e38f;
// The start value for a running maximum of arc ends. It is a tiny positive number, not a negative
// one, which is enough because stored angles are never below 0.
constexpr float kSmallestNormalFloat = 1.1754944e-38f;
constexpr float kSideStep = 0.0001f;  // the gap left between a searched arc and a blocking one
// 135 degrees to either side of the company's own direction.
constexpr float kSideLimit = 1.5f * kHalfPi;
constexpr float kAimAway = 10.0f;

bool SamePoint(const common::PointT<float>& a, const common::PointT<float>& b) {
  return FloatAbs(a.x - b.x) + FloatAbs(a.y - b.y) < kPointTolerance;
}
// The point (-10000, -10000) stands for "no point", both as a target and as the answer of the
// obstacle query.
bool IsNoPoint(const common::PointT<float>& p) { return SamePoint(p, {-10000.0f, -10000.0f}); }
float Distance(const common::PointT<float>& a, const common::PointT<float>& b) {
  return FloatLength(b.x - a.x, b.y - a.y);
}
// The direction from `from` to `to`.
float Bearing(const common::PointT<float>& from, const common::PointT<float>& to) {
  return FloatAtan2(to.y - from.y, to.x - from.x);
}
common::PointT<float> Polar(const common::PointT<float>& origin, float length, float angle) {
  return {origin.x + length * FloatCos(angle), origin.y + length * FloatSin(angle)};
}
common::PointT<float> At(const Position& p) { return {p.x, p.y}; }
// Whether the two closed intervals share a point.
bool Overlap(float start, float end, const AttackDisposition::Arc& arc) {
  return (arc.m_start <= start && start <= arc.m_end) || (arc.m_start <= end && end <= arc.m_end) ||
         (start <= arc.m_start && arc.m_start <= end) || (start <= arc.m_end && arc.m_end <= end);
}
// The half angle seen under a chord of length w on a ring of radius r, as acos's argument.
float ChordCosine(float w, float r) { return 1.0f - (w * w) / (2.0f * r * r); }

}  // namespace

// Rings ------------------------------------------------------------------------------------------

float AttackDisposition::Ring::FreeRadius(float start, float end) const {
  float result = m_radius;
  for (const Arc& arc : m_arcs) {
    // The deepest overlapping arc decides; depths are not added up. On a ring of radius 100,
    // overlapping arcs of depth 10 and 30 leave 70, not 60.
    if (Overlap(start, end, arc)) result = std::min(result, m_radius - arc.m_depth);
    // The stop comes after the test, so an arc that starts exactly at end still counts as
    // blocking. Stopping early relies on the order that insert keeps.
    if (arc.m_start >= end) break;
  }
  return result;
}

// An arc from 6.0 to 6.5 is stored as 6.0 to 2 pi and 0 to about 0.217. Each half carries the full
// depth, so either one blocks on its own.
void AttackDisposition::Ring::AddArc(float start, float end, float depth) {
  if (start < 0.0f) {
    AddArc(0.0f, end, depth);
    AddArc(WrapAngle(start, kTwoPi), kTwoPi, depth);
  } else if (end > kTwoPi) {
    AddArc(start, kTwoPi, depth);
    AddArc(0.0f, WrapAngle(end, kTwoPi), depth);
  } else {
    insert({start, end, depth});
  }
}

void AttackDisposition::Ring::insert(const Arc& arc) {
  // The new arc goes in front of the first one that starts at or after its end, or last when there
  // is none. This keeps arcs that do not overlap in ascending order.
  const auto at = std::ranges::find_if(m_arcs, [&](const Arc& a) { return a.m_start >= arc.m_end; });
  m_arcs.insert(at, arc);
}

// Radii are matched exactly, without tolerance. The returned reference stays valid when more rings
// are added, because inserting into a std::list moves no elements.
AttackDisposition::Ring& AttackDisposition::AttackRings::ringOf(float r) {
  auto at = m_rings.begin();
  for (; at != m_rings.end(); ++at) {
    if (at->m_radius == r) return *at;
    if (at->m_radius < r) break;
  }
  return *m_rings.insert(at, Ring{r, {}});
}

// Outer rings count as well, since a deep arc out there reaches across the inner ones: depth 30 on
// ring 100 leaves 70 for a company trying ring 80. The end is found by address, so last must be an
// element of m_rings and not a copy.
float AttackDisposition::AttackRings::freeRadiusDownTo(const Ring& last, float start, float end) const {
  float result = kLargestFloat;
  for (const Ring& ring : m_rings) {
    result = std::min(result, ring.FreeRadius(start, end));
    if (&ring == &last) break;
  }
  return result;
}

float AttackDisposition::AttackRings::angleOf(const common::PointT<float>& pos) const {
  return WrapAngle(Bearing(m_center, pos), kTwoPi);
}

common::PointT<float> AttackDisposition::AttackRings::Place(float r, const common::PointT<float>& pos, float c,
                                                            float w) {
  if (r <= 0.0f) return m_center;
  Ring& ring = ringOf(r);
  const float a0 = angleOf(pos);
  // By the law of cosines, acos of this value is the whole angle under a chord of length w. With w
  // equal to r it is acos(0.5), or pi / 3, and half of that goes to each side of the company's
  // direction.
  const float cosine = ChordCosine(w, r);
  // The cosine drops below -1 once w exceeds 2r, when the company is wider than the ring's
  // diameter. It is then put on the ring in its own direction and no arc is recorded.
  if (FloatAbs(cosine) > 1.0f) return Polar(m_center, r, WrapAngle(a0, kPi));
  const float width = FloatAcos(cosine);
  const float start = WrapAngle(a0 - width / 2.0f, kTwoPi);
  // The end may pass 2 pi here. The overlap test uses it as it is, and AddArc splits it when
  // storing.
  const float end = start + width;
  const float free = freeRadiusDownTo(ring, start, end);
  // The free radius is smaller than r, so each retry moves inward. The qualified call stays in
  // this version of Place whatever the object's dynamic type.
  if (r > free) return AttackRings::Place(free, pos, c, w);
  ring.AddArc(start, end, c);
  // The centre stands a full depth inside the ring. With r 100 and c 20 the first company stands
  // at 80; a second one from the same direction finds 80 free, takes its arc on ring 80 and stands
  // at 60.
  return Polar(m_center, r - c, WrapAngle((start + end) / 2.0f, kPi));
}

common::PointT<float> AttackDisposition::InfantryRings::Place(float r, const common::PointT<float>& pos, float c,
                                                              float w) {
  // The candidate lives in the object between calls, so it has to be cleared or the previous
  // company's slot would compete with this one's.
  m_candidateRadius = -1.0f;
  m_candidate = Arc{};
  return step(r, r, pos, c, w);
}

// Goes inward one free radius at a time, collecting the nearest side slot on the way. It ends when
// the straight slot is free or the ring gets too small, and commit then takes the best slot seen
// on all the rings tried. r0 stays at the radius first asked for.
common::PointT<float> AttackDisposition::InfantryRings::step(float r, float r0, const common::PointT<float>& pos,
                                                             float c, float w) {
  if (r <= 0.0f) return commit();
  const Ring& ring = ringOf(r);
  const float a0 = angleOf(pos);
  const float cosine = ChordCosine(w, r);
  if (FloatAbs(cosine) > 1.0f) return commit();
  const float width = FloatAcos(cosine);
  const float start = WrapAngle(a0 - width / 2.0f, kTwoPi);
  const Arc straight{start, start + width, c};
  const float free = freeRadiusDownTo(ring, straight.m_start, straight.m_end);
  // The free radius cannot exceed r, because the ring itself is among those examined. Equality
  // therefore means that nothing blocks the straight slot.
  if (free == r) {
    remember(straight, r, pos);
    return commit();
  }
  for (const Ring& q : m_rings) {
    // Rings wider than r0 come from companies with a longer reach and are no places for this one,
    // though their arcs can still block it.
    if (q.m_radius <= r0) searchSides(q, pos, c, w);
    if (&q == &ring) break;
  }
  return step(free, r0, pos, c, w);
}

// The only step of the infantry search that stores an arc; until here slots are merely compared.
// Returning the centre tells PlaceCompanyCenter that this set has no slot left.
common::PointT<float> AttackDisposition::InfantryRings::commit() {
  if (m_candidateRadius < 0.0f) return m_center;
  ringOf(m_candidateRadius).AddArc(m_candidate.m_start, m_candidate.m_end, m_candidate.m_depth);
  return slotPoint(m_candidate, m_candidateRadius);
}

common::PointT<float> AttackDisposition::InfantryRings::slotPoint(const Arc& arc, float radius) const {
  return Polar(m_center, radius - arc.m_depth, WrapAngle((arc.m_start + arc.m_end) / 2.0f, kPi));
}

// Slots are compared by the distance from the company's present position to the place it would
// stand. On a tie the earlier slot stays.
void AttackDisposition::InfantryRings::remember(const Arc& arc, float radius, const common::PointT<float>& pos) {
  if (m_candidateRadius >= 0.0f &&
      !(Distance(slotPoint(arc, radius), pos) < Distance(slotPoint(m_candidate, m_candidateRadius), pos)))
    return;
  m_candidate = arc;
  m_candidateRadius = radius;
}

void AttackDisposition::InfantryRings::searchSides(const Ring& ring, const common::PointT<float>& pos, float c,
                                                   float w) {
  const float radius = ring.m_radius;
  const float cosine = ChordCosine(w, radius);
  if (FloatAbs(cosine) > 1.0f) return;
  const float width = FloatAcos(cosine);
  const float a0 = angleOf(pos);
  const float straightStart = WrapAngle(a0 - width / 2.0f, kTwoPi);
  const float straightEnd = WrapAngle(a0 + width / 2.0f, kTwoPi);
  // Whether (s, e) is free down to the ring; when not, the extent of what blocks it there.
  float low = kLargestFloat;
  float high = kSmallestNormalFloat;
  // Has a side effect the two loops below depend on: a failed test leaves in low and high the
  // extent of the blocking arcs, from which the next try is derived.
  const auto isFree = [&](float s, float e) {
    if (freeRadiusDownTo(ring, s, e) == radius) return true;
    low = kLargestFloat;
    high = kSmallestNormalFloat;
    for (const Ring& q : m_rings) {
      if (q.FreeRadius(s, e) < radius) {
        // Once a ring blocks, all its overlapping arcs with some depth widen the extent, including
        // those too shallow to reach this radius.
        for (const Arc& arc : q.m_arcs) {
          if (arc.m_depth <= 0.0f || !Overlap(s, e, arc)) continue;
          low = std::min(low, arc.m_start);
          high = std::max(high, arc.m_end);
        }
      }
      if (&q == &ring) break;
    }
    return false;
  };
  // Towards smaller angles. Each blocked try moves the next one below what blocked it, so the
  // search ends; a block that names no arc ends it at once.
  for (float e = straightStart - kSideStep, s = straightStart - width;
       FloatAbs(WrapAngle(s - a0, kPi)) < kSideLimit && s >= 0.0f;) {
    // With a width of 0.4 and a straight start of 2.0, the first try is 1.6 to 1.9999. If an arc
    // from 1.5 to 1.8 blocks it, the next is 1.1 to 1.4999. Slots crossing angle 0 are not tried,
    // as the loop requires s to be at least 0.
    if (isFree(s, e)) {
      remember({s, e, c}, radius, pos);
      break;
    }
    if (low > e) break;
    e = low - kSideStep;
    s = low - width;
  }
  // Towards larger angles.
  for (float s = straightEnd + kSideStep, e = straightEnd + width;
       FloatAbs(WrapAngle(e - a0, kPi)) < kSideLimit && e <= kTwoPi;) {
    // The mirror image: with a width of 0.4 and a straight end of 2.4, the first try is 2.4001 to
    // 2.8. An arc from 2.6 to 3.0 moves it to 3.0001 to 3.4. The loop stops at 2 pi instead of
    // going round.
    if (isFree(s, e)) {
      remember({s, e, c}, radius, pos);
      break;
    }
    if (high < s) break;
    s = high + kSideStep;
    e = high + width;
  }
}

// The disposition --------------------------------------------------------------------------------

AttackDisposition::AttackDisposition(const common::PointT<float>& target) : m_vehicleRings(target) {
  m_infantryRings.emplace_back(target);
}

const UnitWeaponInfo& AttackDisposition::DefaultWeapon() {
  // Static, so the returned reference outlives the disposition and GetWeapon may pass it on.
  static const UnitWeaponInfo weapon;
  return weapon;
}

bool AttackDisposition::IsOutOfRange(const Unit& unit, const UnitWeaponInfo& weapon) const {
  const float d = Distance(At(unit.m_position), GetCenter());
  return d < weapon.min_range || d > weapon.max_range;
}

bool AttackDisposition::IsMovable(const Unit& unit) const {
  return (unit.getPrototype()->unit_class & (kGun | kFixedMount)) == 0;
}

bool AttackDisposition::IsRotatable(const Unit& unit) const {
  return (unit.getPrototype()->unit_class & kFixedMount) == 0;
}

Position AttackDisposition::PlaceBySlot(const Unit& unit, const Shape& companyShape,
                                        const common::PointT<float>& localOffset, const UnitWeaponInfo&) const {
  const common::PointT<float> target = GetCenter();
  const common::PointT<float> anchor{companyShape.getX(), companyShape.getY()};
  // A positive local x moves the unit away from the target and a negative one towards it.
  const float f = Distance(anchor, target) + localOffset.x;
  // The local y is taken as a chord of the circle with radius f. With f 100 and y 50 this gives
  // 0.875, a swing of about 0.505 radians from the anchor's direction. If y is longer than the
  // diameter there is no such angle, and the unit keeps its own direction from the target.
  const float g = 1.0f - (localOffset.y * localOffset.y) / (2.0f * f * f);
  float theta = 0.0f;
  if (FloatAbs(g) <= 1.0f) {
    const float side = localOffset.y > 0.0f ? 1.0f : -1.0f;
    theta = WrapAngle(Bearing(target, anchor) + side * FloatAcos(g), kPi);
  } else {
    theta = Bearing(target, At(unit.m_position));
  }
  const common::PointT<float> place = Polar(target, f, theta);
  return {place.x, place.y, WrapAngle(Bearing(place, target), kPi)};
}

float AttackDisposition::UnitRoom(const UnitPrototype& prototype) {
  const float jitter = BattleRules::m_fDestinationScatter;
  return FloatSqrt(2.0f * jitter * jitter) + 2.0f * prototype.radius;
}

void AttackDisposition::Arrange(Layout& layout) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const common::PointT<float> target = GetCenter();
  Layout firing;
  firing.transform(layout.getReference(), false);
  for (int32_t id : layout.getCompanyIds()) {
    const Company* company = state->GetCompany(id);
    if (company == nullptr) continue;
    const uint32_t layerBit = 1u << company->getUnitPrototype()->getMapLayerIndex();
    // Without a map nothing is impassable.
    if (state->m_pMap != nullptr && state->m_pMap->testCell(target.x, target.y, layerBit))
      firing.setShape(id, layout.getShape(id)->clone());
  }
  if (!firing.empty()) {
    // Holds pointers to what GetWeapon returns, so those weapons must stay alive until the call
    // below is done.
    std::map<int32_t, const UnitWeaponInfo*> weapons;
    for (int32_t id : firing.getCompanyIds()) weapons[id] = &GetWeapon(id);
    state->FindOptimalPointsForTroopsToFireFrom(target.x, target.y, &firing, weapons);
    // Taken out before ArrangeRest, so that these companies use up no arcs and do not count in the
    // average that becomes the layout's reference point. They are put back last for the same
    // reason.
    for (int32_t id : firing.getCompanyIds()) layout.removeShape(id);
  }
  if (!layout.empty()) ArrangeRest(layout);
  for (int32_t id : firing.getCompanyIds()) layout.setShape(id, firing.getShape(id)->clone());
}

void AttackDisposition::ArrangeRest(Layout& layout) {
  CombatState* state = GetCombatState();
  const common::PointT<float> target = GetCenter();
  struct Entry {
    const Company* company;
    float distance;
    float maxRange;
  };
  std::vector<Entry> entries;
  for (int32_t id : layout.getCompanyIds()) {
    if (const Company* company = state->GetCompany(id)) {
      const Position centre = company->GetCenterAndDirection();
      entries.push_back({company, Distance(At(centre), target), GetWeapon(id).max_range});
    }
  }
  // The longest reach first, so that it takes the outer rings straight in front of its approach;
  // between equal reaches the nearest company first; the ids keep the order total.
  std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) {
    if (a.maxRange != b.maxRange) return a.maxRange > b.maxRange;
    return a.distance < b.distance;
  });
  common::PointT<float> sum{0.0f, 0.0f};
  for (const Entry& entry : entries) {
    Shape* shape = layout.getShape(entry.company->m_companyID);
    // A shape that is not an AbsoluteShape becomes null here and is left unplaced, but its
    // position still enters the sum.
    PlaceCompany(dynamic_cast<AbsoluteShape*>(shape), entry.company);
    sum.x += shape->getX();
    sum.y += shape->getY();
  }
  // Not zero, since Arrange calls this only for a layout with shapes in it.
  const auto n = static_cast<float>(layout.size());
  // The reference point becomes the mean of the company positions: (10, 0) and (30, 20) give (20,
  // 10).
  layout.transform(sum.x / n, sum.y / n, 0.0f, false);
}

void AttackDisposition::PlaceCompany(AbsoluteShape* shape, const Company* company) {
  if (shape == nullptr || company == nullptr || IsNoPoint(GetCenter())) return;
  const UnitWeaponInfo& weapon = GetWeapon(company->m_companyID);
  // A company whose weapon has no direct damage in the first entry keeps its shape unchanged and
  // takes no arc.
  if (weapon.direct_damage[0] == 0) return;
  CombatState* state = GetCombatState();
  Position pos = company->GetCenterAndDirection();
  const UnitPrototype& prototype = *company->getUnitPrototype();
  const std::unique_ptr<Shape> templateShape = rule::LayoutManager::CreateShapeForMode(
      company->GetPrototype()->prototypeID, static_cast<uint32_t>(company->m_units.size()), prototype.radius,
      kShapeModeDefault);
  if (templateShape == nullptr) return;
  const bool obstructed = PlaceCompanyCenter(pos, *templateShape, weapon, prototype);
  // Must come before the units, because PlaceBySlot reads its anchor from this shape.
  shape->setPosition(pos);
  int32_t placed = 0;
  int32_t index = 0;
  for (int32_t unitID : company->m_units) {
    // Slots advance only for units that got a new place, while index follows the unit list. If the
    // second of three units stays put, the first takes slot 0 and the third slot 1, so the
    // formation has no gap.
    if (PlaceUnit(shape, *templateShape, placed, state->GetUnit(unitID), index, obstructed)) ++placed;
    ++index;
  }
}

bool AttackDisposition::PlaceCompanyCenter(Position& pos, const Shape& templateShape, const UnitWeaponInfo& weapon,
                                           const UnitPrototype& prototype) {
  CombatState* state = GetCombatState();
  const common::PointT<float> target = GetCenter();
  const float room = UnitRoom(prototype);
  const float depth = room + templateShape.getSize().x;
  const float width = room + templateShape.getSize().y;
  bool obstructed = false;
  const common::PointT<float> from{pos.x, pos.y};
  common::PointT<float> place = from;
  const float d = Distance(from, target);
  // A company already within range keeps its centre at this stage and records no arc, so it does
  // not block others.
  if (d < weapon.min_range || d > weapon.max_range) {
    if (prototype.m_layerClass == kLayerClassInfantry) {
      place = m_infantryRings.back().Place(weapon.max_range, from, depth, width);
      // Getting the centre back means the current set is full. A fresh set starts empty, so
      // companies in different sets may share an arc.
      if (SamePoint(place, m_infantryRings.back().m_center)) {
        m_infantryRings.emplace_back(target);
        place = m_infantryRings.back().Place(weapon.max_range, from, depth, width);
      }
    } else {
      place = m_vehicleRings.Place(weapon.max_range, from, depth, width);
    }
  }
  // The line is tested from the new place, or from the present one if the company did not have to
  // move. Weapons that ignore obstacles skip this.
  if (!SamePoint(place, target) && weapon.ignore_obstacles == 0 && state->m_UnitsIntersections != nullptr) {
    const common::PointT<float> crossing =
        state->m_UnitsIntersections->findObstacleCrossing({place.x, place.y}, {target.x, target.y});
    if (!IsNoPoint({crossing.x, crossing.y})) {
      obstructed = true;
      // Moves the company to the target's side of the crossing, one depth closer in. A crossing 60
      // from the target with depth 15 gives 45; if min_range is 50 that is too near, and the
      // target itself becomes the place.
      const float length = Distance({crossing.x, crossing.y}, target) - depth;
      if (length < weapon.min_range)
        place = target;
      else
        place = Polar(target, length, WrapAngle(Bearing(target, {crossing.x, crossing.y}), kPi));
    }
  }
  if (SamePoint(place, from)) return obstructed;
  if (SamePoint(place, target)) {
    pos.x = target.x;
    pos.y = target.y;
    return obstructed;
  }
  common::PointT<float> aim = target;
  // Inside min_range the point passed as aim lies ahead on the company's way to its place instead
  // of at the target.
  if (Distance(place, target) < weapon.min_range) aim = Polar(from, kAimAway, Bearing(from, place));
  const common::PointT<float> passable =
      state->FindPassablePoint(prototype.getMapLayerIndex(), place.x, place.y, prototype.radius, aim.x, aim.y);
  // Only x and y change; the heading stays the one the caller passed in.
  pos.x = passable.x;
  pos.y = passable.y;
  return obstructed;
}

bool AttackDisposition::PlaceUnit(AbsoluteShape* shape, const Shape& templateShape, int32_t slot, const Unit* unit,
                                  int32_t index, bool obstructed) {
  const common::PointT<float> target = GetCenter();
  if (shape == nullptr || unit == nullptr || IsNoPoint(target)) return false;
  // A copy: the unit itself is not moved, and the result goes only into the shape.
  Position u = unit->m_position;
  const UnitWeaponInfo& weapon = GetWeapon(unit->m_companyID);
  const float d = Distance(At(u), target);
  // An obstructed line of fire sends even units within range to a slot, since the company's centre
  // has been moved past the obstacle.
  if (IsMovable(*unit) && (obstructed || IsOutOfRange(*unit, weapon))) {
    if (d > weapon.max_range || obstructed) {
      const Position offset = templateShape.getLocalOffset(slot);
      u = PlaceBySlot(*unit, *shape, {offset.x, offset.y}, weapon);
    } else if (d < weapon.min_range) {
      // Back off along the company's line of approach until the unit stands min_range plus its
      // room from the target.
      const CombatState* state = GetCombatState();
      const Company* company = state->GetCompany(unit->m_companyID);
      // The company's present centre, not the new one already set on the shape, so the approach
      // line is the one it is really coming along.
      const common::PointT<float> centre = company ? At(company->GetCenterAndDirection()) : At(u);
      const float approach = Bearing(centre, target);
      const float turn = FloatAbs(WrapAngle(approach - Bearing(At(u), target), kPi));
      // The angle at the unit between the target and the way back. The law of sines then gives the
      // distance: with turn pi / 2, d 15 and reach 25 the unit backs off 20. For gamma near pi or
      // 0 its sine is close to zero and could not be divided by, so those cases use plain sums.
      const float gamma = kPi - turn;
      const float reach = weapon.min_range + UnitRoom(*unit->getPrototype());
      float backOff = 0.0f;
      if (AnglesEqual(gamma, kPi))
        backOff = reach - d;  // between the company and the target, on its line
      else if (AnglesEqual(gamma, 0.0f))
        backOff = d + reach;  // straight beyond the target: through it to the near side
      else
        backOff = reach * FloatSin(turn - FloatAsin(d * FloatSin(gamma) / reach)) / FloatSin(gamma);
      u.x -= backOff * FloatCos(approach);
      u.y -= backOff * FloatSin(approach);
      // Computed after both coordinates have changed, so the unit faces the target from its new
      // place.
      u.heading = WrapAngle(Bearing(At(u), target), kPi);
    }
    shape->setUnitPoint(index, u);
    return true;
  }
  if (IsRotatable(*unit)) {
    const float facing = WrapAngle(Bearing(At(u), target), kPi);
    // fire_sector is a limit to each side of the heading, and a unit whose target already lies
    // within it is not turned.
    if (FloatAbs(WrapAngle(u.heading - facing, kPi)) > weapon.fire_sector) u.heading = facing;
  }
  // Units that stay are written too, so the shape holds a point for them. The false tells
  // PlaceCompany that the slot is still free.
  shape->setUnitPoint(index, u);
  return false;
}

// The variants -----------------------------------------------------------------------------------

const UnitWeaponInfo& Attack::AttackEnemyDisposition::GetWeapon(int32_t companyID) const {
  const auto found = m_companyWeapons.find(companyID);
  return found != m_companyWeapons.end() && found->second != nullptr ? *found->second : DefaultWeapon();
}

void Attack::AttackEnemyDisposition::Compute(Layout& layout) {
  // Companies without an entry stay out of the work layout, so they take no arcs. Shapes are moved
  // over and back, not copied, and the new reference point computed by Arrange stays with the work
  // layout. m_companyWeapons has to be filled before this call.
  Layout work;
  work.transform(layout.getReference(), false);
  for (const auto& [id, weapon] : m_companyWeapons)
    if (std::unique_ptr<Shape> shape = layout.takeShape(id)) work.setShape(id, std::move(shape));
  Arrange(work);
  for (const auto& [id, weapon] : m_companyWeapons)
    if (std::unique_ptr<Shape> shape = work.takeShape(id)) layout.setShape(id, std::move(shape));
}

const UnitWeaponInfo& AttackGround::AttackGroundDisposition::GetWeapon(int32_t companyID) const {
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return DefaultWeapon();
  const UnitPrototype* prototype = company->getUnitPrototype();
  if ((prototype->unit_class & kRocket) != 0 && (prototype->unit_class & kSalvo) == 0) {
    const int32_t k = UnitPrototype::getRocketAttackStateIndex(prototype, false);
    // An index outside the states, a state without mounts or a null weapon leads on to the
    // company's default weapon below.
    if (k >= 0 && static_cast<size_t>(k) < prototype->m_states.size()) {
      const auto& mounts = prototype->m_states[static_cast<size_t>(k)].m_weapons;
      if (!mounts.empty() && mounts.front().m_pWeapon != nullptr) return *mounts.front().m_pWeapon;
    }
  }
  const UnitWeaponInfo* weapon = company->GetDefaultWeaponPrototype();
  return weapon != nullptr ? *weapon : DefaultWeapon();
}

bool AttackGround::AttackGroundDisposition::IsRotatable(const Unit& unit) const {
  const int32_t unitClass = unit.getPrototype()->unit_class;
  if ((unitClass & kFixedMount) != 0) return false;
  if ((unitClass & kGun) == 0) return true;
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(unit.m_companyID) : nullptr;
  // One covering unit is enough for the whole company, so a gun that is itself out of range still
  // turns when another unit of its company covers the point.
  return company == nullptr || CompanyCoversTarget(*company);
}

bool AttackGround::AttackGroundDisposition::UnitCoversTarget(const Unit& unit) const {
  const UnitPrototype* prototype = unit.getPrototype();
  const int32_t unitClass = prototype->unit_class;
  if ((unitClass & (kGun | kFixedMount)) == 0) return true;
  // The prototype's default weapon is used here, which for a rocket company can differ from the
  // one GetWeapon returns.
  const UnitWeaponInfo* weapon = prototype->getDefaultWeaponPrototype();
  if (weapon == nullptr) return false;
  const common::PointT<float> target = GetCenter();
  const float distance = Distance(At(unit.m_position), target);
  if (distance < weapon->min_range || distance > weapon->max_range) return false;
  if ((unitClass & kFixedMount) == 0) return true;
  // The outer wrap matters near pi: a heading of 3.1 and a bearing of -3.1 differ by 6.2, which
  // wraps to about -0.083, a small turn.
  const float off = WrapAngle(unit.m_position.heading - WrapAngle(Bearing(At(unit.m_position), target), kPi), kPi);
  return FloatAbs(off) <= weapon->fire_sector;
}

bool AttackGround::AttackGroundDisposition::CompanyCoversTarget(const Company& company) const {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return false;
  return std::ranges::any_of(company.m_units, [&](int32_t unitID) {
    const Unit* unit = state->GetUnit(unitID);
    return unit != nullptr && UnitCoversTarget(*unit);
  });
}

}  // namespace logic::taskforce
