#pragma once
// crv::crvFireRangeNode2: the fire ranges drawn on the terrain around an item, one entry of three
// values per fire-range cluster. The node carries the node function FN_FIRERANGE from its
// construction, so the item files it in that list when it is added. It draws nothing yet: the
// fire-range factory that batches the clusters' sprites arrives with the landscape's overlays.
// Rules: main thread; reference counted.
#include <cstdint>
#include <map>

#include "engine/Math/crvVec.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class crvFireRangeNode2 : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvFireRangeNode2";

  crvFireRangeNode2() { setFunctionBit(FN_FIRERANGE); }

  // The cluster's entry becomes (a, b, c).
  void setRange(int32_t cluster, float a, float b, float c) { m_ranges[cluster] = {a, b, c}; }
  // Nothing for a cluster that has no entry.
  void removeRange(int32_t cluster) { m_ranges.erase(cluster); }
  size_t rangeCount() const { return m_ranges.size(); }
  // The cluster's entry, or null.
  const crvVec3* range(int32_t cluster) const {
    const auto found = m_ranges.find(cluster);
    return found != m_ranges.end() ? &found->second : nullptr;
  }

 private:
  std::map<int32_t, crvVec3> m_ranges;
};

}  // namespace crv
