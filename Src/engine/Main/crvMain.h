#pragma once
// crvMain: the engine main object. One exists while the engine runs: the facade makes it, starts
// it with the initialisation record and reaches every engine service through it. It creates the
// services in a fixed order (file system, class-id factory, renderer, scene manager, script
// engine, effects factory), owns them and frees them in a fixed order, keeps the event-handler list and the
// engine flag word (whose changes it announces as engine event 18), and forwards the facade's
// calls to its services, each checking that its service exists. It also loads the scene's height
// maps and builds the sky box, the debug shapes and the statistics overlay (crvMain_scene.cpp,
// crvMain_statistics.cpp).
// Rules: main thread only, no locks. The services are published through the static pointers
// below while the object lives. A forwarding call without its service reports its assertion text
// through the engine log output and returns a neutral value (0, false, null).
// The script engine is the engine's Lua state (crv::LuaVM, engine/Script), published as
// pScriptEngine. Once the renderer's device exists the engine makes its input (crv::Input) and
// its free-flight camera handler (crv::CameraHandler).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/FileSystemManager.h"
#include "engine/Math/crvCubicSegment.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

class GraphicsSettings;
class crvBaseCameraHandler;
class crvEventHandler;
struct crvEngineInitParams;
namespace kv {
class Archive;
}

namespace crv {
class EffectsFactory;
class EventHandlerList;
class Input;
class GeometryNode;
class Item;
class ItemController;
class Node1;
class Object;
class PhysicsManager;
class Renderer;
class SceneManager;
class ScriptingEngine;
class Texture;
class crvSelectionNode;
struct DisplayMode;
struct DisplaySettings;
struct StrategicArrowParams;
struct UpSnapshotRequest;
struct crvRect;
struct UpdatableTextureParams;
}  // namespace crv
namespace platform::d3d9 {
struct LOGFONTW;
}  // namespace platform::d3d9

// The engine flag bits crvMain reads and the events it raises: engine/Core/EngineServices.h.

class crvMain : public crv::EngineServices {
 public:
  // Takes over the handlers made before the engine existed.
  crvMain();
  // The engine that was started frees its services in the order scene manager, effects factory,
  // file system, class-id factory, script engine, renderer; every engine empties its handler list.
  virtual ~crvMain();
  crvMain(const crvMain&) = delete;
  crvMain& operator=(const crvMain&) = delete;

  // Start-up in thirteen steps; false when the render type is not 0 or the renderer cannot start
  // (the services made so far stay until the destructor).
  bool init(const crvEngineInitParams& params);

  // The engine that ran init, while it lives (the same object as crv::EngineServices::running);
  // the published services are crv::EngineServices's (null while missing).
  static crvMain* current;

  // Events: a non-null handler is appended (it may stand twice); removing drops every entry.
  void addEventHandler(crvEventHandler* handler);
  void removeEventHandler(crvEventHandler* handler);
  void invokeEvent(int32_t code, int32_t subCommand, void* userData) override;
  // While a saved scene is read, the general flags news (event 18 with no bits and no data: the
  // renderer's after it reloads its shaders, the main object's own at the end of its pass) waits
  // for the read to end: what hears it replaces objects, such as the static shadow camera, that
  // references still being read may wait inside. endSceneRead says whether the news is due.
  void beginSceneRead();
  bool endSceneRead();

  // Flags: set ORs the bits in only when none is set yet, clear clears them all when any is set;
  // both always raise event 18 with the bits and a pointer to true (set) or false (clear).
  void setDebugFlag(uint32_t bits) override;
  void clearDebugFlag(uint32_t bits) override;
  bool checkDebugFlag(uint32_t bits) const override { return (m_flags & bits) != 0; }
  uint32_t flags() const { return m_flags; }
  // Clears (enable) or sets flag 16, raises event 18 with 16 and "shadows are off", then tells
  // the renderer.
  void activateShadows(bool enable, int32_t textureSide) override;

  // The scene archive (engine/Main/SceneArchive.cpp): save writes the whole scene to
  // "scene.dat" in the current folder through a temporary file, renamed once it is complete, and
  // keeps the old file when anything fails; load reads it into the running engine. Both answer
  // whether they succeeded and log why not. serialize is the archive's root content, the same
  // twelve steps in both directions.
  bool save();
  bool load();
  virtual void serialize(kv::Archive& ar);

  crv::Object* createCorvidClass(int32_t classId) override;
  // Deletes the current camera handler and keeps the new one (null leaves none); the engine
  // deletes the one it holds when it goes.
  void setNewCameraHandler(crvBaseCameraHandler* handler);
  crvBaseCameraHandler* getCameraHandler() const { return m_cameraHandler.get(); }
  // The engine input from the device's start to the destructor; null otherwise.
  crv::Input* getInput() const { return m_input.get(); }
  // Event 13, the scene manager clears the scene, event 14.
  void cleanUpScene() override;

  // The file's size (also through `size`), reading it into a new[] buffer when `buffer` is
  // given; -1 without a file system or when the read fails.
  int32_t getFile(const char16_t* name, uint8_t** buffer, int32_t* size) override;
  void findFiles(const char16_t* path, const char16_t* filter, std::vector<std::u16string>& list,
                 bool recursive) override;
  // Runs an engine description file through the script engine; a name that does not fit the
  // 256-byte narrow buffer runs nothing and is logged. Always true.
  bool insertItemFromFile(const char16_t* name) override;

  crv::PhysicsManager* getPhysicsManager() override;
  crv::Renderer* getRenderer() override;
  crv::FileSystemManager* getFileSystem() { return m_fileSystem.get(); }
  crv::ClassIdFactory* getClassIdFactory() { return m_classIdFactory.get(); }
  int32_t getRenderType() const { return m_renderType; }
  int32_t getMode() const override { return m_mode; }
  // {0, 0, width, height}; zeros without a renderer; null does nothing.
  void getScreenRect(int32_t* rect);
  float getSkyBoxRadius() const { return m_skyBoxRadius; }
  const crvVec3* getSkyBoxPosition() const { return &m_skyBoxPosition; }

  // Scene helpers (crvMain_scene.cpp).
  void setHeightMap(const char16_t* name, float xSize, float zSize) override;
  void setHeightMap_Ext(const char16_t* name, float xSize, float zSize) override;
  const char16_t* getHeightMapName() const { return m_heightMapName.get(); }
  const char16_t* getHeightMapName_Ext() const { return m_heightMapExtName.get(); }
  void createSkyBox(const crvVec3& position, float radius, const char16_t* texture, int32_t segments) override;
  // New nodes with count 0 (the caller retains); their geometry is left out, with the factory's
  // text, while the vertex class has no creator.
  crv::Node1* createCircleNode(float radius, uint32_t colour);
  crv::Node1* createBoxNode(float dX, float dY, float dZ, uint32_t colour) override;
  // A new selection circle (count 0) with the radius and colour.
  crv::crvSelectionNode* createSelectionNode(float radius, uint32_t colour) override;
  // A brush cursor node with the three values, wrapped into an item by the scene manager; null
  // (the node freed again) while the scene makes no items or without a scene manager.
  crv::Item* createCursorItem(int32_t brushSize, crv::Texture* texture, int32_t bitmapSize);
  // The overlay: called by the renderer once per frame.
  void drawStatistics();

  // Forwarding to the renderer (crvMain_forwarding.cpp).
  void drawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) override;
  void drawText2(int32_t fontId, const char16_t* text, const crv::crvRect& position, uint32_t colour, uint32_t flags);
  void drawSprite(int32_t textureId, const crv::crvRect& destination, float angle, const crv::crvRect& source,
                  uint32_t colour, int32_t blendType);
  void drawSprite2(int32_t textureId, const crv::crvRect* destination, float angle, const crv::crvRect* source,
                   uint32_t colour, int32_t blendType);
  void drawSprite3D(int32_t textureId, const crvVec3& position, const crv::crvRect* destination, float angle,
                    const crv::crvRect* source, uint32_t colour, int32_t blendType);
  bool copyRectToTextureFromFile(crv::Texture* texture, const char16_t* sourceFile, const crv::crvRect* destination,
                                 const crv::crvRect* source);
  crv::Texture* createTextureFromFile(const char16_t* name, int32_t type) override;
  int32_t constructTexture(const crv::UpdatableTextureParams& params);
  void removeConstructedTexture(int32_t textureId);
  int32_t getRenderFontID(const platform::d3d9::LOGFONTW& params);
  int32_t getRenderFontID(crv::Texture* fontTexture);
  void getRenderFontTextRect(crv::crvRect* inOut, int32_t fontId, const char16_t* text);
  void divideTextures(float scale);
  crv::Object* getShaderByName(const char16_t* name) override;
  crv::Object* loadShaderFromFile(const char16_t* name) override;
  crv::Object* getVerticesByName(const char16_t* name) override;
  crv::Object* getShaderParametersSetByName(const char16_t* name) override;
  void moveCamera(float dx, float dz);
  void moveCamera2(float dx, float dy, float dz) override;
  void climbCamera(float dz);
  void rotatePitchRollCamera(float pitchDelta, float rollDelta) override;
  void rotateAtEyeCamera(float upDelta, float rightDelta) override;
  crvMat34* getCameraLocalTransformation(crvMat34* out);
  crvMat34* getCameraTransformation(crvMat34* out) override;
  void setCameraTransformation(const crvMat34& transformation) override;
  void setMainCameraParams(float fov, float nearZ, float farZ) override;
  void setSunLightDir(const crvVec3& direction) override;
  crvVec3 getSunLightDir();
  void setFogParams(float start, float end) override;
  void setFogColor(float r, float g, float b) override;
  // Sun colours go into the renderer's sun record, then the sun is updated (its result, null
  // without a renderer or without sun geometry).
  void* setSunLightDiffuse(const crvVec3& colour) override;
  void* setSunLightAmbient(const crvVec3& colour) override;
  void setShadowLightAmbient(const crvVec3& colour) override;
  void setSunUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed) override;
  void setCloudsShadowMap(const char16_t* file, float visibilityDistance) override;
  void setCloudsSpeed(float x, float z) override;
  void setMaxCloudsVisibility(float distance) override;
  void changeWaterParams(float height, uint32_t colour, float visibilityDistance);
  void changeWaterSpeed(float x, float z);
  void changeWaterScale(float first, float second);
  // The display, through the renderer (nothing without one; enumDisplayModes then false with
  // the list as it was).
  void toggleFullScreen();
  bool enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<crv::DisplayMode>& modes);
  void getDisplaySettings(crv::DisplaySettings& out);
  void changeDisplayMode(const crv::DisplaySettings& request);
  // Hands the graphics settings record to the renderer.
  void applyRenderSettings(const GraphicsSettings& settings);
  void requestUpSnapshot(const crv::UpSnapshotRequest& request);
  void setGamma(float gamma);
  void setAnisotropy(int32_t level);
  void setShadowDarkMin(float k) override;
  void setShadowsOffset(float offset) override;
  void setSceneDimensions(const crvVec3& min, const crvVec3& max) override;
  void setPseudoFogParams(float start, float end) override;
  // The cursor's index, -1 without a renderer.
  int32_t addRenderCursorImage(const char16_t* image, const void* properties);
  bool setRenderCurrentCursor(int32_t index);
  void setShadersQuality(int32_t level) override;
  void setModelsLodsDistScale(float scale) override;
  void setModelsLodsDistShift(float shift) override;
  void setScreenshotsFormat(int32_t format);
  void enableSceneRender(bool enable);
  // The renderer's water with its speeds (null: all 1); the height becomes the engine's water
  // level. With both a shader and parameters the main height map rebuilds its shore distances:
  // true when it did; false without a renderer, without both names or without a main map.
  bool setWater(const char16_t* shader, const char16_t* parameters, float height, uint32_t colour,
                const crv::WaterSpeed* speed, float hazeAlpha) override;
  // Forwarding to the scene manager.
  void insertGlobalGeometryNode(crv::GeometryNode* node) override;
  void removeGlobalGeometryNode(crv::GeometryNode* node) override;
  float getPointMapHeight_Ext(float x, float z) override;
  float getPointMapHeight_Ext_NoWaterOffset(float x, float z);
  crvVec3 getPointMapNormal(float x, float z) override;
  float getWaterDistance(float x, float z);
  void getMapDimensions_Ext(float* x, float* z);
  void setMainQTParams(const crvVec3& min, const crvVec3& max, float cellSize) override;
  // Culling: the scene's distance-blend parameters (enabled, the minimum height above the ground)
  // and a refresh of the renderer's static shadows.
  void setDistanceBlendParams(bool enabled, float minHeightAboveGround);
  void refreshStaticShadows() override;
  crvVec3 getHMapPickedLocation(int32_t x, int32_t y);
  crvVec3 getHMapPickedLocation_Ext(int32_t x, int32_t y);
  bool getPickRay(int32_t x, int32_t y, crvVec3* start, crvVec3* direction);
  crv::ItemController* createItemController(const char16_t* name);
  crv::ItemController* createCubeItemController(float dX, float dY, float dZ, uint32_t colour);
  crv::ItemController* createDummyItemController(float dX, float dY, float dZ, uint32_t colour,
                                                 const char16_t* model);
  crv::ItemController* createArtCursorItemController(const char16_t* texture, float size);
  crv::Item* createItem(const char16_t* name) override;
  void modifyItem(crv::Item* item, const char16_t* name) override;
  void removeItemControllerOnly(crv::ItemController* controller);
  bool removeWithItemController(crv::ItemController* controller, bool keepGeometry);
  void removeItem(crv::Item* item) override;
  crv::ItemController* createControlPoint(float radius);
  crv::ItemController* createPhantom(float width, float depth);
  crv::ItemController* createStrategicArrowController(const crv::StrategicArrowParams* params);
  crv::ItemController* createGameBorderController(const std::vector<crvCubicSegment>& splines,
                                                  const char16_t* texture, float width, float textureLength);
  // The band along the map's edges; nothing without a scene manager.
  void constructMapBorder(float width, float mapHeight, float visibilityDistance, int32_t minX, int32_t maxX,
                          int32_t minZ, int32_t maxZ, const char16_t* texture) override;
  float getPointMapHeight(float x, float z) override;
  void getMapDimensions(float* x, float* z) override;
  // Forwarding to the other services. The script calls run in the engine's script engine; without
  // one they report their assertion text and run nothing.
  void scriptEngineExecString(const char16_t* text);
  void scriptEngineExecFile(const char16_t* name);
  int32_t getEventIDforKeys(void* receiver, const int32_t* keys, int32_t count);
  void playGlobalEffect(int32_t effectId, const crvVec3& position, const crvMat34* transformation);

 private:
  // Loads one of the two height maps (the ordinary one when `extended` is false).
  void loadHeightMap(bool extended, const char16_t* name, float xSize, float zSize);
  // The battle's ground: a copy of the scene's maps and water floor as they are set up, which the
  // display's trajectories read from the logic thread (display stamps change only the live maps).
  void copyBattleHeights();
  bool initDeviceServices(const crvEngineInitParams& params);
  void createMainCamera(const crvEngineInitParams& params);

  int32_t m_mode = 0;
  bool m_readingScene = false;
  bool m_flagsNewsDue = false;
  std::shared_ptr<crv::EventHandlerList> m_handlers;
  uint32_t m_flags = 0;
  int32_t m_renderType = 0;
  std::unique_ptr<crv::ClassIdFactory> m_classIdFactory;
  std::unique_ptr<crv::FileSystemManager> m_fileSystem;
  std::unique_ptr<crv::Input> m_input;
  std::unique_ptr<crvBaseCameraHandler> m_cameraHandler;
  std::unique_ptr<char16_t[]> m_heightMapName;
  int32_t m_heightMapX = 0;
  int32_t m_heightMapZ = 0;
  std::unique_ptr<char16_t[]> m_heightMapExtName;
  int32_t m_heightMapExtX = 0;
  int32_t m_heightMapExtZ = 0;
  float m_skyBoxRadius = 2000.0f;
  crvVec3 m_skyBoxPosition{512.0f, 0.0f, 512.0f};
  // The overlay's frame-rate measurement.
  int32_t m_statisticsFrames = 0;
  float m_statisticsTime = 0.0f;
  float m_statisticsRate = 0.0f;
};
