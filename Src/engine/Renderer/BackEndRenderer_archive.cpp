// The saved form every device back end's renderer shares (one saved game whichever program made
// it): the renderer part, the back end's three registries, then the back end's frame values. The
// registries hold base-class containers, whose pools and entries the engine library archives.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/BackEndRenderer.h"
#include "engine/Renderer/ResourcesContainer_archive.h"

namespace crv {
namespace {

constexpr std::u16string_view kUpdatableTexture = u"updatedtexture_";

bool isUpdatable(const Texture* texture) {
  return texture != nullptr && texture->getName() != nullptr &&
         std::u16string_view(texture->getName()).find(kUpdatableTexture) != std::u16string_view::npos;
}

}  // namespace

void BackEndRenderer::serialize(kv::Archive& ar) {
  releaseUnusedTextures();
  archive::baseClass<Renderer>(ar, *this);
  archive::embedded(ar, m_textures);
  archive::embedded(ar, m_effects);
  archive::embedded(ar, m_vertices);
  serializeFrameValues(ar);
  if (ar.IsLoading() && ar.NodeVersion() < 2) {
    // Older records kept the updatable textures, which their owners make again at run time.
    // Their slots are emptied in place: a slot after them may still wait for its texture.
    ResourcesPool<Texture>& pool = m_textures.pool();
    for (int32_t localId = 0; static_cast<int32_t>(pool.elements().size()) > localId; ++localId) {
      Texture* texture = pool.elements()[static_cast<size_t>(localId)];
      if (!isUpdatable(texture)) continue;
      // Held over both removals: the registry may hold its last reference.
      const Pointer<Texture> keep(texture);
      pool.clearSlot(localId);
      removeTextureFromContainer(texture);
    }
  }
  // A load leaves the empty slots: the archive may fill a slot through its address until its
  // pass ends, so no slot may move before then (the next save purges them).
  if (ar.IsSaving()) purgeTexturePool();
}

void BackEndRenderer::releaseUnusedTextures() {
  std::vector<Texture*> unused;
  for (const Pointer<Texture>& texture : m_textures.entries()) {
    if (texture && texture->getRefCount() == 1) unused.push_back(texture.get());
  }
  for (Texture* texture : unused) m_textures.remove(texture);
}

void BackEndRenderer::purgeTexturePool() { m_textures.pool().purge(); }

}  // namespace crv
