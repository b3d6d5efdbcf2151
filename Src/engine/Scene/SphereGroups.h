#pragma once
// crv::SphereGroups: a cell's spheres split into small groups that lie close together along the
// axis the spheres spread furthest on, each with its bounds, so that a culled pass meets four
// groups at a time with the planes the cell kept: a group wholly inside them is drawn whole, one
// wholly outside the first that decides is skipped, and only the spheres of the groups crossing
// them are tested. The answers are handed back by the spheres' own places in the cell, so what a
// pass draws keeps the cell's order.
// Rules: main thread; made again from the cell's spheres whenever they changed; never saved.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"
#include "engine/Scene/SphereGroupBounds.h"

namespace crv {

class FrustumSubset;

// One world sphere as a cell copies it: four floats, read four records at a time by the
// four-sphere test.
struct SphereRecord {
  crvVec3 centre;
  float radius = 0.0f;
};

// The bounds of `count` records from `first` (not bounded for none).
SphereGroupBounds BoundsOf(const SphereRecord* first, size_t count);

class SphereGroups {
 public:
  // Spheres per group.
  static constexpr size_t kGroupSize = 16;

  // Groups the spheres (the cell's, in its order) whose bounds are `all`. Fewer than two groups'
  // worth, or bounds that say nothing, make no groups: the cell then tests its own spheres.
  void rebuild(const std::vector<SphereRecord>& spheres, const SphereGroupBounds& all);
  bool empty() const { return m_groups == 0; }
  // The words of the bit set markDrawn() fills: one bit per sphere of the cell.
  size_t words() const { return (m_places.size() + 63) / 64; }

  // Fills `drawn` (words() words, cleared first) with a bit for each sphere of the cell (bit i of
  // word i / 64 for the i-th) that the cell's planes let through: each sphere gets the answer
  // those planes give it one by one. The planes were narrowed for bounds holding every sphere.
  void markDrawn(const FrustumSubset& cellPlanes, uint64_t* drawn) const;

 private:
  // Four spheres side by side, a sphere to a lane.
  struct FourSpheres {
    alignas(16) float x[4];
    alignas(16) float y[4];
    alignas(16) float z[4];
    alignas(16) float radius[4];
  };
  // Four groups' bounds side by side, a group to a lane: the middle and half size of each
  // centres' box and the largest radius.
  struct FourGroups {
    alignas(16) float midX[4];
    alignas(16) float midY[4];
    alignas(16) float midZ[4];
    alignas(16) float halfX[4];
    alignas(16) float halfY[4];
    alignas(16) float halfZ[4];
    alignas(16) float radius[4];
  };

  // Sets the bit of each sphere of group `group` whose bit is set in `spheres` (bit i for its i-th).
  void mark(size_t group, uint32_t first, uint32_t spheres, uint64_t* drawn) const;

  // The spheres in group order, kGroupSize / 4 entries a group; the last group's lanes past its
  // last sphere repeat that sphere and are never reported.
  std::vector<FourSpheres> m_records;
  // For each sphere in group order, its place in the cell.
  std::vector<uint32_t> m_places;
  // For a cell of at most 64 spheres, each group's places as bits of one word.
  std::vector<uint64_t> m_members;
  // The groups' bounds, group g in entry g / 4, lane g % 4 (lanes past the last group are zeros).
  std::vector<FourGroups> m_bounds;
  size_t m_groups = 0;
};

}  // namespace crv
