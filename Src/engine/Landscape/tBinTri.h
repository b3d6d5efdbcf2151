#pragma once
// ROAM::tBinTri: one binary triangle of the ROAM landscape. A split gives it two owned children; a
// merge keeps them allocated for reuse, flagged merged, outside the mesh. The two read-only queries
// here size the landscape's vertex buffer and fill its per-triangle bound records.
// Rules: the queries only read; the caller keeps the tree unchanged while they run.
#include <cstdint>
#include <memory>

#include "engine/Math/crvVec.h"

namespace ROAM {

class tBinTri {
 public:
  static constexpr uint32_t kCoordinates = 0x1;  // the corners are stored as coordinates
  static constexpr uint32_t kMerged = 0x4;       // allocated for reuse, not part of the mesh
  static constexpr uint32_t kDrawnWhole = 0x10;  // the vertex writer emits it without its children

  tBinTri() = default;
  virtual ~tBinTri() = default;
  tBinTri(const tBinTri&) = delete;
  tBinTri& operator=(const tBinTri&) = delete;

  // Adds the number of triangles of this subtree that the vertex writer emits (three vertices
  // each): 1 for a triangle drawn whole or without an active (present, unmerged) child, else the
  // sum of its active children's counts. The caller sets the counter to 0 first.
  void countLeaves(int32_t& counter) const;
  // The axis-aligned box of the three corners; a coordinate that is not a number replaces nothing.
  void getBoundingBox(crvVec3& min, crvVec3& max) const;

  uint32_t flags = 0;
  crvVec3 apex;
  crvVec3 leftCorner;
  crvVec3 rightCorner;
  std::unique_ptr<tBinTri> rightChild;
  std::unique_ptr<tBinTri> leftChild;
};

}  // namespace ROAM
