/*
 * Refines two root triangles over a rectangle against a height map and cuts the result into
 * patches, on a worker or on the caller's thread. start makes the roots and passes them to build,
 * which refines in the split tree if that accepts the rectangle and in triangle objects otherwise.
 * The patches point at triangles the tree owns, so they are made last and dropped first. Both
 * walks below follow split nodes and triangle objects in step.
 */
#include "engine/Landscape/RoamBuilder.h"

#include <atomic>
#include <utility>

#include "engine/Core/EngineMessages.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/HeightMapImage.h"
#include "engine/Landscape/RoamHeightBound.h"

namespace ROAM {
namespace {

// Atomic, so threads can read and swap the pointer without a lock; a local static is ready at its
// first use.
std::atomic<tRoamTree*>& CurrentTree() {
  static std::atomic<tRoamTree*> tree{nullptr};
  return tree;
}

}  // namespace

tRoamTree::tRoamTree(std::unique_ptr<tXRBinTree> first, std::unique_ptr<tXRBinTree> second)
    : m_first(std::move(first)), m_second(std::move(second)) {
  // The roots keep the pool's address, which holds because a tree can be neither copied nor moved.
  m_first->pool = &m_pool;
  m_second->pool = &m_pool;
  CurrentTree().store(this);
}

tRoamTree::~tRoamTree() {
  // Only the latest tree clears the pointer: an older one going leaves the newer current.
  tRoamTree* self = this;
  CurrentTree().compare_exchange_strong(self, nullptr);
}

tRoamTree* tRoamTree::current() { return CurrentTree().load(); }

namespace {

// Descends objects and split nodes together, stopping at an unsplit node or when levels runs out.
// An earlier forced split may already have given this triangle its children, hence the test before
// forceSplit. With levels 6, a root gets at most 64 triangles at the lowest depth.
void MakeTriangles(tBinTri& triangle, const RoamSplitTree& splits, SplitNode node, int32_t levels) {
  if (levels == 0 || !splits.isSplit(node)) return;
  // Forced splits of a conforming split set's triangles, in any order, make exactly that set.
  if (!triangle.leftChild) triangle.forceSplit();
  MakeTriangles(*triangle.leftChild, splits, node.leftChild(), levels - 1);
  MakeTriangles(*triangle.rightChild, splits, node.rightChild(), levels - 1);
}

void VisitSplits(const RoamSplitTree& splits, SplitNode node, const RoamCorners& corners,
                 const std::function<void(const RoamTriangle&)>& visit) {
  const bool split = splits.isSplit(node);
  visit({corners, split});
  if (!split) return;
  const crvVec3& l = corners.leftCorner;
  const crvVec3& r = corners.rightCorner;
  // The new corner halves the long side. For corners (x, z) apex (1024, 0), left (1024, 1024),
  // right (0, 0) it is (512, 512), the apex of both children; the old apex becomes the left
  // child's left corner and the right child's right corner.
  const crvVec3 middle{(l.x + r.x) / 2.0f, 0.0f, (l.z + r.z) / 2.0f};
  VisitSplits(splits, node.leftChild(), {middle, corners.apex, l}, visit);
  VisitSplits(splits, node.rightChild(), {middle, r, corners.apex}, visit);
}

void VisitTriangles(const tBinTri& triangle, const RoamSplitTree& splits, SplitNode node,
                    const std::function<void(const RoamTriangle&)>& visit) {
  if (!triangle.leftChild) {
    // Below the triangle objects the split tree goes on.
    VisitSplits(splits, node, {triangle.apex, triangle.leftCorner, triangle.rightCorner}, visit);
    return;
  }
  visit({{triangle.apex, triangle.leftCorner, triangle.rightCorner}, true});
  VisitTriangles(*triangle.leftChild, splits, node.leftChild(), visit);
  VisitTriangles(*triangle.rightChild, splits, node.rightChild(), visit);
}

}  // namespace

void tRoamTree::makeTriangles(int32_t levels) {
  if (!m_splits.active()) return;
  // The first number picks the root, the second is its top node; forEachTriangle must start from
  // the same pairs.
  MakeTriangles(*m_first, m_splits, {0, 1}, levels);
  MakeTriangles(*m_second, m_splits, {1, 1}, levels);
}

void tRoamTree::forEachTriangle(const std::function<void(const RoamTriangle&)>& visit) const {
  VisitTriangles(*m_first, m_splits, {0, 1}, visit);
  VisitTriangles(*m_second, m_splits, {1, 1}, visit);
}

}  // namespace ROAM

RoamBuilder::~RoamBuilder() {
  // A running build still writes through the tree and patches, so it must end before they go.
  joinWorker();
  destroyContents();
}

void RoamBuilder::destroyContents() {
  m_patches.reset();
  m_tree.reset();
}

uint32_t RoamBuilder::joinWorker() {
  if (!m_worker || !m_worker->IsJoinable()) return 0;
  return m_worker->Join();
}

void RoamBuilder::build(ROAM::tXRBinTree& first, ROAM::tXRBinTree& second, const crv::HeightMap& heightSource) {
  ROAM::RoamSplitTree& splits = m_tree->splits();
  const float neverSplit = ROAM::fineTessellation() ? ROAM::kNeverSplitSquaredFine : ROAM::kNeverSplitSquared;
  if (splits.reset({first.apex, first.leftCorner, first.rightCorner},
                   {second.apex, second.leftCorner, second.rightCorner}, neverSplit)) {
    // The bound reads the map's samples once and then serves both roots.
    const ROAM::RoamHeightBound certainSplits(heightSource);
    ROAM::tessellate(splits, 0, heightSource, &certainSplits);
    ROAM::tessellate(splits, 1, heightSource, &certainSplits);
    // Waits until both roots are refined, as a split on the shared diagonal can force one in the
    // other root.
    m_tree->makeTriangles(kPatchDepth);
  } else {
    ROAM::tessellate(first, heightSource);
    ROAM::tessellate(second, heightSource);
  }
  m_patches = std::make_unique<ROAM::RoamPatchList>();
  first.collectPatches(kPatchDepth, *m_patches);
  second.collectPatches(kPatchDepth, *m_patches);
  // Needs the patches of both roots, since neighbours are sought across the diagonal too.
  m_patches->process();
}

bool RoamBuilder::start(const RoamBuildBounds& bounds, bool threaded) {
  if (bounds.heightSource != nullptr) m_heightSource = bounds.heightSource;
  // Leaves before anything is torn down, so an earlier build's results stay.
  if (m_heightSource == nullptr) return false;
  // A holder started again waits for its earlier worker before its tree goes.
  joinWorker();
  destroyContents();
  ROAM::tBinTri::setChildFactory(&ROAM::makeLandscapeChild);

  // Two roots sharing the diagonal from (x0, z0) to (x1, z1), each the other's base neighbour;
  // every corner at height 0.
  auto first = std::make_unique<ROAM::tXRBinTree>();
  // For 0 to 1024 on both axes, this root has its right angle at (1024, 0) and covers the half
  // where x >= z; the second covers the other half.
  first->apex = {bounds.x1, 0.0f, bounds.z0};
  first->leftCorner = {bounds.x1, 0.0f, bounds.z1};
  first->rightCorner = {bounds.x0, 0.0f, bounds.z0};
  auto second = std::make_unique<ROAM::tXRBinTree>();
  second->apex = {bounds.x0, 0.0f, bounds.z1};
  second->leftCorner = {bounds.x0, 0.0f, bounds.z0};
  second->rightCorner = {bounds.x1, 0.0f, bounds.z1};
  first->baseNeighbour = second.get();
  second->baseNeighbour = first.get();
  // Taken before the moves below, which leave first and second null.
  ROAM::tXRBinTree* firstRoot = first.get();
  ROAM::tXRBinTree* secondRoot = second.get();
  const crv::HeightMap* heightSource = m_heightSource;
  m_tree = std::make_unique<ROAM::tRoamTree>(std::move(first), std::move(second));

  if (threaded) {
    m_worker = std::make_unique<platform::Thread>();
    RoamBuilder* holder = this;
    // Captures by value, because the worker can outlive this call and its locals.
    const bool started = m_worker->Start([holder, firstRoot, secondRoot, heightSource]() -> uint32_t {
      holder->build(*firstRoot, *secondRoot, *heightSource);
      // The last touch of the holder: from here on it belongs to the main thread's handler.
      crv::crvPostEngineEvent(crv::EngineMessageKind::kRoamBuilt, 0, holder);
      return 0;
    });
    if (started) return true;
    // Without a worker object, a later joinWorker returns 0 at once.
    m_worker.reset();
  }
  build(*firstRoot, *secondRoot, *heightSource);
  return false;
}

RoamBuilder* startRoamTest() {
  // Kept for the rest of the process: a build may still read it.
  static std::unique_ptr<crv::HeightMap> map;
  std::unique_ptr<crv::HeightMap> loaded = crv::loadHeightMapFromImage(u"test_h_map.bmp", 2.0f, 50.0f);
  if (!loaded) return nullptr;
  loaded->setArea(0.0f, 0.0f, 1024.0f, 1024.0f);
  // Moving the owner leaves the map at its address, so a build's pointer to it stays good.
  static std::vector<std::unique_ptr<crv::HeightMap>> earlier;
  if (map) earlier.push_back(std::move(map));
  map = std::move(loaded);
  auto* holder = new RoamBuilder();
  RoamBuildBounds bounds{0.0f, 0.0f, 0.0f, 1024.0f, 1000.0f, 1024.0f, map.get()};
  if (!holder->start(bounds)) {
    // Built here: no completion message comes, so nothing else deletes the holder.
    delete holder;
    return nullptr;
  }
  return holder;
}
