#pragma once
// The ROAM landscape builder: two root triangles over a rectangle, refined against a height source
// and cut into patches, on a worker thread of its own. The worker hands the finished holder back
// with engine message 3001 through the locked posted queue; the ROAM handler (RoamHandler.h)
// then joins the worker and deletes the holder on the main thread. When no thread starts, the
// build runs on the calling thread, nothing is posted and the holder keeps its results.
// Rules: between a threaded start and message 3001 only the worker touches the holder; the main
// thread afterwards. The height source must stay unchanged and alive until the build is done.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Landscape/RoamPatches.h"
#include "engine/Landscape/RoamSplitTree.h"
#include "engine/Landscape/RoamTessellation.h"
#include "platform/System/Thread.h"

namespace crv {
class HeightMap;
}

namespace ROAM {

// One triangle of a finished tree, as forEachTriangle hands it out.
struct RoamTriangle {
  RoamCorners corners;
  bool split = false;
};

// The two roots of one build and the pool their split triangles live in; the latest tree is the
// process's current ROAM tree until it goes. A build keeps the refinement in the split tree and
// makes triangle objects only down to the patch depth (the patches point at those); a rectangle
// too large for the split tree is refined in triangle objects throughout.
class tRoamTree {
 public:
  tRoamTree(std::unique_ptr<tXRBinTree> first, std::unique_ptr<tXRBinTree> second);
  ~tRoamTree();
  tRoamTree(const tRoamTree&) = delete;
  tRoamTree& operator=(const tRoamTree&) = delete;

  tXRBinTree* firstRoot() const { return m_first.get(); }
  tXRBinTree* secondRoot() const { return m_second.get(); }
  // The tree of the latest build, null once it was deleted.
  static tRoamTree* current();
  // The triangles made below the roots so far.
  size_t splitTriangles() const { return m_splits.active() ? 2 * m_splits.splitCount() : m_pool.count(); }
  RoamSplitTree& splits() { return m_splits; }
  const RoamSplitTree& splits() const { return m_splits; }
  // Makes the triangle objects of every split in the split tree above `levels` levels below the
  // roots (as the forced splits that made them link them).
  void makeTriangles(int32_t levels);
  // Every triangle of the tree, the first root's in tree order (a triangle before its left
  // subtree, then its right one), then the second root's.
  void forEachTriangle(const std::function<void(const RoamTriangle&)>& visit) const;

 private:
  // Declared first: it goes last, after the roots that link into it.
  TrianglePool m_pool;
  RoamSplitTree m_splits;
  std::unique_ptr<tXRBinTree> m_first;
  std::unique_ptr<tXRBinTree> m_second;
};

}  // namespace ROAM

// The rectangle [x0, x1] x [z0, z1] that a build covers (the heights are carried, not used) and
// the height source (null keeps the holder's).
struct RoamBuildBounds {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float z0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  float z1 = 0.0f;
  const crv::HeightMap* heightSource = nullptr;
};

class RoamBuilder {
 public:
  // The collection depth below each root: a tree refined everywhere that deep gives 64 patches
  // a root.
  static constexpr int32_t kPatchDepth = 6;

  RoamBuilder() = default;
  ~RoamBuilder();
  RoamBuilder(const RoamBuilder&) = delete;
  RoamBuilder& operator=(const RoamBuilder&) = delete;

  // Starts a build over the bounds (see the file comment). False when nothing was built (no
  // height source) or the build already ran on this thread; true when the worker runs, and the
  // holder then belongs to the build until message 3001. `threaded` false builds here at once.
  bool start(const RoamBuildBounds& bounds, bool threaded = true);
  // Deletes the patches, then the tree (the patches point into it).
  void destroyContents();
  // Waits for the worker, if one ran; 0 without one.
  uint32_t joinWorker();

  ROAM::RoamPatchList* patches() const { return m_patches.get(); }
  ROAM::tRoamTree* tree() const { return m_tree.get(); }
  const crv::HeightMap* heightSource() const { return m_heightSource; }

 private:
  // Tessellates both roots, collects and links the patches.
  void build(ROAM::tXRBinTree& first, ROAM::tXRBinTree& second, const crv::HeightMap& heightSource);

  std::unique_ptr<ROAM::RoamPatchList> m_patches;
  std::unique_ptr<ROAM::tRoamTree> m_tree;
  const crv::HeightMap* m_heightSource = nullptr;
  // The worker travels in the holder: message 3001's 32-bit value cannot carry a thread handle.
  std::unique_ptr<platform::Thread> m_worker;
};

// The debug console's ROAM test: the picture "test_h_map.bmp" as heights 2 to 50 over (0, 0) to
// (1024, 1024), built on a worker. Returns the running build's holder (which the ROAM handler
// deletes on message 3001); null when the picture gives no map, and also when no worker started
// (the build then ran here and its holder is already gone). The maps are kept for the rest of
// the process, since a build may still read them.
RoamBuilder* startRoamTest();
