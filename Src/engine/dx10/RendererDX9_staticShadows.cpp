// The Direct3D 10 renderer's static shadow bake: once per request, the scene's depths as the sun
// sees the static shadow area go into the shadow map at the static texture's size, then the scene
// seen from straight above goes into the static texture, darkened where those depths hide the sun.
// The views, the depth buffer, the viewport and the main camera's view are put back afterwards.
#include <algorithm>
#include <memory>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ShaderDefines.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/SunLightCamera.h"
#include "engine/dx10/DeviceHelpersDX10.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx9/PassScopesDX9.h"
#include "engine/dx9/StaticShadowViews.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

constexpr int32_t kFormatDepth = 75;
constexpr std::array<float, 4> kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void TargetSquare(d3d10::Device& device, uint32_t side, const std::shared_ptr<d3d10::RenderTargetView>& target,
                  const std::shared_ptr<d3d10::DepthStencilView>& depth) {
  d3d10::ViewportDesc viewport;
  viewport.width = side;
  viewport.height = side;
  device.RSSetViewports(1, &viewport);
  device.OMSetRenderTargets(1, &target, depth);
}

void ClearWhite(d3d10::Device& device, const d3d10::RenderTargetView& target, const d3d10::DepthStencilView* depth) {
  device.ClearRenderTargetView(target, kWhite);
  if (depth != nullptr) device.ClearDepthStencilView(*depth, d3d10::ClearFlag::Depth, 1.0f, 0);
}

}  // namespace

bool RendererDX9::bakeStaticShadows(SceneManager* scene, const std::shared_ptr<d3d10::RenderTargetView>& shadowTarget,
                                    std::shared_ptr<d3d10::DepthStencilView>& depth, bool temporaryDepth,
                                    const std::shared_ptr<d3d10::RenderTargetView>& staticTarget, uint32_t side) {
  Camera1* camera = getCurrentCamera();
  if (camera == nullptr) return false;
  SunLightCamera& light = sunLightCamera();
  // Depth pass: the scene as the sun sees the area, from twice its half-size back along the light.
  setRenderPass(1);
  enableFog(false);
  const crvVec3 eye = camera->transformation().translation;
  const float ground = scene != nullptr ? scene->getPointMapHeight(eye.x, eye.z) : 0.0f;
  TargetSquare(*m_device, side, shadowTarget, depth);
  ClearWhite(*m_device, *shadowTarget, depth.get());
  PlaceForStaticDepthPass(*camera, light);
  CollectStaticBakePass(*this, *camera, scene, SHT_STATIC_SHADOW);
  if (!camera->getRenderList().hasContent()) return false;
  m_frameValues.takeShadowProjection(viewMatrix(), projectionMatrix(), {eye.x, ground, eye.z});
  updateFrameVariables();
  camera->renderList();
  // Receiver pass: the static texture, seen from straight above, takes the shadows, over a fresh
  // depth buffer when the bake has one of its own.
  if (temporaryDepth) {
    depth.reset();
    createDepthBuffer(*m_device, side, side, convertToDX_FORMAT(kFormatDepth), depth);
    if (!depth) return true;
  }
  TargetSquare(*m_device, side, staticTarget, depth);
  PlaceLookingDownOnScene(*camera, light, kStaticReceiverPassFar);
  CollectStaticBakePass(*this, *camera, scene, SHT_STATIC_SHADOW_TEXTURE);
  ClearWhite(*m_device, *staticTarget, depth.get());
  m_frameValues.takeShadowScale(light, StaticReceiverShadowBias(light));
  updateFrameVariables();
  camera->renderList();
  setStaticShadowsRefresh(false);
  return true;
}

void RendererDX9::renderStaticShadowMap(SceneManager* scene) {
  if (!staticShadowsRefreshRequested() || staticShadowMap() == nullptr) return;
  resetRenderListsIfChanged();
  const bool fogWasOn = fogEnabled();
  setShadowPassPrepared(true);
  SunLightCamera& light = sunLightCamera();
  m_frameValues.takeSunDirection(light.getDirection());
  if (light.shadowMode == 0) {
    setStaticShadowsRefresh(false);
    setShadowsActive(false);
    return;
  }
  auto* statics = dynamic_cast<TextureDX9*>(staticShadowMap());
  const rSpecCreated* record = statics != nullptr ? statics->params() : nullptr;
  if (record == nullptr || m_device == nullptr) {
    crvLogOutput(u"Error with Static Shadow Map Creating, SHADOWS SHITCHED OFF!!!");
    activateShadows(false, 0);
    return;
  }
  // The depth pass is drawn at the static texture's size, into a shadow map of that size over a
  // depth buffer of its own.
  const uint32_t side = record->width;
  const uint32_t oldSize = light.shadowMapSize;
  const bool resized = oldSize != side;
  std::shared_ptr<d3d10::DepthStencilView> depth = m_shadowDepth;
  if (resized) {
    light.shadowMapSize = side;
    light.shadowTexelSize = 1.0f / static_cast<float>(side);
    setShadowMapSize(static_cast<int32_t>(side), 0);
    depth.reset();
    createDepthBuffer(*m_device, side, side, convertToDX_FORMAT(kFormatDepth), depth);
  }
  std::shared_ptr<d3d10::RenderTargetView> staticTarget, shadowTarget;
  if (const std::shared_ptr<d3d10::ShaderResourceView> view = statics->getD3DTexture()) {
    makeRenderTargetView(*m_device, *view, staticTarget);
  }
  auto* map = dynamic_cast<TextureDX9*>(rendererTexture(TextureSlot::kShadowMap));
  if (map != nullptr) {
    if (const std::shared_ptr<d3d10::ShaderResourceView> view = map->getD3DTexture()) {
      makeRenderTargetView(*m_device, *view, shadowTarget);
    }
  }
  Camera1* camera = getCurrentCamera();
  if (!staticTarget || !shadowTarget || !depth || getMainCamera() == nullptr) {
    crvLogOutput(u"Error with Static Shadow Map Surfaces, SHADOWS SHITCHED OFF!!!");
    activateShadows(false, 0);
  } else if (camera != nullptr && scene != nullptr) {
    {
      SavedOutputDX10 savedOutput(*m_device);
      SavedCameraViewDX9 savedView(*camera);
      if (!bakeStaticShadows(scene, shadowTarget, depth, resized, staticTarget, side)) {
        // Nothing casts: the static texture is white, and stays so until the next request.
        setStaticShadowsRefresh(false);
        ClearWhite(*m_device, *staticTarget, nullptr);
      }
      setRenderPass(0);
      savedView.restore();
      computeView();
      computeProjection();
    }
    m_currentShader = nullptr;
    camera->clearRenderList();
    camera->setPassType(light.shadowMode != 0 ? SHT_W_SHADS_CLDS : SHT_DEFAULT);
    scene->collectVisible(camera);
  }
  staticTarget.reset();
  shadowTarget.reset();
  depth.reset();
  if (resized) {
    light.shadowMapSize = oldSize;
    light.shadowTexelSize = 1.0f / static_cast<float>(oldSize);
    setShadowMapSize(static_cast<int32_t>(oldSize), 0);
  }
  enableFog(fogWasOn);
  updateFrameVariables();
}

}  // namespace crv
