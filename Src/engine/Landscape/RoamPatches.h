#pragma once
// The patches of a finished ROAM tree: one record per triangle at the collection depth (or leaf
// above it), with the box of its corners and its nearest patch in each of the four directions.
// Rules: the thread that builds the tree owns its patches until the build is handed back.
#include <memory>
#include <vector>

#include "engine/Math/crvVec.h"

namespace ROAM {

class tBinTri;

struct RoamPatch {
  static constexpr uint32_t kBoundsValid = 0x2;

  // The box of the root's corners and its midpoint, computed on first use.
  void computeBounds();

  uint32_t flags = 0;
  tBinTri* root = nullptr;  // not owned: the patch points into the tree
  crvVec3 boundsMin;
  crvVec3 boundsMax;
  crvVec3 centre;
  RoamPatch* westNeighbour = nullptr;   // towards -x
  RoamPatch* eastNeighbour = nullptr;   // towards +x
  RoamPatch* northNeighbour = nullptr;  // towards +z
  RoamPatch* southNeighbour = nullptr;  // towards -z
};

class RoamPatchList {
 public:
  // Appends a patch over the triangle (bounds not yet computed, no neighbours).
  void append(tBinTri& root);
  // Links every patch to its nearest patch in each direction (null where none lies that way) and
  // finds the largest patch width or depth.
  void process();

  const std::vector<std::unique_ptr<RoamPatch>>& patches() const { return m_patches; }
  float largestPatchSize() const { return m_largestPatchSize; }

 private:
  std::vector<std::unique_ptr<RoamPatch>> m_patches;
  float m_largestPatchSize = 0.0f;
};

}  // namespace ROAM
