#include "engine/Landscape/tBinTri.h"

#include <atomic>

namespace ROAM {
namespace {

tBinTri::ChildPointer PlainChild(TrianglePool* pool, uint32_t parentFlags) {
  tBinTri::ChildPointer child = tBinTri::makeChild<tBinTri>(pool);
  child->flags = parentFlags;
  return child;
}

// Installed before a build's first triangle and read by the build's thread afterwards.
std::atomic<tBinTri::ChildFactory>& Factory() {
  static std::atomic<tBinTri::ChildFactory> factory{&PlainChild};
  return factory;
}

// The link in `neighbour` that pointed at `from` now points at `to`; `other` names the second
// link it may be (the base link is tried first).
void Relink(tBinTri* neighbour, const tBinTri* from, tBinTri* to, tBinTri* tBinTri::*other) {
  if (neighbour == nullptr) return;
  if (neighbour->baseNeighbour == from) {
    neighbour->baseNeighbour = to;
  } else {
    neighbour->*other = to;
  }
}

bool Active(const tBinTri::ChildPointer& child) { return child && (child->flags & tBinTri::kMerged) == 0; }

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
  for (const ChildPointer* child : {&leftChild, &rightChild}) {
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

void tBinTri::setChildFactory(ChildFactory factory) { Factory().store(factory != nullptr ? factory : &PlainChild); }

tBinTri::ChildFactory tBinTri::childFactory() { return Factory().load(); }

void tBinTri::split() {
  const ChildFactory make = childFactory();
  if (!leftChild) leftChild = make(pool, flags);
  if (!rightChild) rightChild = make(pool, flags);
  tBinTri& left = *leftChild;
  tBinTri& right = *rightChild;
  if ((flags & kCoordinates) != 0) {
    const crvVec3 middle{(leftCorner.x + rightCorner.x) / 2.0f, 0.0f, (leftCorner.z + rightCorner.z) / 2.0f};
    left.apex = middle;
    left.leftCorner = apex;
    left.rightCorner = leftCorner;
    right.apex = middle;
    right.leftCorner = rightCorner;
    right.rightCorner = apex;
  }
  left.leftNeighbour = &right;
  left.baseNeighbour = leftNeighbour;
  right.rightNeighbour = &left;
  right.baseNeighbour = rightNeighbour;
  Relink(leftNeighbour, this, &left, &tBinTri::rightNeighbour);
  Relink(rightNeighbour, this, &right, &tBinTri::leftNeighbour);
}

void tBinTri::forceSplit() {
  if ((flags & kForceSplitting) != 0) return;
  flags |= kForceSplitting;
  if (baseNeighbour != nullptr) {
    tBinTri* base = baseNeighbour;
    // A coarser base neighbour is split first, until the two share their hypotenuse.
    if (base->baseNeighbour != this) base->forceSplit();
    base = baseNeighbour;
    split();
    base->split();
    leftChild->rightNeighbour = base->rightChild.get();
    rightChild->leftNeighbour = base->leftChild.get();
    base->leftChild->rightNeighbour = rightChild.get();
    base->rightChild->leftNeighbour = leftChild.get();
  } else {
    split();
  }
  flags &= ~kForceSplitting;
}

void tBinTri::collectPatches(int32_t depthLeft, RoamPatchList& patches) {
  for (tBinTri* t = this;; t = t->rightChild.get(), --depthLeft) {
    if (depthLeft == 0 || !t->leftChild) {
      t->collectPatch(*t, depthLeft, patches);
      return;
    }
    t->leftChild->collectPatches(depthLeft - 1, patches);
    if (!t->rightChild) {
      t->collectPatch(*t, depthLeft, patches);
      return;
    }
  }
}

void tBinTri::collectPatch(tBinTri& /*root*/, int32_t /*depthLeft*/, RoamPatchList& /*patches*/) {}

}  // namespace ROAM
