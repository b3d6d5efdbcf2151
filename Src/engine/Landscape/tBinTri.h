#pragma once
// ROAM::tBinTri: one binary triangle of the ROAM landscape. A split gives it two owned children; a
// merge keeps them allocated for reuse, flagged merged, outside the mesh. The two read-only queries
// here size the landscape's vertex buffer and fill its per-triangle bound records.
// The hypotenuse runs from leftCorner to rightCorner; the base neighbour shares it, the left
// neighbour the edge apex-leftCorner, the right neighbour the edge rightCorner-apex. Splits keep
// the neighbours linked, and a forced split splits the base neighbour too (first its own base
// neighbour when that one is coarser), so no hypotenuse carries a T-junction.
// A triangle with a pool (TrianglePool.h) makes its children there, and they inherit it: the
// pool owns them and frees them with itself, so their links to their children never delete (and
// a pooled triangle takes no heap child). A triangle without one (the default) owns its children
// on the heap.
// Rules: one thread at a time per tree (the ROAM builder's worker while it builds); the queries
// only read; the caller keeps the tree unchanged while they run.
#include <cstdint>
#include <memory>

#include "engine/Landscape/TrianglePool.h"
#include "engine/Math/crvVec.h"

namespace ROAM {

class RoamPatchList;
class tBinTri;

// Deletes a child triangle unless its pool owns it.
struct TriangleDeleter {
  TriangleDeleter() = default;
  // Heap triangles made elsewhere may be handed over as children.
  TriangleDeleter(std::default_delete<tBinTri> /*heap*/) {}
  void operator()(tBinTri* triangle) const;
};

class tBinTri {
 public:
  static constexpr uint32_t kCoordinates = 0x1;     // the corners are stored as coordinates
  static constexpr uint32_t kMerged = 0x4;          // allocated for reuse, not part of the mesh
  static constexpr uint32_t kForceSplitting = 0x8;  // a forced split of this triangle is running
  static constexpr uint32_t kDrawnWhole = 0x10;     // the vertex writer emits it without its children

  using ChildPointer = std::unique_ptr<tBinTri, TriangleDeleter>;
  // Makes the children of a split from the parent's flags, in the parent's pool (null: on the
  // heap). Process-wide; the plain factory makes a tBinTri with the same flags, every ROAM build
  // installs the landscape's own (RoamTessellation.h).
  using ChildFactory = ChildPointer (*)(TrianglePool* pool, uint32_t parentFlags);
  // A new T in the pool (which the T then carries) or, without one, on the heap.
  template <class T>
  static ChildPointer makeChild(TrianglePool* pool);
  static void setChildFactory(ChildFactory factory);
  static ChildFactory childFactory();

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

  // Splits this triangle at the hypotenuse midpoint (height 0) into two children (reused when a
  // split made them before) and hands its neighbours' links to them. Nothing propagates.
  void split();
  // Splits this triangle and its base neighbour together (the neighbour first made its diamond
  // partner), cross-linking the four children; on the border only this one splits.
  void forceSplit();
  // Every triangle down to `depthLeft` levels below this one, and every leaf above that depth,
  // becomes one patch of `patches` (through collectPatch).
  void collectPatches(int32_t depthLeft, RoamPatchList& patches);
  // One patch candidate: nothing here; the landscape triangle appends a patch.
  virtual void collectPatch(tBinTri& root, int32_t depthLeft, RoamPatchList& patches);

  uint32_t flags = 0;
  crvVec3 apex;
  crvVec3 leftCorner;
  crvVec3 rightCorner;
  tBinTri* baseNeighbour = nullptr;   // not owned
  tBinTri* leftNeighbour = nullptr;   // not owned
  tBinTri* rightNeighbour = nullptr;  // not owned
  ChildPointer rightChild;
  ChildPointer leftChild;
  // Where this triangle's children are made (and where it lives itself, unless it is a root).
  TrianglePool* pool = nullptr;
};

inline void TriangleDeleter::operator()(tBinTri* triangle) const {
  if (triangle->pool == nullptr) delete triangle;
}

template <class T>
tBinTri::ChildPointer tBinTri::makeChild(TrianglePool* pool) {
  if (pool == nullptr) return ChildPointer(new T());
  T* made = pool->make<T>();
  made->pool = pool;
  return ChildPointer(made);
}

}  // namespace ROAM
