#pragma once
// crv::HeadlessRenderer: the renderer of the stand-in back end, for a program and tests without a
// window. It draws no pixels: every device slot only records its call (calls() lists them by
// name, in order) and answers null, false or 0. What a back end owns it has: the registries of
// every back end (engine/Renderer/BackEndRenderer.h), and the display record (the toggle flips full
// screen, a display-mode change takes the new size, refresh rate, vertical sync and
// multisampling as they come; the adapter offers the modes a test gives, none by default). Effect files are not compiled: only a
// ".fx" name that the engine file system has makes an empty effect registered under its name;
// any other name answers null, and a missing file logs "Can't load shader: <name>" as a device
// back end does. A material description file is not run: an empty one is registered under its
// name. Its class ids follow the Direct3D 9 back end: after
// initialize, vertex sets (24) are made as class 25.
// HeadlessBackEnd() is the back end: the stand-in installs it before the program starts.
// Rules: main thread only.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Renderer/BackEndRenderer.h"
#include "platform/D3D9/LogFont.h"

namespace crv {

class HeadlessRenderer : public BackEndRenderer {
 public:
  HeadlessRenderer() = default;
  // The renderer part only: the stand-in's registries hold no device object worth a saved game.
  void serialize(kv::Archive& ar) override { Renderer::serialize(ar); }
  // The table's part only: the stand-in shows no cursor, and its images need no texture.
  bool setCurrentCursor(int32_t index) override { return Renderer::setCurrentCursor(index); }

  // ---- The slots (Renderer.h gives their contracts), in slot order.
  void detachConstructedTextures() override { record("detachConstructedTextures"); }
  void attachConstructedTextures() override { record("attachConstructedTextures"); }
  void renderWaterPasses(SceneManager* /*scene*/) override { record("renderWaterPasses"); }
  void setCloudsParams(const crvVec3& /*centre*/, float /*distance*/) override { record("setCloudsParams"); }
  void refreshShadowMaps() override { record("refreshShadowMaps"); }
  void buildConstructedTexture(r_ConstructedTexture* /*texture*/) override { record("buildConstructedTexture"); }
  void drawInterface(const r_SpriteData* /*sprite*/, bool /*flat*/) override { record("drawInterface"); }
  CursorTexture* createCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth, int32_t frameHeight,
                               int32_t hotSpotX, int32_t hotSpotY) override;
  void printResourceStats() override { record("printResourceStats"); }
  // The shared part (the cameras' lists, then all six containers), recorded.
  void clearRenderLists() override;
  // The shared part, recorded.
  void holdNamedResources() override;
  void toggleFullScreen() override;
  // The base part, then the record's size and display settings.
  bool initialize(const crvEngineInitParams& params) override;
  // The base part, then the own three containers are emptied.
  void clearScene() override;
  bool enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<DisplayMode>& modes) override;
  void getDisplaySettings(DisplaySettings& out) const override { out = m_displaySettings; }
  void changeDisplayMode(const DisplaySettings& request) override;
  bool isCSAASupported() const override { return false; }
  void setGamma(float gamma) override;
  uint32_t getMaxAnisotropy() const override { return m_maxAnisotropy; }
  void setAnisotropy(int32_t level) override;
  void setShadowMapSize(int32_t /*size*/, int32_t /*flag*/) override { record("setShadowMapSize"); }
  // No device: no shadow map to make and no effect to compile (neither is a slot: nothing recorded).
  bool createShadowMaps(bool /*withStatic*/) override { return false; }
  void reloadPoolEffects() override {}
  bool deviceReady() const override { return false; }
  void releaseShadowMaps(bool /*withStatic*/) override {}
  void fitSnapshotTargets() override {}
  void reloadTexturesAtDivideFactor() override {}
  void renderShadowMap(SceneManager* /*scene*/) override { record("renderShadowMap"); }
  void renderStaticShadowMap(SceneManager* /*scene*/) override { record("renderStaticShadowMap"); }
  void renderTopDownMap(SceneManager* /*scene*/) override { record("renderTopDownMap"); }
  void renderSunOcclusion(SceneManager* /*scene*/) override { record("renderSunOcclusion"); }
  void renderSceneUpSnapshot(SceneManager* /*scene*/) override { record("renderSceneUpSnapshot"); }
  void setFogColor(float red, float green, float blue) override;
  bool beginScene() override;
  void clear() override { record("clear"); }
  void endScene() override { record("endScene"); }
  void computeProjection() override;
  void setViewport(int32_t /*width*/, int32_t /*height*/) override { record("setViewport"); }
  void computeView() override;
  void updateLightConstants() override { record("updateLightConstants"); }
  int32_t showCursor() override;
  int32_t hideCursor() override;
  bool copyRect(Texture* destination, const char16_t* sourceFile, const crvRect* destinationRect,
                const crvRect* sourceRect) override;
  int32_t renderBuffer(const crvVec3* positions, const uint32_t* colours, int32_t type, int32_t count) override;
  Texture* loadTextureFromFile(const char16_t* name, int32_t type, int32_t usage) override;
  bool loadTextureInto(Texture* texture, const char16_t* name, int32_t type, int32_t usage) override;
  int32_t createUpdatableTexture(const UpdatableTextureParams& params) override;
  void removeUpdatableTexture(int32_t textureId) override;
  void setTextureDivideFactor(uint32_t factor) override;
  void buildTerrainHeightTexture() override { record("buildTerrainHeightTexture"); }
  int32_t getRenderFontID(Texture* fontTexture) override;
  int32_t getRenderFontID(const platform::d3d9::LOGFONTW& params) override;
  Shader* loadShaderFromFile(const char16_t* name) override;
  int32_t replaceTextureInShaders(Texture* /*oldTexture*/, Texture* /*newTexture*/) override {
    record("replaceTextureInShaders");
    return 0;
  }
  bool isShaderModel3() const override { return false; }
  void renderFrame(SceneManager* scene, bool interfaceOnly) override;
  void enableSceneRender(bool enable) override;
  int32_t beginEffect() override {
    record("beginEffect");
    return m_effectPasses;
  }
  void beginFirstPass() override { record("beginFirstPass"); }
  void endPass() override { record("endPass"); }
  void setVertices(Vertices* /*vertices*/) override { record("setVertices"); }
  void drawBody(GeometryBody* /*body*/, int32_t /*startIndex*/, int32_t /*primitiveCount*/) override {
    record("drawBody");
  }
  void drawBodyInPass(GeometryBody* /*body*/, int32_t /*startIndex*/, int32_t /*primitiveCount*/) override {
    record("drawBodyInPass");
  }
  void endEffect() override { record("endEffect"); }
  void setShader(Shader* /*shader*/) override { record("setShader"); }
  void setBodyParameters(GeometryBody* /*body*/) override { record("setBodyParameters"); }
  void setTextures(ShaderParametersSet* /*parameters*/) override { record("setTextures"); }
  void drawVertices(Vertices* /*vertices*/, int32_t /*startIndex*/, int32_t /*primitiveCount*/) override {
    record("drawVertices");
  }
  int32_t saveScreen(const char16_t* file, int32_t format) override;
  void reloadShaders() override { record("reloadShaders"); }

  // ---- The back ends' operations beside the slots.
  void remapClassIds(ClassIdFactory& factory) override;
  // One frame: the queues are emptied, event 20 lets the interface draw, then the overlay.
  void frame() override { renderFrame(crvMainSceneManager(), false); }
  // The device's loss is the framework's (platform/D3D9/FrameworkFrame.h).
  bool deviceLost() const override;
  // A fixed-pitch answer: 8 pixels a character, 16 high.
  void getRenderFontTextRect(crvRect* inOut, int32_t fontId, const char16_t* text) override;
  void* getDevice() override { return nullptr; }
  void* getDeviceSurface() override { return nullptr; }
  bool isFeatureSupported() const override { return m_coverageSampling; }
  int32_t renderFrameNow(int32_t /*first*/, int32_t /*value*/) override;
  // The camera's turns are summed (up, right): the headless camera does not rotate.
  void rotateAtEye(float upDelta, float rightDelta) override {
    m_turnUp += upDelta;
    m_turnRight += rightDelta;
  }

  // A texture without pixels (plain crv::Texture) for a record of 1 to 8192 pixels a side.
  Texture* createTexture(const rSpecCreated* spec) override;

  // The cursor's frames are only recorded.
  void applyCursorFrame(const CursorEntry& /*entry*/, int32_t /*frame*/) override { record("applyCursorFrame"); }

  // ---- What the tests read.
  // The slots called so far, by name, in order (the registries and plain queries are not listed).
  const std::vector<std::string>& calls() const { return m_calls; }
  void clearCalls() { m_calls.clear(); }
  float turnedUp() const { return m_turnUp; }
  // How often the terrain-height texture was rebuilt.
  int32_t terrainHeightTextureBuilds() const {
    return static_cast<int32_t>(std::count(m_calls.begin(), m_calls.end(), "buildTerrainHeightTexture"));
  }
  float turnedRight() const { return m_turnRight; }
  float gamma() const { return m_gamma; }
  int32_t anisotropy() const { return m_anisotropy; }
  bool sceneRenderEnabled() const { return m_sceneRender; }
  // Controls: a lost device; the id the next font answers (default 1; 0 or less makes it fail)
  // and the next texture id (default 1, then counting up; a negative one makes it fail with -1).
  void setDeviceLost(bool lost);
  void setFontIdResult(int32_t id) { m_fontId = id; }
  void setNextTextureId(int32_t id) { m_nextTextureId = id; }
  // What the last font and texture were made of.
  const platform::d3d9::LOGFONTW& lastFont() const { return m_lastFont; }
  // The last font's face, up to its terminator or the record's 32 units.
  std::u16string lastFontFace() const;
  const UpdatableTextureParams& lastTexture() const { return m_lastTexture; }
  const std::vector<TextureLayer>& lastTextureLayers() const { return m_lastLayers; }
  // The updatable textures removed so far, in order.
  const std::vector<int32_t>& removedTextures() const { return m_removedTextures; }
  // The passes every effect answers beginEffect with (default 1).
  void setEffectPasses(int32_t passes) { m_effectPasses = passes; }
  // The adapter's modes (listed from a minimum size up), the device's largest anisotropy (default
  // 16) and whether it offers coverage-sampled anti-aliasing (default not).
  void setDisplayModes(std::vector<DisplayMode> modes) { m_modes = std::move(modes); }
  void setMaxAnisotropy(uint32_t level) { m_maxAnisotropy = level; }
  void setCoverageSampling(bool offered) { m_coverageSampling = offered; }
  // How often a camera's projection and view reached the device.
  int32_t projectionApplies() const { return m_projectionApplies; }
  int32_t viewApplies() const { return m_viewApplies; }

 protected:
  // Its textures hold no device texture.
  void releaseDeviceTexture(Texture* /*texture*/) override {}

 private:
  void record(const char* slot) {
    m_calls.emplace_back(slot);
  }
  static SceneManager* crvMainSceneManager();
  void setDisplay(const DisplaySettings& settings) { m_displaySettings = settings; }

  std::vector<std::string> m_calls;
  DisplaySettings m_displaySettings;
  float m_gamma = 1.0f;
  int32_t m_anisotropy = 0;
  bool m_sceneRender = true;
  std::vector<int32_t> m_removedTextures;
  int32_t m_effectPasses = 1;
  std::vector<DisplayMode> m_modes;
  uint32_t m_maxAnisotropy = 16;
  bool m_coverageSampling = false;
  int32_t m_projectionApplies = 0;
  int32_t m_viewApplies = 0;
  float m_turnUp = 0.0f;
  float m_turnRight = 0.0f;
  int32_t m_fontId = 1;
  int32_t m_nextTextureId = 1;
  platform::d3d9::LOGFONTW m_lastFont{};
  UpdatableTextureParams m_lastTexture;
  std::vector<TextureLayer> m_lastLayers;
};

// The stand-in back end: the headless renderer for render type 0, no classes of its own yet.
EngineBackEnd& HeadlessBackEnd();

}  // namespace crv
