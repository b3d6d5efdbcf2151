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
  archive::embedded(ar, m_pool);
  if (ar.Failed()) return;
  if (ar.IsLoading()) clear();
  kv::Detail::ValueNode(ar, &m_entries, nullptr, [&] {
    uint32_t count = static_cast<uint32_t>(m_entries.size());
    if (!kv::Detail::ContainerCount(ar, count, ar.MinItemBytes(kv::Chunk::TypeValueClass, 0))) return;
    if (ar.IsSaving()) {
      for (Pointer<T>& entry : m_entries) {
        if (ar.Failed()) return;
        archive::pointer(ar, entry);
      }
      return;
    }
    ar.BlockWaiting(true);
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      Pointer<T> entry;
      archive::pointer(ar, entry);
      if (entry != nullptr && !contains(entry.get())) m_entries.push_back(entry);
    }
    ar.BlockWaiting(false);
  });
}

}  // namespace crv
