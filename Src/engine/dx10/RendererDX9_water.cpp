// The Direct3D 10 renderer's passes into the water's textures and its sun measurement: the
// screen-sized reflection, refraction and haze targets and the water depth texture, the
// underwater (refraction) and reflection passes of the water main camera, and the sun's
// visibility counted on the pixels it draws (SunCopyTargetDX10), which the flares then follow.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/FrameMatrices.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/Scene/CameraWater.h"
#include "engine/dx10/DeviceHelpersDX10.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/ShaderDX9_Effect.h"
#include "engine/dx10/SunCopyTargetDX10.h"
#include "engine/dx10/SunVisibilityDX10.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx9/PassMatrices.h"
#include "platform/D3D10/D3DX10Math.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

constexpr uint32_t kSunVisibilityFlag = 1024;
constexpr int32_t kFlagsChangedEvent = 18;

// Engine flag 1024 asks for the sun's visibility, tested on the engine main object.
bool SunVisibilityWanted() {
  const crvMain* engine = crvMain::current;
  return engine != nullptr && engine->checkDebugFlag(kSunVisibilityFlag);
}

constexpr std::array<Renderer::TextureSlot, 4> kWaterSlots{
    Renderer::TextureSlot::kReflectionTarget, Renderer::TextureSlot::kRefractionTarget,
    Renderer::TextureSlot::kHazeTarget, Renderer::TextureSlot::kWaterDepthTexture};

// A render-target view of the texture's device object; null when it has none.
std::shared_ptr<d3d10::RenderTargetView> TargetOf(d3d10::Device& device, Texture* texture) {
  auto* own = dynamic_cast<TextureDX9*>(texture);
  const std::shared_ptr<d3d10::ShaderResourceView> view = own != nullptr ? own->getD3DTexture() : nullptr;
  std::shared_ptr<d3d10::RenderTargetView> target;
  if (view == nullptr || d3d::Failed(makeRenderTargetView(device, *view, target))) return nullptr;
  return target;
}

// One step of a depth buffer of that format; 0 for a format not known here.
float DepthStepOf(d3d10::DxgiFormat format) {
  switch (format) {
    case d3d10::DxgiFormat::D24_Unorm_S8_Uint:
    case d3d10::DxgiFormat::R24G8_Typeless:
      return 1.0f / 16777216.0f;
    default:
      return 0.0f;
  }
}

// The size of the level a view shows; 0 by 0 for a view of a lower level (no cut is made there).
std::pair<uint32_t, uint32_t> SizeOf(const d3d10::View* view) {
  if (view == nullptr || view->GetResource() == nullptr || view->Mip() != 0) return {0, 0};
  const d3d10::Texture2DDesc desc = view->GetResource()->GetDesc();
  return {desc.width, desc.height};
}

}  // namespace

// ---- the water targets

void RendererDX9::createSnapshotTargets() {
  for (TextureSlot slot : kWaterSlots) {
    Pointer<Texture>& holder = textureHolder(slot);
    if (!holder) holder = Pointer<Texture>(new TextureDX9());
  }
}

void RendererDX9::fitSnapshotTargets() {
  const uint32_t width = getScreenWidth();
  const uint32_t height = getScreenHeight();
  if (width == 0 || height == 0 || m_device == nullptr) return;
  for (TextureSlot slot : kWaterSlots) {
    auto* target = dynamic_cast<TextureDX9*>(rendererTexture(slot));
    if (target == nullptr) continue;
    const rSpecCreated* had = target->params();
    if (target->isLoaded() && had != nullptr && had->width == width && had->height == height) {
      continue;
    }
    rSpecCreated record;
    record.width = width;
    record.height = height;
    record.mipLevels = 1;
    record.usage = TextureDX9::kRecordUsage;
    record.format = slot == TextureSlot::kWaterDepthTexture ? kWaterDepthFormat : kWaterTargetFormat;
    // The same object takes the new device texture: the effects holding it sample the new one.
    target->setRecord(record);
    target->reload();
  }
  if (CameraWater* water = waterMainCamera()) {
    water->setScale(static_cast<float>(width), static_cast<float>(height), sunLightCamera().shadowMode != 0);
  }
}

// ---- water passes

void RendererDX9::renderWaterPasses(SceneManager* /*scene*/) {
  forgetWaterCut();
  CameraWater* water = waterMainCamera();
  if (water == nullptr || m_device == nullptr) return;
  // What of the surface may show past the ground, for the water camera's own draw into the bound
  // target (the frame's depth buffer decides) and for the parts of the reflection it samples.
  {
    const std::shared_ptr<d3d10::DepthStencilView> frameDepth = m_device->OMGetDepthStencil();
    const auto [width, height] = SizeOf(m_device->OMGetRenderTarget(0).get());
    const d3d10::ViewportDesc view = m_device->RSGetViewport();
    planWaterCut(*water, frameDepth != nullptr ? DepthStepOf(frameDepth->Format()) : 0.0f, width, height,
                 view.topLeftX == 0 && view.topLeftY == 0 && view.width == width && view.height == height,
                 ViewProjectionOf(viewMatrix(), projectionMatrix()));
  }
  const bool underwater = water->isUnderwaterPassOn();
  const bool reflection = water->isReflectionPassOn();
  if (!underwater && !reflection) return;
  auto* depthTexture = dynamic_cast<TextureDX9*>(rendererTexture(TextureSlot::kWaterDepthTexture));
  std::shared_ptr<d3d10::DepthStencilView> depth;
  if (depthTexture == nullptr || d3d::Failed(makeDepthStencilView(*m_device, depthTexture->getD3DResource(), depth))) {
    return;
  }
  Camera1* previous = getCurrentCamera();
  SavedOutputDX10 saved(*m_device);
  const d3d10::ViewportDesc viewport{0, 0, getScreenWidth(), getScreenHeight(), 0.0f, 1.0f};
  m_device->RSSetViewports(1, &viewport);
  FrameMatrices matrices;
  const auto takeMatrices = [this, &matrices] {
    std::copy_n(viewMatrix().m, 16, matrices.view);
    std::copy_n(projectionMatrix().m, 16, matrices.projection);
    matrices.pView = matrices.view;
    matrices.pProjection = matrices.projection;
  };
  Texture* hazeTarget = rendererTexture(TextureSlot::kHazeTarget);
  const std::shared_ptr<d3d10::RenderTargetView> haze = underwater ? TargetOf(*m_device, hazeTarget) : nullptr;
  if (haze && d3d::Succeeded(m_device->OMSetRenderTargets(1, &haze, depth))) {
    // The underwater picture is for effects that sample it; while none does, its pixels would be
    // drawn for nobody (the pass keeps its matrices and its event).
    const bool sampled = effectsSample(hazeTarget);
    if (sampled) {
      m_device->ClearRenderTargetView(*haze, {0.0f, 0.0f, 0.0f, 0.0f});
      m_device->ClearDepthStencilView(*depth, d3d10::ClearFlag::Depth | d3d10::ClearFlag::Stencil, 1.0f, 0);
    }
    setCurrentCamera(water);
    m_currentShader = nullptr;
    takeMatrices();
    water->setUnderwaterMatrix(ViewProjectionOf(viewMatrix(), projectionMatrix()));
    const int32_t passType = water->getPassType();
    water->setPassType(SHT_WATER);
    water->selectWaterPlane();
    setRenderPass(4);
    updateFrameVariables();
    if (sampled) water->renderUnderwaterList();
    raise(EngineEvent::kWaterHazeDrawn, &matrices);
    water->setPassType(passType);
    water->selectMirrorPlane();
    setRenderPass(0);
    m_currentShader = nullptr;
    setCurrentCamera(previous);
  }
  const std::shared_ptr<d3d10::RenderTargetView> mirrored =
      reflection ? TargetOf(*m_device, rendererTexture(TextureSlot::kReflectionTarget)) : nullptr;
  if (mirrored && d3d::Succeeded(m_device->OMSetRenderTargets(1, &mirrored, depth))) {
    const uint32_t packed = clearColor();
    const auto channel = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; };
    m_device->ClearRenderTargetView(*mirrored, {channel(16), channel(8), channel(0), 1.0f});
    m_device->ClearDepthStencilView(*depth, d3d10::ClearFlag::Depth | d3d10::ClearFlag::Stencil, 1.0f, 0);
    setCurrentCamera(water);
    const CameraWater::Matrix eye = ViewProjectionOf(viewMatrix(), projectionMatrix());
    Camera1& mirror = water->reflectionCamera();
    setCurrentCamera(&mirror);
    m_currentShader = nullptr;
    takeMatrices();
    water->setReflectionMatrix(ViewProjectionOf(viewMatrix(), projectionMatrix()));
    // The renderer's draws keep to where the surface can sample the picture (the whole target is
    // cleared above, so that what is not drawn is defined).
    const auto [width, height] = SizeOf(mirrored.get());
    const std::optional<std::vector<TargetRect>> cut =
        width == viewport.width && height == viewport.height ? reflectionCut(*water, eye, width, height)
                                                             : std::nullopt;
    water->selectMirrorPlane();
    setRenderPass(3);
    updateFrameVariables();
    m_reflectionCut = cut ? &*cut : nullptr;
    mirror.renderList();
    m_reflectionCut = nullptr;
    raise(EngineEvent::kWaterReflectionDrawn, &matrices);
    setRenderPass(0);
    m_currentShader = nullptr;
    setCurrentCamera(previous);
  }
  // The main pass binds its own parameter sets again.
  m_currentTextureSet = nullptr;
  updateFrameVariables();
}

bool RendererDX9::effectsSample(const Texture* texture) {
  for (Shader* shader : effectContainer().pool().elements()) {
    const auto* effect = dynamic_cast<const ShaderDX9_Effect*>(shader);
    if (effect == nullptr) continue;
    for (const TextureSlotDX10& slot : effect->textureSlots()) {
      if (slot.rendererOwned && slot.texture.get() == texture) return true;
    }
  }
  return false;
}

// ---- the sun

void RendererDX9::releaseSunCopyTarget() { m_sunCopyTarget->release(); }

void RendererDX9::createSunCopyTarget() {
  releaseSunCopyTarget();
  if (!SunVisibilityWanted() || m_device == nullptr) return;
  const std::shared_ptr<d3d10::RenderTargetView> back = m_framework->GetD3D10RenderTargetView();
  if (!back || !back->GetResource()) return;
  std::shared_ptr<d3d10::Effect> effect;
  if (d3d::Failed(loadDXEffectFromFile(effect, SunCopyTargetDX10::kEffectFile, nullptr))) return;
  m_sunCopyTarget->create(*m_device, back->GetResource()->GetDesc(), std::move(effect));
}

void RendererDX9::measureSunVisibility(SceneManager* /*scene*/) {
  tB_Sun& sun = getSun();
  Camera1* camera = getCurrentCamera();
  if (!sun.inView() || camera == nullptr || m_device == nullptr || !m_sunCopyTarget->ready()) {
    return;
  }
  const uint32_t width = getScreenWidth();
  const uint32_t height = getScreenHeight();
  const float h = sun.size() * 0.5f;
  const d3d10::ViewportDesc viewport{0, 0, width, height, 0.0f, 1.0f};
  const d3d::Matrix projection = DeviceMatrixOf(projectionMatrix());
  const d3d::Matrix view = DeviceMatrixOf(viewMatrix());
  const d3d::Matrix world = MatrixOfPose(sun.matrix());
  const std::array<d3d::Vector3, 4> square{{{-h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}, {h, -h, 0.0f}}};
  std::array<ProjectedPoint, 4> corners{};
  for (size_t i = 0; i < square.size(); ++i) {
    const d3d::Vector3 p = d3d10::Vec3Project(square[i], viewport, projection, view, world);
    corners[i] = {p.x, p.y};
  }
  const std::optional<SunRectangle> rectangle =
      SunMeasuredRectangle(corners, static_cast<int32_t>(width), static_cast<int32_t>(height));
  if (!rectangle) return;
  const std::optional<uint32_t> drawn =
      m_sunCopyTarget->countSunPixels(*m_device, *rectangle, width, height, [&sun, camera] { sun.drawOccluder(camera); });
  // The occluder's draw bound its own vertex source and parameters.
  m_currentVertices = nullptr;
  m_currentTextureSet = nullptr;
  if (drawn) m_sunVisibility = SunVisibility(*drawn, SunProjectedArea(corners[0], corners[1]));
}

void RendererDX9::renderSunOcclusion(SceneManager* scene) {
  measureSunVisibility(scene);
  tB_Sun& sun = getSun();
  if (sun.inView()) sun.draw(m_sunVisibility, getMainCamera());
}

void RendererDX9::handleEvent(int32_t event, int32_t subCommand, void* data) {
  Renderer::handleEvent(event, subCommand, data);
  if (event != kFlagsChangedEvent || static_cast<uint32_t>(subCommand) != kSunVisibilityFlag) return;
  const bool set = data != nullptr && *static_cast<const uint8_t*>(data) != 0;
  if (set) {
    createSunCopyTarget();
  } else {
    releaseSunCopyTarget();
  }
}

}  // namespace crv
