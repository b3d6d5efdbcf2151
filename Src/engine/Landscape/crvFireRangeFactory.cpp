#include "engine/Landscape/crvFireRangeFactory.h"

#include <utility>

namespace crv {

FireRangeCluster* crvFireRangeFactory::getCluster(uint32_t colour) {
  Pointer<FireRangeCluster>& cluster = m_clusters[colour];
  if (!cluster) cluster = new FireRangeCluster(colour);
  return cluster.get();
}

FireRangeCluster* crvFireRangeFactory::findCluster(uint32_t colour) const {
  const auto found = m_clusters.find(colour);
  return found != m_clusters.end() ? found->second.get() : nullptr;
}

void crvFireRangeFactory::clear() {
  // The map is empty before the clusters go: a cluster's destruction may reach the factory again.
  std::map<uint32_t, Pointer<FireRangeCluster>> clusters = std::exchange(m_clusters, {});
  clusters.clear();
}

}  // namespace crv
