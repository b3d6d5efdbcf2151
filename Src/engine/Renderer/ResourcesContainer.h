#pragma once
// crv::ResourcesContainer: the renderer's resources of one kind, shared by name: counted
// references in the order they were added, found by name ignoring the case of A-Z only (names are
// stored lower-cased, so the fold of the other letters is already the name's own).
// Rules: main thread; the container keeps one reference per resource; lookups do not retain.
#include <cstddef>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/Resource.h"

namespace crv {

class ResourcesContainer {
 public:
  // Appends a reference unless the very resource is held already; false for null or a repeat.
  bool add(Resource* resource);
  // Drops the container's reference; false when it did not hold the resource.
  bool remove(Resource* resource);
  // The first resource whose name equals the text with A-Z and a-z compared without case; null
  // for a null text or when none matches. A resource without a name never matches.
  Resource* findByName(const char16_t* name) const;
  bool contains(const Resource* resource) const;
  size_t size() const { return m_resources.size(); }
  void clear() { m_resources.clear(); }
  const std::vector<Pointer<Resource>>& resources() const { return m_resources; }

 private:
  std::vector<Pointer<Resource>> m_resources;
};

}  // namespace crv
