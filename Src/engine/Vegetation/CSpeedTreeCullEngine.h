#pragma once
// CSpeedTreeCullEngine: sorts a renderer's instances into a grid of cells over the ground (x and
// z) so that box queries and the drawing passes visit cells, not every tree. Each cell keeps its
// instances and the bounds of their boxes. Built from the instance list; an instance that moves
// within what the grid covers moves between cells in place, anything else makes the renderer
// build it again.
// Rules: main thread. The instances belong to the renderer and outlive the engine's build.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TreeInstance;

class CSpeedTreeCullEngine {
 public:
  // Builds the grid over `instances` (cellsX × cellsZ cells). Empty extents (minimum above
  // maximum) take the extents of the instances' boxes.
  void Init(const std::vector<TreeInstance*>& instances, int32_t baseTrees, int32_t cellsX, int32_t cellsZ,
            const std::array<float, 6>& extents);
  // No cells, no instances.
  void Clear();
  bool IsEmpty() const { return m_cells.empty(); }
  size_t InstanceCount() const;

  // Whether `instance` may move to `position` with `scale` without a rebuild: the new position is
  // in its cell, or the new cell holds fewer instances than the fullest cell did at the build;
  // and its box with the new scale at its present position lies inside the extents.
  bool CanMoveInPlace(const TreeInstance& instance, const float position[3], float scale) const;
  // Moves it (CanMoveInPlace must have said yes): cell, position, scale and the cells' bounds.
  void MoveInstance(TreeInstance& instance, const float position[3], float scale);
  // The instance changed (it falls, its box grew): its cell's bounds are made again.
  void UpdateInstance(const TreeInstance& instance);
  // Appends every instance whose placed box meets the box [minimum, maximum].
  void QueryInstances(const float minimum[3], const float maximum[3], std::vector<TreeInstance*>& found) const;

  void SetLodDistances(float nearDistance, float farDistance) {
    m_near = nearDistance;
    m_far = farDistance;
  }
  float NearLodDistance() const { return m_near; }
  float FarLodDistance() const { return m_far; }
  const std::array<float, 6>& Extents() const { return m_extents; }
  // The cell of each instance, in grid order (tests and the drawing passes).
  int32_t CellOf(const TreeInstance& instance) const;
  int32_t CellCount() const { return static_cast<int32_t>(m_cells.size()); }

 private:
  struct Cell {
    std::vector<TreeInstance*> instances;
    std::array<float, 6> bounds{};
  };
  int32_t CellAt(float x, float z) const;
  void Rebound(Cell& cell);
  std::vector<Cell> m_cells;
  int32_t m_cellsX = 0, m_cellsZ = 0, m_baseTrees = 0;
  std::array<float, 6> m_extents{};
  size_t m_fullest = 0;
  float m_near = 50.0f, m_far = 300.0f;
};
