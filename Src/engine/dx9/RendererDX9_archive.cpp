// The saved form of the Direct3D 9 renderer: the renderer part, the back end's three registries
// and the shared shader values. The registries hold base-class containers, whose pools and
// entries the engine library archives.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/ResourcesContainer_archive.h"
#include "engine/dx9/RendererDX9.h"

namespace crv {
namespace {

constexpr std::u16string_view kUpdatableTexture = u"updatedtexture_";

template <size_t N>
void archiveFloats(kv::Archive& ar, float (&values)[N]) {
  static_assert(N == 4 || N == 16);
  if constexpr (N == 4) {
    D3DXVECTOR4 v{values[0], values[1], values[2], values[3]};
    archive::embedded(ar, v);
    if (ar.IsLoading() && !ar.Failed()) {
      values[0] = v.x;
      values[1] = v.y;
      values[2] = v.z;
      values[3] = v.w;
    }
  } else {
    D3DXMATRIX m;
    std::memcpy(m.m, values, sizeof values);
    archive::embedded(ar, m);
    if (ar.IsLoading() && !ar.Failed()) std::memcpy(values, m.m, sizeof values);
  }
}

bool isUpdatable(const Texture* texture) {
  return texture != nullptr && texture->getName() != nullptr &&
         std::u16string_view(texture->getName()).find(kUpdatableTexture) != std::u16string_view::npos;
}

}  // namespace

void RendererDX9::serialize(kv::Archive& ar) {
  releaseUnusedTextures();
  archive::baseClass<Renderer>(ar, *this);
  archive::embedded(ar, m_textures);
  archive::embedded(ar, m_effects);
  archive::embedded(ar, m_vertices);
  archive::value(ar, m_firstPassFlag);
  archiveFloats(ar, m_frameValues.shadowProjMatrix);
  archiveFloats(ar, m_frameValues.shadowScaleMatrix);
  archiveFloats(ar, m_frameValues.cameraProjectedPosition);
  archiveFloats(ar, m_frameValues.sunLightDirection);
  archiveFloats(ar, m_frameValues.globalAmbient);
  archiveFloats(ar, m_frameValues.globalShadowAmbient);
  archiveFloats(ar, m_frameValues.globalDiffuse);
  archiveFloats(ar, m_frameValues.cloudShiftVec);
  archiveFloats(ar, m_frameValues.cloudsParams);
  archiveFloats(ar, m_frameMatrices.view);
  archiveFloats(ar, m_frameMatrices.projection);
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

void RendererDX9::releaseUnusedTextures() {
  std::vector<Texture*> unused;
  for (const Pointer<Texture>& texture : m_textures.entries()) {
    if (texture && texture->getRefCount() == 1) unused.push_back(texture.get());
  }
  for (Texture* texture : unused) m_textures.remove(texture);
}

void RendererDX9::purgeTexturePool() { m_textures.pool().purge(); }

}  // namespace crv
