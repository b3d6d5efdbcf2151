#pragma once
// CSpeedTreeCullEngine: sorts a renderer's instances into a grid of cells over the ground (x and
// z) so that box queries and the drawing passes visit cells, not every tree. Each cell keeps its
// instances, the bounds of their boxes, whether it lies near water, and the billboards of all its
// instances. Built from the instance list; an instance that moves within what the grid covers
// moves between cells in place, anything else makes the renderer build it again.
// A camera pass: Cull marks the cells and instances in the frustum and their distances, FinishLods
// gives every visible instance its levels of detail and fades, lists per base tree the instances
// drawn as geometry and lists the visible cells that show billboards.
// Rules: main thread. The instances belong to the renderer and outlive the engine's build.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/SpeedTree/SpeedTreeRT.h"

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
  // The instance changed (it falls or stops falling, its box grew): its cell is made again.
  void UpdateInstance(const TreeInstance& instance);
  // Appends every instance whose placed box meets the box [minimum, maximum].
  void QueryInstances(const float minimum[3], const float maximum[3], std::vector<TreeInstance*>& found) const;

  // Where the distance to water comes from (x, z → distance); the scene manager's unless set (0
  // without a scene). Read when cells are built.
  using WaterDistance = float (*)(float x, float z);
  void SetWaterDistance(WaterDistance source) { m_waterDistance = source; }
  // The distance to water at a ground point from that source.
  float WaterDistanceAt(float x, float z) const;

  // The main camera's projection (the forest gives it before the main pass's camera).
  void SetProjection(float aspect, float fieldOfView, float nearPlane, float farPlane);
  // Marks what the camera (position; view and projection as row-vector 4 × 4 matrices) sees:
  // cells against the frustum, then the instances of cells it cuts; writes their distances.
  void Cull(const float position[3], const float view[16], const float projection[16]);
  // Levels of detail and fades of every visible instance from the level-of-detail distances and
  // `maxLod` (a falling instance at least 0.5), the per-tree lists and the billboard cells.
  void FinishLods(float maxLod);

  // The visible instances of one base tree that show geometry, in cell order.
  const std::vector<TreeInstance*>& VisibleInstances(int32_t baseTree) const;
  // Visible cells with a billboard shown, in grid order.
  const std::vector<int32_t>& VisibleBillboardCells() const { return m_billboardCells; }
  // Cells holding instances, and those of them near water (radius × 1.1 + 40 beyond the scene's
  // distance to water at the cell's centre), in grid order.
  const std::vector<int32_t>& OccupiedCells() const { return m_occupiedCells; }
  const std::vector<int32_t>& WaterCells() const { return m_waterCells; }
  // A cell's billboards (one per instance): 6 camera-facing vertices each, then 6 horizontal each.
  uint32_t CellBillboards(int32_t cell) const;
  const std::vector<CSpeedTreeRT::SVertex>& CellBillboardVertices(int32_t cell) const;
  bool CellVisible(int32_t cell) const;
  // The camera position of the last cull, the centre of the debug overlay.
  const std::array<float, 3>& ReferencePoint() const { return m_reference; }
  // The debug overlay: every occupied cell's outline (hidden and visible ones apart) and a cross
  // per instance in view, as line lists (two vertices a line) in the x-z plane.
  struct OverlayLines {
    std::vector<CSpeedTreeRT::SVertex> hidden, shown, trees;
  };
  void MakeOverlay(OverlayLines& lines) const;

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
  // What the cull reads of an instance, kept beside the instance list for a tight loop: its
  // bounding sphere, its place, whether it falls (a change goes through UpdateInstance), and
  // whether the last pass left it a billboard only (nothing to write while it stays one).
  struct Sphere {
    float x, y, z, radius;
    float position[3];
    float distance;
    bool falling;
    bool billboardOnly;
  };
  struct Cell {
    std::vector<TreeInstance*> instances;
    std::vector<Sphere> spheres;  // one per instance
    std::vector<float> billboardFades;  // the fade each instance's billboard vertices hold
    std::vector<uint8_t> inView;        // per instance, by the last cull
    std::array<float, 6> bounds{};
    // The bounds of the instances' spheres: what the frustum tests the cell by, so that a cell
    // left out holds no sphere the frustum meets.
    std::array<float, 6> sphereBounds{};
    float centre[3] = {0, 0, 0};
    float radius = 0.0f;
    bool water = false;
    // 0 outside the frustum, 1 cut by it, 2 inside.
    uint8_t visibility = 0;
    std::vector<CSpeedTreeRT::SVertex> billboards;
  };
  int32_t CellAt(float x, float z) const;
  void Rebound(Cell& cell);
  void BuildBillboards(Cell& cell);
  void SetBillboardFade(Cell& cell, size_t index, float fade);
  void ListCells();
  // The last camera's cull and levels once more (after a build or a change of cells).
  void CullAgain();
  std::vector<Cell> m_cells;
  std::vector<int32_t> m_occupiedCells, m_waterCells, m_billboardCells;
  std::vector<std::vector<TreeInstance*>> m_visible;  // per base tree
  std::array<float, 24> m_planes{};  // six frustum planes (normal, distance), inward
  std::array<float, 3> m_reference{};
  // The last camera, culled again when the engine is built again.
  WaterDistance m_waterDistance = nullptr;
  bool m_hasCamera = false;
  float m_lastView[16] = {}, m_lastProjection[16] = {};
  float m_lastMaxLod = 1.0f;
  float m_aspect = 1.0f, m_fieldOfView = 60.0f, m_nearPlane = 1.0f, m_farPlane = 1000.0f;
  int32_t m_cellsX = 0, m_cellsZ = 0, m_baseTrees = 0;
  std::array<float, 6> m_extents{};
  size_t m_fullest = 0;
  float m_near = 50.0f, m_far = 300.0f;
};
