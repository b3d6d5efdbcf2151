#pragma once
// The engine events a test hears, in their order (a handler registers itself when made).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Core/crvEventHandler.h"

namespace test {

class PassEvents : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) override { codes.push_back(kind); }
  int count(int32_t code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
  std::vector<int32_t> codes;
};

}  // namespace test
