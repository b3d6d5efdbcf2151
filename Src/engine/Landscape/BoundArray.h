#pragma once
// crv::BoundArray: the cells of one landscape merge, boxes in the order made; owns them.
// Rules: main thread.
#include <memory>
#include <vector>

#include "engine/Renderer/BoundVolume.h"

namespace crv {

class BoundArray {
 public:
  BoundVolume& add(const crvVec3& min, const crvVec3& max) {
    auto cell = std::make_unique<BoundVolume>();
    cell->setFromMinMax(min, max);
    m_cells.push_back(std::move(cell));
    return *m_cells.back();
  }
  const std::vector<std::unique_ptr<BoundVolume>>& cells() const { return m_cells; }

 private:
  std::vector<std::unique_ptr<BoundVolume>> m_cells;
};

}  // namespace crv
