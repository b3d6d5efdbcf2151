/*
 * Holds the height query in one atomic pointer; each lookup loads it once, so the null test and
 * the call use the same pointer.
 */
#include "dsp/Trajectories/TerrainHeight.h"

#include <atomic>

namespace dsp {

namespace {
std::atomic<TerrainHeightQuery> g_query{nullptr};
}  // namespace

void SetTerrainHeightQuery(TerrainHeightQuery query) { g_query.store(query, std::memory_order_release); }

float GetTerrainHeight(float x, float z) {
  const TerrainHeightQuery query = g_query.load(std::memory_order_acquire);
  return query != nullptr ? query(x, z) : 0.0f;
}

}  // namespace dsp
