// CombatState::FindOptimalPointsForTroopsToFireFrom: where each unit of companies ordered to
// attack a point should stand to fire at it. Deterministic: companies in ascending id (then
// farthest shape first), units in list order, ring candidates by angle from +x.
#include <map>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/Position.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Orders/Layout.h"
#include "logic/Units/Unit.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The search runs in two passes over the companies. The first checks each company's shape and
// records the units that already stand in range; the second takes the companies one by one, tries
// rings of points around the target from the longest range inwards for each remaining unit, and
// writes the results into the company's shape. unitPositions is shared by all companies, so later
// units keep clear of those already placed, while companyPositions holds one reference point per
// company that its other units are tested against. At the end the whole layout is centred on the
// companies' reference points.
constexpr int32_t kLogChannels = kv::kLogChannelFile | kv::kLogChannelConsole;
constexpr float kFirstRingInset = 3.9f;
constexpr float kRingSpacing = 10.0f;
// Distance along the ring between neighbouring candidates. The angle step is this over the radius,
// so a ring of radius 40 is walked in steps of 0.1 radians, 63 points in all.
constexpr float kArcStep = 4.0f;
constexpr float kTolerance = 0.0001f;
// Only units whose distance from the target is within this of the ring's radius are tested for
// crowding. For a unit radius up to 4 the crowd distance is at most 20, so the band skips no
// neighbour that matters; for larger units it also limits which neighbours count.
constexpr float kCrowdRingBand = 20.0f;
constexpr float kFar = 1e20f;
constexpr uint32_t kSmallObstacle = 0x800000;
constexpr uint32_t kGrowHeavyGraph = 0x1000000;

float Distance(float ax, float ay, float bx, float by) { return FloatLength(ax - bx, ay - by); }

// The best point so far for one unit. The distance is measured from where the unit stands now, not
// from the target.
struct Candidate {
  common::PointT<float> point;
  float distance = kFar;
  bool found = false;
};

}  // namespace

void CombatState::FindOptimalPointsForTroopsToFireFrom(
    float targetX, float targetY, Layout* pLayout, const std::map<int32_t, const UnitWeaponInfo*>& mapTroopInfoByID) {
  if (pLayout == nullptr) return;
  std::map<int32_t, Position> unitPositions;
  std::map<int32_t, common::PointT<float>> companyPositions;
  std::vector<int32_t> companies;

  // Units already in range keep their places.
  for (const auto& [companyID, weapon] : mapTroopInfoByID) {
    Shape* shape = pLayout->getShape(companyID);
    if (shape == nullptr) {
      kv::kvLog::ErrorOn(kLogChannels, u"CombatState::FindOptimalPointsForTroopsToFireFrom no such shape");
      continue;
    }
    // The second pass uses a static_cast on the same shape, which is valid only because other
    // shape types are left out here.
    if (dynamic_cast<AbsoluteShape*>(shape) == nullptr) {
      kv::kvLog::ErrorOn(kLogChannels, u"CombatState::FindOptimalPointsForTroopsToFireFrom cannot cast to AbsoluteShape");
      continue;
    }
    const Company* company = GetCompany(companyID);
    if (company == nullptr) {
      kv::kvLog::ErrorOn(kLogChannels, u"CombatState::FindOptimalPointsForTroopsToFireFrom no such company");
      continue;
    }
    companies.push_back(companyID);
    // Without a weapon both ranges are 0, so no ring is tried and the unit's point comes from
    // FindPassablePoint.
    const float minRange = weapon ? weapon->min_range : 0.0f;
    const float maxRange = weapon ? weapon->max_range : 0.0f;
    for (int32_t unitID : company->m_units) {
      const Unit* unit = GetUnit(unitID);
      if (unit == nullptr) continue;
      const float d = Distance(unit->m_position.x, unit->m_position.y, targetX, targetY);
      if (d >= minRange && d <= maxRange) {
        unitPositions[unitID] = unit->m_position;
        // Overwritten by each unit in range, so the last one in the list becomes the company's
        // reference point.
        companyPositions[companyID] = {unit->m_position.x, unit->m_position.y};
      }
    }
  }

  const GridSegmentCells emptyCells;
  const GridSegmentWalker walker(m_pSegmentCells ? *m_pSegmentCells : emptyCells);
  float sumX = 0.0f;
  float sumY = 0.0f;
  int32_t placed = 0;
  while (!companies.empty()) {
    // The company whose shape lies farthest from the target goes first.
    size_t pick = 0;
    float pickDistance = -1.0f;
    for (size_t i = 0; i < companies.size(); ++i) {
      const Shape* shape = pLayout->getShape(companies[i]);
      const float d = Distance(shape->getX(), shape->getY(), targetX, targetY);
      // The strict comparison gives equal distances to the lowest id, as the list was filled in
      // the map's key order and erasing keeps that order.
      if (d > pickDistance) {
        pick = i;
        pickDistance = d;
      }
    }
    const int32_t companyID = companies[pick];
    const auto weaponIt = mapTroopInfoByID.find(companyID);
    if (weaponIt == mapTroopInfoByID.end()) {
      kv::kvLog::ErrorOn(kLogChannels,
                         u"CombatState::FindOptimalPointsForTroopsToFireFrom mapTroopInfoByID is inconsistent with pLayout");
      return;
    }
    const float minRange = weaponIt->second ? weaponIt->second->min_range : 0.0f;
    const float maxRange = weaponIt->second ? weaponIt->second->max_range : 0.0f;
    auto* shape = static_cast<AbsoluteShape*>(pLayout->getShape(companyID));
    const Company& company = *GetCompany(companyID);
    const int32_t layerIndex = company.getMapLayerIndex();
    const uint32_t layerBit = 1u << layerIndex;
    const MapLayer* layer = m_pMap ? &m_pMap->getMapLayer(layerIndex) : nullptr;

    for (int32_t unitID : company.m_units) {
      const Unit* unit = GetUnit(unitID);
      if (unit == nullptr || unitPositions.count(unitID) != 0) continue;
      const float radius = unit->getPrototype()->radius;
      // Both limits grow with the unit: radius 2 needs a clearance of 10 and a gap of 12 to other
      // placed units.
      const float need = 3.0f * radius + 4.0f;
      const float crowd = 4.0f * (radius + 1.0f);
      Candidate bestGood;
      Candidate bestAny;
      const auto reference = companyPositions.find(companyID);
      // With ranges 20 to 50 the rings are 46.1, 36.1 and 26.1; 16.1 is already below the minimum
      // range.
      for (float r = maxRange - kFirstRingInset; r > minRange + kTolerance && r > 0.0f; r -= kRingSpacing) {
        bool room = false;
        const float step = kArcStep / r;
        for (float a = 0.0f; a < kTwoPi - kTolerance; a += step) {
          const common::PointT<float> p{targetX + r * FloatCos(a), targetY + r * FloatSin(a)};
          // Without a map the clearance is -1, which fails the test, so the unit ends up at the
          // FindPassablePoint fallback.
          const float clearance = layer ? static_cast<float>(layer->GetCellB(p.x, p.y)) : -1.0f;
          if (clearance >= need) {
            room = true;
            bool good = true;
            if (reference != companyPositions.end()) {
              const common::PointT<float> q = reference->second;
              // If either walk to the company's reference point returns true, the candidate is not
              // good, though it can still win as bestAny. A company without a reference point
              // skips this test for its first unit.
              if (walker.walk(p.x, p.y, q.x, q.y, static_cast<int32_t>(layerBit), static_cast<int32_t>(kSmallObstacle)) ||
                  walker.walk(p.x, p.y, q.x, q.y, static_cast<int32_t>(layerBit | kGrowHeavyGraph), 0))
                good = false;
            }
            for (auto it = unitPositions.begin(); good && it != unitPositions.end(); ++it) {
              const Position& u = it->second;
              if (FloatAbs(Distance(targetX, targetY, u.x, u.y) - r) <= kCrowdRingBand &&
                  Distance(u.x, u.y, p.x, p.y) < crowd)
                good = false;
            }
            const float d = Distance(p.x, p.y, unit->m_position.x, unit->m_position.y);
            if (good && d < bestGood.distance) bestGood = {p, d, true};
            if (d < bestAny.distance) bestAny = {p, d, true};
          }
          if (a + step == a) break;  // the step vanished in float: the ring is done
        }
        // A ring with no point of enough clearance ends the search, so rings further in are not
        // tried. Crowding alone does not, because room is set before that test. The second
        // condition stops a radius so large that subtracting the spacing no longer changes it.
        if (!room || r - kRingSpacing == r) break;
      }
      common::PointT<float> point;
      if (bestGood.found) {
        point = bestGood.point;
      } else if (bestAny.found) {
        point = bestAny.point;
      } else {
        // Reached when no ring offered clearance, or when there was no ring at all: a maximum
        // range of 3 starts at -0.9.
        const common::PointT<float> toward = reference != companyPositions.end()
                                                 ? reference->second
                                                 : common::PointT<float>{shape->getX(), shape->getY()};
        point = FindPassablePoint(layerIndex, targetX, targetY, 1.0f, toward.x, toward.y);
      }
      // atan2 gives +pi for a target straight down -x; headings are kept in [-pi, pi).
      unitPositions[unitID] = {point.x, point.y, WrapAngle(FloatAtan2(targetY - point.y, targetX - point.x), kPi)};
      // Keeps an existing reference point, so a unit found in range takes precedence over the
      // first point computed here.
      companyPositions.try_emplace(companyID, point);
    }

    const auto reference = companyPositions.find(companyID);
    const common::PointT<float> anchor =
        reference != companyPositions.end() ? reference->second : common::PointT<float>{};
    shape->setPosition(anchor.x, anchor.y, 0.0f);
    sumX += anchor.x;
    sumY += anchor.y;
    ++placed;
    int32_t living = 0;
    for (int32_t unitID : company.m_units)
      if (GetUnit(unitID) != nullptr) ++living;
    // The points must be resized before they are set. Both loops skip missing units the same way,
    // so the indices match: with units 7, 9 and 12 where 9 is gone, 7 gets point 0 and 12 gets
    // point 1.
    shape->resizePoints(living);
    int32_t index = 0;
    for (int32_t unitID : company.m_units) {
      if (GetUnit(unitID) == nullptr) continue;
      const auto entry = unitPositions.find(unitID);
      shape->setUnitPoint(index++, entry != unitPositions.end() ? entry->second : Position{});
    }
    companies.erase(companies.begin() + static_cast<std::ptrdiff_t>(pick));
  }

  // The layout's centre is the mean of the anchors: (10, 0) and (30, 20) give (20, 10). The test
  // avoids dividing by zero when no company passed the first pass; the layout then keeps its own
  // position and angle.
  if (placed > 0)
    pLayout->transform(sumX / static_cast<float>(placed), sumY / static_cast<float>(placed), 0.0f, false);
  else
    pLayout->transform(pLayout->getX(), pLayout->getY(), pLayout->getAngle(), false);
}

}  // namespace logic
