#pragma once
// crv::RendererDX9: the Direct3D 9 renderer of `fieldrun`. The engine makes it through the back
// end (BackEndDX9.h), calls initialize once and remapClassIds; from then on the sample framework
// (platform/D3D9/SampleFramework.h) owns the window, the device and its loss and reset, and calls
// back into the renderer for every frame and every device event:
//   frame move: the engine timer, event 25 alone while the device is missing or lost, else event
//     4, the effects factory, updateScene, event 5;
//   frame render: renderFrame (the passes with events 6-9 and 20 between them), then present;
//   device created / reset: the device objects are made again, events 0 / 1, then 19;
//   device lost / destroyed: events 2 / 3, then every device object is given up.
// Its three registries (textures, effects, vertex sets) are the ones every back end shares
// (engine/Renderer/BackEndRenderer.h); it drives their device cycle, the eight state blocks and
// the state manager every effect shares, and the drawing-state cache of the geometry slots
// (85-95).
// Its parts live in files of their own: the effect files and the shader loader
// (RendererDX9_effects.cpp), textures (RendererDX9_textures.cpp), constructed textures
// (RendererDX9_constructed.cpp), fonts, interface sprites and the hardware cursor
// (RendererDX9_fonts.cpp, RendererDX9_interface.cpp, RendererDX9_cursors.cpp), the shadow maps
// (RendererDX9_shadows.cpp), the water passes, sun occlusion, up-snapshot and terrain height
// texture (RendererDX9_water.cpp), and the display modes, gamma, anisotropy and screenshots
// (RendererDX9_display.cpp).
// Rules: main thread only; exactly one renderer (Renderer::pRenderer) while it lives.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Renderer/FrameMatrices.h"
#include "engine/Renderer/BackEndRenderer.h"
#include "engine/Renderer/WaterSampledRect.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "engine/dx9/FrameShaderValues.h"
#include "engine/dx9/StateBlockDX9.h"

namespace platform::d3d9 {
class BaseTexture;
class Texture;
class Effect;
class EffectPool;
class Query;
class SampleFramework;
class Surface;
class VertexBuffer;
class VertexDeclaration;
struct DeviceCaps;
struct EffectMacro;
enum class Result : uint32_t;
struct DeviceSettings;
struct SurfaceDesc;
enum class MultisampleType : uint32_t;
}  // namespace platform::d3d9

namespace crv {

class crvStateManagerDX9;
struct rSpecCreated;
class ShaderDX9_Effect;
struct ParametersBinderDX9;

class RendererDX9 : public BackEndRenderer, public DeviceOwnerDX9 {
 public:
  static constexpr const char* kTypeName = "class crv::RendererDX9";
  static constexpr uint32_t kClearColor = 0xFF5891F0u;
  static constexpr int32_t kStateBlocks = 8;
  // The blocks the renderer fills (5 and 7 stay empty).
  enum Block : int32_t { kDefaults = 0, kFog = 1, kLinearFilters = 2, kAlphaBlend = 3, kAlphaBlendNoAlphaWrite = 4,
                         kScreenCopy = 6 };
  // The pause that ends initialize (the device settles before the first frame); tests replace it.
  static constexpr uint32_t kSettleMilliseconds = 2000;
  using SleepFunction = void (*)(uint32_t milliseconds);
  static void setSleepFunction(SleepFunction sleep);

  RendererDX9();
  ~RendererDX9() override;

  // ---- DeviceOwnerDX9.
  platform::d3d9::Device* getDevice() const override { return m_device; }
  VertexBuffersManager* getVertexBuffersManager() override { return m_vertexBuffersManager.get(); }
  std::shared_ptr<platform::d3d9::VertexBuffer> createVertexBuffer(uint32_t length) override;
  // Sides 1-8192; out of video memory, the managed resources are evicted and it is tried once more.
  bool initTexture(TextureDX9& texture, const rSpecCreated& spec) override;

  // ---- The slots (Renderer.h gives their contracts), in slot order.
  void handleEvent(int32_t event, int32_t subCommand, void* data) override;
  void releaseResources() override;
  void renderWaterPasses(SceneManager* scene) override;
  void setCloudsParams(const crvVec3& centre, float distance) override;
  void refreshShadowMaps() override;
  void buildConstructedTexture(r_ConstructedTexture* texture) override;
  void drawInterface(const r_SpriteData* sprite, bool flat) override;
  CursorTexture* createCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth, int32_t frameHeight,
                               int32_t hotSpotX, int32_t hotSpotY) override;
  void toggleFullScreen() override;
  bool initialize(const crvEngineInitParams& params) override;
  void clearScene() override;
  bool enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<DisplayMode>& modes) override;
  void getDisplaySettings(DisplaySettings& out) const override { out = m_displaySettings; }
  void changeDisplayMode(const DisplaySettings& request) override;
  bool isCSAASupported() const override { return m_csaaSupported; }
  void setGamma(float gamma) override;
  uint32_t getMaxAnisotropy() const override;
  void setAnisotropy(int32_t level) override;
  void createShadowTextures() override;
  void setShadowMapSize(int32_t size, int32_t flag) override;
  void createSnapshotTargets() override;
  void renderShadowMap(SceneManager* scene) override;
  void renderStaticShadowMap(SceneManager* scene) override;
  void renderTopDownMap(SceneManager* scene) override;
  void renderSunOcclusion(SceneManager* scene) override;
  void renderSceneUpSnapshot(SceneManager* scene) override;
  void setFogColor(float red, float green, float blue) override;
  bool beginScene() override;
  void clear() override;
  void endScene() override;
  uint64_t availableTextureMemory() const override;
  void flushDeviceScene() override;
  void computeProjection() override;
  void setViewport(int32_t width, int32_t height) override;
  void computeView() override;
  void updateLightConstants() override;
  int32_t showCursor() override;
  int32_t hideCursor() override;
  bool copyRect(Texture* destination, const char16_t* sourceFile, const crvRect* destinationRect,
                const crvRect* sourceRect) override;
  int32_t renderBuffer(const crvVec3* positions, const uint32_t* colours, int32_t type, int32_t count) override;
  // The pool's slots count the live vertex sets in verticesInUse.
  void addVerticesToPool(Vertices* vertices) override;
  void removeVerticesFromPool(Vertices* vertices) override;
  Texture* loadTextureFromFile(const char16_t* name, int32_t type, int32_t usage) override;
  bool loadTextureInto(Texture* texture, const char16_t* name, int32_t type, int32_t usage) override;
  // Decoded by D3DX on the device (engine/dx9/MaskPictureDX9.h).
  bool readMaskTexels(std::span<const uint8_t> picture, int32_t width, int32_t height, std::vector<float>& texels,
                      MaskPictureFailure* failure = nullptr) override;
  int32_t createUpdatableTexture(const UpdatableTextureParams& params) override;
  void buildTerrainHeightTexture() override;
  int32_t getRenderFontID(Texture* fontTexture) override;
  int32_t getRenderFontID(const platform::d3d9::LOGFONTW& params) override;
  // The current shader is forgotten first (a later one made at its address must not pass for it).
  void removeEffectFromPool(Shader* shader) override;
  bool isShaderModel3() const override { return m_shaderModel3; }
  // Whether the adapter lets vertex shaders sample textures of the format (adapter 0, the
  // desktop's format); false before the device framework exists.
  bool supportsVertexTextureFormat(int32_t format) const override;
  void updateScene(float gameTime, float frameTime, SceneManager* scene) override;
  void renderFrame(SceneManager* scene, bool interfaceOnly) override;
  void enableSceneRender(bool enable) override { m_sceneRenderEnabled = enable; }
  int32_t beginEffect() override;
  void beginFirstPass() override;
  void endPass() override;
  void setVertices(Vertices* vertices) override;
  void drawBody(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) override;
  void drawBodyInPass(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) override;
  void endEffect() override;
  // Makes `shader` current, as effectToDraw gives it.
  void setShader(Shader* shader) override;
  void setBodyParameters(GeometryBody* body) override;
  void setTextures(ShaderParametersSet* parameters) override;
  void drawVertices(Vertices* vertices, int32_t startIndex, int32_t primitiveCount) override;
  int32_t saveScreen(const char16_t* file, int32_t format) override;
  // 101-104: the device cycle (the framework's callbacks call them).
  virtual void onDeviceCreated(platform::d3d9::Device& device, const platform::d3d9::SurfaceDesc& backBuffer);
  virtual void onDeviceDestroyed();
  virtual void onDeviceReset(platform::d3d9::Device& device, const platform::d3d9::SurfaceDesc& backBuffer);
  virtual void onDeviceLost();
  // 107-108: free buffers over the buffer store's classes (vertex, index).
  virtual int32_t freeVertexBufferCount() const;
  virtual int32_t freeIndexBufferCount() const;

  // ---- The back ends' operations beside the slots.
  // 24 -> 25 vertices, 32 -> 35 shader, 34 -> 36 effect shader, 38 -> 39 texture.
  void remapClassIds(ClassIdFactory& factory) override;
  // One frame of the framework: a lost device is looked after, else frame move, frame render and
  // present.
  void frame() override;
  bool drivesFrameMove() const override { return true; }
  // The device is missing or reports itself lost.
  bool deviceLost() const override;
  void* getDevice() override { return m_device; }
  void* getDeviceSurface() override { return nullptr; }
  bool isFeatureSupported() const override { return m_device != nullptr; }
  // The device, the shared effect pool, the state manager and the shadow-map format answer: the
  // record every device event hands on (RendererDX9.cpp).
  EffectDevice effectDevice() const override;
  // Draws only the interface outside the framework's loop and presents.
  int32_t renderFrameNow(int32_t first, int32_t value) override;

  // ---- The display (RendererDX9_display.cpp).
  // An antialiasing code as the device's multisample type and quality: 0-16 is the sample count,
  // the coverage-sampling codes (1032, 1040, 2056, 2064) count only with coverage sampling; any
  // other code is none. multisampleCode is the way back (without coverage sampling the type).
  static std::pair<platform::d3d9::MultisampleType, uint32_t> multisampleOf(int32_t code, bool coverageSampling);
  static int32_t multisampleCode(platform::d3d9::MultisampleType type, uint32_t quality, bool coverageSampling);
  // The request's size becomes the adapter's smallest mode at least as large (logged when it
  // changes); a windowed request gets refresh rate 0.
  void adjustResolution(DisplaySettings& request);
  // Where saveScreen writes (empty: the current folder); a given name never leaves it.
  void setScreenshotFolder(std::string folder) override;
  const std::string& screenshotFolder() const override { return m_screenshotFolder; }
  uint32_t anisotropy() const { return m_anisotropy; }

  // ---- Effect files (RendererDX9_effects.cpp).
  // One effect file to compile: its engine file name, where the effect goes, and the
  // preprocessor definitions (null: none).
  struct ShaderLoadRequest {
    const char16_t* fileName = nullptr;
    std::shared_ptr<platform::d3d9::Effect>* effect = nullptr;
    const std::vector<platform::d3d9::EffectMacro>* defines = nullptr;
  };
  // Compiles the file into the shared effect pool (the globals effect's) and gives the effect the
  // renderer's state manager; the device result. Failure is logged with the name.
  platform::d3d9::Result loadEffect(const ShaderLoadRequest& request);
  // The shared-parameter effect of the pool, or null while the device has none.
  platform::d3d9::Effect* globalsEffect() const { return m_globalsEffect.get(); }

  // ---- Texts, fonts, interface sprites and the hardware cursor (RendererDX9_fonts.cpp,
  // RendererDX9_interface.cpp, RendererDX9_cursors.cpp).
  // The Direct3D font of the font table (RenderFontDX9_System.h).
  class renderFontDX9_System;
  // The effect the interface sprites draw with (its variables: engine/dx9/InterfaceSprites.h).
  static constexpr const char16_t* kInterfaceEffectFile = u"data/shaders/gui.fx";
  // The interface objects of this device (the unit quad, gui.fx with its parameter handles, the
  // declaration), made again; the device result, negative on failure (nothing is kept then).
  platform::d3d9::Result initializeInterface();
  void releaseInterface();
  // gui.fx while the interface objects exist, else null.
  platform::d3d9::Effect* interfaceEffect() const { return m_interfaceEffect.get(); }
  const std::shared_ptr<platform::d3d9::VertexBuffer>& interfaceQuad() const { return m_interfaceQuad; }
  // The current cursor's new animation frame goes to the device.
  void applyCursorFrame(const CursorEntry& entry, int32_t frame) override;

  // ---- Loading (RendererDX9_textures.cpp, RendererDX9_effects.cpp, RendererDX9_constructed.cpp,
  // RendererDX9_resources.cpp).
  // 105: a texture (class 39) with the device texture the record describes; null without a record
  // or when it cannot be made (nothing is left behind). The caller takes the first reference.
  Texture* createTexture(const rSpecCreated* spec) override;
  // The device texture of an image file for a constructed texture's layer: through the engine
  // file system, else from the game folder on disk; null when neither has it.
  std::shared_ptr<platform::d3d9::Texture> loadD3DTexture(const char16_t* name, uint32_t mipLevels, int32_t pool);
  // Every texel of every level of a 2D 32-bit texture becomes the colour (ARGB); other textures
  // and formats are logged and left as they are.
  void fillTexture(Texture* texture, uint32_t colour);
  // 64 (BackEndRenderer.h): every texture of the pool with a record or a name is made again.
  void reloadTexturesAtDivideFactor() override;
  bool deviceReady() const override { return m_device != nullptr && !m_deviceNotReady; }
  // 72: a material description first; else an effect file (a name containing ".fx") compiled into
  // an effect shader of that name; null when neither loads.
  Shader* loadShaderFromFile(const char16_t* name) override;
  // 100: every effect is compiled again from its file, then engine event 18.
  void reloadShaders() override;

  // ---- Effect shaders (ShaderDX9_Effect.cpp, ParametersBinderDX9.cpp, RendererDX9_draw.cpp).
  // The binder on the globals effect: the frame's shared values, written before the pre-passes
  // and before the main scene. Its handles follow the globals effect through the device cycle.
  ParametersBinderDX9& frameBinder() { return *m_frameBinder; }
  void applyFrameParameters();
  const float* shadowProjMatrix() const { return m_frameValues.shadowProjMatrix; }
  const float* shadowScaleMatrix() const { return m_frameValues.shadowScaleMatrix; }
  const float* shadowSecProjMatrix() const { return m_frameValues.shadowSecProjMatrix; }
  const float* shadowSecScaleMatrix() const { return m_frameValues.shadowSecScaleMatrix; }
  const float* cameraProjectedPosition() const { return m_frameValues.cameraProjectedPosition; }
  const float* sunLightDirection() const { return m_frameValues.sunLightDirection; }
  const float* skyBoxParameters() const { return m_frameValues.skyBoxParameters; }
  // The values of the frame variables this renderer keeps (engine/dx9/FrameShaderValues.h).
  const FrameShaderValues& frameValues() const { return m_frameValues; }
  // ---- end of effect shaders

  // ---- The framework's frame move (what frame() runs before the frame render).
  void frameMove(double time, float elapsed);

  // ---- What the tests and the other Parts of the back end read.
  platform::d3d9::SampleFramework& framework() { return *m_framework; }
  crvStateManagerDX9* stateManager() const { return m_stateManager.get(); }
  const StateBlockDX9& stateBlock(int32_t index) const { return m_stateBlocks[static_cast<size_t>(index)]; }
  // Applies a block through the state manager (nothing without a device or outside 0-7).
  void applyStateBlock(int32_t index);
  // How often each block was applied (to see that cached slots do not apply them again).
  int32_t stateBlockApplies(int32_t index) const { return m_stateBlockApplies[static_cast<size_t>(index)]; }
  bool deviceNotReady() const { return m_deviceNotReady; }
  bool sceneRenderEnabled() const { return m_sceneRenderEnabled; }
  const FrameMatrices& frameMatrices() const { return m_frameMatrices; }
  const float* cloudShiftVec() const { return m_frameValues.cloudShiftVec; }
  void setCloudShift(float x, float z) {
    m_frameValues.cloudShiftVec[0] = x;
    m_frameValues.cloudShiftVec[1] = z;
  }
  const float* cloudsParams() const { return m_frameValues.cloudsParams; }
  // The sun occlusion query (made by the sun occlusion pass; released when the sun occlusion flag
  // changes and with the device objects, so that it is made again when next needed).
  std::shared_ptr<platform::d3d9::Query>& sunOcclusionQuery() { return m_sunOcclusionQuery; }
  const float* globalDiffuse() const { return m_frameValues.globalDiffuse; }
  const float* globalAmbient() const { return m_frameValues.globalAmbient; }
  const float* globalShadowAmbient() const { return m_frameValues.globalShadowAmbient; }
  int32_t verticesInUse() const { return m_verticesInUse; }
  Shader* currentShader() const { return m_currentShader; }
  Vertices* currentVertices() const { return m_currentVertices; }
  ShaderParametersSet* currentTextureSet() const { return m_currentTextureSet; }
  // How often full screen was toggled since construction.
  int32_t fullScreenToggles() const { return m_fullScreenToggles; }

 protected:
  // The first-pass flag, the shared shader values and the frame's matrices.
  void serializeFrameValues(kv::Archive& ar) override;
  // Creates the device from displaySettings (with the framework's search for valid settings when
  // the first creation fails); false when no device could be made.
  virtual bool createDevice();
  platform::d3d9::DeviceSettings deviceSettingsFrom(const DisplaySettings& settings) const;
  // changeDisplayMode's device recreation from final settings; false when no device came up.
  virtual bool recreateDevice(const platform::d3d9::DeviceSettings& settings);

 private:
  // Fills the eight blocks for the current device, block 0 from its fixed defaults.
  void buildStateBlocks();
  void buildFogBlock();
  // csaaSupported from the adapter: one vendor's cards with more than 4 quality levels at 4 samples.
  void testCoverageSampling();
  // The two screenshot writers (true when the file was written).
  bool writeFrontBufferTga(const std::string& path) const;
  bool writeBackBuffer(const std::string& path, int32_t format) const;
  void loadGlobalsEffect();
  void releaseGlobalsEffect();
  // displaySettings read back from the framework's current device settings.
  void readDisplaySettings();
  void forgetDrawingState() override;
  void releaseDeviceTexture(Texture* texture) override;
  // Every texture, stream and index buffer the device holds is unbound (before a reset).
  void unbindDeviceResources();
  // What a loss and a destruction both give up (the vertex sets aside).
  void releaseDeviceObjects();
  void installFrameworkCallbacks();
  // The window-message callback: an application deactivation is kept from the framework; a
  // set-cursor message shows the device cursor in place of the system one while a cursor image
  // is current and visible.
  intptr_t onWindowMessage(uint32_t message, uintptr_t wParam, bool& handled);
  void releaseSunOcclusionQuery();
  void raise(int32_t event, void* data);
  // The effect part of a shader of this back end, null for any other shader.
  static ShaderDX9_Effect* effectOf(Shader* shader);
  // The layers of a constructed texture (RendererDX9_constructed.cpp).
  void drawImageLayer(const TextureLayer& layer);
  void drawPrimitiveLayer(const TextureLayer& layer);
  void drawIndexed(int32_t startIndex, int32_t primitiveCount);

  platform::d3d9::Device* m_device = nullptr;
  std::unique_ptr<platform::d3d9::SampleFramework> m_framework;
  std::array<StateBlockDX9, kStateBlocks> m_stateBlocks;
  std::array<int32_t, kStateBlocks> m_stateBlockApplies{};
  std::shared_ptr<crvStateManagerDX9> m_stateManager;
  bool m_shaderModel3 = false;
  FrameMatrices m_frameMatrices;
  bool m_deviceNotReady = true;
  bool m_csaaSupported = false;
  std::unique_ptr<platform::d3d9::EffectPool> m_globalsEffectPool;
  std::shared_ptr<platform::d3d9::Effect> m_globalsEffect;
  // The drawing-state cache of slots 85-95 (not owned), with the active effect and its passes.
  Vertices* m_currentVertices = nullptr;
  // The current vertices fed the current effect's declaration (false: their bodies are not drawn).
  bool m_currentVerticesBound = false;
  ShaderParametersSet* m_currentTextureSet = nullptr;
  Shader* m_currentShader = nullptr;
  platform::d3d9::Effect* m_activeEffect = nullptr;
  uint32_t m_activePasses = 0;
  std::unique_ptr<VertexBuffersManager> m_vertexBuffersManager;
  // Shared shader parameter values the globals effect's binder sends.
  FrameShaderValues m_frameValues;
  std::unique_ptr<ParametersBinderDX9> m_frameBinder;
  // Kept for the first pass; archived, read by nothing else.
  bool m_firstPassFlag = false;
  std::shared_ptr<platform::d3d9::Query> m_sunOcclusionQuery;
  uint32_t m_sunOcclusionResult = 0;
  bool m_sunOcclusionPending = false;
  int32_t m_verticesInUse = 0;
  DisplaySettings m_displaySettings;
  bool m_multithreadedDevice = false;
  uint32_t m_anisotropy = 0;
  bool m_sceneRenderEnabled = true;
  int32_t m_fullScreenToggles = 0;
  float m_gamma = 1.0f;
  std::string m_screenshotFolder;

  // ---- Shadow maps (RendererDX9_shadows.cpp) and water passes, sun occlusion, up-snapshots and
  // the terrain height texture (RendererDX9_water.cpp).
 public:
  // The shadow map format the adapter renders, first of R32F (type 3), G16R16 (4), X8R8G8B8 (5);
  // 0 and a log record when none (or no Direct3D object).
  void checkShadowFormats();
  // The same answer without a record or a change: the type, 0 when no format renders, -1
  // without a Direct3D object.
  int32_t supportedShadowFormat() const;
  // The device textures of the shadow textures that have none (with the static and top-down
  // textures when asked; their (re)creation asks for a static bake); false without a device,
  // shadow map or colour target, or for an unknown shadow type.
  bool createShadowMaps(bool withStatic) override;
  // The depth surface and the shadow textures' device textures go (the static and top-down ones
  // when asked); the objects and their records stay.
  void releaseShadowMaps(bool withStatic) override;
  // Every effect of the pool compiles again (its permutation follows the shadow set-up).
  void reloadPoolEffects() override;
  // What a device loss, a divide-factor change and the scene's clearing give up of the shadows:
  // releaseShadowMaps with the static textures.
  void releaseShadowTextures() { releaseShadowMaps(true); }
  // Per scene update: while shadows are on, the sun light camera fits its shadow volume to the
  // view, the shared shadow values follow it and it collects what it sees for the shadow pass.
  void fitShadowCamera(SceneManager* scene);
  // The shadow type of the sun light camera (0 off, 3-5 the formats above).
  int32_t shadowType() const;
  // The static shadow texture starts from "data\Landscape\add_shadows.dds" rather than white.
  void setAddStaticShadows(bool on) { m_addStaticShadows = on; }
  bool addStaticShadows() const { return m_addStaticShadows; }
  const std::shared_ptr<platform::d3d9::Surface>& shadowDepthSurface() const { return m_shadowDepthSurface; }
  Texture* shadowColourTarget() const { return m_shadowColourTarget.get(); }

  // The reflection, refraction and haze targets (A8R8G8B8) and the water depth texture (D24S8)
  // made again at the screen size where they differ; a water main camera takes the new screen
  // parameters (1 / width, 1 / height, shadows on).
  void fitSnapshotTargets() override;
  // The visibility of the sun from its measured pixels: the share of the sun square's projected
  // area they cover (0 for no pixels, without projecting anything).
  float sunVisibility(uint32_t visiblePixels) const;
  uint32_t sunVisiblePixels() const { return m_sunOcclusionResult; }
  bool sunOcclusionPending() const { return m_sunOcclusionPending; }
  // The side of the terrain height texture.
  static constexpr uint32_t kTerrainHeightSide = 2048;
  // 65-66: the source is kept, then the terrain height texture is built again.
  void setTerrainTextureSourceA(const HeightMap* map) override;
  void setTerrainTextureSourceB(const HeightMap* map) override;

 private:
  // A fresh texture object in place of the holder's (told to every effect), its device texture
  // made from the record when a device exists.
  void replaceTexture(Pointer<Texture>& holder, const rSpecCreated& spec);
  // sunLightDirection = the sun light camera's forward axis, w = 1.
  void takeSunLightDirection();
  // The light camera's shadow map size and its reciprocal.
  void setLightShadowMapSize(uint32_t size);
  std::shared_ptr<platform::d3d9::Surface> makeDepthSurface(uint32_t side) const;
  // The static bake's two passes (true when the depth pass drew), into the static texture.
  bool bakeStaticShadows(SceneManager* scene, const std::shared_ptr<platform::d3d9::Surface>& shadowTarget,
                         const std::shared_ptr<platform::d3d9::Surface>& depth, Texture& staticMap);
  // The static texture's top level from the overlay image, else cleared to white.
  void startStaticShadowTexture(const std::shared_ptr<platform::d3d9::Surface>& target);
  // The current camera placed 2D above the scene centre looking straight down (orthographic,
  // bounds -R to R with R the centre's x).
  void lookDownOnScene(Camera1& camera, float farZ);
  void copyFrameMatrices();
  // The top level of a Direct3D 9 texture, its device texture made first when it was dropped;
  // null for another texture or when it cannot be made. loadedTexture: has a device texture.
  static std::shared_ptr<platform::d3d9::Surface> topLevel(Texture* texture);
  static bool loadedTexture(const Texture* texture);
  void fitTarget(TextureSlot slot, uint32_t width, uint32_t height, bool depth);
  // Whether a loaded effect binds `texture` as one of the renderer's own (a target it samples).
  bool effectsSample(const Texture* texture);
  // Whether shadows are on and their map still holds only the white of its last clear: the light
  // drew nothing into it (what the shadow pass's own clear relies on too).
  bool shadowMapBlank();
  // The effect `shader` draws with: itself, except that while the shadow map is blank a define
  // variant that samples it gives way to its loaded sibling without the map's define, which draws
  // the same picture (every receiver lit) without a matrix product and a fetch for each pixel.
  Shader* effectToDraw(Shader* shader);
  void drawUpSnapshot(SceneManager* scene);

  std::shared_ptr<platform::d3d9::Surface> m_shadowDepthSurface;
  // The shadow map's top level while it still holds only the white of its last clear (nothing drawn
  // into it since): a shadow pass with nothing to draw leaves it as it is. A new map ends it.
  std::weak_ptr<platform::d3d9::Surface> m_shadowMapLeftWhite;
  Pointer<Texture> m_shadowColourTarget;
  bool m_addStaticShadows = false;
  // The interface objects (RendererDX9_interface.cpp): made per device, given up with it.
  std::shared_ptr<platform::d3d9::VertexBuffer> m_interfaceQuad;
  std::shared_ptr<platform::d3d9::Effect> m_interfaceEffect;
  std::array<uintptr_t, 8> m_interfaceHandles{};
  std::shared_ptr<platform::d3d9::VertexDeclaration> m_interfaceDeclaration;
};

}  // namespace crv
