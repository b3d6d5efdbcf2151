#pragma once
// ROAM::RoamHeightBound: a lower bound of the height map's |height| over a box, from the least
// and greatest sample of blocks of cells and of coarser blocks of blocks. The ROAM refinement
// uses it to prove that every split test of a whole subtree would say yes, and skips them.
// Rules: made from a map that then stays unchanged while the bound is used; reads only.
#include <cstdint>
#include <vector>

namespace crv {
class HeightMap;
}

namespace ROAM {

class RoamHeightBound {
 public:
  // Reads the map's samples and the current water floor (heightAt never answers below it).
  explicit RoamHeightBound(const crv::HeightMap& map);

  // A number that |heightAt(x, z)| exceeds or equals at every point of [x0, x1] x [z0, z1]
  // (rounding of the interpolation included); 0 when nothing is known: a box that reaches
  // outside the cells (or near their edge), a cell with a sample that is not a number, or
  // heights of both signs.
  float minAbsHeight(float x0, float z0, float x1, float z1) const;

 private:
  // Cells a side of the finest blocks.
  static constexpr uint32_t kBlockCells = 4;
  // Blocks a side that a query reads at most: more read longer, fewer prove less (the blocks
  // read reach further beyond the box).
  static constexpr uint32_t kQueryBlocks = 6;

  struct Level {
    uint32_t columns = 0;
    uint32_t rows = 0;
    std::vector<float> low;  // per block, row by row
    std::vector<float> high;
  };

  std::vector<Level> m_levels;
  uint32_t m_cellColumns = 0;
  uint32_t m_cellRows = 0;
  double m_originX = 0.0;
  double m_originZ = 0.0;
  double m_cellSizeX = 0.0;
  double m_cellSizeZ = 0.0;
  float m_waterFloor = 0.0f;
};

}  // namespace ROAM
