#include "engine/StandIn/HeadlessRenderer.h"

#include <memory>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/crvMain.h"
#include "engine/Facade/crvEngineInitParams.h"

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

}  // namespace

bool HeadlessRenderer::initialize(const crvEngineInitParams& params) {
  m_width = params.width;
  m_height = params.height;
  return true;
}

void HeadlessRenderer::remapClassIds(ClassIdFactory& factory) { factory.remapClass(CRV_VERTICES, CRV_VERTICESDX9); }

void HeadlessRenderer::drawText(const char16_t* text, const crvRect& rect, int32_t fontId, uint32_t flags,
                                uint32_t colour) {
  m_texts.push_back({text != nullptr ? text : u"", rect, fontId, flags, colour});
}

void HeadlessRenderer::drawSprite(int32_t textureId, const crvRect& destination, float angle, const crvRect& source,
                                  uint32_t colour, int32_t blendType) {
  m_sprites.push_back({textureId, destination, angle, source, colour, blendType});
}

void HeadlessRenderer::frame() {
  m_texts.clear();
  m_sprites.clear();
  if (crvMain* engine = crvMain::current) {
    engine->invokeEvent(kDrawInterfaceEvent, 0, nullptr);
    // The interface's pass may have shut the engine down.
    if (crvMain::current == engine) engine->drawStatistics();
  }
}

EngineBackEnd& HeadlessBackEnd() {
  static Headless backEnd;
  return backEnd;
}

}  // namespace crv
