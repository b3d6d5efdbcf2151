/*
 * Collects patch roots, then gives each patch its bounds and its nearest neighbour on four sides.
 * The search compares every pair, so its cost grows with the square of the patch count.
 */
#include "engine/Landscape/RoamPatches.h"

#include <algorithm>
#include <limits>

#include "engine/Landscape/tBinTri.h"

namespace ROAM {

void RoamPatch::computeBounds() {
  // The flag makes a second call cheap, but bounds are not renewed if the triangles change later.
  if ((flags & kBoundsValid) != 0 || root == nullptr) return;
  root->getBoundingBox(boundsMin, boundsMax);
  centre = (boundsMin + boundsMax) * 0.5f;
  flags |= kBoundsValid;
}

void RoamPatchList::append(tBinTri& root) {
  auto patch = std::make_unique<RoamPatch>();
  // Not owned: the triangle must outlive the list.
  patch->root = &root;
  m_patches.push_back(std::move(patch));
}

void RoamPatchList::process() {
  // A separate pass, because the search reads the centres of patches further down the list.
  for (const std::unique_ptr<RoamPatch>& patch : m_patches) patch->computeBounds();
  for (const std::unique_ptr<RoamPatch>& p : m_patches) {
    const float cx = p->centre.x;
    const float cz = p->centre.z;
    // A quarter of the extent puts the aim point midway between centre and edge. For a patch from
    // 0 to 128 on both axes, north aims at (64, 96): a centre at (128, 128) scores 5120 and beats
    // (64, 192) with 9216.
    const float qx = (p->boundsMax.x - p->boundsMin.x) / 4.0f;
    const float qz = (p->boundsMax.z - p->boundsMin.z) / 4.0f;
    float north = std::numeric_limits<float>::max();
    float south = north;
    float east = north;
    float west = north;
    // Strictly smaller replaces: of equally near candidates the first in list order stays.
    const auto take = [](float distance, float& best, RoamPatch*& link, RoamPatch* candidate) {
      if (distance < best) {
        best = distance;
        link = candidate;
      }
    };
    for (const std::unique_ptr<RoamPatch>& r : m_patches) {
      const float rx = r->centre.x;
      const float rz = r->centre.z;
      const float ax = rx - cx;
      const float az = rz - cz;
      // The strict comparisons also keep a patch from linking to itself.
      if (cz < rz) take(ax * ax + (rz - (cz + qz)) * (rz - (cz + qz)), north, p->northNeighbour, r.get());
      if (cz > rz) take(ax * ax + (rz - (cz - qz)) * (rz - (cz - qz)), south, p->southNeighbour, r.get());
      if (cx < rx) take(az * az + (rx - (cx + qx)) * (rx - (cx + qx)), east, p->eastNeighbour, r.get());
      if (cx > rx) take(az * az + (rx - (cx - qx)) * (rx - (cx - qx)), west, p->westNeighbour, r.get());
    }
  }
  float largest = 0.0f;
  for (const std::unique_ptr<RoamPatch>& p : m_patches) {
    largest = std::max({largest, p->boundsMax.x - p->boundsMin.x, p->boundsMax.z - p->boundsMin.z});
  }
  m_largestPatchSize = largest;
}

}  // namespace ROAM
