#pragma once
// The saved form of the renderer's resource pools (the template; each library that archives a
// pool of its own resources instantiates it: ResourcesPool_archive.cpp, the Direct3D 9 back end).
// The pool's slots are its local ids, so a load sizes the vector before it reads: a cross
// reference to a resource read later in the file is filled in through its slot's address, which
// must not move meanwhile.
// Rules: archive work, one thread at a time.
#include <cstdint>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/ResourcesPool.h"

namespace crv {
namespace pool_archive {

template <class T>
concept ArchivesNamedOnly = requires { requires T::kPoolArchivesNamedOnly; };

// Reads the stored int32 count: false (the archive failed) when it is negative or more than the
// bytes left can hold.
inline bool LoadPoolCount(kv::Archive& ar, int32_t& count) {
  count = 0;
  return archive::loadCount(ar, count, kv::Chunk::TypeCrossPointer, "ResourcesPool::serialize: pool resources");
}

}  // namespace pool_archive

template <class T>
void ResourcesPool<T>::serialize(kv::Archive& ar) {
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    std::vector<T*> saved;
    for (T* resource : m_elements) {
      if constexpr (pool_archive::ArchivesNamedOnly<T>) {
        if (resource == nullptr || resource->getName() == nullptr) continue;
      }
      saved.push_back(resource);
    }
    int32_t count = static_cast<int32_t>(saved.size());
    archive::value(ar, count);
    for (T*& resource : saved) archive::crossReference(ar, resource);
    return;
  }
  size_t kept = 0;
  if constexpr (pool_archive::ArchivesNamedOnly<T>) {
    // What was made at run time has no name and survives at the front, in its order.
    std::erase_if(m_elements, [](const T* resource) { return resource == nullptr || resource->getName() != nullptr; });
    kept = m_elements.size();
  } else {
    // The entries held before are dropped without a release: the pool never held them.
    m_elements.clear();
  }
  int32_t count = 0;
  if (!pool_archive::LoadPoolCount(ar, count)) return;
  m_elements.resize(kept + static_cast<size_t>(count), nullptr);
  for (size_t i = kept; i < m_elements.size() && !ar.Failed(); ++i) archive::crossReference(ar, m_elements[i]);
}

}  // namespace crv
