// The grass manager's saved form: its bodies as references, the removal points as
// crv::shavedGrassCircle records and its grass records.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/Vegetation/GrassManager.h"

namespace crv {

void GrassManager::Grass::serialize(kv::Archive& ar) {
  if (!ar.Failed()) ar.Unnamed(map);
  if (!ar.Failed()) ar.Unnamed(mesh);
  archive::value(ar, radius);
  archive::value(ar, spacing);
  for (float& v : f) archive::value(ar, v);
  for (float& v : a) archive::value(ar, v);
}

void GrassManager::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  std::vector<GrassBody*> bodies = m_bodies;
  // The bodies came with the scene graph: a reference never waits (the list is scratch).
  if (loading) ar.BlockWaiting(true);
  archive::boundedSequence(ar, bodies, nullptr, kv::Chunk::TypeCrossPointer,
                           [&](GrassBody*& body) { archive::reference(ar, body); });
  if (loading) ar.BlockWaiting(false);
  std::vector<shavedGrassCircle> circles;
  for (const Removal& removal : m_removals) circles.push_back({{removal.x, removal.z, removal.radius}});
  archive::embedded(ar, circles);
  archive::embedded(ar, m_grass);
  if (!loading) return;
  // Bodies made while the scene was read registered themselves: the stored order first, then
  // any other that lives.
  std::vector<GrassBody*> registered = std::exchange(m_bodies, {});
  for (GrassBody* body : bodies) {
    if (body != nullptr && std::find(registered.begin(), registered.end(), body) != registered.end() &&
        std::find(m_bodies.begin(), m_bodies.end(), body) == m_bodies.end()) {
      m_bodies.push_back(body);
    }
  }
  for (GrassBody* body : registered) {
    if (std::find(m_bodies.begin(), m_bodies.end(), body) == m_bodies.end()) m_bodies.push_back(body);
  }
  m_removals.clear();
  for (const shavedGrassCircle& circle : circles) {
    m_removals.push_back({circle.values[0], circle.values[1], circle.values[2]});
  }
}

}  // namespace crv
