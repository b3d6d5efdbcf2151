#pragma once
// The mission data's groups of companies for the computer opponent, as data-tree record types:
// "rPosition" (a unit's place), "FORT" (a fortification to start in), "COMPANY" and "GROUP",
// registered in this order at start-up. A group node reads as its child "companies" with one child
// per company, whatever its name; fields whose node is missing keep their defaults.
// Rules: records are plain values; filled on the thread that loads data.
#include <cstdint>
#include <list>

#include "logic/Core/Position.h"
#include "logic/Orders/DataPointTypes.h"
#include "zorez/Text/kvString.h"

namespace logic {

// A fortification to create a company in: with size >= 1 the company starts inside the one at
// point with that many units.
struct FORT {
  rPoint point{0.0f, 0.0f};
  int32_t size = 0;
};

struct COMPANY {
  int32_t id = -1;            // requested id; -1 (or one in use): the battle chooses
  int32_t transport = 0;      // > 0: arrives in transports with that many units; < 0: its units_count
  int32_t indisputable = 0;   // non-zero: placed exactly as the data says
  kv::kvString prototype;
  std::list<Position> shape;  // the units' places (x, y, direction in radians); the first is the anchor
  FORT fortification;
};

struct GROUP {
  std::list<COMPANY> companies;
};

// Whether the four types registered.
bool AIDataTypesRegistered();

}  // namespace logic
