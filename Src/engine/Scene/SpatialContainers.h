#pragma once
// The three kinds of spatial container:
// - crv::NoTreeContainer: one cell, no culling (the geometry manager's own default container);
// - crv::QuadTreeContainer: a loose octree (eight children per cell over x, y and z);
// - crv::QTreeContainer: a loose quad tree over x and y, every cell spanning the whole z range
//   ("main_qt", the scene's main container, is one).
// Both trees keep all cells in one array, level after level, find the cell of a point at a level
// by arithmetic and choose a node's level from its bound radius, so a node is filed in one step by
// its centre. A loose box is twice its cell's side, so the centre alone decides.
// Anything that cannot be placed (outside the box, larger than the tree, radius or centre not a
// finite number, a negative level) goes to the root cell; it is never dropped or mis-filed.
// Rules: main thread.
#include <cstdint>
#include <vector>

#include "engine/Scene/SpatialContainer.h"

namespace crv {

class NoTreeContainer : public SpatialContainer {
 public:
  static constexpr const char* kTypeName = "class crv::NoTreeContainer";

  NoTreeContainer() = default;
  ~NoTreeContainer() override { clear(); }

  rQuadTreeNode* locate(const BoundVolume& volume) override;
  // A node held by another cell leaves it first; the root is recounted at every change.
  bool insert(GeometryNode* node) override;
  bool remove(GeometryNode* node) override;
  void moveContentsTo(SpatialContainer& other) override;
  void collectVisible(Camera1* camera) override;
  void recount() override {}
  void clear() override;
  int32_t countObjects() const override;
  bool intersectRay(GeometryNode** hit, crvVec3* point, const crvVec3& origin, const crvVec3& direction) override;
  bool hasParameters(const crvVec3& min, const crvVec3& max, float cellSize) const override;
  // The base part, then the root as an identified value. A load empties the root first.
  void serialize(kv::Archive& ar) override;

  const rQuadTreeNode& root() const { return m_root; }

 private:
  rQuadTreeNode m_root;
};

// The shared body of both loose trees; the kinds differ only in their branching.
class LooseTreeContainer : public SpatialContainer {
 public:
  // The most cells a build lays out; a build asking for more logs and leaves the tree without
  // cells. A process-wide setting (the default holds a quad tree of 11 levels or an octree of 7).
  static constexpr int64_t kDefaultMaxCells = 1398101;
  static int64_t maxCells();
  static void setMaxCells(int64_t cells);

  ~LooseTreeContainer() override { clear(); }

  // The cell for the volume's centre at the level its radius chooses; the root when that falls
  // outside the tree; null without cells.
  rQuadTreeNode* locate(const BoundVolume& volume) override;
  // Destroys the cells and lays out new ones; a cell size that is not a positive finite number, a
  // box without a positive finite extent or more cells than maxCells() log one record and leave
  // the tree without cells.
  void build(const crvVec3& min, const crvVec3& max, float cellSize) override;
  // Takes the node out of whatever cell holds it first, so a move is one call; false without cells.
  bool insert(GeometryNode* node) override;
  bool remove(GeometryNode* node) override;
  void moveContentsTo(SpatialContainer& other) override;
  void collectVisible(Camera1* camera) override;
  void recount() override;
  void clear() override;
  int32_t countObjects() const override;
  bool intersectRay(GeometryNode** hit, crvVec3* point, const crvVec3& origin, const crvVec3& direction) override;
  bool hasParameters(const crvVec3& min, const crvVec3& max, float cellSize) const override;
  // The base part, the cells (each an identified value), cell count, levels, size, min, max and
  // cell size. A load checks the stored layout against the one a build with the stored box and
  // cell size lays out (links are taken from that layout); a disagreement fails the archive with
  // one record and leaves the tree without cells.
  void serialize(kv::Archive& ar) override;

  // The level a radius chooses: the deepest for 0, the root's (0) for a negative, non-finite or
  // too large radius; -1 without levels.
  int32_t levelFor(float radius) const;
  // The index of the cell holding `point` at `level`, or -1 when the point lies outside the tree's
  // rows and columns or the index lies outside the array.
  int32_t indexAt(int32_t level, const crvVec3& point) const;
  // The first index of a level: (b^L - 1) / (b - 1) for the branching b.
  int32_t firstIndexOf(int32_t level) const;

  const std::vector<rQuadTreeNode>& cells() const { return m_cells; }
  int32_t cellCount() const { return m_cellCount; }
  int32_t levels() const { return m_levels; }
  float size() const { return m_size; }

 protected:
  // branchingBits: 2 for the quad tree, 3 for the octree; className names the kind in log records.
  LooseTreeContainer(int32_t branchingBits, const char16_t* className);

 private:
  bool octree() const { return m_bits == 3; }
  // The layout a build would lay out: size, levels and cell count, or the reason it cannot.
  struct Layout {
    float size = 0.0f;
    int32_t levels = 0;
    int64_t cells = 0;
    const char16_t* refusal = nullptr;
  };
  Layout planLayout(const crvVec3& min, const crvVec3& max, float cellSize) const;
  void linkCells();
  bool relinkLoaded(kv::Archive& ar);
  void dropCells();
  rQuadTreeNode* cellAt(int32_t level, const crvVec3& point);
  void linkLevel(int32_t level);
  void moveCell(rQuadTreeNode& cell, SpatialContainer& other);
  bool walkRay(const rQuadTreeNode& cell, const crvVec3& origin, const crvVec3& direction) const;
  void refuseBuild(const char16_t* reason);

  const int32_t m_bits;
  const char16_t* const m_className;
  std::vector<rQuadTreeNode> m_cells;
  int32_t m_cellCount = 0;
  int32_t m_levels = 0;
  float m_size = 0.0f;
  crvVec3 m_min;
  crvVec3 m_max;
  float m_cellSize = 0.0f;
};

class QuadTreeContainer : public LooseTreeContainer {
 public:
  static constexpr const char* kTypeName = "class crv::QuadTreeContainer";
  // Built over (0, 0, 0) .. (120, 120, 120) with cell size 120: no levels, no cells.
  QuadTreeContainer();
};

class QTreeContainer : public LooseTreeContainer {
 public:
  static constexpr const char* kTypeName = "class crv::QTreeContainer";
  // Built as the octree's default: no cells.
  QTreeContainer();
};

}  // namespace crv
