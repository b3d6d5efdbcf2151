#include "engine/Renderer/ResourcesContainer.h"

#include <algorithm>

namespace crv {
namespace {

constexpr char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualIgnoringAsciiCase(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
    if (*a == 0) return true;
  }
}

}  // namespace

bool ResourcesContainer::add(Resource* resource) {
  if (resource == nullptr || contains(resource)) return false;
  m_resources.emplace_back(resource);
  return true;
}

bool ResourcesContainer::remove(Resource* resource) {
  const auto found = std::find(m_resources.begin(), m_resources.end(), resource);
  if (found == m_resources.end()) return false;
  m_resources.erase(found);
  return true;
}

Resource* ResourcesContainer::findByName(const char16_t* name) const {
  if (name == nullptr) return nullptr;
  for (const Pointer<Resource>& resource : m_resources) {
    const char16_t* own = resource->getName();
    if (own != nullptr && EqualIgnoringAsciiCase(own, name)) return resource.get();
  }
  return nullptr;
}

bool ResourcesContainer::contains(const Resource* resource) const {
  return std::any_of(m_resources.begin(), m_resources.end(),
                     [resource](const Pointer<Resource>& held) { return held.get() == resource; });
}

}  // namespace crv
