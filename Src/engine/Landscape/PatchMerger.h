#pragma once
// crv::PatchMerger: cuts the area of all landscape bodies into a grid of cells, merges the bodies
// of each cell into one body per material class (inserted into the scene as new geometry nodes)
// and hides the originals; reset shows them again and takes the merged nodes out. The three
// chosen bodies come from classify: the base body (the material of the surroundings), the
// reference body (a second material at the base body's place) and the third body (the material
// of the inner ground).
// A split that needs a chosen body that is unset (no classify ran, or the landscape has fewer
// than three places or materials) merges nothing, leaves every body visible and logs once.
// A cell whose merged vertices would pass 65,536 (16-bit indices) goes on in a further merged body
// and node, counted in the statistics.
// Rules: main thread; one merger (getInstance()).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Landscape/AdjacencyTable.h"
#include "engine/Landscape/BoundArray.h"
#include "engine/Renderer/BoundVolume.h"

namespace crv {

class GeometryBody;
class GeometryNode;
class LandscapeBody;
class tLandsBodyCollector;

struct PatchMergeStats {
  int32_t nodes = 0;      // merged geometry nodes made
  int32_t vertices = 0;   // the largest vertex count of a merged body
  int32_t triangles = 0;  // the largest triangle count of a merged body
};

class PatchMerger {
 public:
  // A merged body holds at most this many vertices (its indices are 16-bit).
  static constexpr size_t kMaxMergedVertices = 65536;

  static PatchMerger& getInstance();

  // Chooses the base, reference and third bodies from the collector's bodies and grows the base
  // volume over every body of the base body's material.
  void classify(const tLandsBodyCollector& collector);
  // countX x countZ cells over the box of every listed body, each entered into the adjacency
  // table; null (logged) for counts below 1 or above 256.
  std::unique_ptr<BoundArray> mergeBounds(const tLandsBodyCollector& collector, int32_t countX, int32_t countZ);
  // Merges the bodies of every cell (outside the base volume with outsideMode, inside without).
  // mergeReference false (with outsideMode) hides the reference material's bodies unmerged.
  PatchMergeStats splitArray(const BoundArray& cells, bool outsideMode, bool mergeReference);
  // Shows every hidden node again and takes every merged node out of the scene.
  void reset();
  // The scripts' SeparateLandscape: classify, count x count cells, split (merging the reference
  // material too); the cells go afterwards, and the adjacency table with them.
  PatchMergeStats separate(int32_t count, bool outsideMode);

  const GeometryBody* baseBody() const { return m_baseBody; }
  const GeometryBody* referenceBody() const { return m_referenceBody; }
  const GeometryBody* thirdBody() const { return m_thirdBody; }
  const BoundVolume& baseVolume() const { return m_baseVolume; }
  const AdjacencyTable& adjacency() const { return m_adjacency; }
  const std::vector<Pointer<GeometryNode>>& createdNodes() const { return m_createdNodes; }
  const std::vector<Pointer<GeometryNode>>& hiddenNodes() const { return m_hiddenNodes; }

 private:
  // One cell: hides its bodies and merges them; adds to the statistics.
  void mergeCell(const BoundVolume& cell, bool mergeReference, PatchMergeStats& stats);
  // Merges the bodies into new landscape bodies with the material of `model`.
  void mergeList(std::vector<LandscapeBody*>& bodies, const GeometryBody& model, const BoundVolume& cell,
                 PatchMergeStats& stats);

  std::vector<LandscapeBody*> m_otherBodies;
  std::vector<LandscapeBody*> m_referenceBodies;
  std::vector<Pointer<GeometryNode>> m_hiddenNodes;
  std::vector<Pointer<GeometryNode>> m_createdNodes;
  // Chosen by classify; they are the collector's, which lists only live bodies: a chosen body that
  // dies is forgotten (see chosenAlive).
  const GeometryBody* m_thirdBody = nullptr;
  const GeometryBody* m_baseBody = nullptr;
  const GeometryBody* m_referenceBody = nullptr;
  bool m_outsideMode = false;
  AdjacencyTable m_adjacency;
  BoundVolume m_baseVolume;
  bool m_baseVolumeSet = false;
};

}  // namespace crv
