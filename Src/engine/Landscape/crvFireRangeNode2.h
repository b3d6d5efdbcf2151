#pragma once
// crv::crvFireRangeNode2: the fire ranges of one item, attached under the item's root node by its
// controller. Each range belongs to the cluster of its colour in the scene's fire-range factory,
// which keeps the range values; the node keeps the colours it holds a range for, and its world
// transform says where the unit stands and faces. A node that goes leaves its clusters.
// Rules: main thread; reference counted.
#include <cstdint>
#include <set>

#include "engine/Core/ClassIds.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class crvFireRangeFactory;

class crvFireRangeNode2 : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvFireRangeNode2";
  // Saved: the crv::Node1 part only.
  void serialize(kv::Archive& ar) override;

  crvFireRangeNode2() {
    setType(CRV_FIRE_RANGE_NODE1);
    setFunctionBit(FN_FIRERANGE);
  }
  ~crvFireRangeNode2() override;

  // The colour's cluster (made when absent) takes the range for this node, replacing an earlier
  // one. Without a scene manager only the colour is kept.
  void setFireRange(float minRange, float maxRange, float angle, uint32_t colour);
  // The node leaves the colour's cluster (made when absent) and drops the colour.
  void removeFireRange(uint32_t colour);
  const std::set<uint32_t>& colours() const { return m_colours; }

 private:
  // The live scene manager's factory, or null.
  static crvFireRangeFactory* Factory();

  std::set<uint32_t> m_colours;
};

}  // namespace crv
