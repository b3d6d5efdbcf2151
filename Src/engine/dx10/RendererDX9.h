#pragma once
// crv::RendererDX9 of `fieldrun_DX10`: the renderer under the Direct3D 9 build's class name and
// factory, on the platform's Direct3D 10 shape (platform/D3D10) and its sample framework. It makes
// the window, the device and the swap chain from the display settings, turns the framework's
// callbacks into the engine events, keeps a full-screen display through window deactivations
// (minimised on leaving, restored in full screen at the remembered size on return), and draws one
// frame from the clear to the swap chain's present:
//   frame move: the pending list, the engine timer, event 4, the effects factory, updateScene,
//     event 5 (no lost-device branch: a Direct3D 10 device is not lost);
//   frame render: renderFrame (event 9 after the scene, event 20 for the interface), then the
//     framework presents;
//   device created: the device objects, event 0, then 19; device destroyed: event 3, then every
//     device object is given up.
// Its textures, effects and vertex sets are its own device objects, kept in the registries every
// device back end shares (engine/Renderer/BackEndRenderer.h); every device slot is its own below,
// so that a slot this build does not draw says so in the log rather than answering a stand-in's
// fixed value.
// Its parts live in files of their own: the display settings, modes, gamma and anisotropy
// (RendererDX9_display.cpp), the frame, clear and draw calls (RendererDX9_frame.cpp), the
// activation handling (RendererDX9_activation.cpp), the effect files (EffectFilesDX10.cpp) and the
// registries (RendererDX9_resources.cpp).
// Rules: main thread only; exactly one renderer (Renderer::pRenderer) while it lives.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Renderer/BackEndRenderer.h"
#include "engine/dx10/ParametersBinderDX9.h"
#include "engine/dx9/FrameShaderValues.h"
#include "platform/D3D10/D3D10Effect.h"
#include "platform/D3D10/SampleFramework10.h"

namespace crv {

class SunCopyTargetDX10;
class TextureDX9;
class VertexBuffersManager;
struct rSpecCreated;

// A float colour (0..1 a channel, truncated) as an A8R8G8B8 word: how the renderer saves its
// clear and fog colours.
uint32_t packColorARGB(float red, float green, float blue, float alpha);

// One vertex of the points and lines drawn into a constructed texture (gui.fx's TechPoints):
// pixel position (x, y, z, w), colour (0..1 a channel), point size.
struct PointVertexDX10 {
  std::array<float, 4> position;
  std::array<float, 4> colour;
  float size;
};
static_assert(sizeof(PointVertexDX10) == 36);
// A points layer's blocks (a size below 1 gives none) or a lines layer's pairs, in element order.
void GatherLayerVertices(const TextureLayer& layer, std::vector<PointVertexDX10>& vertices);

// What a shader of this back end gives the draw calls: its compiled effect (null while it has none).
class EffectSourceDX10 {
 public:
  virtual ~EffectSourceDX10() = default;
  virtual platform::d3d10::Effect* effectDX10() = 0;
};

// What a vertex source of this back end gives the draw calls: its topology, whether it draws
// indexed, its vertex count, and the binding of its buffers and layout for the current effect.
class VertexSourceDX10 {
 public:
  virtual ~VertexSourceDX10() = default;
  virtual platform::d3d10::Topology topologyDX10() const = 0;
  virtual bool indexedDX10() const = 0;
  virtual uint32_t vertexCountDX10() const = 0;
  virtual void bindSourcesDX10(platform::d3d10::Device& device, platform::d3d10::Effect* effect) = 0;
};

class RendererDX9 : public BackEndRenderer {
 public:
  static constexpr const char* kTypeName = "class crv::RendererDX9";
  // (88, 145, 240), opaque.
  static constexpr uint32_t kClearColor = 0xFF5891F0u;
  // The pause that ends initialize (the display settles before the first frame); tests replace it.
  static constexpr uint32_t kSettleMilliseconds = 2000;
  using SleepFunction = void (*)(uint32_t milliseconds);
  static void setSleepFunction(SleepFunction sleep);
  // The largest texture side a Direct3D 10 device takes.
  static constexpr uint32_t kMaxTextureSide = 8192;
  static constexpr const char16_t* kEffectPoolFile = u"DATA/SHADERS/globals.fx";

  RendererDX9();
  ~RendererDX9() override;

  // ---- The slots whose Direct3D 10 behaviour differs (Renderer.h gives their contracts).
  bool initialize(const crvEngineInitParams& params) override;
  bool enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<DisplayMode>& modes) override;
  void getDisplaySettings(DisplaySettings& out) const override { out = m_displaySettings; }
  // Always full screen; a mode no device can be made for goes back to the old settings (the
  // program goes on on them), and only a failed way back closes the window.
  void changeDisplayMode(const DisplaySettings& request) override;
  bool isCSAASupported() const override { return m_csaaSupported; }
  bool isFeatureSupported() const override { return m_csaaSupported; }
  void setGamma(float gamma) override;
  uint32_t getMaxAnisotropy() const override { return 16; }
  // 1-16; above 16 one log record and level 1.
  void setAnisotropy(int32_t level) override;
  void toggleFullScreen() override;
  bool beginScene() override { return true; }
  // The back buffer to the clear colour (alpha 1), depth 1 and stencil 0.
  void clear() override;
  void endScene() override {}
  // The current camera's matrices, which the effects take through the frame variables: a Direct3D
  // 10 device has no transform state of its own to set.
  void computeProjection() override { updateProjectionMatrix(); }
  void computeView() override { updateViewMatrix(); }
  void setViewport(int32_t width, int32_t height) override;
  int32_t showCursor() override;
  int32_t hideCursor() override;
  void renderFrame(SceneManager* scene, bool interfaceOnly) override;
  int32_t renderFrameNow(int32_t first, int32_t value) override;
  void enableSceneRender(bool enable) override { m_sceneRenderEnabled = enable; }
  void setShader(Shader* shader) override;
  int32_t beginEffect() override;
  void beginFirstPass() override {}
  void endPass() override {}
  void endEffect() override {}
  void drawBody(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) override;
  void drawBodyInPass(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) override;
  void drawVertices(Vertices* vertices, int32_t startIndex, int32_t primitiveCount) override;
  // The base part, then the clouds' shift, the sun, the sun light camera fitted to the view (the
  // shadow values follow it) and the current camera's list of what it sees, drawn by the frame's
  // main pass.
  void updateScene(float gameTime, float frameTime, SceneManager* scene) override;
  // The framework's frame: posted messages, frame move, frame render, present.
  void frame() override;
  bool drivesFrameMove() const override { return true; }
  bool deviceLost() const override { return m_device == nullptr; }
  bool deviceReady() const override { return m_device != nullptr; }
  // The engine's parts that draw on their own take this for a Direct3D 9 device: this build has
  // none to give (device() is the Direct3D 10 one).
  void* getDevice() override { return nullptr; }
  // Nor a Direct3D 9 surface (the Direct3D 9 renderer has none to give either).
  void* getDeviceSurface() override { return nullptr; }

  // ---- Interface sprites (RendererDX9_interface.cpp).
  // The quad, gui.fx with its eight variables and the quad's layout, made again (the points'
  // layout follows on first use); the result code, a failure leaving the interface undrawn.
  platform::d3d9::Result InitializeGUI();
  void releaseGUI();
  void drawInterface(const r_SpriteData* sprite, bool flat) override;
  // One sprite of a constructed texture: on the bound target, or in render-target mode into the
  // bound target's own size (the viewport restored after), flat. Kinds without a technique log
  // "GUI GetTechniqueByName failed" and draw nothing.
  platform::d3d9::Result drawGuiSprite(const r_SpriteData* sprite, bool renderTargetMode);
  platform::d3d10::Effect* guiEffect() const { return m_guiEffect.get(); }

  // ---- Fonts (RendererDX9_fonts.cpp, RenderFontDX9_System.h): D3DX 10 fonts of the font table.
  class renderFontDX9_System;
  int32_t getRenderFontID(const platform::d3d9::LOGFONTW& params) override;
  int32_t getRenderFontID(Texture* fontTexture) override;

  // ---- Constructed textures (RendererDX9_constructed.cpp): made from parameters (render targets,
  // or dynamic textures their program fills), named "UpdatedTexture_<id>.tmp", their layers drawn
  // when queued.
  int32_t createUpdatableTexture(const UpdatableTextureParams& params) override;
  void buildConstructedTexture(r_ConstructedTexture* constructed) override;

  // ---- Screenshots (RendererDX9_screenshots.cpp): the back buffer as BMP (0), JPEG (1) or DDS
  // (2), under the given relative name or the next free "screen%05d" one (never one taken).
  int32_t saveScreen(const char16_t* file, int32_t format) override;
  void setScreenshotFolder(std::string folder) override { m_screenshotFolder = std::move(folder); }
  const std::string& screenshotFolder() const override { return m_screenshotFolder; }
  // ---- Not in this build (RendererDX9_unimplemented.cpp): each logs its name and does nothing.
  // The top-down map into the materials texture: logged at every call.
  void renderTopDownMap(SceneManager* scene) override;
  bool copyRect(Texture* destination, const char16_t* sourceFile, const crvRect* destinationRect,
                const crvRect* sourceRect) override;
  int32_t renderBuffer(const crvVec3* positions, const uint32_t* colours, int32_t type, int32_t count) override;
  void renderSceneUpSnapshot(SceneManager* scene) override;
  // The scene's material map is not captured in this build: logged at every call.
  void renderSceneMaterialMap(SceneManager* scene);

  // ---- Textures, cursors and image masks (RendererDX9_textures.cpp).
  // The texture's view from the image file of `name` in the engine file system; false (logged)
  // when there is no device, no such file or no picture in it.
  // Names with ".tga" are refused; with the texture quality divisor above 1 a large file loads
  // reduced (engine/dx10/TextureReductionDX10.h). A missing file may take the image of a loaded
  // texture of the same name.
  bool loadTextureFile(TextureDX9& texture, const char16_t* name, int32_t kind);
  // A view of an image file (the engine file system's, else the game folder's): block-compressed
  // pictures take `usage` (0 default .. 3 staging), others load with their defaults. Null on failure.
  std::shared_ptr<platform::d3d10::ShaderResourceView> createShaderResourceViewFromFile(const char16_t* name,
                                                                                         int32_t usage);
  // An empty texture of the record's size (1 to 8192 a side) and format, one level: dynamic ones
  // writable by the CPU, depth ones (75) a depth texture without view, the others render targets.
  bool recreateTextureByParams(TextureDX9& texture, const rSpecCreated& params);
  // A new quality divisor (BackEndRenderer.h) reads the loaded file textures again at it (a
  // texture made from parameters or a constructed one does not depend on it and keeps its pixels).
  void reloadTexturesAtDivideFactor() override;
  Texture* loadTextureFromFile(const char16_t* name, int32_t type, int32_t usage) override;
  bool loadTextureInto(Texture* texture, const char16_t* name, int32_t type, int32_t usage) override;
  Texture* createTexture(const rSpecCreated* spec) override;
  CursorTexture* createCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth, int32_t frameHeight,
                                     int32_t hotSpotX, int32_t hotSpotY) override;
  void applyCursorFrame(const CursorEntry& entry, int32_t frame) override;
  // Through a staging texture of one float a texel (the picture resampled to width x height).
  bool readMaskTexels(std::span<const uint8_t> picture, int32_t width, int32_t height, std::vector<float>& texels,
                      MaskPictureFailure* failure = nullptr) override;
  // Shader model 4 is above 3: the effects that have a model-3 form take it, and vertex shaders
  // sample the float height texture (so the art cursor is always "ArtCursor_30.fx").
  bool isShaderModel3() const override { return true; }
  bool supportsVertexTextureFormat(int32_t format) const override { return format == kVertexTextureFormatR32F; }
  // No brush cursors in this build: a request only logs "crvCursorNode::InitializeAsBrush".
  bool drawsBrushCursors() const override { return false; }
  // ---- Shadow textures (RendererDX9_shadows.cpp).
  // Static shadow textures are at least this large.
  static constexpr uint32_t kStaticShadowMinimum = 2048;
  // The shadow type of every Direct3D 10 device: 32-bit float maps.
  static constexpr int32_t kShadowTypeR32F = 3;
  static uint32_t staticShadowSide(uint32_t shadowMapSize);
  // The engine format of the shadow maps of a shadow type (3 R32F, 4 G16R16F, 5 colour, 1 and 2
  // depth); -1 for another type.
  static int32_t shadowMapFormat(int32_t type);
  // The objects of the shadow map, the materials texture, the colour texture and (with static
  // shadows) the static shadow map, without device textures.
  void createShadowTextures() override;
  // The device textures of the shadow textures that have none, by the sun light camera's shadow
  // type and map size (the static ones, of staticShadowSide, when asked: a new one asks for a
  // redraw), and the shared depth buffer; false without a device, shadow map or colour texture, or
  // for an unknown type (logged).
  bool createShadowMaps(bool withStatic) override;
  // The depth buffer and the device textures go (the static ones when asked); records stay.
  void releaseShadowMaps(bool withStatic) override;
  void releaseDeviceTexture(Texture* texture) override;
  void refreshShadowMaps() override;
  // The textures released, the new size written into the maps' records (and the colour texture's
  // for the depth types), the depth buffer made at that size for the others.
  void setShadowMapSize(int32_t size, int32_t flag) override;
  // What the sun light camera sees, drawn into the shadow map (cleared white, depth 1) through the
  // shadow effects (pass 2), then engine event 6; nothing without a shadow type, the map, the depth
  // buffer or a main camera.
  void renderShadowMap(SceneManager* scene) override;
  // The static shadow bake (RendererDX9_staticShadows.cpp), while a redraw is asked for and the
  // static texture exists: the scene's depths as the sun sees the static shadow area, drawn at the
  // static texture's size into the shadow map, then the scene seen from straight above drawn into
  // the static texture with those shadows; without the texture's parameters or its views the
  // shadows are switched off with their text.
  void renderStaticShadowMap(SceneManager* scene) override;
  Texture* shadowColourTexture() const { return m_shadowColourTexture.get(); }
  const std::shared_ptr<platform::d3d10::DepthStencilView>& shadowDepth() const { return m_shadowDepth; }

  // ---- The terrain height texture (RendererDX9_terrain.cpp): 16-bit floats, made again whenever
  // a terrain source is set and both are there; the scene's release forgets the sources and gives
  // the texture's device resource back.
  static constexpr uint32_t kTerrainHeightSide = 2048;
  static constexpr int32_t kTerrainHeightFormat = 111;
  void setTerrainTextureSourceA(const HeightMap* map) override;
  void setTerrainTextureSourceB(const HeightMap* map) override;
  void buildTerrainHeightTexture() override;
  // ---- Water passes and the sun measurement (RendererDX9_water.cpp).
  // The engine formats of the screen-sized water targets: colour (reflection, refraction, haze)
  // and depth.
  static constexpr int32_t kWaterTargetFormat = 21;
  static constexpr int32_t kWaterDepthFormat = 75;
  // The holders of the reflection, refraction and haze targets and the water depth texture (the
  // effects that sample them hold these objects from their compilation on).
  void createSnapshotTargets() override;
  // The water targets made again at the screen size where their size differs (or they have no
  // device texture); a water main camera takes the screen size.
  void fitSnapshotTargets() override;
  // With a water main camera that has a pass on and the water depth texture: the underwater
  // (refraction) list into the haze target, pass code 4, event 7; the reflection camera's list
  // into the reflection target over the clear colour, pass code 3, event 8. A pass whose target
  // has no device texture is skipped. Targets, viewport and camera come back.
  void renderWaterPasses(SceneManager* scene) override;
  // The sun measured (measureSunVisibility), then drawn with the last visibility while in view.
  void renderSunOcclusion(SceneManager* scene) override;
  // With a sun in view and the copy target: the pixels the sun draws into the copy target (the
  // scene's depth hiding what stands before it), counted inside its projected square's screen
  // rectangle, over the square's projected area (0 for an area of 0). A sun wholly off screen, or
  // a failed read-back, leaves the visibility as it was.
  void measureSunVisibility(SceneManager* scene);
  // The copy target, made only while engine flag 1024 (sun visibility) is set, at the back
  // buffer's size and samples, with "data/shaders/sun_copy_rt.fx"; any failure leaves none.
  void createSunCopyTarget();
  void releaseSunCopyTarget();
  const SunCopyTargetDX10& sunCopyTarget() const { return *m_sunCopyTarget; }
  float sunVisibility() const { return m_sunVisibility; }
  // The base handling; engine event 18 for flag 1024 makes the copy target (flag set) or
  // releases it.
  void handleEvent(int32_t event, int32_t subCommand, void* data) override;

  void releaseResources() override;
  // ---- The registries (RendererDX9_resources.cpp): the shared ones, with what drawing adds to
  // them.
  // A shader or vertex set that goes is forgotten as the current one first: a later one made at
  // its address must not pass for it (and skip its own bindings).
  void removeEffectFromPool(Shader* shader) override;
  void removeVerticesFromPool(Vertices* vertices) override;
  // After a scene load: the texture counts logged, every effect of the pool compiled again (so
  // that it takes the renderer's textures the loaded scene has), then engine event 18.
  void reloadShaders() override;
  // Every effect shader of the pool compiles again; the bindings made for the old effects are
  // forgotten with them.
  void reloadPoolEffects() override;
  // ---- Effect shaders and their bindings (RendererDX9_effects.cpp).
  void remapClassIds(ClassIdFactory& factory) override;
  // A material description first (Renderer.h); else an effect file (a name containing ".fx") as
  // an effect shader compiled into the pool; null when neither loads.
  Shader* loadShaderFromFile(const char16_t* name) override;
  void setTextures(ShaderParametersSet* parameters) override;
  // The current shader's texture slots get the set's textures (renderer-owned slots their own);
  // nothing when the set is the one bound last.
  void bindShaderTextures(ShaderParametersSet* parameters);
  void setBodyParameters(GeometryBody* body) override;
  void setVertices(Vertices* vertices) override;
  // The vertex source becomes current and the current shader's layout binds its streams; null
  // changes nothing.
  void bindVertexSource(Vertices* vertices);
  // The pool's frame variables (the renderer's own binder), once a frame and scene pass.
  void updateFrameVariables();
  // The values of the frame variables this renderer keeps (engine/dx9/FrameShaderValues.h): the
  // sun's light colours, the clouds, the sun light camera's direction and shadow matrices.
  const FrameShaderValues& frameValues() const { return m_frameValues; }
  void updateLightConstants() override { m_frameValues.takeLightColours(sun()); }
  void setCloudsParams(const crvVec3& centre, float distance) override { m_frameValues.setClouds(centre, distance); }
  ParametersBinderDX9& frameBinder() { return m_frameBinder; }
  // How often a parameter set's textures were bound (tests).
  int32_t textureBindings() const { return m_textureBindings; }

  // The renderer's buffer pool (made with the renderer).
  VertexBuffersManager& vertexBuffers() { return *m_vertexBuffers; }

  // ---- The device cycle (the framework's callbacks call them).
  virtual void onDeviceCreated(platform::d3d10::Device& device, const platform::d3d10::SurfaceDesc& backBuffer);
  virtual void onDeviceDestroyed();
  // The framework's frame move.
  void frameMove(double time, float elapsed);
  // The window-message callback (RendererDX9_activation.cpp).
  intptr_t onWindowMessage(uint32_t message, uintptr_t wParam, bool& handled);

  // ---- Device settings (RendererDX9_display.cpp).
  // The settings the display words ask for.
  platform::d3d10::DeviceSettings deviceSettingsOf(const DisplaySettings& settings) const;
  // Those settings, replaced by the framework's nearest valid ones when it finds any.
  platform::d3d10::DeviceSettings buildDeviceSettings(const DisplaySettings& settings) const;
  // A multisample code as sample count and quality (coverage codes only with coverage sampling).
  static platform::d3d10::SampleDesc setSampleDesc(int32_t code, bool coverageSampling);
  // The six words from device settings (a refresh rate over 0 is its numerator).
  static DisplaySettings readDeviceSettings(const platform::d3d10::DeviceSettings& settings, bool coverageSampling);
  // One adapter vendor's coverage sampling: more than 8 quality levels at 4 samples.
  bool detectCoverageSampling() const;

  // ---- Effect files (EffectFilesDX10.cpp).
  // An effect compiled into the renderer's pool, from the engine file system with its includes
  // there, else from the game folder (a relative path inside it only). Failure is logged.
  platform::d3d9::Result loadDXEffectFromFile(std::shared_ptr<platform::d3d10::Effect>& effect, const char16_t* path,
                                              const std::vector<platform::d3d10::EffectMacro>* macros);
  // The pool of the variables every effect shares, from kEffectPoolFile.
  platform::d3d9::Result createEffectPool();
  platform::d3d10::EffectPool* effectPool() const { return m_effectPool.get(); }

  // ---- What the tests and the other parts of the back end read.
  platform::d3d10::SampleFramework10& framework() { return *m_framework; }
  platform::d3d10::Device* device() const { return m_device; }
  bool deviceObjectsInvalid() const { return m_deviceObjectsInvalid; }
  bool rendererReady() const { return m_ready; }
  uint32_t anisotropy() const { return m_anisotropy; }
  uint32_t maxTextureSide() const { return m_maxTextureSide; }
  bool sceneRenderEnabled() const { return m_sceneRenderEnabled; }
  Shader* currentShader() const { return m_currentShader; }
  Vertices* currentVertices() const { return m_currentVertices; }
  // The clear colour's four floats as the last clear used them.
  const std::array<float, 4>& clearColourFloats() const { return m_clearFloats; }
  // Whether the activation handling minimised the window (process-wide, as the window procedure's).
  static bool minimisedByRenderer();
  // Back to nothing minimised and nothing saved (tests).
  static void resetActivationState();

 protected:
  // The shared shader values in the saved game's form (BackEndRenderer.h), with the camera's
  // matrices as the frame's: this build has no first pass of its own (saved as false) and takes
  // the matrices from the current camera every frame (a load leaves them).
  void serializeFrameValues(kv::Archive& ar) override;
  // The device from displaySettings, with the framework's search when the first creation fails.
  bool createDevice();

 private:
  void installFrameworkCallbacks();
  // The current shader, vertex set and parameter set: the next draw binds its own.
  void forgetDrawingState() override;
  void raise(int32_t event, void* data);
  static platform::d3d10::Effect* effectOf(Shader* shader);
  void drawIndexed(GeometryBody* body, int32_t startIndex, int32_t primitiveCount);
  // One draw of the applied pass: through `draw` once, or, while the draw is cut (the water
  // surface's own draw, any of the renderer's draws in a cut reflection pass), once per rectangle
  // with the rasteriser state's scissor test on; the state the pass set is put back after.
  void drawCut(const std::function<void()>& draw);
  // The pass's rasteriser state with the scissor test on (made once a frame per state).
  std::shared_ptr<platform::d3d10::RasterizerState> scissored(
      const std::shared_ptr<platform::d3d10::RasterizerState>& state);
  // A texture file's bytes as a view of all its levels (reduced by the quality divisor); logged
  // failures give null.
  std::shared_ptr<platform::d3d10::ShaderResourceView> viewOfTextureFile(std::span<const uint8_t> bytes,
                                                                          const char16_t* name);
  platform::d3d9::Result drawGuiSpriteOf(const r_SpriteData& sprite,
                                         const std::shared_ptr<platform::d3d10::ShaderResourceView>& view,
                                         bool renderTargetMode);
  void drawImageLayer(const TextureLayer& layer);
  void drawPrimitiveLayer(const TextureLayer& layer, const platform::d3d10::Texture2DDesc& target);
  // Whether an effect of the pool holds the renderer's texture in one of its slots.
  bool effectsSample(const Texture* texture);
  // Runs `step` on every texture of this build in the texture pool.
  void forEachPooledTexture(void (TextureDX9::*step)());

  std::unique_ptr<platform::d3d10::SampleFramework10> m_framework;
  platform::d3d10::Device* m_device = nullptr;
  bool m_deviceObjectsInvalid = true;
  bool m_csaaSupported = false;
  bool m_ready = false;
  uint32_t m_maxTextureSide = 0;
  DisplaySettings m_displaySettings;
  uint32_t m_anisotropy = 0;
  bool m_sceneRenderEnabled = true;
  bool m_cursorShown = true;
  std::array<float, 4> m_clearFloats{};
  Shader* m_currentShader = nullptr;
  Vertices* m_currentVertices = nullptr;
  // The rectangles of the reflection target the renderer's draws keep to during a cut reflection
  // pass (null otherwise); its other drawers draw whole there, each once, which the picture allows.
  const std::vector<TargetRect>* m_reflectionCut = nullptr;
  // This frame's scissored rasteriser states, by the description they copy (let go each frame).
  std::vector<std::pair<platform::d3d10::RasterizerDesc, std::shared_ptr<platform::d3d10::RasterizerState>>>
      m_scissoredStates;
  std::shared_ptr<platform::d3d10::EffectPool> m_effectPool;
  std::unique_ptr<VertexBuffersManager> m_vertexBuffers;
  ParametersBinderDX9 m_frameBinder;
  FrameShaderValues m_frameValues;
  // The static bake's two passes into the views; false when the depth pass saw nothing.
  bool bakeStaticShadows(SceneManager* scene, const std::shared_ptr<platform::d3d10::RenderTargetView>& shadowTarget,
                         std::shared_ptr<platform::d3d10::DepthStencilView>& depth, bool temporaryDepth,
                         const std::shared_ptr<platform::d3d10::RenderTargetView>& staticTarget, uint32_t side);
  Pointer<Texture> m_shadowColourTexture;
  std::shared_ptr<platform::d3d10::DepthStencilView> m_shadowDepth;
  ShaderParametersSet* m_currentTextureSet = nullptr;
  int32_t m_textureBindings = 0;
  std::string m_screenshotFolder;
  // The interface objects of this device (RendererDX9_interface.cpp).
  std::shared_ptr<platform::d3d10::Buffer> m_guiQuad;
  std::shared_ptr<platform::d3d10::Effect> m_guiEffect;
  std::shared_ptr<platform::d3d10::InputLayout> m_guiQuadLayout;
  std::shared_ptr<platform::d3d10::InputLayout> m_guiPointsLayout;
  // The sun measurement (RendererDX9_water.cpp).
  std::unique_ptr<SunCopyTargetDX10> m_sunCopyTarget;
  float m_sunVisibility = 0.0f;
};

}  // namespace crv
