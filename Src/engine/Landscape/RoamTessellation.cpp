#include "engine/Landscape/RoamTessellation.h"

#include <atomic>

#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/LandscapeText.h"
#include "engine/Landscape/RoamPatches.h"
#include "zorez/Text/kvString.h"

namespace ROAM {
namespace {

std::atomic<bool>& FineSwitch() {
  static std::atomic<bool> fine{false};
  return fine;
}

std::atomic<uint32_t>& Visits() {
  static std::atomic<uint32_t> visits{0};
  return visits;
}

// Counts one visit; every kVisitsPerProgressLine-th posts the progress line (from any thread:
// the text travels through the locked posted queue).
void CountVisit() {
  const uint32_t visits = Visits().fetch_add(1, std::memory_order_relaxed) + 1;
  if (visits % kVisitsPerProgressLine == 0) {
    const kv::kvString line = kv::kvString::Format(u"points %i", static_cast<int32_t>(visits));
    crv::crvPostLandscapeText(line.CStr());
  }
}

}  // namespace

void tXRBinTree::collectPatch(tBinTri& root, int32_t /*depthLeft*/, RoamPatchList& patches) { patches.append(root); }

std::unique_ptr<tBinTri> makeLandscapeChild(uint32_t parentFlags) {
  auto child = std::make_unique<tXRBinTree>();
  child->flags = (parentFlags & ~0x1Eu) | tBinTri::kCoordinates;
  return child;
}

void setFineTessellation(bool fine) { FineSwitch().store(fine, std::memory_order_relaxed); }
bool fineTessellation() { return FineSwitch().load(std::memory_order_relaxed); }

bool hypotenuseNeedsSplit(const tBinTri& triangle, const crv::HeightMap& heightSource) {
  const crvVec3& l = triangle.leftCorner;
  const crvVec3& r = triangle.rightCorner;
  const float height = heightSource.heightAt((l.x + r.x) / 2.0f, (l.z + r.z) / 2.0f, nullptr);
  const float dx = r.x - l.x;
  const float dz = r.z - l.z;
  const float squared = dx * dx + dz * dz;
  if (squared > kAlwaysSplitSquared) return true;
  const bool fine = fineTessellation();
  if (squared < (fine ? kNeverSplitSquaredFine : kNeverSplitSquared)) return false;
  float bound = squared / 400.0f;
  if (fine) bound *= 0.025f;
  const float error = height - (l.y + r.y) / 2.0f;
  return bound < error * error;
}

void tessellate(tBinTri& triangle, const crv::HeightMap& heightSource) {
  // Down the left children by recursion, along the right children by the loop: every leaf is met.
  for (tBinTri* t = &triangle; t != nullptr;) {
    CountVisit();
    if (t->leftChild) {
      tessellate(*t->leftChild, heightSource);
      t = t->rightChild.get();
      continue;
    }
    if (!hypotenuseNeedsSplit(*t, heightSource)) return;
    t->forceSplit();
    tessellate(*t->leftChild, heightSource);
    t = t->rightChild.get();
  }
}

uint32_t tessellationVisits() { return Visits().load(std::memory_order_relaxed); }

}  // namespace ROAM
