#pragma once
// crv::crvFireRangeFactory: the clusters of fire-range nodes the scene draws as one batch each.
// Owned by the scene manager; it holds no cluster yet (the fire-range nodes fill it in place).
// Rules: main thread.
#include <set>

namespace crv {

class Node1;

class crvFireRangeFactory {
 public:
  crvFireRangeFactory() = default;
  virtual ~crvFireRangeFactory() = default;
  crvFireRangeFactory(const crvFireRangeFactory&) = delete;
  crvFireRangeFactory& operator=(const crvFireRangeFactory&) = delete;

  // Forgets every cluster (the scene's clean-up).
  void clear() { m_ranges.clear(); }
  bool empty() const { return m_ranges.empty(); }

 private:
  // Not owned: a node leaves its cluster when its range is removed.
  std::set<Node1*> m_ranges;
};

}  // namespace crv
