/*
 * Backs a grass layer with Direct3D 10 resources and passes the drawing work to m_draw. Each call
 * that needs the device looks up the current renderer again and fails, or draws nothing, without
 * one. The textures and the effect are loaded first, then the geometry, and after that the
 * instances are filled and drawn. The diffuse and noise views are kept here, while the landscape
 * colour and height map are taken afresh for each draw.
 */
#include "engine/dx10/GrassLayerDrawingDX10.h"

#include <string>

#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/TextureDX9.h"

namespace crv {
namespace {

// Null both when no renderer exists and when the current one is of another type, so callers need a
// single test.
RendererDX9* Current() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }

platform::d3d10::Device* CurrentDevice() {
  RendererDX9* renderer = Current();
  return renderer != nullptr ? renderer->device() : nullptr;
}

std::shared_ptr<platform::d3d10::ShaderResourceView> ViewOf(Texture* texture) {
  // A null texture passes through the cast as null, so a missing landscape gives a null view.
  auto* own = dynamic_cast<TextureDX9*>(texture);
  return own != nullptr ? own->getD3DTexture() : nullptr;
}

std::shared_ptr<platform::d3d10::ShaderResourceView> LoadView(const std::u16string& name) {
  RendererDX9* renderer = Current();
  if (renderer == nullptr || renderer->device() == nullptr || name.empty()) return nullptr;
  return renderer->createShaderResourceViewFromFile(name.c_str(), 0);
}

}  // namespace

bool GrassLayerDrawingDX10::hasDevice() const { return CurrentDevice() != nullptr; }

bool GrassLayerDrawingDX10::loadDiffuse(const std::u16string& name) {
  // The old view is replaced even when loading fails, so a failed load leaves no diffuse texture.
  m_diffuse = LoadView(name);
  return m_diffuse != nullptr;
}

bool GrassLayerDrawingDX10::loadNoise(const std::u16string& name) {
  m_noise = LoadView(name);
  return m_noise != nullptr;
}

bool GrassLayerDrawingDX10::loadEffect() {
  RendererDX9* renderer = Current();
  return renderer != nullptr && m_draw.loadEffect(*renderer);
}

bool GrassLayerDrawingDX10::createGeometry(int32_t planes, float halfWidth, float height) {
  platform::d3d10::Device* device = CurrentDevice();
  // The layout is made against the effect's pass 0, so loadEffect has to come first; if the layout
  // fails, no buffers are built.
  return device != nullptr && m_draw.createLayout(*device) &&
         m_draw.buildPatchGeometry(*device, planes, halfWidth, height);
}

bool GrassLayerDrawingDX10::readDensityMap(std::span<const uint8_t> picture, int32_t width, int32_t height,
                                           std::vector<float>& texels) {
  // Cleared first so that a call without a renderer cannot leave an earlier picture's texels
  // behind.
  texels.clear();
  RendererDX9* renderer = Current();
  // The renderer answers an empty list for a picture it cannot read.
  return renderer != nullptr && renderer->readMaskTexels(picture, width, height, texels) && !texels.empty();
}

bool GrassLayerDrawingDX10::fillInstances(std::span<const float> points, uint32_t capacity) {
  platform::d3d10::Device* device = CurrentDevice();
  return device != nullptr && m_draw.fillInstances(*device, points, capacity);
}

void GrassLayerDrawingDX10::draw(const Frame& frame) {
  RendererDX9* renderer = Current();
  if (renderer == nullptr || renderer->device() == nullptr) return;
  GrassDrawDX10::Frame values;
  values.diffuse = m_diffuse;
  values.landscapeColour = ViewOf(frame.landscapeColour);
  values.heightMap = ViewOf(renderer->rendererTexture(Renderer::TextureSlot::kTerrainHeightTexture));
  values.noise = m_noise;
  values.plantingStep = frame.plantingStep;
  values.distAlpha = frame.distAlpha;
  m_draw.render(*renderer->device(), values);
}

void GrassLayerDrawingDX10::release() {
  m_draw.release();
  m_diffuse.reset();
  m_noise.reset();
}

}  // namespace crv
