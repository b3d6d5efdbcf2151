#include "engine/Landscape/tBinTri.h"

namespace ROAM {
namespace {

bool Active(const std::unique_ptr<tBinTri>& child) { return child && (child->flags & tBinTri::kMerged) == 0; }

// Strict comparisons: a NaN coordinate is neither smaller nor larger, so it replaces nothing.
void Widen(float value, float& low, float& high) {
  if (value < low) low = value;
  if (value > high) high = value;
}

}  // namespace

void tBinTri::countLeaves(int32_t& counter) const {
  if ((flags & kDrawnWhole) != 0) {
    ++counter;
    return;
  }
  bool anyActive = false;
  for (const std::unique_ptr<tBinTri>* child : {&leftChild, &rightChild}) {
    if (!Active(*child)) continue;
    anyActive = true;
    (*child)->countLeaves(counter);
  }
  if (!anyActive) ++counter;
}

void tBinTri::getBoundingBox(crvVec3& min, crvVec3& max) const {
  min = apex;
  max = apex;
  for (const crvVec3* corner : {&leftCorner, &rightCorner}) {
    Widen(corner->x, min.x, max.x);
    Widen(corner->y, min.y, max.y);
    Widen(corner->z, min.z, max.z);
  }
}

}  // namespace ROAM
