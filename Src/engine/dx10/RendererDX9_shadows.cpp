// The Direct3D 10 renderer's shadow textures: the objects (shadow map, static shadow map, the
// colour texture), their device textures by shadow type from parameter records, the shared depth
// buffer, a new shadow map size written into the records so that the next creation takes it, and
// the pass that draws what the sun light camera sees into the shadow map.
#include <algorithm>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Renderer/FrameMatrices.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SunLightCamera.h"
#include "engine/dx10/DeviceHelpersDX10.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/TextureDX9.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

// These are format codes as the texture records hold them, not the device's own values;
// convertToDX_FORMAT translates such a code where a depth buffer is made directly.
constexpr int32_t kFormatR32F = 114;
constexpr int32_t kFormatG16R16F = 34;
constexpr int32_t kFormatColour = 22;
// Serves two uses: the shadow map itself for types 1 and 2, and the separate depth buffer for the
// other types.
constexpr int32_t kFormatDepth = 75;

// Describes a square texture with a single mip level, the shape shared by the shadow textures.
rSpecCreated ShadowRecord(uint32_t side, int32_t format) {
  rSpecCreated record;
  record.width = side;
  record.height = side;
  record.mipLevels = 1;
  record.usage = TextureDX9::kRecordUsage;
  record.format = format;
  return record;
}

// The texture of the holder as this build's, when it has no device texture (else null).
TextureDX9* Unloaded(const Pointer<Texture>& holder) {
  auto* texture = dynamic_cast<TextureDX9*>(holder.get());
  // Null therefore has three causes: an empty holder, a texture of another class, or one that is
  // already loaded. Callers treat them alike and leave the holder as it is.
  return texture != nullptr && !texture->isLoaded() ? texture : nullptr;
}

}  // namespace

// Static shadows never go below kStaticShadowMinimum: a smaller shadow map size is raised to it, a
// larger one is taken as it is.
uint32_t RendererDX9::staticShadowSide(uint32_t shadowMapSize) { return std::max(shadowMapSize, kStaticShadowMinimum); }

// Types 1 and 2 render depth straight into the map, so it gets the depth format; types 3 to 5
// write colour values. The result -1 marks an unknown type, and callers test for a negative value.
int32_t RendererDX9::shadowMapFormat(int32_t type) {
  switch (type) {
    case 3: return kFormatR32F;
    case 4: return kFormatG16R16F;
    case 5: return kFormatColour;
    case 1:
    case 2: return kFormatDepth;
    default: return -1;
  }
}

// Makes the texture objects without their device textures, which createShadowMaps adds. Holders
// already filled are kept, so a repeated call changes nothing for them.
void RendererDX9::createShadowTextures() {
  for (TextureSlot slot : {TextureSlot::kShadowMap, TextureSlot::kMaterialsTexture}) {
    Pointer<Texture>& holder = textureHolder(slot);
    if (!holder) holder = Pointer<Texture>(new TextureDX9());
  }
  Pointer<Texture>& statics = textureHolder(TextureSlot::kStaticShadowMap);
  // Made just when static shadows are on; createShadowMaps skips the holder while it is empty.
  if (staticShadowsEnabled() && !statics) statics = Pointer<Texture>(new TextureDX9());
  if (!m_shadowColourTexture) m_shadowColourTexture = Pointer<Texture>(new TextureDX9());
}

// Gives device textures to those shadow textures that have none; loaded ones stay. False means
// that the device or a needed object is absent, or that the type is unknown. The static part has
// been dealt with by then.
bool RendererDX9::createShadowMaps(bool withStatic) {
  SunLightCamera& light = sunLightCamera();
  const uint32_t size = light.shadowMapSize;
  if (withStatic) {
    bool any = false;
    for (TextureSlot slot : {TextureSlot::kStaticShadowMap, TextureSlot::kMaterialsTexture}) {
      Pointer<Texture>& holder = textureHolder(slot);
      if (!holder) continue;
      any = true;
      // A texture that is still loaded needs no replacement, but it has already counted for the
      // refresh requested after the loop.
      if (Unloaded(holder) == nullptr || m_device == nullptr) continue;
      // A new texture takes the old one's place, in the pool and in the shaders that hold it.
      Pointer<Texture> made(new TextureDX9());
      recreateTextureByParams(static_cast<TextureDX9&>(*made), ShadowRecord(staticShadowSide(size), kFormatColour));
      // The shaders are switched over while the holder still keeps the old texture. Assigning the
      // holder first could release the object whose address is needed here.
      replaceTextureInShaders(holder.get(), made.get());
      holder = made;
    }
    // New static textures hold nothing yet: the next frame draws them.
    if (any) setStaticShadowsRefresh(staticShadowsEnabled());
  }
  Pointer<Texture>& shadowMap = textureHolder(TextureSlot::kShadowMap);
  if (m_device == nullptr || !m_shadowColourTexture || !shadowMap) return false;
  const int32_t type = light.shadowMode;
  const int32_t format = shadowMapFormat(type);
  if (format < 0) {
    crvLogOutput(u"0&&\"UNKNOWN Texture RENDER TYPE for Shadows\"");
    return false;
  }
  // Types 1 and 2 use the map as the depth buffer and so need a colour texture of the same size
  // beside it. The other types are the reverse: the map is the colour target and needs a depth
  // buffer.
  if (type == 1 || type == 2) {
    if (TextureDX9* colour = Unloaded(m_shadowColourTexture)) {
      recreateTextureByParams(*colour, ShadowRecord(size, kFormatColour));
    }
  }
  for (TextureSlot slot : {TextureSlot::kShadowMap, TextureSlot::kSecondShadowMap}) {
    if (TextureDX9* map = Unloaded(textureHolder(slot))) recreateTextureByParams(*map, ShadowRecord(size, format));
  }
  if (type != 1 && type != 2 && !m_shadowDepth) {
    createDepthBuffer(*m_device, size, size, convertToDX_FORMAT(kFormatDepth), m_shadowDepth);
  }
  m_frameValues.takeShadowScale(light, 1.0f);
  return true;
}

// Frees the device textures but keeps the texture objects, so holders stay valid and
// createShadowMaps can load them again. The static pair goes just on request.
void RendererDX9::releaseShadowMaps(bool withStatic) {
  m_shadowDepth.reset();
  releaseDeviceTexture(rendererTexture(TextureSlot::kShadowMap));
  releaseDeviceTexture(rendererTexture(TextureSlot::kSecondShadowMap));
  releaseDeviceTexture(m_shadowColourTexture.get());
  if (withStatic) {
    releaseDeviceTexture(rendererTexture(TextureSlot::kStaticShadowMap));
    releaseDeviceTexture(rendererTexture(TextureSlot::kMaterialsTexture));
  }
}

void RendererDX9::releaseDeviceTexture(Texture* texture) {
  // The cast also takes care of an empty slot: null stays null and nothing is released.
  if (auto* own = dynamic_cast<TextureDX9*>(texture)) own->releaseDeviceTexture();
}

void RendererDX9::refreshShadowMaps() {
  // Every Direct3D 10 device renders into 32-bit float targets.
  sunLightCamera().shadowMode = kShadowTypeR32F;
  createShadowMaps(true);
}

// Releases the device textures first, then writes the new side into the records. A size below 1
// thus ends as a plain release. A flag other than 0 releases the static textures too.
void RendererDX9::setShadowMapSize(int32_t size, int32_t flag) {
  releaseShadowMaps(flag != 0);
  if (size < 1) return;
  const uint32_t side = static_cast<uint32_t>(size);
  const int32_t type = sunLightCamera().shadowMode;
  const int32_t format = shadowMapFormat(type);
  const auto resize = [side](Texture* texture, int32_t fallback) {
    // An unknown shadow type gives the format -1, and no record is written for it.
    if (fallback < 0) return;
    auto* own = dynamic_cast<TextureDX9*>(texture);
    if (own == nullptr) return;
    // An existing record keeps its format and usage and changes just its side; a texture without
    // one gets a new record with the fallback format. With a side of 2048 both width and height
    // become 2048.
    rSpecCreated record = own->params() != nullptr ? *own->params() : ShadowRecord(side, fallback);
    record.width = side;
    record.height = side;
    own->setRecord(record);
  };
  resize(rendererTexture(TextureSlot::kShadowMap), format);
  resize(rendererTexture(TextureSlot::kSecondShadowMap), format);
  if (type == 1 || type == 2) {
    resize(m_shadowColourTexture.get(), kFormatColour);
  } else if (!m_shadowDepth && m_device != nullptr) {
    createDepthBuffer(*m_device, side, side, convertToDX_FORMAT(kFormatDepth), m_shadowDepth);
  }
}

// Draws the light camera's two lists into the shadow map in pass 2. The early returns come before
// the camera or the targets are changed, so they have nothing to put back.
void RendererDX9::renderShadowMap(SceneManager* /*scene*/) {
  if (sunLightCamera().shadowMode == 0) return;
  auto* map = dynamic_cast<TextureDX9*>(rendererTexture(TextureSlot::kShadowMap));
  Camera1* previous = getCurrentCamera();
  // The separate depth buffer is required here; the creation code makes it for types other than 1
  // and 2.
  if (map == nullptr || !m_shadowDepth || m_device == nullptr || getMainCamera() == nullptr) return;
  const std::shared_ptr<d3d10::ShaderResourceView> view = map->getD3DTexture();
  std::shared_ptr<d3d10::RenderTargetView> target;
  if (view == nullptr || platform::d3d9::Failed(makeRenderTargetView(*m_device, *view, target)) || !target) return;
  {
    SavedOutputDX10 saved(*m_device);
    d3d10::ViewportDesc viewport;
    // The viewport takes its size from the texture itself and not from the light camera's setting,
    // so it fits the map that is really bound.
    viewport.width = view->GetResource()->GetDesc().width;
    viewport.height = view->GetResource()->GetDesc().height;
    m_device->RSSetViewports(1, &viewport);
    m_device->OMSetRenderTargets(1, &target, m_shadowDepth);
    // White and depth 1.0 stand for the farthest distance, so texels that no caster covers hold
    // the far value.
    m_device->ClearRenderTargetView(*target, {1.0f, 1.0f, 1.0f, 1.0f});
    m_device->ClearDepthStencilView(*m_shadowDepth, d3d10::ClearFlag::Depth, 1.0f, 0);
    Camera1& light = sunLightCamera().camera();
    // The light camera becomes the current one before the frame variables are updated, since they
    // are taken from the current camera.
    setCurrentCamera(&light);
    setRenderPass(2);
    // The shadow effects place their meshes by the light camera's matrices.
    updateFrameVariables();
    light.renderList();
    light.renderSecondList();
    FrameMatrices matrices;
    std::copy_n(viewMatrix().m, 16, matrices.view);
    std::copy_n(projectionMatrix().m, 16, matrices.projection);
    // The pointers lead into this local object, so handlers of the event must not keep them after
    // the call.
    matrices.pView = matrices.view;
    matrices.pProjection = matrices.projection;
    raise(EngineEvent::kShadowMapDrawn, &matrices);
    setRenderPass(0);
    // Makes the next setShader bind afresh after this pass, also when it names the shader used
    // last here.
    m_currentShader = nullptr;
  }
  // The light camera must not stay current for the scene passes. Without a previous camera the
  // main one takes over, which was checked to exist above.
  setCurrentCamera(previous != nullptr ? previous : getMainCamera());
}

}  // namespace crv
