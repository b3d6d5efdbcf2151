#pragma once
// crv::HeadlessRenderer: the renderer of the stand-in back end, for a program and tests without a
// window. Its start succeeds with the record's size; it keeps what the engine hands it (through
// crv::Renderer) and the texts and sprites queued for the frame, and draws nothing. Its display is
// the record's: the toggle flips full screen, a display-mode change takes the new size, refresh
// rate, vertical sync and multisampling as they come, and no adapter offers modes. Its class ids
// follow the Direct3D 9 back end: after initialize, vertex sets (24) are made as class 25.
// HeadlessBackEnd() is the back end the stand-in facade installs.
// Rules: main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

class HeadlessRenderer : public Renderer {
 public:
  struct QueuedText {
    std::u16string text;
    crvRect rect;
    int32_t fontId = 0;
    uint32_t flags = 0;
    uint32_t colour = 0;
  };
  struct QueuedSprite {
    int32_t textureId = 0;
    crvRect destination;
    float angle = 0.0f;
    crvRect source;
    uint32_t colour = 0;
    int32_t blendType = 0;
  };

  bool initialize(const crvEngineInitParams& params) override;
  void remapClassIds(ClassIdFactory& factory) override;
  void toggleFullScreen() override;
  void changeDisplayMode(const DisplaySettings& request) override;
  uint32_t getScreenWidth() const override { return m_width; }
  uint32_t getScreenHeight() const override { return m_height; }
  void drawText(const char16_t* text, const crvRect& rect, int32_t fontId, uint32_t flags, uint32_t colour) override;
  void drawSprite(int32_t textureId, const crvRect& destination, float angle, const crvRect& source,
                  uint32_t colour, int32_t blendType) override;

  // One frame: the queues are emptied, event 20 lets the interface draw, then the overlay.
  void frame();
  const std::vector<QueuedText>& queuedTexts() const { return m_texts; }
  const std::vector<QueuedSprite>& queuedSprites() const { return m_sprites; }

 private:
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::vector<QueuedText> m_texts;
  std::vector<QueuedSprite> m_sprites;
};

// The stand-in back end: the headless renderer for render type 0, no classes of its own yet.
EngineBackEnd& HeadlessBackEnd();

}  // namespace crv
