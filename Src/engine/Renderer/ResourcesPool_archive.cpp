// The saved form of the renderer's resource pools. The pool's slots are its local ids, so a load
// sizes the vector before it reads: a cross reference to a resource read later in the file is
// filled in through its slot's address, which must not move meanwhile.
#include <cstdint>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/ResourcesPool.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/AnimationTrack.h"

namespace crv {
namespace {

template <class T>
concept ArchivesNamedOnly = requires { requires T::kPoolArchivesNamedOnly; };

// Reads the stored int32 count: false (the archive failed) when it is negative or more than the
// bytes left can hold.
bool LoadPoolCount(kv::Archive& ar, int32_t& count) {
  count = 0;
  archive::value(ar, count);
  if (ar.Failed()) return false;
  if (count < 0) {
    ar.MarkFailed("ResourcesPool::serialize", "a negative resource count");
    return false;
  }
  return count == 0 || ar.CheckCount(static_cast<uint32_t>(count), ar.MinItemBytes(kv::Chunk::TypeCrossPointer, 0),
                                     "pool resources");
}

}  // namespace

template <class T>
void ResourcesPool<T>::serialize(kv::Archive& ar) {
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    std::vector<T*> saved;
    for (T* resource : m_elements) {
      if constexpr (ArchivesNamedOnly<T>) {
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
  if constexpr (ArchivesNamedOnly<T>) {
    // What was made at run time has no name and survives at the front, in its order.
    std::erase_if(m_elements, [](const T* resource) { return resource == nullptr || resource->getName() != nullptr; });
    kept = m_elements.size();
  } else {
    // The entries held before are dropped without a release: the pool never held them.
    m_elements.clear();
  }
  int32_t count = 0;
  if (!LoadPoolCount(ar, count)) return;
  m_elements.resize(kept + static_cast<size_t>(count), nullptr);
  for (size_t i = kept; i < m_elements.size() && !ar.Failed(); ++i) archive::crossReference(ar, m_elements[i]);
}

template void ResourcesPool<Resource>::serialize(kv::Archive& ar);
template void ResourcesPool<Texture>::serialize(kv::Archive& ar);
template void ResourcesPool<Shader>::serialize(kv::Archive& ar);
template void ResourcesPool<Vertices>::serialize(kv::Archive& ar);
template void ResourcesPool<MetaShader>::serialize(kv::Archive& ar);
template void ResourcesPool<ShaderParametersSet>::serialize(kv::Archive& ar);
template void ResourcesPool<AnimationTrack>::serialize(kv::Archive& ar);

}  // namespace crv
