#pragma once
// crv::Renderer: the engine's abstract renderer, the one object through which the engine and the
// game reach the graphics back end (the headless one in engine/StandIn, later the Direct3D ones).
// It owns what does not depend on the graphics interface: the containers of material
// descriptions, shader parameter sets and animation tracks, the cameras, the fog, cloud, water,
// sun and shadow settings, and the reaction to engine events (14: scene resources released; 18:
// the engine flags that switch renderer features off). What touches the device is a pure virtual
// slot the back end implements; the vertices, texture and effect registries are the back end's
// too, so graphics-independent code never names its classes.
// Rules: main thread only; exactly one renderer, published in Renderer::pRenderer while it lives.
// Engine events raised here are delivered synchronously, so a handler may call back into it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/EngineStartUpValues.h"
#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/ConstructedTexture.h"
#include "engine/Renderer/CursorTable.h"
#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/DrawQueue.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "engine/Renderer/GroundHeightGrid.h"
#include "engine/Renderer/MaterialBuilder.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/RenderContainer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/ResourcesContainer.h"
#include "engine/Renderer/TextureLayer.h"
#include "engine/Renderer/UpdatableTextureParams.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SunLightCamera.h"

struct crvEngineInitParams;
struct crvMat34;
namespace kv {
class Archive;
}
namespace platform::d3d9 {
struct LOGFONTW;
}

namespace crv {

class AnimationTrack;
class AnimsCollectsContainer;
class CameraWater;
class ClassIdFactory;
struct EffectDevice;
class tB_Sun;
class GeometryBody;
struct rSpecCreated;
class HeightMap;
class SceneManager;

// The water's wave speeds and texture scales.
struct WaterSpeed {
  float speedX = 1.0f;
  float speedZ = 1.0f;
  float scaleFirst = 1.0f;
  float scaleSecond = 1.0f;
};

// What setWater is given: the water's material description and parameter set names (null for
// none), its level, colour (r, g, b, a; null for none), speeds (null: all 1) and visibility.
struct WaterDescription {
  const char16_t* shaderName = nullptr;
  const char16_t* parametersSetName = nullptr;
  float height = 0.0f;
  const float* color = nullptr;
  const WaterSpeed* speed = nullptr;
  float visibility = 0.0f;
};

// The settings of the water last built, which survive a switch-off so that switching on rebuilds
// it.
struct WaterSettings {
  std::u16string shaderName;
  std::u16string parametersSetName;
  float height = 0.0f;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float speedX = 1.0f;
  float speedZ = 1.0f;
  float scaleFirst = 1.0f;
  float scaleSecond = 1.0f;
  float visibility = 0.0f;
};

// The up-snapshot the next frame takes: a square picture of the scene from above, written to
// fileName (any length).
struct UpSnapshotSettings {
  std::u16string fileName = u"upShot_default.bmp";
  int32_t side = 1024;
  int32_t unused = 0;  // kept as given; it changes nothing
  int32_t maxSide = 1024;
  uint8_t requested = 0;
  uint8_t inner = 1;  // frame the height map (else the extended one)
  uint8_t adjustFog = 1;
  uint8_t suspendShadows = 1;
  float lodScale = 1.8446743e19f;
  uint8_t raiseOverlayEvent = 1;
};

// What the display layer asks an up-snapshot with (null name: the default of its framing).
struct UpSnapshotRequest {
  const char16_t* fileName = nullptr;
  uint32_t side = 4096;
  int32_t unused = 0;
  uint8_t inner = 1;
  uint8_t adjustFog = 1;
  uint8_t suspendShadows = 1;
  float lodScale = 1.8446743e19f;
  uint8_t noOverlayEvent = 1;
};

// The engine flag bits that switch renderer features off (engine event 18 announces changes).
namespace RendererFlag {
inline constexpr uint32_t kFogOff = 4;
inline constexpr uint32_t kWaterOff = 8;
inline constexpr uint32_t kShadowsOff = 16;
inline constexpr uint32_t kWaterPassAOff = 64;
inline constexpr uint32_t kWaterPassBOff = 128;
inline constexpr uint32_t kStaticShadowsOff = 256;
inline constexpr uint32_t kCloudsOff = 512;
inline constexpr uint32_t kSunOcclusionOff = 1024;
}  // namespace RendererFlag

class Renderer : public crvEventHandler {
 public:
  // The fixed run-time type name and archive version the class registry keys renderers by.
  static constexpr const char* kTypeName = "class crv::Renderer";
  static constexpr int32_t kArchiveVersion = 2;
  // Engine events the renderer raises.
  static constexpr int32_t kShadowsActivatedEvent = 10;
  static constexpr int32_t kShaderQualityEvent = 11;
  static constexpr int32_t kShadersReloadEvent = 24;
  static constexpr int32_t kLightCount = 8;

  // The live renderer, or null.
  static Renderer* pRenderer;
  static Renderer* instance() { return pRenderer; }

  Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // ---- The virtual slots, in slot order. "Device" slots are pure: each back end has its own.
  // 0: clearScene, then the cameras and the water settings go; pRenderer becomes null.
  ~Renderer() override;
  // 1: event 14 releases the scene's resources; event 18 follows the engine flags.
  void handleEvent(int32_t event, int32_t subCommand, void* data) override;
  // 2: sets engine flag 512 (the clouds shadow map goes through event 18) and frees the water
  // settings; the main camera stays.
  virtual void releaseResources();
  // 3-4: the constructed textures leave the texture container and pool, and come back.
  virtual void detachConstructedTextures() = 0;
  virtual void attachConstructedTextures() = 0;
  // 5: the haze and reflection passes when the main camera is a water camera.
  virtual void renderWaterPasses(SceneManager* scene) = 0;
  // 6: the clouds shader constants (scene centre, visibility distance).
  virtual void setCloudsParams(const crvVec3& centre, float distance) = 0;
  virtual void refreshShadowMaps() = 0;                                      // 7
  virtual void buildConstructedTexture(r_ConstructedTexture* texture) = 0;  // 8
  // 9: draws one queued sprite.
  virtual void drawInterface(const r_SpriteData* sprite, bool flat) = 0;
  // 10: draws every queued text and sprite in queuing order, then empties the queue and the text
  // buffer.
  virtual void flushDrawQueue();
  // 11: the cursor image's texture, loaded; null when it cannot be made.
  virtual CursorTexture* createCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth, int32_t frameHeight,
                                       int32_t hotSpotX, int32_t hotSpotY) = 0;
  virtual void printResourceStats() = 0;  // 12
  // 13: the scene clean-up empties every resource container; 14 then registers again each named
  // resource still in a pool (animation tracks excepted).
  virtual void clearRenderLists() = 0;
  virtual void holdNamedResources() = 0;
  virtual void toggleFullScreen() = 0;  // 15
  // 16: base part: sets engine flag 512, makes the shadow textures and snapshot targets, true.
  // The back end runs it first and sets its device up only when it is true.
  virtual bool initialize(const crvEngineInitParams& params);
  // 17: base part: the render lists reset, the queues, fonts and constructed textures gone, the
  // three containers emptied (pools keep what is still referenced elsewhere).
  virtual void clearScene();
  // 18: the sizes the adapter offers from a minimum up (false and an empty list when none).
  virtual bool enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<DisplayMode>& modes) = 0;
  // 19-20: what the device was last created or reset with; a change of size, refresh rate and
  // multisampling (never between window and full screen).
  virtual void getDisplaySettings(DisplaySettings& out) const = 0;
  virtual void changeDisplayMode(const DisplaySettings& request) = 0;
  virtual bool isCSAASupported() const = 0;       // 21
  virtual void setGamma(float gamma) = 0;         // 22
  virtual uint32_t getMaxAnisotropy() const = 0;  // 23
  virtual void setAnisotropy(int32_t level) = 0;  // 24
  virtual void createShadowTextures();            // 25: nothing here
  virtual bool enableStaticShadows();             // 26
  virtual void disableStaticShadows();            // 27
  virtual void createAuxTexture();                // 28: the clouds shadow map
  virtual void releaseAuxTexture();               // 29
  virtual void setShadowMapSize(int32_t size, int32_t flag) = 0;  // 30
  virtual void createSnapshotTargets();                           // 31: nothing here
  virtual void renderShadowMap(SceneManager* scene) = 0;          // 32
  virtual void renderStaticShadowMap(SceneManager* scene) = 0;    // 33
  virtual void renderTopDownMap(SceneManager* scene) = 0;         // 34
  virtual void renderSunOcclusion(SceneManager* scene) = 0;       // 35
  virtual void renderSceneUpSnapshot(SceneManager* scene) = 0;    // 36
  // 37: fogColor = (r, g, b, fog enabled); fogColorPacked = 0xFF000000 | R << 16 | G << 8 | B.
  virtual void setFogColor(float red, float green, float blue);
  virtual bool beginScene() = 0;  // 38
  virtual void clear() = 0;       // 39: with clearColor
  virtual void endScene() = 0;    // 40
  // 41-43: the current camera's projection, viewport and view reach the device.
  virtual void computeProjection() = 0;
  virtual void setViewport(int32_t width, int32_t height) = 0;
  virtual void computeView() = 0;
  virtual void updateLightConstants() = 0;  // 44
  // 45: base part: an index outside the cursor table is logged and refused (false); otherwise the
  // cursor becomes current from its frame 0, its animation timed from now.
  virtual bool setCurrentCursor(int32_t index);
  int32_t currentCursor() const { return m_currentCursor; }
  bool cursorVisible() const { return m_cursorVisible != 0; }
  virtual int32_t showCursor() = 0;  // 46
  virtual int32_t hideCursor() = 0;  // 47
  // 48: part of an image file into a texture; false when it cannot.
  virtual bool copyRect(Texture* destination, const char16_t* sourceFile, const crvRect* destinationRect,
                        const crvRect* sourceRect) = 0;
  // 49: immediate lines or triangles with one colour a vertex.
  virtual int32_t renderBuffer(const crvVec3* positions, const uint32_t* colours, int32_t type, int32_t count) = 0;
  // 50-54: the back end's vertices, by name in its container, by local id in its pool.
  virtual Vertices* getVertices(const char16_t* name) = 0;
  virtual void addVerticesToContainer(Vertices* vertices) = 0;
  virtual void removeVerticesFromContainer(Vertices* vertices) = 0;
  virtual void addVerticesToPool(Vertices* vertices) = 0;
  virtual void removeVerticesFromPool(Vertices* vertices) = 0;
  // 55-59: the back end's textures, likewise.
  virtual Texture* findTextureByName(const char16_t* name) = 0;
  virtual void addTextureToContainer(Texture* texture) = 0;
  virtual void removeTextureFromContainer(Texture* texture) = 0;
  virtual void addTextureToPool(Texture* texture) = 0;
  virtual void removeTextureFromPool(Texture* texture) = 0;
  // 60-61: a texture file (type, usage); null or false when it cannot be read.
  virtual Texture* loadTextureFromFile(const char16_t* name, int32_t type, int32_t usage) = 0;
  virtual bool loadTextureInto(Texture* texture, const char16_t* name, int32_t type, int32_t usage) = 0;
  // 62: base part: new layers for the existing constructed texture `textureId` (queued to be
  // built again): its id, else -1. The back end makes new ones (placeConstructedTexture).
  virtual int32_t createUpdatableTexture(const UpdatableTextureParams& params);
  // 63: the constructed texture, its pending builds and its queued sprites go. No other id moves:
  // the entry stays free until a creation takes it (the first free entry).
  virtual void removeUpdatableTexture(int32_t textureId);
  // 64: every loaded texture is scaled down by the factor; 0 counts as 1.
  virtual void setTextureDivideFactor(uint32_t factor);
  // 65-69: the height maps the terrain height texture is built from (not owned).
  virtual void setTerrainTextureSourceA(const HeightMap* map);
  virtual void setTerrainTextureSourceB(const HeightMap* map);
  virtual const HeightMap* getTerrainTextureSourceA() const = 0;
  virtual const HeightMap* getTerrainTextureSourceB() const = 0;
  virtual void buildTerrainHeightTexture() = 0;
  // 70-71: the id of a font (-1 when it cannot be made); fonts of equal parameters share one id.
  virtual int32_t getRenderFontID(Texture* fontTexture) = 0;
  virtual int32_t getRenderFontID(const platform::d3d9::LOGFONTW& params) = 0;
  // 72: the material description of that name: a registered one, else the one its ".msd" script
  // under "DATA/SHADERS/" registers, else one built from the name (MaterialBuilder.h); null for
  // none (a path over 254 characters is logged). The back end loads effect files when this
  // gives null (Renderer_shaders.cpp).
  virtual Shader* loadShaderFromFile(const char16_t* name);
  // 73-76: the back end's effect shaders.
  virtual Shader* findEffectByName(const char16_t* name) = 0;
  virtual void addEffectToContainer(Shader* shader) = 0;
  virtual void addEffectToPool(Shader* shader) = 0;
  virtual void removeEffectFromPool(Shader* shader) = 0;
  // 77: every effect takes the new texture where it held the old one; the number of effects told.
  virtual int32_t replaceTextureInShaders(Texture* oldTexture, Texture* newTexture) = 0;
  virtual bool isShaderModel3() const = 0;                                              // 78
  // 79-81: the live resources of the back end's pools.
  virtual int32_t countVertices() const = 0;
  virtual int32_t countTextures() const = 0;
  virtual int32_t countEffects() const = 0;
  // 82: per frame: base part: the current cursor's animation frame.
  virtual void updateScene(float gameTime, float frameTime, SceneManager* scene);
  // 83: one frame: the passes with their engine events (20 lets the interface draw).
  virtual void renderFrame(SceneManager* scene, bool interfaceOnly) = 0;
  virtual void enableSceneRender(bool enable) = 0;  // 84
  // 85-95: what geometry bodies and render-list cells draw with; beginEffect answers the number
  // of passes of the current effect.
  virtual int32_t beginEffect() = 0;
  virtual void beginFirstPass() = 0;
  virtual void endPass() = 0;
  virtual void setVertices(Vertices* vertices) = 0;
  virtual void drawBody(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) = 0;
  virtual void drawBodyInPass(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) = 0;
  virtual void endEffect() = 0;
  virtual void setShader(Shader* shader) = 0;
  virtual void setBodyParameters(GeometryBody* body) = 0;
  virtual void setTextures(ShaderParametersSet* parameters) = 0;
  virtual void drawVertices(Vertices* vertices, int32_t startIndex, int32_t primitiveCount) = 0;
  // 96: with both names and a colour the water surface is built over the scene bounds (1024 more
  // on every side) and a water main camera shows it; otherwise a water main camera becomes a
  // plain one and the kept settings stay (Renderer_water.cpp).
  virtual void setWater(const WaterDescription& water);
  // 97: only with a water main camera and a colour (r, g, b, a).
  virtual void changeWaterParams(float height, const float* colour, float visibility);
  virtual int32_t saveScreen(const char16_t* file, int32_t format) = 0;  // 98
  // 99: the renderer's fields in the scene archive (Renderer_archive.cpp): its material,
  // parameter-set and track containers, cursor, clear and fog settings, cameras, clouds, light
  // and shadow settings, sun and shadow switches. A record older than version 2 may hold the
  // clear colour as a colour value.
  virtual void serialize(kv::Archive& ar);
  // 100: after a scene was loaded (the back end reloads its effects); nothing here.
  virtual void reloadShaders() {}
  // ---- end of the slots

  // After a scene load that failed: the resources it read that nothing came to hold are freed.
  virtual void releaseUnheldResources();

  // ---- Operations of the back ends that the slot table does not carry (the interface's pass,
  // the display layer and the cameras' hand-over). Each back end has its own.
  // Points the engine's abstract class ids at the back end's classes once it is initialised.
  virtual void remapClassIds(ClassIdFactory& factory) = 0;
  // One frame of the framework's loop; while the device is lost the frame moves with event 25.
  virtual void frame() = 0;
  virtual bool deviceLost() const = 0;
  // True when the back end's own framework moves the frame (timer, events 4, 5 and 25, the scene
  // update): the facade's frame move then leaves it to it.
  virtual bool drivesFrameMove() const { return false; }
  // Measures a text with font `fontId` (ids 0 and unknown measure nothing); an empty text gives
  // an empty rectangle at its left and top.
  virtual void getRenderFontTextRect(crvRect* inOut, int32_t fontId, const char16_t* text);
  // The device, its surface and a capability: null and false without one.
  virtual void* getDevice() = 0;
  virtual void* getDeviceSurface() = 0;
  virtual bool isFeatureSupported() const = 0;
  // What the engine parts that draw with their own effects take from the back end
  // (engine/Renderer/EffectDevice.h): an empty record here, the device back end's own there.
  virtual EffectDevice effectDevice() const;
  // One frame outside the device loop; its result code.
  virtual int32_t renderFrameNow(int32_t first, int32_t value) = 0;
  // Recolours the sun after a change of its record; null while the sun has no geometry.
  virtual void* updateSun() { return nullptr; }
  // Where saveScreen writes relative names (empty: the current folder); a renderer that writes no
  // files keeps none.
  virtual void setScreenshotFolder(std::string /*folder*/) {}
  virtual const std::string& screenshotFolder() const;
  // The camera turns of the camera handler (forwarded to the main camera).
  virtual void rotateAtEye(float upDelta, float rightDelta);
  // The facade's form of addRenderCursorImage (properties: a CursorImageProperties or null).
  int32_t addCursorImage(const char16_t* image, const void* properties) {
    return addRenderCursorImage(image, static_cast<const CursorImageProperties*>(properties));
  }
  virtual void clearAllCursorsImages();
  // Reads a ".atr" track file through the engine file system: one track (class 45) per record whose
  // name no track has yet, named, finalized and added to the file's new collection. A file is
  // handled once until forgetAnimationFiles, also when it could not be read; a damaged file makes
  // no track and is reported once with its name (Renderer_animations.cpp).
  virtual void loadAnimations(const char16_t* path);
  // Forgets which track files were read (the scene's render lists are cleared).
  void forgetAnimationFiles();
  // Whether vertex shaders can sample textures of the device format (114: one 32-bit float
  // channel, the terrain height texture the ground overlays read). No back end offers it yet.
  static constexpr int32_t kVertexTextureFormatR32F = 114;
  virtual bool supportsVertexTextureFormat(int32_t /*format*/) const { return false; }
  // Whether the back end draws brush cursors (the Direct3D 10 one has none).
  virtual bool drawsBrushCursors() const { return true; }
  // A texture made from its creation record (engine/Archive/EngineRecords.h): null here, without
  // a record, or when the back end cannot make it. The caller takes the first reference.
  virtual Texture* createTexture(const rSpecCreated* spec);
  // ---- end of the back ends' operations

  // ---- Cameras: nothing without a current (or main) camera.
  void moveCamera(float dx, float dz);
  void moveCamera(float dx, float dy, float dz);
  void climbCamera(float dz);
  void rotatePitchRollCamera(float pitchDelta, float rollDelta);
  void rotateAtEyeCamera(float upDelta, float rightDelta);
  void getCameraTransformation(crvMat34& out) const;
  // Copies the current camera's local rotation and position; null (nothing copied) without one.
  Camera1* getCameraLocalTransformation(crvMat34& out) const;
  void setCameraTransformation(const crvMat34& transformation);
  void setMainCameraParams(float fov, float nearZ, float farZ);
  // The new main camera copies the old one's render list before the scene manager drops the old
  // one; it becomes the current camera too. The renderer holds a reference to it.
  void setMainCamera(Camera1* camera);
  void setCurrentCamera(Camera1* camera);
  Camera1* getMainCamera() const { return m_mainCamera.get(); }
  Camera1* getCurrentCamera() const { return m_currentCamera; }
  Camera1* getStaticShadowCamera() const { return m_staticShadowCamera.get(); }
  // Also gives the main camera the aspect width / height.
  void setScreenSize(int32_t width, int32_t height);
  uint32_t getScreenWidth() const { return static_cast<uint32_t>(m_screenWidth); }
  uint32_t getScreenHeight() const { return static_cast<uint32_t>(m_screenHeight); }
  // The current camera's view and projection (row vectors, left-handed), as the back end's slots
  // 43 and 41 last computed them; identities before.
  const STRIDE_FLOAT16& viewMatrix() const { return m_viewMatrix; }
  const STRIDE_FLOAT16& projectionMatrix() const { return m_projectionMatrix; }
  // The level, clamped to 0-3, goes to the current and the main camera; event 11 carries it.
  void setShadersQuality(int32_t level);
  int32_t shadersQuality() const { return m_shadersQuality; }
  // Applied to the current and then the main camera; the values are kept for the scene archive.
  void setModelsLodsDistScale(float scale);
  void setModelsLodsDistShift(float shift);
  float lodScale() const { return m_lodScale; }
  float lodShift() const { return m_lodShift; }
  // Called by the scene manager's clean-up: the lights and the sun reset, the water rebuilt from
  // the kept settings without its names (a water main camera becomes a plain one), no pending
  // textures.
  void resetSceneEnvironment();
  // Every light back to black at the origin with full range.
  void resetLights();
  uint32_t textureDivideFactor() const { return m_textureDivideFactor; }
  int32_t renderPass() const { return m_renderPass; }
  // One-shot: the render containers of the main and the sun light camera are reset at the next
  // scene update of a device back end (clearScene asks for it).
  bool renderListsChanged() const { return m_renderListsChanged != 0; }
  bool shadowPassPrepared() const { return m_shadowPassPrepared != 0; }
  float shadowDarkMin() const { return m_sunLightCamera.shadowDarkMin; }
  float shadowsOffset() const { return m_sunLightCamera.shadowsOffset; }
  float* getLights() { return &m_lights[0][0]; }
  static constexpr int32_t getLightsCount() { return kLightCount; }

  // ---- Fog, water, shadows and clouds (Renderer_environment.cpp, Renderer_water.cpp): what the
  // back end's passes read every frame.
  void setClearColor(uint32_t colour) { m_clearColor = colour; }
  uint32_t clearColor() const { return m_clearColor; }
  void enableFog(bool enable);
  void setFogStart(float distance);
  void setFogEnd(float distance);
  void setPseudoFogStart(float distance) { m_pseudoFogStart = distance; }
  void setPseudoFogEnd(float distance) { m_pseudoFogEnd = distance; }
  void setFogParams(float start, float end);
  void setPseudoFogParams(float start, float end);
  uint32_t fogColorPacked() const { return m_fogColorPacked; }
  const float* fogColorVector() const { return m_fogColor; }
  crvVec3 fogColor() const { return {m_fogColor[0], m_fogColor[1], m_fogColor[2]}; }
  bool fogEnabled() const { return m_fogEnabled != 0; }
  float fogStart() const { return m_fogStart; }
  float fogEnd() const { return m_fogEnd; }
  float pseudoFogStart() const { return m_pseudoFogStart; }
  float pseudoFogEnd() const { return m_pseudoFogEnd; }
  // Water: returns whether there are settings (setWaterEnabled) or a water main camera (passes).
  bool setWaterEnabled(bool on);
  bool setWaterPassA(bool on);
  bool setWaterPassB(bool on);
  bool waterPassA() const { return m_waterPassA; }
  bool waterPassB() const { return m_waterPassB; }
  const WaterSettings* waterSettings() const { return m_waterSettings.get(); }
  // Only with a water main camera: its surface takes the pair and the kept settings follow.
  void changeWaterSpeed(float x, float z);
  void changeWaterScale(float first, float second);
  // Per frame with a water main camera: the surface advances, the reflection plane faces the eye
  // and the reflection camera collects what it sees.
  void updateWaterCamera(SceneManager* scene, float frameTime);
  // The main camera when it is a water camera, else null.
  CameraWater* waterMainCamera() const;
  // The ground mesh the scene draws (opaque, writing depth, at its vertices' world positions, with
  // a priority before the water's), given as what hides the water: its height grid is made from
  // the mesh as it stands (GroundHeightGrid). A mesh that is not one sheet over its rectangle is
  // logged and refused (false); null forgets the ground. A scene's clean-up forgets it too.
  bool setGroundMesh(Vertices* mesh);
  const GroundHeightGrid* groundHeights() const { return m_groundHeights.get(); }
  // The parts of the water camera's surface that may show this frame, seen from above, and the
  // height its placed box spans: the whole box unless the surface is level, the ground mesh is in
  // the camera's list before the water and at rest, and the camera is the current one (the view
  // matrix is its), a perspective one above both (WaterPartsShown). `depthStep`: the depth
  // buffer's resolution (0 when it is not known: nothing is hidden). Empty parts when nothing of
  // the surface shows; false without a surface.
  bool waterPartsShown(CameraWater& camera, float depthStep, std::vector<GroundBox>& parts, float& lowY,
                       float& highY) const;
  // ---- Up-snapshot: the request is kept for the next frame's renderSceneUpSnapshot (slot 36);
  // a side above maxSide is logged and maxSide is used.
  void requestUpSnapshot(const UpSnapshotRequest& request);
  const UpSnapshotSettings& upSnapshot() const { return m_upSnapshot; }
  // The back end has served the request.
  void upSnapshotDone() { m_upSnapshot.requested = 0; }
  // Size 0 keeps the current shadow map size; a new size goes to setShadowMapSize (slot 30).
  // Enabling asks the back end to refresh its shadow maps (slot 7) and makes a new static shadow
  // camera looking straight down from 2r above the scene centre. Event 10 carries the flag.
  void activateShadows(bool enable, int32_t shadowMapSize);
  bool shadowsActive() const { return m_shadowsActive != 0; }
  int32_t shadowTextureSide() const { return static_cast<int32_t>(m_sunLightCamera.shadowMapSize); }
  bool staticShadowsEnabled() const { return m_staticShadowsEnabled != 0; }
  // Asks for the static shadows to be drawn again (when they are enabled); every ask is counted.
  void refreshStaticShadows();
  int32_t staticShadowRefreshes() const { return m_staticShadowRefreshes; }
  bool staticShadowsRefreshRequested() const { return m_staticShadowsRefresh != 0; }
  Texture* staticShadowMap() const { return m_staticShadowMap.get(); }
  Texture* cloudsShadowMap() const { return m_cloudsShadowMap.get(); }
  // The ten texture holders (member 23), by name: the back end makes and releases all but the
  // static and clouds shadow maps, which the base makes; null while a holder is empty.
  enum class TextureSlot : int32_t {
    kSecondShadowMap,
    kShadowMap,
    kStaticShadowMap,
    kMaterialsTexture,
    kCloudsShadowMap,
    kReflectionTarget,
    kRefractionTarget,
    kHazeTarget,
    kWaterDepthTexture,
    kTerrainHeightTexture,
  };
  Texture* rendererTexture(TextureSlot slot) const { return const_cast<Renderer*>(this)->textureHolder(slot).get(); }
  // The shadow pass's two targets (null: none); effects attached later bind them.
  void setShadowMaps(Texture* first, Texture* second) {
    m_shadowMap = first;
    m_secondShadowMap = second;
  }

  // The sun record's colours, as the engine main object last gave them.
  struct SunRecord {
    crvVec3 diffuse;
    crvVec3 ambient;
    crvVec3 shadowAmbient;
  };
  SunRecord& sun() { return m_sunRecord; }
  // The sun light camera turns along the direction (normalised), the sun follows and the static
  // shadows are asked again; the getter is the camera's forward axis.
  void setSunLightDir(const crvVec3& direction);
  crvVec3 getSunLightDir() const;
  // Kept in the sun light camera; the static shadows are asked again.
  void setShadowDarkMin(float k);
  void setShadowsOffset(float offset);
  // The sun light camera's scene bounds (centre, radius, reciprocal extents), then the clouds'
  // constants with the new centre.
  void setSceneDimensions(const crvVec3& min, const crvVec3& max);
  crvVec3 sceneMin() const;
  crvVec3 sceneMax() const;
  // The sun: without a texture name "Sun was not created - no TextureName" is logged and nothing
  // changes; otherwise it is set up (colour r, g, b, 1) and placed along the sun light camera's
  // forward axis. addLens hands a flare to it.
  void addSun(const char16_t* texture, float size, float r, float g, float b, float horizon);
  void addLens(const char16_t* texture, float distance, float size, float r, float g, float b);
  // The sky box's centre and radius place the sun along the sun light camera's forward axis.
  void setSkyParams(const crvVec3& position, float radius);
  tB_Sun& getSun() { return *m_sun; }
  const tB_Sun& getSun() const { return *m_sun; }
  // Clouds: the speeds the back end scrolls the clouds by, their visibility distance and the file
  // of their shadow map (Renderer_environment.cpp).
  struct CloudsRecord {
    std::u16string shadowMap;
    float visibilityDistance = 0.0f;
    float speedX = 0.01f;
    float speedZ = 0.02f;
    float maxVisibility = 0.0001f;
  };
  CloudsRecord& clouds() { return m_clouds; }
  void setCloudsSpeed(float x, float z);
  // Stores it, then the clouds' constants (slot 6) with the scene centre.
  void setMaxCloudsVisibility(float distance);
  // Clears engine flag 512 (event 18 makes the map), then loads the file into the map.
  void setCloudsShadowMap(const char16_t* file);
  struct WaterRecord {
    float height = 0.0f;
    uint32_t colour = 0;
    float visibilityDistance = 0.0f;
    float speedX = 0.0f;
    float speedZ = 0.0f;
    float scaleFirst = 1.0f;
    float scaleSecond = 1.0f;
    float hazeAlpha = 0.0f;  // the alpha of the water where no haze is drawn
  };
  WaterRecord& water() { return m_waterRecord; }
  void setScreenshotsFormat(int32_t format) { m_screenshotFormat = format; }
  // Set when the engine main object made the main camera at start-up; only archived.
  void setEngineCreatedCamera(bool made) { m_engineCreatedCamera = made; }
  bool engineCreatedCamera() const { return m_engineCreatedCamera; }
  int32_t screenshotFormat() const { return m_screenshotFormat; }
  // The user's graphics settings record, kept as given.
  void setRenderSettings(const GraphicsSettings& settings) { m_renderSettings = settings; }
  const GraphicsSettings& renderSettings() const { return m_renderSettings; }

  // ---- The draw queue: texts and sprites queued during the frame, drawn and discarded by
  // flushDrawQueue. Texts are copied into one text buffer of kTextBufferUnits code units; a text
  // that does not fit (with its terminator) in the 65,535 units a frame may use is dropped.
  static constexpr uint32_t kTextBufferUnits = 65536;
  // A null text or rectangle queues nothing.
  void drawText(const char16_t* text, const crvRect* rect, int32_t fontId, uint32_t format, uint32_t colour);
  void drawText(const char16_t* text, const crvRect& rect, int32_t fontId, uint32_t format, uint32_t colour) {
    drawText(text, &rect, fontId, format, colour);
  }
  // A texture id outside the constructed-texture table, or of a removed texture, is logged and
  // queues nothing; a null rectangle is four zeros.
  void drawSprite(int32_t textureId, const crvRect& destination, float angle, const crvRect& source, uint32_t colour,
                  int32_t blendType);
  void drawSprite(int32_t textureId, const crvRectF* destination, float angle, const crvRectF* source,
                  uint32_t colour, int32_t blendType);
  void drawSprite3D(int32_t textureId, const crvVec3* position, const crvRectF* destination, float angle,
                    const crvRectF* source, uint32_t colour, int32_t blendType);
  void drawSprite3D(int32_t textureId, const crvVec3& position, const crvRect& destination, float angle,
                    const crvRect& source, uint32_t colour, int32_t blendType);
  const std::vector<QueuedDraw>& drawQueue() const { return m_drawQueue; }
  uint32_t textBufferUsed() const { return m_textBufferUsed; }
  // Copies of the queued texts and sprites, for inspection (they allocate: not per frame).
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
  std::vector<QueuedText> queuedTexts() const;
  std::vector<QueuedSprite> queuedSprites() const;
  std::vector<QueuedSprite3D> queuedSprites3D() const;

  // ---- Fonts: a font id is an index into the table.
  int32_t addRenderFont(std::unique_ptr<renderFont> font);
  size_t fontCount() const { return m_fonts.size(); }
  // Font `id` (borrowed), or null outside the table.
  renderFont* fontAt(int32_t id) const;
  // The first font whose key is `key` (exact comparison), else -1.
  int32_t findRenderFont(std::u16string_view key) const;
  // Every font's device font made again (device created or reset).
  void recreateFonts();
  // Every font's device font dropped, the queue discarded undrawn (device lost or destroyed).
  void releaseFontsAndQueue();
  // The record's font draws it (texts drawn into constructed textures); an unknown font nothing.
  void drawTextRecord(const textOutputData& text);

  // ---- Constructed textures: ids are indices into the table (null entries are removed ones).
  static constexpr int32_t kMaxConstructedTextures = 65536;
  const r_ConstructedTexture* constructedTexture(int32_t id) const;
  size_t constructedTextureCount() const { return m_constructedTextures.size(); }
  const std::vector<r_ConstructedTexture*>& pendingConstructions() const { return m_pendingConstructions; }
  // Every pending constructed texture is built (in order; one queued twice is built twice).
  void buildPendingTextures();

  // ---- Cursors.
  // Appends an entry (also when its texture cannot be made); returns its index.
  int32_t addRenderCursorImage(const char16_t* image, const CursorImageProperties* properties);
  size_t cursorCount() const { return m_cursors.size(); }
  const CursorEntry* cursor(int32_t index) const;
  int32_t cursorFrame() const { return m_cursorFrame; }

  // ---- Resources by name. ".msd" in the name (an exact, case-sensitive substring test) looks
  // among the material descriptions, else ".fx" among the back end's effects; otherwise null.
  Shader* getShaderByName(const char16_t* name);
  ShaderParametersSet* getShaderParametersSet(const char16_t* name) const;
  ResourcesContainer<MetaShader>& metaShaders() { return m_metaShaders; }
  MaterialBuilder& materialBuilder() { return m_materialBuilder; }
  ResourcesContainer<ShaderParametersSet>& shaderParametersSets() { return m_shaderParametersSets; }
  ResourcesContainer<AnimationTrack>& animationTracks() { return m_animationTracks; }
  const ResourcesContainer<AnimationTrack>& animationTracks() const { return m_animationTracks; }

  // ---- Sun light camera ----
  // The sun light: its camera, which renders the shadow map, and the scene's light and shadow
  // parameters. The engine main object's sun and shadow setters reach it.
  SunLightCamera& sunLightCamera() { return m_sunLightCamera; }
  const SunLightCamera& sunLightCamera() const { return m_sunLightCamera; }
  // ---- end of the sun light camera ----

  // ---- Animation tracks: every live one in the pool (a track enters when it is made, not while a
  // scene is read, and leaves when it dies, also one a loaded pool holds), the named ones in the
  // container.
  void addLiveTrack(AnimationTrack* track);
  void removeLiveTrack(AnimationTrack* track);
  const std::vector<AnimationTrack*>& liveTracks() const;
  // Keeps a reference unless the track is held already.
  void addNamedTrack(AnimationTrack* track);
  AnimationTrack* getAnimationTrack(const char16_t* name) const;
  AnimsCollectsContainer& animsCollects() { return *m_animationCollections; }

  // Texture memory the device reports free, in bytes; 0 where the back end cannot tell.
  virtual uint64_t availableTextureMemory() const { return 0; }
  // Ends and begins the device's scene once, so that the device lets go of what a load left
  // pending; nothing where the back end keeps no such scene.
  virtual void flushDeviceScene() {}

  // Why a back end that decodes mask pictures left `texels` empty, where it can tell.
  enum class MaskPictureFailure : uint8_t { None, NotAPicture, WrongTexels };
  // Image masks (the shell holes): a back end that decodes pictures on its device answers true and
  // fills `texels` with width x height floats of the picture's first channel resampled to that
  // size, top row first (left empty when the picture cannot be read, with the reason in `failure`
  // where the back end tells one); false (the default) when there is no device to decode on.
  virtual bool readMaskTexels(std::span<const uint8_t> /*picture*/, int32_t /*width*/, int32_t /*height*/,
                              std::vector<float>& /*texels*/, MaskPictureFailure* /*failure*/ = nullptr) {
    return false;
  }

 protected:
  // What slots 43 and 41 compute on every back end: the look-at from the current camera's
  // position along its forward axis with its up axis, and the off-centre projection of its six
  // bounds (orthographic when it is marked so). Nothing changes without a current camera.
  void updateViewMatrix();
  void updateProjectionMatrix();
  const HeightMap* terrainTextureSourceA() const { return m_terrainTextureSourceA; }
  const HeightMap* terrainTextureSourceB() const { return m_terrainTextureSourceB; }
  // For a back end that made (or found) constructed texture `id` for a request: the entry at `id`
  // (made when missing) takes the request's size, layers and flags and is queued to be built.
  // The id or -1 when it is outside 0 .. kMaxConstructedTextures - 1.
  int32_t placeConstructedTexture(int32_t id, const UpdatableTextureParams& params);
  // The first removed (null) entry, else the table's size.
  int32_t firstFreeConstructedTexture() const;
  r_ConstructedTexture* mutableConstructedTexture(int32_t id);
  // The pass the back end draws now (0 none, 1 static shadow map ... 5 main scene).
  void setRenderPass(int32_t pass) { m_renderPass = pass; }
  // Every constructed texture not yet pending is queued to be built again (a new device's).
  void queueAllConstructedTextures();
  // The current cursor shows another frame of its animation (the back end's cursor texture).
  virtual void applyCursorFrame(const CursorEntry& /*entry*/, int32_t /*frame*/) {}
  // What showCursor and hideCursor keep: whether the cursor is shown.
  void setCursorVisible(bool visible) { m_cursorVisible = visible ? 1 : 0; }
  // Discards the queue undrawn and empties the text buffer.
  void discardDrawQueue();
  // When renderListsChanged is set: the main and the sun light camera's render lists are reset
  // (their groups destroyed) and the flag is cleared. A device back end's scene update calls it.
  void resetRenderListsIfChanged();
  // The back end's shadow and snapshot passes: the texture holders they fill, and the one-shot
  // requests and flags they serve.
  Pointer<Texture>& textureHolder(TextureSlot slot) {
    switch (slot) {
      case TextureSlot::kSecondShadowMap: return m_secondShadowMap;
      case TextureSlot::kShadowMap: return m_shadowMap;
      case TextureSlot::kStaticShadowMap: return m_staticShadowMap;
      case TextureSlot::kMaterialsTexture: return m_materialsTexture;
      case TextureSlot::kCloudsShadowMap: return m_cloudsShadowMap;
      case TextureSlot::kReflectionTarget: return m_reflectionTarget;
      case TextureSlot::kRefractionTarget: return m_refractionTarget;
      case TextureSlot::kHazeTarget: return m_hazeTarget;
      case TextureSlot::kWaterDepthTexture: return m_waterDepthTexture;
      case TextureSlot::kTerrainHeightTexture: break;
    }
    return m_terrainHeightTexture;
  }
  void setStaticShadowsRefresh(bool on) { m_staticShadowsRefresh = on ? 1 : 0; }
  void setShadowsActive(bool on) { m_shadowsActive = on ? 1 : 0; }
  void setShadowPassPrepared(bool on) { m_shadowPassPrepared = on ? 1 : 0; }
  // The largest up-snapshot side the device can render (its largest texture side).
  void setUpSnapshotMaxSide(int32_t side) { m_upSnapshot.maxSide = side; }
  // An engine event (no data) through the engine main object (nothing without one).
  static void raiseEvent(int32_t event, int32_t subCommand);

 private:
  // Sets or clears engine flag bits through the engine main object (nothing without one).
  static void setEngineFlag(uint32_t bits, bool set);
  static bool engineFlagSet(uint32_t bits);
  // Event 18 with a combination of bits: the flag-dependent state again from the flag word.
  void reapplyEngineFlags();

  // 1. materialBuilder: material descriptions made from their names (Renderer_shaders.cpp).
  MaterialBuilder m_materialBuilder;
  // 2. The renderer's own resource containers.
  ResourcesContainer<MetaShader> m_metaShaders;
  ResourcesContainer<ShaderParametersSet> m_shaderParametersSets;
  ResourcesContainer<AnimationTrack> m_animationTracks;
  // 3. The animation files already read.
  std::vector<std::u16string> m_loadedAnimationFiles;
  // 4. The per-frame draw queue with its text buffer, and the fonts.
  std::unique_ptr<char16_t[]> m_textBuffer;
  uint32_t m_textBufferUsed = 0;
  std::vector<QueuedDraw> m_drawQueue;
  std::vector<std::unique_ptr<renderFont>> m_fonts;
  // 5. The current water's settings, or null.
  std::unique_ptr<WaterSettings> m_waterSettings;
  // Display-only: the scene's ground mesh and the height grid made from it (none without one).
  Pointer<Vertices> m_groundMesh;
  std::unique_ptr<GroundHeightGrid> m_groundHeights;
  // 6.
  int32_t m_cursorVisible = 1;
  // 7. The colour the back end clears the frame with.
  uint32_t m_clearColor = 0;
  // 8. 0xFFRRGGBB, and red, green, blue with the fog-enabled flag as 0.0 or 1.0.
  uint32_t m_fogColorPacked = 0;
  float m_fogColor[4] = {};
  // 9.
  float m_fogStart = 800.0f;
  float m_fogEnd = 1900.0f;
  float m_pseudoFogStart = 1100.0f;
  float m_pseudoFogEnd = 2000.0f;
  // 10.
  uint8_t m_fogEnabled = 1;
  // 11.
  uint32_t m_textureDivideFactor = 1;
  // 12. The constructed textures (null: removed) and those to build at the next frame.
  std::vector<std::unique_ptr<r_ConstructedTexture>> m_constructedTextures;
  std::vector<r_ConstructedTexture*> m_pendingConstructions;
  // 13.
  UpSnapshotSettings m_upSnapshot;
  // 14.
  int32_t m_screenWidth = 0;
  int32_t m_screenHeight = 0;
  // 15-17. The current camera (outside the back end's passes the main one), the main camera and
  // the static-shadow camera.
  Camera1* m_currentCamera = nullptr;
  STRIDE_FLOAT16 m_viewMatrix = kIdentityTransform;
  STRIDE_FLOAT16 m_projectionMatrix = kIdentityTransform;
  Pointer<Camera1> m_mainCamera;
  Pointer<Camera1> m_staticShadowCamera;
  // 18. The pass the back end draws (1 static shadow map ... 5 main scene).
  int32_t m_renderPass = 0;
  // 19. The light table: 8 records of two four-float vectors.
  float m_lights[kLightCount][8];
  // 20. The clouds (speeds and visibility), with the shadow map's file.
  CloudsRecord m_clouds;
  // 21. The sun light and the shadow settings.
  // ---- sun light camera
  SunLightCamera m_sunLightCamera;
  SunRecord m_sunRecord;
  // ---- end of the sun light camera
  // 22. The sun with its flares.
  std::unique_ptr<tB_Sun> m_sun;
  // 23. The ten texture references; the base makes and releases the static and clouds shadow maps.
  Pointer<Texture> m_secondShadowMap;
  Pointer<Texture> m_shadowMap;
  Pointer<Texture> m_staticShadowMap;
  Pointer<Texture> m_materialsTexture;
  Pointer<Texture> m_cloudsShadowMap;
  Pointer<Texture> m_reflectionTarget;
  Pointer<Texture> m_refractionTarget;
  Pointer<Texture> m_hazeTarget;
  Pointer<Texture> m_waterDepthTexture;
  Pointer<Texture> m_terrainHeightTexture;
  // 24. The scene's height maps (not owned).
  const HeightMap* m_terrainTextureSourceA = nullptr;
  const HeightMap* m_terrainTextureSourceB = nullptr;
  // 25.
  uint8_t m_shadowPassPrepared = 0;
  uint8_t m_staticShadowsRefresh = 0;
  uint8_t m_shadowsActive = 0;
  uint8_t m_staticShadowsEnabled = 1;
  // 26. The cursor table; the current cursor's animation start (total real time) and frame.
  std::vector<CursorEntry> m_cursors;
  int32_t m_currentCursor = -1;
  float m_cursorStartTime = 0.0f;
  int32_t m_cursorFrame = 0;
  // 27.
  std::unique_ptr<AnimsCollectsContainer> m_animationCollections;
  // 28. The render containers of the main and the sun light camera are reset at the next update.
  uint8_t m_renderListsChanged = 1;
  // 29.
  int32_t m_screenshotFormat = 0;
  bool m_engineCreatedCamera = false;

  // Kept beside them: the water passes' switches, the engine main object's water record, the
  // user's settings, the cameras' level of detail and shader quality, the static-shadow asks.
  bool m_waterPassA = true;
  bool m_waterPassB = true;
  WaterRecord m_waterRecord;
  GraphicsSettings m_renderSettings;
  float m_lodScale = 1.0f;
  float m_lodShift = 0.0f;
  int32_t m_shadersQuality = 0;
  int32_t m_staticShadowRefreshes = 0;
};

}  // namespace crv
