#pragma once
// crv::HeadlessRenderer: the renderer of the stand-in back end, for a program and tests without a
// window. Its start succeeds with the record's size; it keeps what the engine hands it (through
// crv::Renderer) and the texts and sprites queued for the frame, and draws nothing. Its display is
// the record's: the toggle flips full screen, a display-mode change takes the new size, refresh
// rate, vertical sync and multisampling as they come, and no adapter offers modes. Its class ids
// follow the Direct3D 9 back end: after initialize, vertex sets (24) are made as class 25.
// HeadlessBackEnd() is the back end: the stand-in installs it before the program starts.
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

  struct QueuedSprite3D {
    int32_t textureId = 0;
    crvVec3 position;
    crvRect destination;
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
  void drawSprite3D(int32_t textureId, const crvVec3& position, const crvRect& destination, float angle,
                    const crvRect& source, uint32_t colour, int32_t blendType) override;
  void removeUpdatableTexture(int32_t textureId) override { m_removedTextures.push_back(textureId); }
  // The camera's turns are summed (up, right): the headless camera does not rotate.
  void rotateAtEye(float upDelta, float rightDelta) override {
    m_turnUp += upDelta;
    m_turnRight += rightDelta;
  }
  float turnedUp() const { return m_turnUp; }
  float turnedRight() const { return m_turnRight; }
  // Terrain-height texture rebuilds are counted.
  void buildTerrainHeightTexture() override { ++m_terrainHeightTextureBuilds; }
  int32_t terrainHeightTextureBuilds() const { return m_terrainHeightTextureBuilds; }

  // One frame: the queues are emptied, event 20 lets the interface draw, then the overlay.
  void frame() override;
  // The device's loss is the framework's (platform/D3D9/FrameworkFrame.h).
  bool deviceLost() const override;
  uint32_t getMaxAnisotropy() const override { return 16; }
  using Renderer::getRenderFontID;
  int32_t getRenderFontID(const crvFontParams& params) override;
  // A fixed-pitch answer: 8 pixels a character, 16 high.
  void getRenderFontTextRect(crvRect* inOut, int32_t fontId, const char16_t* text) override;
  int32_t createUpdatableTexture(const crvTextureInitParams& params) override;

  // Controls for tests: a lost device; the id the next font answers (default 1; 0 or less makes
  // it fail) and the next texture id (default 1, then counting up; 0 or less makes it fail).
  void setDeviceLost(bool lost);
  void setFontIdResult(int32_t id) { m_fontId = id; }
  void setNextTextureId(int32_t id) { m_nextTextureId = id; }
  // What the last font and texture were made of.
  const crvFontParams& lastFont() const { return m_lastFont; }
  const crvTextureInitParams& lastTexture() const { return m_lastTexture; }
  const std::vector<TextureLayer>& lastTextureLayers() const { return m_lastLayers; }
  const std::vector<QueuedText>& queuedTexts() const { return m_texts; }
  const std::vector<QueuedSprite>& queuedSprites() const { return m_sprites; }
  const std::vector<QueuedSprite3D>& queuedSprites3D() const { return m_sprites3D; }
  // The updatable textures removed so far, in order.
  const std::vector<int32_t>& removedTextures() const { return m_removedTextures; }

 private:
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::vector<QueuedText> m_texts;
  std::vector<QueuedSprite> m_sprites;
  std::vector<QueuedSprite3D> m_sprites3D;
  std::vector<int32_t> m_removedTextures;
  float m_turnUp = 0.0f;
  float m_turnRight = 0.0f;
  int32_t m_terrainHeightTextureBuilds = 0;
  int32_t m_fontId = 1;
  int32_t m_nextTextureId = 1;
  crvFontParams m_lastFont;
  crvTextureInitParams m_lastTexture;
  std::vector<TextureLayer> m_lastLayers;
};

// The stand-in back end: the headless renderer for render type 0, no classes of its own yet.
EngineBackEnd& HeadlessBackEnd();

}  // namespace crv
