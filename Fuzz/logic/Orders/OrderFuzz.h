#pragma once
// A group's order as saved games and commands carry it, for the fuzz target and the seed maker:
// one owned order in a binary or simple archive, loaded and then cloned, asked for its waypoints
// and shapes, made to absorb and take over a copy of itself, and saved again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/Support/ArchiveKind.h"
#include "logic/Orders/OrderBase.h"
#include "zorez/Archive/ArchiveItems.h"

namespace fuzz {

inline void LoadAndUseOrder(uint8_t kind, const uint8_t* data, size_t size) {
  std::unique_ptr<logic::order::OrderBase> order;
  if (!LoadRootOfKind(kind, data, size, order) || !order) return;
  std::unique_ptr<logic::order::OrderBase> copy = order->clone();
  for (int32_t id : order->getDestination().getCompanyIds()) {
    (void)order->getWaypoints(id);
    (void)order->getCompanyShape(id).getUnitPosition(0);
  }
  (void)order->getName();
  order->takeOver(copy.get());
  (void)order->absorb(*copy);
  order->setCompanyShape(-1, nullptr);
  (void)SaveRootOfKind(kind, order);
}

}  // namespace fuzz
