#pragma once
// crv::ResourcesContainer<T>: the shared resources of one kind, by name. It owns one counted
// reference to each registered resource (registration order is kept) beside the kind's pool,
// which indexes every live one. Names are compared with the letters A-Z and a-z folded, nothing
// else (engine names are stored in lower case, so that is their whole fold).
// Rules: main thread; lookups do not retain; a container keeps a named resource alive at least as
// long as its entry.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/ResourcesPool.h"

namespace kv {
class Archive;
}  // namespace kv

namespace crv {

// True when the two texts are equal with A-Z and a-z compared without regard to case; false when
// either is null.
bool ResourceNamesEqual(const char16_t* a, const char16_t* b);

template <class T>
class ResourcesContainer {
 public:
  ResourcesContainer() = default;
  virtual ~ResourcesContainer() = default;
  ResourcesContainer(const ResourcesContainer&) = delete;
  ResourcesContainer& operator=(const ResourcesContainer&) = delete;

  // Registers a reference at the end unless the very resource is registered; false for null or a
  // repeat.
  bool add(T* resource) {
    if (resource == nullptr || contains(resource)) return false;
    m_entries.emplace_back(resource);
    return true;
  }
  // Drops every entry of the resource. A temporary reference holds it over the removal, so the
  // resource dies (when the container held its last reference) only once the entries are gone.
  // False when it was not registered.
  bool remove(T* resource) {
    if (resource == nullptr || !contains(resource)) return false;
    const Pointer<T> keep(resource);
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), keep), m_entries.end());
    return true;
  }
  // The first registered resource with that name; null for a null name or none.
  T* findByName(const char16_t* name) const {
    if (name == nullptr) return nullptr;
    for (const Pointer<T>& entry : m_entries) {
      if (ResourceNamesEqual(entry->getName(), name)) return entry.get();
    }
    return nullptr;
  }
  // Releases every entry; the pool keeps whatever is still alive.
  void clear() {
    // Moved out first: a resource that dies here may reach back into this container.
    std::vector<Pointer<T>> released;
    released.swap(m_entries);
  }
  bool contains(const T* resource) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [resource](const Pointer<T>& e) { return e.get() == resource; });
  }
  size_t size() const { return m_entries.size(); }
  const std::vector<Pointer<T>>& entries() const { return m_entries; }
  ResourcesPool<T>& pool() { return m_pool; }
  const ResourcesPool<T>& pool() const { return m_pool; }
  // Archived (ResourcesContainer_archive.h): the pool as an embedded value, then the entries,
  // each a shared reference. A load empties the entries first.
  void serialize(kv::Archive& ar);

  // Frees what the pool lists and nothing holds (no entry, no reference): a scene load cut short
  // reads resources before the objects that would hold them, and a whole one reads those that only
  // objects outside the scene held when it was saved. Only once the archive pass is over: until
  // then a reference may still wait inside one of them.
  void releaseUnheld() {
    std::vector<T*> unheld;
    for (T* resource : m_pool.elements()) {
      if (resource != nullptr && resource->getRefCount() == 0 && !contains(resource)) unheld.push_back(resource);
    }
    for (T* resource : unheld) {
      const Pointer<T> last(resource);  // its only reference: the resource dies and leaves the pool
    }
  }

  // Adds every named resource of the pool that is not registered yet, in pool order.
  void holdNamedResources() {
    for (T* resource : m_pool.elements()) {
      if (resource != nullptr && resource->getName() != nullptr) add(resource);
    }
  }

 private:
  ResourcesPool<T> m_pool;
  std::vector<Pointer<T>> m_entries;
};

}  // namespace crv
