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

// Counts a tessellation's visits and adds them to the process-wide counter in batches (an
// atomic add costs more than most visits); every visit whose count is a multiple of
// kVisitsPerProgressLine posts the progress line (from any thread: the text travels through the
// locked posted queue), as if they had been counted one by one.
class VisitCounter {
 public:
  VisitCounter() = default;
  VisitCounter(const VisitCounter&) = delete;
  VisitCounter& operator=(const VisitCounter&) = delete;
  ~VisitCounter() { flush(); }

  void count() {
    if (++m_pending == kBatch) flush();
  }

 private:
  static constexpr uint32_t kBatch = 4096;

  void flush() {
    if (m_pending == 0) return;
    const uint32_t before = Visits().fetch_add(m_pending, std::memory_order_relaxed);
    for (uint32_t i = 1; i <= m_pending; ++i) {
      const uint32_t visits = before + i;  // wraps as the counter does
      if (visits % kVisitsPerProgressLine == 0) {
        const kv::kvString line = kv::kvString::Format(u"points %i", static_cast<int32_t>(visits));
        crv::crvPostLandscapeText(line.CStr());
      }
    }
    m_pending = 0;
  }

  uint32_t m_pending = 0;
};

void Tessellate(tBinTri& triangle, const crv::HeightMap& heightSource, VisitCounter& visits) {
  // Down the left children by recursion, along the right children by the loop: every leaf is met.
  for (tBinTri* t = &triangle; t != nullptr;) {
    visits.count();
    if (t->leftChild) {
      Tessellate(*t->leftChild, heightSource, visits);
      t = t->rightChild.get();
      continue;
    }
    if (!hypotenuseNeedsSplit(*t, heightSource)) return;
    t->forceSplit();
    Tessellate(*t->leftChild, heightSource, visits);
    t = t->rightChild.get();
  }
}

}  // namespace

void tXRBinTree::collectPatch(tBinTri& root, int32_t /*depthLeft*/, RoamPatchList& patches) { patches.append(root); }

tBinTri::ChildPointer makeLandscapeChild(TrianglePool* pool, uint32_t parentFlags) {
  tBinTri::ChildPointer child = tBinTri::makeChild<tXRBinTree>(pool);
  child->flags = (parentFlags & ~0x1Eu) | tBinTri::kCoordinates;
  return child;
}

void setFineTessellation(bool fine) { FineSwitch().store(fine, std::memory_order_relaxed); }
bool fineTessellation() { return FineSwitch().load(std::memory_order_relaxed); }

bool hypotenuseNeedsSplit(const tBinTri& triangle, const crv::HeightMap& heightSource) {
  const crvVec3& l = triangle.leftCorner;
  const crvVec3& r = triangle.rightCorner;
  const float dx = r.x - l.x;
  const float dz = r.z - l.z;
  const float squared = dx * dx + dz * dz;
  if (squared > kAlwaysSplitSquared) return true;
  const bool fine = fineTessellation();
  if (squared < (fine ? kNeverSplitSquaredFine : kNeverSplitSquared)) return false;
  // Only the length bounds decide most triangles (the finest ones above all): the height is
  // asked for when it matters.
  const float height = heightSource.heightAt((l.x + r.x) / 2.0f, (l.z + r.z) / 2.0f, nullptr);
  float bound = squared / 400.0f;
  if (fine) bound *= 0.025f;
  const float error = height - (l.y + r.y) / 2.0f;
  return bound < error * error;
}

void tessellate(tBinTri& triangle, const crv::HeightMap& heightSource) {
  VisitCounter visits;
  Tessellate(triangle, heightSource, visits);
}

uint32_t tessellationVisits() { return Visits().load(std::memory_order_relaxed); }

}  // namespace ROAM
