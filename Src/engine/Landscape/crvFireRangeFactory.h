#pragma once
// crv::crvFireRangeFactory: the scene's fire-range clusters, one per colour. The scene manager owns
// the factory and clears it with the scene; the factory holds the only lasting reference to each
// cluster, so clearing it stops and destroys them all.
// Rules: main thread.
#include <cstdint>
#include <map>

#include "engine/Core/Pointer.h"
#include "engine/Landscape/FireRangeCluster.h"

namespace crv {

class crvFireRangeFactory {
 public:
  crvFireRangeFactory() = default;
  virtual ~crvFireRangeFactory() { clear(); }
  crvFireRangeFactory(const crvFireRangeFactory&) = delete;
  crvFireRangeFactory& operator=(const crvFireRangeFactory&) = delete;

  // The colour's cluster, made when there is none.
  FireRangeCluster* getCluster(uint32_t colour);
  // The colour's cluster, or null.
  FireRangeCluster* findCluster(uint32_t colour) const;
  // Lets every cluster go (the scene's clean-up).
  void clear();
  bool empty() const { return m_clusters.empty(); }
  size_t size() const { return m_clusters.size(); }

 private:
  std::map<uint32_t, Pointer<FireRangeCluster>> m_clusters;
};

}  // namespace crv
