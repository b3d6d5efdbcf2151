// The Direct3D 9 renderer's sun shadows: the shadow map format the adapter can render, the shadow
// textures and their sizes, the per-frame shadow map pass from the sun light camera, the static
// shadow bake of the whole scene seen from above (over the overlay image when the scene asks for
// it), the top-down map, and the slots that switch these on and off. The effects sample the maps
// through the shared parameters the renderer keeps (shadow projection and scale matrices, the
// camera's projected position, the sun direction).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Scene/SceneManager.h"
#include "engine/dx9/LoaderFilesDX9.h"
#include "engine/dx9/PassScopesDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9.h"
#include "engine/dx9/StaticShadowViews.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/SampleFramework.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The static and top-down textures are never smaller than this.
constexpr uint32_t kMinStaticSide = 2048;
constexpr uint32_t kClearAll = 7;  // target, depth and stencil
constexpr uint32_t kClearTarget = 1;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kTopDownFar = 5000.0f;
constexpr const char16_t* kOverlayImage = u"data\\Landscape\\add_shadows.dds";

// The shadow types and their render-target formats, in the order they are tried.
struct ShadowFormat {
  int32_t type;
  d3d::Format format;
};
constexpr ShadowFormat kShadowFormats[] = {
    {3, d3d::Format::R32F},
    {4, d3d::Format::G16R16},
    {5, d3d::Format::X8R8G8B8},
};

d3d::Format FormatOfType(int32_t type) {
  for (const ShadowFormat& entry : kShadowFormats) {
    if (entry.type == type) return entry.format;
  }
  return d3d::Format::Unknown;
}

rSpecCreated TargetRecord(uint32_t side, d3d::Format format) {
  rSpecCreated spec;
  spec.width = side;
  spec.height = side;
  spec.mipLevels = 1;
  spec.usage = rSpecCreated::kUsageRenderTarget;
  spec.format = static_cast<int32_t>(format);
  spec.pool = 0;
  return spec;
}

uint32_t StaticSide(uint32_t shadowMapSize) { return std::max(shadowMapSize, kMinStaticSide); }

}  // namespace

// ---- helpers shared with the water passes

std::shared_ptr<d3d::Surface> RendererDX9::topLevel(Texture* texture) {
  auto* dx9 = dynamic_cast<TextureDX9*>(texture);
  if (dx9 == nullptr) return nullptr;
  const auto plain = std::dynamic_pointer_cast<d3d::Texture>(dx9->getD3DTexture());
  return plain != nullptr ? plain->GetSurfaceLevel(0) : nullptr;
}

bool RendererDX9::loadedTexture(const Texture* texture) {
  const auto* dx9 = dynamic_cast<const TextureDX9*>(texture);
  return dx9 != nullptr && dx9->isLoaded();
}

void RendererDX9::replaceTexture(Pointer<Texture>& holder, const rSpecCreated& spec) {
  Pointer<Texture> made(new TextureDX9());
  // A failed creation leaves the new texture without device texture: the passes then find no
  // surface and draw nothing.
  if (m_device != nullptr) initTexture(static_cast<TextureDX9&>(*made), spec);
  replaceTextureInShaders(holder.get(), made.get());
  holder = made;
}

void RendererDX9::takeSunLightDirection() { m_frameValues.takeSunDirection(sunLightCamera().getDirection()); }

void RendererDX9::setLightShadowMapSize(uint32_t size) {
  SunLightCamera& light = sunLightCamera();
  light.shadowMapSize = size;
  light.shadowTexelSize = 1.0f / static_cast<float>(size);
}

std::shared_ptr<d3d::Surface> RendererDX9::makeDepthSurface(uint32_t side) const {
  std::shared_ptr<d3d::Surface> surface;
  if (m_device == nullptr ||
      d3d::Failed(m_device->CreateDepthStencilSurface(side, side, d3d::Format::D24S8, d3d::MultisampleType::None,
                                                      surface))) {
    return nullptr;
  }
  return surface;
}

void RendererDX9::copyFrameMatrices() {
  for (int i = 0; i < 16; ++i) {
    m_frameMatrices.view[i] = viewMatrix().m[i];
    m_frameMatrices.projection[i] = projectionMatrix().m[i];
  }
  m_frameMatrices.pView = m_frameMatrices.view;
  m_frameMatrices.pProjection = m_frameMatrices.projection;
}

int32_t RendererDX9::shadowType() const { return sunLightCamera().shadowMode; }

// ---- formats, textures and sizes

int32_t RendererDX9::supportedShadowFormat() const {
  d3d::Direct3D9* direct3d = m_framework ? m_framework->GetD3D9Object() : nullptr;
  if (direct3d == nullptr) return -1;
  for (const ShadowFormat& entry : kShadowFormats) {
    if (d3d::Succeeded(direct3d->CheckDeviceFormat(0, d3d::Format::X8R8G8B8, d3d::Usage::RenderTarget,
                                                   d3d::ResourceType::Texture, entry.format))) {
      return entry.type;
    }
  }
  return 0;
}

void RendererDX9::checkShadowFormats() {
  SunLightCamera& light = sunLightCamera();
  const int32_t type = supportedShadowFormat();
  light.shadowMode = type > 0 ? type : 0;
  if (type < 0) crvLogOutput(u"0&&\"Cannot read CAPs for Shadows!!!\"");
  if (type == 0) crvLogOutput(u"0&&\"Cannot create ANY Texture for Shadows!!!\"");
}

void RendererDX9::createShadowTextures() {
  for (TextureSlot slot : {TextureSlot::kShadowMap, TextureSlot::kMaterialsTexture}) {
    Pointer<Texture>& holder = textureHolder(slot);
    if (!holder) holder = Pointer<Texture>(new TextureDX9());
  }
  Pointer<Texture>& statics = textureHolder(TextureSlot::kStaticShadowMap);
  if (staticShadowsEnabled() && !statics) statics = Pointer<Texture>(new TextureDX9());
  if (!m_shadowColourTarget) m_shadowColourTarget = Pointer<Texture>(new TextureDX9());
}

bool RendererDX9::createShadowMaps(bool withStatic) {
  const uint32_t size = sunLightCamera().shadowMapSize;
  if (withStatic) {
    bool any = false;
    for (TextureSlot slot : {TextureSlot::kStaticShadowMap, TextureSlot::kMaterialsTexture}) {
      Pointer<Texture>& holder = textureHolder(slot);
      if (!holder) continue;
      any = true;
      if (!loadedTexture(holder.get()) && m_device != nullptr) {
        replaceTexture(holder, TargetRecord(StaticSide(size), d3d::Format::X8R8G8B8));
      }
    }
    // New static textures hold nothing yet: the next frame bakes them.
    if (any) setStaticShadowsRefresh(staticShadowsEnabled());
  }
  Pointer<Texture>& shadowMap = textureHolder(TextureSlot::kShadowMap);
  if (m_device == nullptr || !m_shadowColourTarget || !shadowMap) return false;
  const d3d::Format format = FormatOfType(shadowType());
  if (format == d3d::Format::Unknown) {
    crvLogOutput(u"0&&\"UNKNOWN Texture RENDER TYPE for Shadows\"");
    return false;
  }
  if (!loadedTexture(shadowMap.get())) replaceTexture(shadowMap, TargetRecord(size, format));
  Pointer<Texture>& second = textureHolder(TextureSlot::kSecondShadowMap);
  if (second && !loadedTexture(second.get())) replaceTexture(second, TargetRecord(size, format));
  if (!m_shadowDepthSurface) m_shadowDepthSurface = makeDepthSurface(size);
  SunLightCamera& light = sunLightCamera();
  m_frameValues.takeShadowScale(light, 1.0f);
  return true;
}

void RendererDX9::releaseShadowMaps(bool withStatic) {
  m_shadowDepthSurface.reset();
  releaseDeviceTexture(rendererTexture(TextureSlot::kShadowMap));
  releaseDeviceTexture(rendererTexture(TextureSlot::kSecondShadowMap));
  releaseDeviceTexture(m_shadowColourTarget.get());
  if (withStatic) {
    releaseDeviceTexture(rendererTexture(TextureSlot::kStaticShadowMap));
    releaseDeviceTexture(rendererTexture(TextureSlot::kMaterialsTexture));
  }
}

void RendererDX9::refreshShadowMaps() {
  checkShadowFormats();
  createShadowMaps(true);
}

void RendererDX9::setShadowMapSize(int32_t size, int32_t flag) {
  releaseShadowMaps(flag != 0);
  const uint32_t side = static_cast<uint32_t>(size);
  // The maps keep a record of the new size, so the next use makes them at that size; without a
  // device their next creation takes the light camera's size anyway.
  const d3d::Format format = FormatOfType(shadowType());
  if (m_device != nullptr && format != d3d::Format::Unknown) {
    for (TextureSlot slot : {TextureSlot::kShadowMap, TextureSlot::kSecondShadowMap}) {
      auto* map = dynamic_cast<TextureDX9*>(rendererTexture(slot));
      if (map != nullptr && initTexture(*map, TargetRecord(side, format))) map->unload();
    }
  }
  if (!m_shadowDepthSurface) m_shadowDepthSurface = makeDepthSurface(side);
}

void RendererDX9::releaseDeviceTexture(Texture* texture) {
  if (auto* dx9 = dynamic_cast<TextureDX9*>(texture)) dx9->unload();
}

// ---- the passes

void RendererDX9::fitShadowCamera(SceneManager* scene) { m_frameValues.fitShadowCamera(*this, scene); }

void RendererDX9::renderShadowMap(SceneManager* /*scene*/) {
  if (shadowType() == 0) return;
  Camera1* previous = getCurrentCamera();
  const std::shared_ptr<d3d::Surface> target = topLevel(rendererTexture(TextureSlot::kShadowMap));
  if (target == nullptr || !m_shadowDepthSurface || m_device == nullptr || previous == nullptr) return;
  {
    SavedTargetsDX9 saved(*m_device);
    m_device->SetRenderTarget(0, target);
    m_device->SetDepthStencilSurface(m_shadowDepthSurface);
    Camera1& light = sunLightCamera().camera();
    // The map is cleared for what the light draws; with nothing to draw, a map still white from its
    // last clear is white already (receivers read it as lit), so 4 bytes a texel of the map and of
    // its depth surface are not written again every frame.
    const bool draws = light.getRenderList().hasContent();
    if (draws || m_shadowMapLeftWhite.lock() != target) {
      m_device->Clear(0, nullptr, kClearAll, kWhite, 1.0f, 0);
      m_shadowMapLeftWhite = target;
    }
    if (draws) m_shadowMapLeftWhite.reset();
    setCurrentCamera(&light);
    setRenderPass(2);
    light.renderList();
    light.renderSecondList();
    copyFrameMatrices();
    raise(EngineEvent::kShadowMapDrawn, &m_frameMatrices);
    setRenderPass(0);
  }
  setCurrentCamera(previous);
}

void RendererDX9::startStaticShadowTexture(const std::shared_ptr<d3d::Surface>& target) {
  if (m_addStaticShadows) {
    std::vector<uint8_t> bytes;
    if (readEngineFile(kOverlayImage, bytes)) {
      const std::span<const uint8_t> image(bytes.data(), bytes.size());
      if (d3d::Failed(d3d::LoadSurfaceFromFileInMemory(*target, nullptr, image, nullptr, d3d::kDefault, 0, nullptr))) {
        crvLogOutputF(u"Can't load texture %s", kOverlayImage);
      }
    } else {
      crvLogOutputF(u"Can't find texture %s", kOverlayImage);
    }
    return;
  }
  SavedTargetsDX9 saved(*m_device);
  m_device->SetRenderTarget(0, target);
  m_device->Clear(0, nullptr, kClearTarget, kWhite, 1.0f, 0);
}

void RendererDX9::lookDownOnScene(Camera1& camera, float farZ) {
  PlaceLookingDownOnScene(camera, sunLightCamera(), farZ);
  computeView();
  computeProjection();
}

bool RendererDX9::bakeStaticShadows(SceneManager* scene, const std::shared_ptr<d3d::Surface>& shadowTarget,
                                    const std::shared_ptr<d3d::Surface>& depth, Texture& staticMap) {
  Camera1* camera = getCurrentCamera();
  if (camera == nullptr) return false;
  SunLightCamera& light = sunLightCamera();
  // Depth pass: the scene as the sun sees it, from twice the radius back along the light.
  setRenderPass(1);
  enableFog(false);
  camera->collectRenderables(nullptr);
  const crvVec3 eye = camera->transformation().translation;
  const float ground = scene != nullptr ? scene->getPointMapHeight(eye.x, eye.z) : 0.0f;
  m_device->SetRenderTarget(0, shadowTarget);
  m_device->SetDepthStencilSurface(depth);
  m_device->Clear(0, nullptr, kClearAll, kWhite, 1.0f, 0);
  m_shadowMapLeftWhite.reset();  // the depth pass draws into the map
  PlaceForStaticDepthPass(*camera, light);
  CollectStaticBakePass(*this, *camera, scene, SHT_STATIC_SHADOW);
  if (!camera->getRenderList().hasContent()) return false;
  m_frameValues.takeShadowProjection(viewMatrix(), projectionMatrix(), {eye.x, ground, eye.z});
  camera->renderList();
  // Receiver pass: the static texture, seen from straight above, takes the shadows.
  const std::shared_ptr<d3d::Surface> receiver = topLevel(&staticMap);
  if (receiver == nullptr) return true;
  if (m_addStaticShadows) startStaticShadowTexture(receiver);
  m_device->SetRenderTarget(0, receiver);
  m_device->SetDepthStencilSurface(depth);
  PlaceLookingDownOnScene(*camera, light, kStaticReceiverPassFar);
  CollectStaticBakePass(*this, *camera, scene, SHT_STATIC_SHADOW_TEXTURE);
  if (!m_addStaticShadows) m_device->Clear(0, nullptr, kClearAll, kWhite, 1.0f, 0);
  m_frameValues.takeShadowScale(light, StaticReceiverShadowBias(light));
  camera->renderList();
  setStaticShadowsRefresh(false);
  return true;
}

void RendererDX9::renderStaticShadowMap(SceneManager* scene) {
  if (!staticShadowsRefreshRequested() || staticShadowMap() == nullptr) return;
  resetRenderListsIfChanged();
  const bool fogWasOn = fogEnabled();
  setShadowPassPrepared(true);
  takeSunLightDirection();
  if (shadowType() == 0) {
    setStaticShadowsRefresh(false);
    setShadowsActive(false);
    return;
  }
  auto* statics = dynamic_cast<TextureDX9*>(staticShadowMap());
  const rSpecCreated* record = statics != nullptr ? statics->spec() : nullptr;
  if (record == nullptr || m_device == nullptr) {
    crvLogOutput(u"Error with Static Shadow Map Creating, SHADOWS SHITCHED OFF!!!");
    activateShadows(false, 0);
    return;
  }
  // The bake draws its depth pass at the static texture's size, with a depth surface of its own.
  const uint32_t staticSide = record->width;
  const uint32_t oldSize = sunLightCamera().shadowMapSize;
  const bool resized = oldSize != staticSide;
  std::shared_ptr<d3d::Surface> bakeDepth;
  if (resized) {
    setLightShadowMapSize(staticSide);
    setShadowMapSize(static_cast<int32_t>(staticSide), 0);
    bakeDepth = makeDepthSurface(staticSide);
  }
  const std::shared_ptr<d3d::Surface> depth = resized ? bakeDepth : m_shadowDepthSurface;
  const std::shared_ptr<d3d::Surface> receiver = topLevel(statics);
  const std::shared_ptr<d3d::Surface> shadowTarget = topLevel(rendererTexture(TextureSlot::kShadowMap));
  Camera1* camera = getCurrentCamera();
  if (receiver == nullptr || shadowTarget == nullptr || depth == nullptr) {
    crvLogOutput(u"Error with Static Shadow Map Surfaces, SHADOWS SHITCHED OFF!!!");
    activateShadows(false, 0);
  } else if (camera != nullptr) {
    SavedTargetsDX9 savedTargets(*m_device);
    SavedCameraViewDX9 savedView(*camera);
    const bool drew = bakeStaticShadows(scene, shadowTarget, depth, *statics);
    if (!drew && shadowsActive()) {
      setStaticShadowsRefresh(false);
      setShadowsActive(false);
      startStaticShadowTexture(receiver);
    }
    setRenderPass(0);
    savedView.restore();
    savedTargets.restore();
    camera->clearRenderList();
    camera->setPassType(shadowType() != 0 ? SHT_W_SHADS_CLDS : SHT_DEFAULT);
    if (scene != nullptr) scene->collectVisible(camera);
  }
  bakeDepth.reset();
  if (resized) {
    setLightShadowMapSize(oldSize);
    setShadowMapSize(static_cast<int32_t>(oldSize), 0);
  }
  enableFog(fogWasOn);
}

void RendererDX9::renderTopDownMap(SceneManager* scene) {
  Camera1* camera = getCurrentCamera();
  const std::shared_ptr<d3d::Surface> target = topLevel(rendererTexture(TextureSlot::kMaterialsTexture));
  const std::shared_ptr<d3d::Surface> depth = FormatOfType(shadowType()) != d3d::Format::Unknown
                                                  ? m_shadowDepthSurface
                                                  : nullptr;
  if (m_device == nullptr || camera == nullptr || scene == nullptr || target == nullptr || depth == nullptr) return;
  takeSunLightDirection();
  SavedTargetsDX9 savedTargets(*m_device);
  SavedCameraViewDX9 savedView(*camera);
  m_device->SetRenderTarget(0, target);
  m_device->SetDepthStencilSurface(depth);
  lookDownOnScene(*camera, kTopDownFar);
  m_device->Clear(0, nullptr, kClearAll, kWhite, 1.0f, 0);
}

}  // namespace crv
