#include "engine/StandIn/HeadlessRenderer.h"

#include <memory>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/crvMain.h"
#include "engine/Facade/crvEngineInitParams.h"
#include "engine/Renderer/RendererResources.h"
#include "platform/D3D9/FrameworkFrame.h"

namespace crv {
namespace {

// The engine event of the interface's drawing pass.
constexpr int32_t kDrawInterfaceEvent = 20;

class Headless : public EngineBackEnd {
 public:
  std::unique_ptr<Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    return std::make_unique<HeadlessRenderer>();
  }
};

// The framework's back buffer follows the display's size.
void DescribeBackBuffer(uint32_t width, uint32_t height) {
  platform::d3d9::SurfaceDesc desc;
  desc.format = platform::d3d9::Format::X8R8G8B8;
  desc.usage = 1;  // a render target
  desc.width = width;
  desc.height = height;
  platform::d3d9::SetBackBufferSurfaceDesc(desc);
}

}  // namespace

bool HeadlessRenderer::deviceLost() const { return platform::d3d9::IsDeviceLost(); }
void HeadlessRenderer::setDeviceLost(bool lost) { platform::d3d9::SetDeviceLost(lost); }

bool HeadlessRenderer::initialize(const crvEngineInitParams& params) {
  m_width = params.width;
  m_height = params.height;
  DisplaySettings settings;
  settings.width = static_cast<int32_t>(params.width);
  settings.height = static_cast<int32_t>(params.height);
  settings.fullScreen = params.fullScreen != 0 ? 1 : 0;
  settings.refreshRate = params.refreshRate;
  settings.vSync = params.verticalSync ? 1 : 0;
  settings.multisample = params.multisampling;
  setDisplaySettings(settings);
  DescribeBackBuffer(m_width, m_height);
  return true;
}

void HeadlessRenderer::toggleFullScreen() {
  DisplaySettings settings;
  getDisplaySettings(settings);
  settings.fullScreen = settings.fullScreen != 0 ? 0 : 1;
  setDisplaySettings(settings);
}

void HeadlessRenderer::changeDisplayMode(const DisplaySettings& request) {
  // Only the toggle switches between window and full screen; a size that is not positive is no
  // size and leaves the display as it is.
  if (request.width <= 0 || request.height <= 0) return;
  DisplaySettings settings = request;
  DisplaySettings current;
  getDisplaySettings(current);
  settings.fullScreen = current.fullScreen;
  setDisplaySettings(settings);
  m_width = static_cast<uint32_t>(request.width);
  m_height = static_cast<uint32_t>(request.height);
  DescribeBackBuffer(m_width, m_height);
}

void HeadlessRenderer::remapClassIds(ClassIdFactory& factory) {
  // Vertices: requests for 24 create the back end's class 25, which headless is the in-memory
  // crv::Vertices itself (its streams stay readable; nothing is uploaded).
  factory.remapClass(CRV_VERTICES, CRV_VERTICESDX9);
  factory.registerClass(CRV_VERTICESDX9, [](int32_t) -> Object* { return new Vertices(); });
}

void HeadlessRenderer::drawText(const char16_t* text, const crvRect& rect, int32_t fontId, uint32_t flags,
                                uint32_t colour) {
  m_texts.push_back({text != nullptr ? text : u"", rect, fontId, flags, colour});
}

void HeadlessRenderer::drawSprite(int32_t textureId, const crvRect& destination, float angle, const crvRect& source,
                                  uint32_t colour, int32_t blendType) {
  m_sprites.push_back({textureId, destination, angle, source, colour, blendType});
}

void HeadlessRenderer::drawSprite3D(int32_t textureId, const crvVec3& position, const crvRect& destination,
                                    float /*angle*/, const crvRect& /*source*/, uint32_t colour, int32_t blendType) {
  m_sprites3D.push_back({textureId, position, destination, colour, blendType});
}

void HeadlessRenderer::frame() {
  m_texts.clear();
  m_sprites.clear();
  m_sprites3D.clear();
  if (crvMain* engine = crvMain::current) {
    engine->invokeEvent(kDrawInterfaceEvent, 0, nullptr);
    // The interface's pass may have shut the engine down.
    if (crvMain::current == engine) engine->drawStatistics();
  }
}

int32_t HeadlessRenderer::getRenderFontID(const crvFontParams& params) {
  m_lastFont = params;
  return m_fontId;
}

void HeadlessRenderer::getRenderFontTextRect(crvRect* inOut, int32_t /*fontId*/, const char16_t* text) {
  if (inOut == nullptr) return;
  size_t length = 0;
  while (text != nullptr && text[length] != 0) ++length;
  inOut->right = inOut->left + static_cast<int32_t>(length) * 8;
  inOut->bottom = inOut->top + 16;
}

int32_t HeadlessRenderer::createUpdatableTexture(const crvTextureInitParams& params) {
  m_lastTexture = params;
  if (params.layers != nullptr && params.layerCount > 0) {
    m_lastLayers.assign(params.layers, params.layers + params.layerCount);
  } else {
    m_lastLayers.clear();
  }
  // The record's layers belong to the caller.
  m_lastTexture.layers = nullptr;
  if (m_nextTextureId <= 0) return 0;
  return m_nextTextureId++;
}

EngineBackEnd& HeadlessBackEnd() {
  static Headless backEnd;
  return backEnd;
}

namespace {
// A program (or test) linked with the stand-in runs headless unless it installs another back end.
[[maybe_unused]] const bool kHeadlessInstalled = [] {
  if (EngineBackEnd::installed() == nullptr) EngineBackEnd::install(&HeadlessBackEnd());
  return true;
}();
}  // namespace

}  // namespace crv
