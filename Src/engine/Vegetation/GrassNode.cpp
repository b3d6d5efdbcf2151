// crv::GrassNode: its layers, wind and drawing.
#include "engine/Vegetation/GrassNode.h"

#include <cmath>

#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RenderList.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/Camera1.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Vegetation/OwnerDrawnBody.h"
#include "engine/Vegetation/VegetationSwitches.h"

namespace crv {
namespace {

constexpr int32_t kMainPass = 3;
constexpr int32_t kWaterPass = 4;

// A null camera counts as no pass, so selectLodBody and renderCurrentLod need no null check of
// their own.
bool DrawnPass(const Camera1* camera) {
  return camera != nullptr && (camera->getPassType() == kMainPass || camera->getPassType() == kWaterPass);
}

}  // namespace

// The body the render lists hold for the node: its drawing is the node's.
class GrassNode::LayersBody : public OwnerDrawnBody {
 public:
  using OwnerDrawnBody::OwnerDrawnBody;
};

// The inner sine keeps exp between about 0.37 and 2.72, so the result stays positive, from about
// 0.108 to 0.3. For t = 0 it is 0.3 × sin(1), about 0.252.
float grassWind(float t) { return 0.3f * std::sin(std::exp(std::sin(t * 0.5f))); }

GrassNode::GrassNode() : m_body(new LayersBody(this)) {
  setName(u"GrassNode");
  m_body->setPriority(kPriority);
  setUnpartitioned(true);
}

GrassNode::~GrassNode() {
  // A render list may still hold a reference to the body. After forget its render does nothing, so
  // it can't call into a destroyed node.
  if (auto* body = dynamic_cast<LayersBody*>(m_body.get())) body->forget();
}

GrassLayer* GrassNode::addLayer(const char16_t* texture, float halfWidth, float height, float step,
                                const char16_t* densityMap, int32_t planes) {
  auto layer = std::make_unique<GrassLayer>(texture, halfWidth, height, step, densityMap, planes);
  if (!layer->Initialize()) return nullptr;
  m_layers.push_back(std::move(layer));
  return m_layers.back().get();
}

void GrassNode::updateWind(float gameTime) {
  const float g = 2.0f * gameTime;
  // grassWind halves its argument, so x follows sin(gameTime) and z runs half a time unit ahead.
  // At gameTime 0 the vector is about (0.252, 0, 0.300, 0).
  m_wind = {grassWind(g), 0.0f, grassWind(g + 1.0f), 0.0f};
}

void GrassNode::releaseDeviceObjects() {
  for (const std::unique_ptr<GrassLayer>& layer : m_layers) layer->releaseDeviceObjects();
}

void GrassNode::initializeLayers() {
  // The result is not looked at here: unlike in addLayer, a layer that fails stays in the list.
  for (const std::unique_ptr<GrassLayer>& layer : m_layers) layer->Initialize();
}

void GrassNode::reloadEffects() {
  for (const std::unique_ptr<GrassLayer>& layer : m_layers) layer->loadEffect();
}

void GrassNode::removeGrassAround(float x, float z, float radius) {
  for (const std::unique_ptr<GrassLayer>& layer : m_layers) layer->removeGrassAround(x, z, radius);
}

GeometryBody* GrassNode::selectLodBody(Camera1* camera) {
  return DrawnPass(camera) && !hidden() && !held() ? m_body.get() : nullptr;
}

void GrassNode::renderCurrentLod(Camera1* camera, Renderer* renderer) {
  // The shader is dropped before the early return, so this happens even when no layer is drawn.
  if (renderer != nullptr) renderer->setShader(nullptr);
  if (!DrawnPass(camera) || !GrassSwitches::GrassDetailEnabled()) return;
  const crvVec3 eye = camera->getWorldTransformation().translation;
  for (const std::unique_ptr<GrassLayer>& layer : m_layers) layer->draw(eye);
}

void GrassNode::dispose() {
  // The layers are destroyed before the base class disposes of its part, and pointers handed out
  // by addLayer or layers end here.
  m_layers.clear();
  GeometryNode::dispose();
}

}  // namespace crv
