/*
 * Tells the pooled shaders of a texture swap and logs container statistics, in which a total
 * counts the pool's live elements and a shared figure the registry's entries.
 */
#include "engine/Renderer/BackEndResources.h"

#include "engine/Core/LogOutput.h"

namespace crv {

int32_t ReplaceTextureInPooledShaders(const ResourcesPool<Shader>& effects, Texture* oldTexture, Texture* newTexture) {
  int32_t told = 0;
  for (Shader* shader : effects.elements()) {
    // A pool can hold empty slots, which are skipped and left out of the count.
    if (shader == nullptr) continue;
    // replaceTexture takes the new texture first, the reverse of this function's own order.
    shader->replaceTexture(newTexture, oldTexture);
    ++told;
  }
  return told;
}

void LogResourceStats(const ResourcesContainer<Vertices>& vertices, const ResourcesContainer<Texture>& textures) {
  crvLogOutputF(u"vertices - total : %i; shared : %i", vertices.pool().countLive(),
                static_cast<int32_t>(vertices.entries().size()));
  crvLogOutputF(u"textures - total : %i; shared : %i", textures.pool().countLive(),
                static_cast<int32_t>(textures.entries().size()));
}

void LogTextureCounts(const ResourcesContainer<Texture>& textures) {
  crvLogOutputF(u"shared textures count : %i", static_cast<int32_t>(textures.entries().size()));
  crvLogOutputF(u"textures count : %i", textures.pool().countLive());
}

}  // namespace crv
