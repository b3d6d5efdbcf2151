#pragma once
// LayoutMapper: fits the companies of a move preview onto the ground around the drag anchor. A
// grid of square cells (MapperGrid) is laid at the anchor and facing; the companies' present
// places give the current pack (rows of cells), from which packs from narrow to wide are built;
// the drag length (level) picks one, the mirror vote picks it or its left-right twin, and Apply
// writes the placement into the processor's layout.
// Rules: main thread only. The HUD answers the ground (battle grid and playable zone) and the
// companies' start points; the order tool supplies the unit class of each company's primary unit.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "logic/Orders/Layout.h"
#include "ui/Mission/LayoutMapperMath.h"

namespace mission {

// What the mapper needs of the player's HUD beyond the ground: the start point of a company's
// path, read from the companies gatherer under its lock (with shift held the move tool's starting
// anchor, otherwise the rotate tool's); nothing when the company is not gathered.
class MapperHud : public MapperGround {
 public:
  virtual std::optional<std::pair<float, float>> startPoint(int32_t companyId, bool shiftHeld) const = 0;
};

class LayoutMapper {
 public:
  struct ShapeInfo {
    int32_t companyId = 0;
    int32_t unitClass = 0;  // low four bits: movement type 1, 2 or 3
    float x = 0, y = 0, direction = 0;
    float width = 0, depth = 0;
    int32_t span = 1;
    int32_t column = 0;
    int32_t line = 0;
    int32_t sortKey = 0;
    // Whether the cell at (row, column) is passable for this company's movement type.
    bool passable(const MapperGrid& grid, int32_t row, int32_t column) const;
    bool fits(const MapperGrid& grid) const;
  };
  struct Pack {
    int32_t width = 0;
    int32_t lineCount = 0;
    int32_t requestedWidth = 0;
    int32_t requestedLineCount = 0;
    int32_t flags = kPackBuilt;
    std::vector<std::vector<ShapeInfo>> lines;

    std::vector<ShapeInfo> companies() const;
    void extents();
    bool fits(const MapperGrid& grid) const;
    void centre(const MapperGrid& grid, int32_t sign);
    void sortKeys();
    void mirror(const MapperGrid& grid);
  };

  // unitClassOf: company id -> unit class of its prototype's primary unit.
  LayoutMapper(const MapperHud& hud, std::function<int32_t(int32_t)> unitClassOf);
  virtual ~LayoutMapper() = default;

  void SetLimits(const logic::Layout& layout, float maxFront, float maxDepth, float cellSize);
  virtual void Prepare(logic::Layout& layout);
  // Returns 4 below the preferred pack or on the scattered one, 2 on the preferred one, else 8.
  virtual int32_t Map(logic::Layout& layout, int32_t level, float x, float y, float facing, bool firstPlacement,
                      int32_t variantCount, bool shiftHeld);
  virtual void ReleaseGrid() { m_grid.build(0, 0, m_cellSize); }
  void Reset();
  void Apply(logic::Layout& layout, const Pack& pack, float x, float y, float facing) const;

  const MapperGrid& grid() const { return m_grid; }
  const Pack& currentPack() const { return m_current; }
  const std::vector<Pack>& packs() const { return m_packs; }
  const std::vector<Pack>& mirroredPacks() const { return m_mirrored; }
  bool mirrored() const { return m_isMirrored; }
  int32_t refreshCount() const { return m_refreshes; }
  int32_t rebuildCount() const { return m_rebuilds; }

  // Building blocks, public for the tests.
  bool FormPack(Pack& out, std::vector<ShapeInfo> companies, int32_t width, int32_t lineCount) const;
  Pack MakeVariant(const Pack& pattern, int32_t width) const;
  Pack Scatter(std::vector<ShapeInfo> companies) const;
  bool NormalizeLine(std::vector<ShapeInfo>& line, int32_t left, int32_t right) const;

 private:
  void refresh();
  void rebuildPacks();
  int32_t crossings(const logic::Layout& layout, const std::vector<std::pair<int32_t, std::pair<float, float>>>& starts) const;

  MapperGrid m_grid;
  const MapperHud& m_hud;
  std::function<int32_t(int32_t)> m_unitClassOf;
  float m_cellSize = -1;
  int32_t m_columns = -1, m_rows = -1;
  float m_lastX = 0, m_lastY = 0, m_lastFacing = 0;
  Pack m_current;
  std::vector<Pack> m_packs;
  std::vector<Pack> m_mirrored;
  int32_t m_chosenLevel = -1;
  bool m_isMirrored = false;
  int32_t m_variantCount = 6;
  int32_t m_refreshes = 0;
  int32_t m_rebuilds = 0;
};

}  // namespace mission
