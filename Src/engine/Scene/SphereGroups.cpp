/*
 * Sorts spheres along one axis, cuts the order into fixed-size groups, and sets the bits of the
 * spheres a set of planes leaves in view. A rebuild fills the sphere records, the group boxes and
 * the table from sorted position back to the caller's index. Marking reads those arrays, so it
 * describes the spheres as they were at the last rebuild. It tests whole groups first, four at a
 * time, and goes down to single spheres just for groups that are neither culled nor wholly inside.
 */
#include "engine/Scene/SphereGroups.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/Scene/CullLanes.h"
#include "engine/Scene/FrustumSubset.h"

namespace crv {
namespace {

using namespace cull_lanes;

// Coordinates and radii beyond this are left to each sphere's own test: a group's arithmetic
// would lose its margin (or overflow) there.
constexpr float kLargestBounded = 1.0e30f;

bool Measurable(float value) { return std::fabs(value) <= kLargestBounded; }  // false for NaN

constexpr size_t kLanes = 4;
constexpr size_t kBlocksPerGroup = SphereGroups::kGroupSize / kLanes;
static_assert(SphereGroups::kGroupSize % kLanes == 0);

// The centre's coordinate on axis 0 (x), 1 (y) or 2 (z).
float Along(const crvVec3& centre, int32_t axis) { return axis == 0 ? centre.x : axis == 1 ? centre.y : centre.z; }

}  // namespace

// Seeds the box from the first sphere, so no sentinel extremes are needed; with a count of zero
// nothing is read and the result stays unbounded. One unusable sphere discards everything gathered
// so far, because a box that left it out would claim too much.
SphereGroupBounds BoundsOf(const SphereRecord* first, size_t count) {
  SphereGroupBounds bounds;
  if (count == 0) return bounds;
  bounds.bounded = true;
  bounds.lowest = bounds.highest = first->centre;
  bounds.radius = first->radius;
  for (const SphereRecord* sphere = first; sphere != first + count; ++sphere) {
    const crvVec3& c = sphere->centre;
    if (!Measurable(c.x) || !Measurable(c.y) || !Measurable(c.z) || !Measurable(sphere->radius) ||
        sphere->radius < 0.0f) {
      return SphereGroupBounds{};
    }
    bounds.lowest = {std::min(bounds.lowest.x, c.x), std::min(bounds.lowest.y, c.y), std::min(bounds.lowest.z, c.z)};
    bounds.highest = {std::max(bounds.highest.x, c.x), std::max(bounds.highest.y, c.y),
                      std::max(bounds.highest.z, c.z)};
    bounds.radius = std::max(bounds.radius, sphere->radius);
  }
  return bounds;
}

// `all` must be the bounds of these same spheres: its extent picks the sort axis, and its
// `bounded` flag is what vouches for every centre and radius used below.
void SphereGroups::rebuild(const std::vector<SphereRecord>& spheres, const SphereGroupBounds& all) {
  // Emptied before the early return, so a set that is not worth grouping leaves no groups of the
  // previous set behind.
  m_records.clear();
  m_places.clear();
  m_members.clear();
  m_bounds.clear();
  m_groups = 0;
  const size_t total = spheres.size();
  if (!all.bounded || total < 2 * kGroupSize) return;
  // Along the axis the centres spread furthest on, where neighbours in a group lie closest.
  const crvVec3 extent = all.highest - all.lowest;
  // Ties go to the earlier axis: an extent of (5, 5, 2) sorts along x, (2, 5, 9) along z.
  const int32_t axis = extent.x >= extent.y ? (extent.x >= extent.z ? 0 : 2) : (extent.y >= extent.z ? 1 : 2);
  m_places.resize(total);
  std::iota(m_places.begin(), m_places.end(), 0u);
  // Bounded spheres have finite centres: the order is strict.
  std::sort(m_places.begin(), m_places.end(), [&](uint32_t a, uint32_t b) {
    const float ka = Along(spheres[a].centre, axis);
    const float kb = Along(spheres[b].centre, axis);
    // Equal coordinates fall back to the index, so the order is the same on every run although
    // std::sort is not stable.
    return ka < kb || (ka == kb && a < b);
  });
  m_groups = (total + kGroupSize - 1) / kGroupSize;
  m_records.resize(m_groups * kBlocksPerGroup);
  // Runs over every lane of every record. Past the last sphere the index is clamped, so the spare
  // lanes repeat that sphere and hold ordinary numbers.
  for (size_t i = 0; i < m_records.size() * kLanes; ++i) {
    const SphereRecord& sphere = spheres[m_places[std::min(i, total - 1)]];
    FourSpheres& four = m_records[i / kLanes];
    four.x[i % kLanes] = sphere.centre.x;
    four.y[i % kLanes] = sphere.centre.y;
    four.z[i % kLanes] = sphere.centre.z;
    four.radius[i % kLanes] = sphere.radius;
  }
  m_bounds.resize((m_groups + kLanes - 1) / kLanes, FourGroups{});
  std::vector<SphereRecord> members(kGroupSize);
  for (size_t group = 0; group < m_groups; ++group) {
    const size_t first = group * kGroupSize;
    // The last group may be short. Its box is taken from its real members alone, without the
    // repeated ones.
    const size_t count = std::min(kGroupSize, total - first);
    for (size_t i = 0; i < count; ++i) members[i] = spheres[m_places[first + i]];
    const SphereGroupBounds bounds = BoundsOf(members.data(), count);
    const crvVec3 mid = (bounds.lowest + bounds.highest) * 0.5f;
    const crvVec3 half = (bounds.highest - bounds.lowest) * 0.5f;
    FourGroups& four = m_bounds[group / kLanes];
    const size_t lane = group % kLanes;
    four.midX[lane] = mid.x;
    four.midY[lane] = mid.y;
    four.midZ[lane] = mid.z;
    four.halfX[lane] = half.x;
    four.halfY[lane] = half.y;
    four.halfZ[lane] = half.z;
    four.radius[lane] = bounds.radius;
  }
  // With at most 64 spheres the whole result fits one word, so each group's members are stored as
  // a ready mask of caller indices, and a group wholly inside costs a single OR.
  if (total <= 64) {
    m_members.assign(m_groups, 0);
    for (size_t i = 0; i < total; ++i) m_members[i / kGroupSize] |= uint64_t{1} << m_places[i];
  }
}

// Turns bits that count from sorted position `first` within the group into bits at the caller's
// indices. Bits 0b0101 look up places[0] and places[2]; a place of 70 sets bit 6 of drawn[1].
void SphereGroups::mark(size_t group, uint32_t first, uint32_t spheres, uint64_t* drawn) const {
  const uint32_t* places = &m_places[group * kGroupSize + first];
  // Clears the lowest set bit each round, so the loop runs once per sphere to mark.
  for (; spheres != 0; spheres &= spheres - 1) {
    const uint32_t place = places[std::countr_zero(spheres)];
    drawn[place / 64] |= uint64_t{1} << (place % 64);
  }
}

void SphereGroups::markDrawn(const FrustumSubset& cellPlanes, uint64_t* drawn) const {
  // Marking only ever adds bits, so the words must start at zero; without groups the loop below
  // has nothing to visit and they stay so.
  std::memset(drawn, 0, words() * sizeof(uint64_t));
  const PassPlanes& pass = cellPlanes.pass();
  const uint32_t cellKept = cellPlanes.keptPlanes();
  const size_t total = m_places.size();
  for (size_t block = 0; block < m_bounds.size(); ++block) {
    const FourGroups& groups = m_bounds[block];
    const Lanes midX = Load(groups.midX), midY = Load(groups.midY), midZ = Load(groups.midZ);
    const Lanes halfX = Load(groups.halfX), halfY = Load(groups.halfY), halfZ = Load(groups.halfZ);
    const Lanes radius = Load(groups.radius);
    // Plane by plane in the test's order, a group to a lane: the first plane a group is not
    // wholly inside culls it when the group lies wholly outside it; a group's spheres are tested
    // against every plane it is not wholly inside. A plane whose margin is not a number decides
    // nothing.
    LaneMask undecided{-1, -1, -1, -1};
    LaneMask culled{0, 0, 0, 0};
    LaneMask kept{0, 0, 0, 0};
    // Visits just the planes the cell itself still needs, lowest bit first.
    for (uint32_t planes = cellKept; planes != 0; planes &= planes - 1) {
      const int32_t k = std::countr_zero(planes);
      const float* plane = pass.splatted[static_cast<size_t>(k)];
      const Lanes s = Load(plane) * midX + Load(plane + 4) * midY + Load(plane + 8) * midZ + Load(plane + 12);
      const Lanes reach = Load(plane + 16) * halfX + Load(plane + 20) * halfY + Load(plane + 24) * halfZ + radius;
      const Lanes margin = Splat(cellPlanes.margin(k));
      // The positive side of a plane is the outside. With reach 4 and margin 1, a middle at s =
      // -10 is wholly inside (-6 <= -1), one at s = 10 wholly outside (6 >= 1), and one at s = 2
      // is neither, so its spheres are tested against this plane. A NaN margin makes both
      // comparisons false, which keeps the plane.
      const LaneMask inside = s + reach <= -margin;
      const LaneMask outside = s - reach >= margin;
      culled |= undecided & ~inside & outside;
      // Must follow the culling line, which needs the state from before this plane. Once a group
      // is not wholly inside a plane, later planes can no longer cull it as a whole.
      undecided &= inside;
      const int32_t bit = 1 << k;
      kept |= ~inside & LaneMask{bit, bit, bit, bit};
    }
    const uint32_t culledBits = BitsOf(culled);
    const size_t firstGroup = block * kLanes;
    // Masks off the unused lanes of the last block: with 6 groups, block 1 starts at group 4 and
    // gets 0b11.
    const uint32_t lanes = m_groups - firstGroup >= kLanes ? 0xfu : (1u << (m_groups - firstGroup)) - 1u;
    // A culled group also has a kept bit from the plane that culled it, so culled groups are
    // removed explicitly here and from the crossing set below.
    const uint32_t insideBits = BitsOf(kept == LaneMask{0, 0, 0, 0}) & lanes & ~culledBits;
    for (uint32_t inside = insideBits; inside != 0; inside &= inside - 1) {
      const size_t group = firstGroup + static_cast<size_t>(std::countr_zero(inside));
      if (!m_members.empty()) {
        drawn[0] |= m_members[group];
      } else {
        mark(group, 0, (1u << std::min(kGroupSize, total - group * kGroupSize)) - 1u, drawn);
      }
    }
    for (uint32_t crossing = lanes & ~culledBits & ~insideBits; crossing != 0; crossing &= crossing - 1) {
      const size_t lane = static_cast<size_t>(std::countr_zero(crossing));
      const size_t group = firstGroup + lane;
      // Planes the group is wholly inside are left out, since no sphere in it could fail them.
      const uint32_t planes = static_cast<uint32_t>(kept[lane]);
      const size_t first = group * kGroupSize;
      const size_t count = std::min(kGroupSize, total - first);
      for (size_t at = 0; at < count; at += kLanes) {
        const FourSpheres& four = m_records[first / kLanes + at / kLanes];
        uint32_t bits = DrawnOfFour(pass, planes, Load(four.x), Load(four.y), Load(four.z), Load(four.radius));
        // The lanes past the last sphere only fill the record.
        if (count - at < kLanes) bits &= (1u << (count - at)) - 1u;
        mark(group, static_cast<uint32_t>(at), bits, drawn);
      }
    }
  }
}

}  // namespace crv
