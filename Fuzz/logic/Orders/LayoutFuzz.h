#pragma once
// A formation layout as commands and saved games carry it, for the fuzz target and the seed
// maker: one layout (reference and owned shapes) in a binary or simple archive, loaded and then
// asked for every unit position, copied, compared, transformed and arranged.
#include <cstddef>
#include <cstdint>

#include "fuzz/Support/ArchiveKind.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "zorez/Archive/ArchiveItems.h"

namespace fuzz {

inline void LoadAndUseLayout(uint8_t kind, const uint8_t* data, size_t size) {
  logic::Layout layout;
  if (!LoadRootOfKind(kind, data, size, layout)) return;
  for (int32_t id : layout.getCompanyIds()) {
    logic::Shape& shape = *layout.getShape(id);
    const uint32_t count = shape.getUnitCount() < 512 ? shape.getUnitCount() : 512;
    for (uint32_t i = 0; i <= count; ++i) shape.getUnitPosition(static_cast<int32_t>(i));
    shape.setUnitCount(count, 1.0f);
  }
  logic::Layout copy(layout);
  (void)copy.isEqual(layout);
  copy.transform(logic::Position{10.0f, -5.0f, 1.0f}, true);
  logic::rule::LayoutManager::ArrangeShapes(copy);
}

}  // namespace fuzz
