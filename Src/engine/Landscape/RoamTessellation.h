#pragma once
// The ROAM landscape's refinement: the landscape triangle (ROAM::tXRBinTree, whose children the
// landscape's child factory makes), the split test of a hypotenuse against a height source, and
// the tessellation that force-splits every leaf the test asks for.
// Rules: a tessellation runs on one thread (the builder's worker, or the caller); the height
// source is only read. The visit counter and the fine switch are process-wide and atomic.
#include <cstdint>
#include <memory>

#include "engine/Landscape/tBinTri.h"

namespace crv {
class HeightMap;
}

namespace ROAM {

class RoamHeightBound;
class RoamSplitTree;

// A triangle of the landscape builder: corners stored as coordinates; a patch candidate appends a
// patch (RoamPatches.h).
class tXRBinTree : public tBinTri {
 public:
  tXRBinTree() { flags = kCoordinates; }
  void collectPatch(tBinTri& root, int32_t depthLeft, RoamPatchList& patches) override;
};

// The landscape's child factory: a tXRBinTree with flags 1 plus the parent's flags without bits
// 1 to 4 (the forced-split mark among them).
tBinTri::ChildPointer makeLandscapeChild(TrianglePool* pool, uint32_t parentFlags);

// Hypotenuses longer than 128 always split; shorter than 2.5 (0.88 with the fine switch) never.
inline constexpr float kAlwaysSplitSquared = 16384.0f;
inline constexpr float kNeverSplitSquared = 6.25f;
inline constexpr float kNeverSplitSquaredFine = 0.78125f;
// Every this many triangle visits a "points %i" line is posted.
inline constexpr uint32_t kVisitsPerProgressLine = 18000;

// The fine-tessellation switch (off at start); the engine sets it from every height map it loads.
void setFineTessellation(bool fine);
bool fineTessellation();

// Whether the triangle's hypotenuse strays too far from the height source at its midpoint: more
// than a twentieth of its length (about 0.0079 of it with the fine switch).
bool hypotenuseNeedsSplit(const tBinTri& triangle, const crv::HeightMap& heightSource);
// The same test on the hypotenuse's ends.
bool hypotenuseNeedsSplit(const crvVec3& leftCorner, const crvVec3& rightCorner, const crv::HeightMap& heightSource);

// Refines the subtree against the height source: every leaf that the split test asks for is
// force-split and its children refined in turn.
void tessellate(tBinTri& triangle, const crv::HeightMap& heightSource);
// The same refinement of one root of a split tree: the same walk, visits, progress lines and
// forced splits, and so the same tree. With `certainSplits` (a bound over the same height
// source), a subtree of a square's triangles whose every split test is certain to say yes is
// refined whole at once, with the visits its walk would have counted and the forced splits
// across its borders; null tests every triangle. Returns the visits counted for such subtrees.
uint32_t tessellate(RoamSplitTree& tree, uint32_t root, const crv::HeightMap& heightSource,
                const RoamHeightBound* certainSplits);

// The triangle visits since the process started (never reset).
uint32_t tessellationVisits();

}  // namespace ROAM
