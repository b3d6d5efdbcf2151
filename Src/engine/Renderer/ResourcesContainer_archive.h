#pragma once
// The saved form of a renderer resource container (the template; each library instantiates the
// containers of its own resources): the pool as an embedded value, then the registered entries as
// a vector of shared references. The resources themselves come with the pool, before the entries:
// an entry is read only when its resource is there already (never left waiting), and a null or
// unknown one is dropped, so every entry held names a live resource.
// Rules: archive work, one thread at a time.
#include <cstdint>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/ResourcesContainer.h"
#include "engine/Renderer/ResourcesPool_archive.h"

namespace crv {

template <class T>
void ResourcesContainer<T>::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  // The entries held before a load go, but only after it: a resource the pool's load makes may
  // enter the entries on its own (a texture loading its file), and releasing the entries after
  // the pool was read would delete it while the pool and the saved entries still name it.
  std::vector<Pointer<T>> previous;
  if (loading) previous.swap(m_entries);
  archive::embedded(ar, m_pool);
  if (ar.Failed()) {
    // A failed load keeps what was held.
    for (Pointer<T>& entry : previous) {
      if (!contains(entry.get())) m_entries.push_back(entry);
    }
    return;
  }
  uint32_t count = static_cast<uint32_t>(m_entries.size());
  // The resources came with the pool: an entry never waits.
  if (loading) ar.BlockWaiting(true);
  archive::boundedSequenceOf(ar, &m_entries, nullptr, count, kv::Chunk::TypeValueClass, [&](uint32_t i) {
    if (!loading) {
      archive::pointer(ar, m_entries[i]);
      return;
    }
    Pointer<T> entry;
    archive::pointer(ar, entry);
    if (entry != nullptr && !contains(entry.get())) m_entries.push_back(entry);
  });
  if (loading) ar.BlockWaiting(false);
}

}  // namespace crv
