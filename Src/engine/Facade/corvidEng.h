#pragma once
// The engine's flat facade: the functions through which game code starts, configures and stops the
// 3D engine. The facade holds the one engine main object (crvMain; made by corvidEngCreateMain,
// freed by corvidEngCleanUpScene2) and turns each call into one call of it, of one of its services
// or of the engine log output.
// Rules: main thread only (the thread that runs the engine's frame). Texts are wide, null-ended
// and only read during the call. A call that needs the engine and finds none reports the engine's
// assertion text through the engine log output's message callback
// ("enginePtr&&\"NULL poiner for \"\"<call>\"\" \"", engine/Core/LogOutput.h) and returns its
// neutral value (false, 0, 0.0, null, a zero vector, or nothing); the game keeps running. The
// timer calls need no engine.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/crvCubicSegment.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/TextureLayer.h"
#include "engine/Renderer/UpdatableTextureParams.h"
#include "platform/D3D9/LogFont.h"

class GraphicsSettings;
class crvBaseCameraHandler;
class crvMain;
struct crvEngineInitParams;
namespace kv {
class Archive;
}  // namespace kv
namespace platform::d3d9 {
class EffectStateManager;
struct SurfaceDesc;
}  // namespace platform::d3d9
namespace crv {
struct AppEffectRecord;
class GeometryNode;
class Node1;
class Texture;
class crvBillboardFactory;
class crvSelectionNode;
class crvWireframe;
class crvWireFactory;
struct StrategicArrowParams;
struct DisplayMode;
class Item;
class ItemController;
class Object;
class PhysicsManager;
struct DisplaySettings;
struct UpSnapshotRequest;
struct WaterSpeed;
}  // namespace crv

// One of the engine's log outputs (crv::LogOutput); receives one wide text per call.
using corvidEngLogCallback = void (*)(const char16_t* text);

// A rectangle of the interface in pixels: left, top, right, bottom.
struct corvidEngRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A point in the 3D scene (world units).
struct corvidEngPoint3 {
  float x;
  float y;
  float z;
};

// What the engine needs to make a render font: the device framework's logical font record.
using corvidEngFontParams = platform::d3d9::LOGFONTW;

using corvidEngTextureLayer = crv::TextureLayer;

// The object the frame post-processes with (corvidEngSetPostProcess hands over its ownership).
class corvidEngPostProcess {
 public:
  virtual ~corvidEngPostProcess() = default;
  // Once per frame with the frame's time.
  virtual void update(float frameTime) = 0;
  // Loads the effect file (a wide path).
  virtual void loadEffect(const char16_t* file) = 0;
  // Each frame, on the renderer's device: after the frame began and before it is cleared, and
  // after the scene passes (before the interface).
  virtual void beginFrame() {}
  virtual void endFrame() {}
  int32_t parameter = 0;
};

// ---- Life cycle, flags, events and logging -------------------------------------------------

// Deletes any engine main object and makes a new one (it takes over the pending handlers).
void corvidEngCreateMain();
// Starts the engine with the record (render type must be 0); false when it could not start.
bool corvidEngInit(const crvEngineInitParams& params);
// Clears the scene (events 13 and 14).
void corvidEngCleanUpScene();
// Clears the scene and deletes the engine main object.
void corvidEngCleanUpScene2();
// Unless the archive has failed, archives the engine main object's scene state (both directions).
void corvidEngSerialize(kv::Archive& ar);
// A game's load is about to read a saved game: keeps the engine timer as it stands, which the
// read replaces first, before it may meet damage further on.
void corvidEngBeginGameLoad();
// The archive pass that read a saved game is over, whole or cut short. Frees the resources the
// renderer's pools list and nothing holds: a pool lists every resource it read, also those that
// only objects outside the scene (the interface's markers and panels) held when it was saved; the
// interface makes those again, so nothing would ever release the copies read (nothing without a
// renderer). A load that failed (`loaded` false) puts back the timer kept by
// corvidEngBeginGameLoad: the clocks go on as they stood, not from the damaged file's moment.
void corvidEngEndGameLoad(bool loaded);
crvMain* corvidEngGetMain();
bool corvidEngIsCreated();
// The main object's mode word (1 while a scene loads, 2 while one is saved, else 0); needs the
// engine (0 and the assertion text without one).
int32_t corvidEngGetMainObjectField();
// The scene archive: writes the whole scene to "scene.dat" in the current folder (the old file
// stays when the write fails) or reads it into the running engine; crvMain logs a failure.
void corvidEngSave();
void corvidEngLoad();
// Delivers one engine event to every registered handler (engine/Core/crvEventHandler.h).
void corvidEngInvokeEvent(int32_t code, int32_t subCommand, void* userData);
crv::Object* corvidEngCreateCorvidClass(int32_t classId);
// Replaces (and deletes) the engine's camera handler; null leaves none.
void corvidEngSetNewCameraHandler(crvBaseCameraHandler* handler);
// Engine flag bits 1 and 2, and any bits (64 simple water, 128 no reflections, 1024 sun flares).
void corvidEngSetEngineFlag1(bool on);
void corvidEngSetEngineFlag2(bool on);
void corvidEngSetFlag(uint32_t bits, bool on);
bool corvidEngTestFlag(uint32_t bits);
bool corvidEngIsDebugFlag();
// The engine log output's callbacks, stored at once, with or without an engine; null stops one.
// The main callback carries every engine log line and assertion text; A is the warning output, B
// the error output, and the error callback the statistics output (the renderer's figures).
void corvidEngSetLogCallback(corvidEngLogCallback callback);
void corvidEngSetLogCallbackA(corvidEngLogCallback callback);
void corvidEngSetLogCallbackB(corvidEngLogCallback callback);
void corvidEngSetErrorCallback(corvidEngLogCallback callback);
// Always false; `out` is not written.
bool corvidEngGetMemoryReporter(void** out);

// ---- Display, device and rendering ----------------------------------------------------------

int32_t corvidEngApplyRenderSettings(const GraphicsSettings& settings);
// The up-snapshot the next frame takes (the display layer's debug commands fill the request); 0.
int32_t corvidEngApplyRenderSettings(const crv::UpSnapshotRequest& request);
void corvidEngToggleFullScreen();
void corvidEngChangeDisplayMode(const crv::DisplaySettings& request);
void corvidEngGetDisplaySettings(crv::DisplaySettings& out);
void corvidEngSetGamma(float gamma);
void corvidEngSetAnisotropy(int32_t level);
// The renderer's largest anisotropy level; 1 without an engine or renderer.
uint32_t corvidEngGetMaxAnisotropy();
// {0, 0, back-buffer width, height} while the engine runs; nothing without one.
void corvidEngGetScreenRect(corvidEngRect& rect);
void corvidEngEnableSceneRender(bool enable);
void corvidEngSetScreenshotsFormat(int32_t format);
// Colour of the frame clear, 32-bit ARGB.
void corvidEngSetClearColor(uint32_t argb);

// The device framework (no engine needed): the device reset's result code (0 headless); true
// when the device is lost, a pause is counted or the window is not active (the battle screen
// pauses the game then); the back buffer's description (zeroed before the renderer made one).
int32_t corvidEngResetDevice();
bool corvidEngIsDeviceWindowActive();
const platform::d3d9::SurfaceDesc* corvidEngGetBackBufferDesc();
// The display modes the adapter offers from a minimum up; always 0 (an empty list without one).
int32_t corvidEngEnumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<crv::DisplayMode>& modes);
// The renderer's device answers (null, false or 0 without a renderer, and with the headless one).
bool corvidEngIsFeatureSupported();
void* corvidEngGetD3DDevice();
// The renderer's effect state manager (the particle root draws through it); null without a
// device and with the headless renderer.
std::shared_ptr<platform::d3d9::EffectStateManager> corvidEngGetEffectStateManager();
void* corvidEngGetDeviceSurface();
int32_t corvidEngRenderFrameNow(int32_t value);
void corvidEngPrintResourceStats();
void corvidEngClearRenderLists();
int32_t corvidEngSaveScreen(const char16_t* file, int32_t format);
// As corvidEngSaveScreen for one shot written into a folder of the file system (UTF-8) that a
// trusted caller made, the name relative to it; the renderer's own folder is kept for later shots.
int32_t corvidEngSaveScreenIn(const std::string& folder, const char16_t* file, int32_t format);
int32_t corvidEngRenderBuffer(const crvVec3* vertices, const uint32_t* colours, int32_t type, int32_t count);
int32_t corvidEngHideCursor();
int32_t corvidEngShowCursor();
void corvidEngClearAllCursorsImages();

// ---- Textures, fonts, text and sprites --------------------------------------------------------

// Builds (or rebuilds, given the previous id) a texture from layers; its id (ids start at 0), -1
// when the renderer refuses it or no engine runs.
int32_t corvidEngConstructTexture(int32_t previousId, int32_t width, int32_t height,
                                  const corvidEngTextureLayer* layers, int32_t layerCount, uint32_t flags);
// The same from the request record: its texture id (-1 new), size and layers; the keep flag travels
// as the flags word.
int32_t corvidEngConstructTexture2(const crv::UpdatableTextureParams& params);
void corvidEngRemoveConstructedTexture(int32_t textureId);
void corvidEngDivideTextures(int32_t divisor);
// The font's id (0 is the renderer's default font), -1 when it cannot be made or no engine runs.
int32_t corvidEngGetRenderFontID(const corvidEngFontParams& params);
void corvidEngGetRenderFontTextRect(corvidEngRect& rect, int32_t fontId, const char16_t* text);
void corvidEngDrawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour);
void corvidEngDrawText2(int32_t fontId, const char16_t* text, const corvidEngRect& rect, uint32_t colour,
                        uint32_t flags);
void corvidEngDrawSprite(int32_t textureId, const corvidEngRect& destination, float angle,
                         const corvidEngRect& source, uint32_t colour, int32_t blend);
void corvidEngDrawSprite2(int32_t textureId, const corvidEngRect& destination, float angle,
                          const corvidEngRect& source, uint32_t colour, int32_t blend);
void corvidEngDrawSprite3D(int32_t textureId, const corvidEngPoint3& position, float width, float height,
                           uint32_t colour, int32_t blend);
// A cell of the texture (source, in texels) over the screen rectangle, in depth at the point.
void corvidEngDrawSprite3DCell(int32_t textureId, const corvidEngPoint3& position, const corvidEngRect& destination,
                               const corvidEngRect& source, uint32_t colour, int32_t blend);

// ---- Scene, terrain and camera --------------------------------------------------------------

bool corvidEngInsertItemFromFile(const char16_t* name);
crv::ItemController* corvidEngCreateItemController(const char16_t* name);
void corvidEngRemoveItemControllerOnly(crv::ItemController* controller);
void corvidEngSetHeightMapFile(const char16_t* name, float xSize, float zSize);
void corvidEngSetHeightMap_Ext(const char16_t* name, float xSize, float zSize);
float corvidEngGetPointMapHeight(float x, float z);
// The terrain height at the ground point (x, z). Unlike the other calls it may be asked from the
// logic thread: it only reads the height map; without an engine 0 and no text (the logic thread
// must not write into the main thread's log callback).
float corvidEngGetPointMapHeight_Ext(float x, float z);
// The battle's ground height at (x, z): the same rule over a copy of the maps and the water floor
// taken when the scene's maps were set up, before any display stamp; 0 before any. Any thread.
float corvidEngGetBattlePointMapHeight_Ext(float x, float z);
crvVec3& corvidEngGetPointMapNormal(crvVec3& out, float x, float z);
crvVec3& corvidEngGetHMapPickedLocation(crvVec3& out, int32_t x, int32_t y);
crvVec3& corvidEngGetHMapPickedLocation_Ext(crvVec3& out, int32_t x, int32_t y);
void corvidEngGetMapDimensions(float& x, float& z);
void corvidEngMoveCamera(float dx, float dz);
void corvidEngMoveCamera2(float dx, float dy, float dz);
void corvidEngClimbCamera(float dz);
void corvidEngRotatePitchRollCamera(float pitchDelta, float rollDelta);
void corvidEngRotateAtEyeCamera(float upDelta, float rightDelta);
crvMat34* corvidEngGetCameraTransformation(crvMat34& out);
void corvidEngSetCameraTransformation(const crvMat34& transformation);
void corvidEngActivateShadows(bool enable, uint32_t textureSide);
void corvidEngSetShadersQuality(int32_t level);
void corvidEngSetModelsLodsDistScale(float scale);
void corvidEngSetFogParams(float start, float end);

// ---- Textures from files, shaders, vertices and cursors (through crvMain) -------------------

bool corvidEngCopyRectToTextureFromFile(crv::Texture* destination, const char16_t* sourceFile,
                                        const corvidEngRect* destinationRect, const corvidEngRect* sourceRect);
crv::Texture* corvidEngCreateTextureFromFile(const char16_t* name, int32_t type);
crv::Object* corvidEngGetShaderByName(const char16_t* name);
crv::Object* corvidEngLoadShaderFromFile(const char16_t* name);
crv::Object* corvidEngGetShaderParametersSetByName(const char16_t* name);
crv::Object* corvidEngGetVerticesByName(const char16_t* name);
int32_t corvidEngAddRenderCursorImage(const char16_t* image, const void* properties);
bool corvidEngSetRenderCurrentCursor(int32_t index);

// ---- Items, controllers, nodes, sky, border and effects -----------------------------------------

crv::Item* corvidEngCreateItem(const char16_t* name);
void corvidEngModifyItem(crv::Item* item, const char16_t* name);
crv::ItemController* corvidEngCreateCubeItemController(float dX, float dY, float dZ, uint32_t colour);
crv::ItemController* corvidEngCreateDummyItemController(float dX, float dY, float dZ, uint32_t colour,
                                                        const char16_t* model);
crv::ItemController* corvidEngCreateArtCursorItemController(const char16_t* texture, float size);
crv::ItemController* corvidEngCreatePhantom(float width, float depth);
crv::ItemController* corvidEngCreateControlPoint(float radius);
crv::ItemController* corvidEngCreateStrategicArrowController(const crv::StrategicArrowParams* params);
crv::ItemController* corvidEngCreateGameBorderController(const std::vector<crvCubicSegment>& splines,
                                                         const char16_t* texture, float width, float textureLength);
bool corvidEngRemoveWithItemController(crv::ItemController* controller, bool keepGeometry);
void corvidEngRemoveItem(crv::Item* item);
// The controller the scene's item-controller manager keeps under the name; null without one or
// without a scene manager.
crv::ItemController* corvidEngGetItemControllerByName(const char16_t* name);
void corvidEngInsertGlobalGeometryNode(crv::GeometryNode* node);
void corvidEngRemoveGlobalGeometryNode(crv::GeometryNode* node);
// Always 0 (and 0 without an engine).
int32_t corvidEngSetMainQTParams(const crvVec3& min, const crvVec3& max, float cellSize);
crv::Node1* corvidEngCreateCircleNode(float radius, uint32_t colour);
crv::Node1* corvidEngCreateBoxNode(float dX, float dY, float dZ, uint32_t colour);
crv::crvSelectionNode* corvidEngCreateSelectionNode(float radius, uint32_t colour);
crv::Item* corvidEngCreateCursorItem(int32_t brushSize, crv::Texture* texture, int32_t bitmapSize);
// A new, empty wireframe of the scene's wire factory; null (with the engine's text) without an
// engine, null without a scene.
crv::crvWireframe* corvidEngCreateWireframe();
// The scene's wire factory; null (with the engine's text) without an engine or a scene.
crv::crvWireFactory* corvidEngGetWireFactory();
crv::crvBillboardFactory* corvidEngGetBillboardFactory();
void corvidEngCreateSkyBox(const crvVec3& position, float radius, const char16_t* texture, int32_t segments);
float corvidEngGetSkyBoxRadius();
const crvVec3* corvidEngGetSkyBoxPosition();
void corvidEngConstructMapBorder(float width, float mapHeight, float visibilityDistance, int32_t minX, int32_t maxX,
                                 int32_t minZ, int32_t maxZ, const char16_t* texture);
void corvidEngPlayGlobalEffect(int32_t effectId, const crvVec3& position, const crvMat34* transformation);
// Installs the effects factory's application callback (the sound system's; null removes it);
// nothing while no effects factory exists.
void corvidEngSetEffectCallback(void (*callback)(const crv::AppEffectRecord& record));
// The distance value of the controlled item's first node: none is kept yet (0.0); a null
// controller reports "c&&...".
float corvidEngGetIntegralDistanceDelta(crv::ItemController* controller);

// ---- Water, sky light, clouds, shadows and fog (through crvMain) ---------------------------------

// The water: its material description and parameter set, level, colour, its speeds (the wave
// speeds along x and z, then the two texture scales; null: all 1) and the alpha where no haze is
// drawn. True when the main height map rebuilt its shore distances for it (crvMain::setWater).
bool corvidEngSetWater(const char16_t* shader, const char16_t* shaderParameters, float height, uint32_t colour,
                       const crv::WaterSpeed* speed, float hazeAlpha);
void corvidEngChangeWaterParams(float height, uint32_t colour, float visibilityDistance);
void corvidEngChangeWaterSpeed(float x, float z);
void corvidEngChangeWaterScale(float first, float second);
// The renderer's water height (0.0 without a renderer).
float corvidEngGetWaterLevel();
crvMat34* corvidEngGetCameraLocalTransformation(crvMat34& out);
void corvidEngSetMainCameraParams(float fov, float nearZ, float farZ);
void corvidEngSetModelsLodsDistShift(float shift);
void corvidEngSetCloudsShadowMap(const char16_t* file, float visibilityDistance);
void corvidEngSetCloudsSpeed(float x, float z);
void corvidEngSetMaxCloudsVisibility(float distance);
void corvidEngSetSunLightDir(const crvVec3& direction);
// Writes the sun's direction into `out` (untouched without an engine).
void corvidEngGetSunLightDir(crvVec3& out);
// The renderer's sun update's result (null without one).
void* corvidEngSetSunLightDiffuse(const crvVec3& colour);
void* corvidEngSetSunLightAmbient(const crvVec3& colour);
void corvidEngSetShadowLightAmbient(const crvVec3& colour);
void corvidEngSetShadowDarkMin(float k);
void corvidEngSetShadowsOffset(float offset);
void corvidEngSetSceneDimensions(const crvVec3& min, const crvVec3& max);
void corvidEngSetPseudoFogParams(float start, float end);
void corvidEngSetFogColor(float r, float g, float b);
void corvidEngSetSunUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed);

// ---- Terrain extras and picking ------------------------------------------------------------------

float corvidEngGetPointMapHeight_Ext_NoWaterOffset(float x, float z);
void corvidEngGetMapDimensions_Ext(float& x, float& z);
// The items under the screen point: the list is emptied, then the scene manager's pick fills it.
void corvidEngGetPickedItems(int32_t x, int32_t y, std::vector<crv::Item*>& result);
bool corvidEngGetPickRay(int32_t x, int32_t y, crvVec3& start, crvVec3& direction);
float corvidEngGetWaterDistance(float x, float z);
// A ground mesh for the quad (four corners as x, z pairs): the caller owns the new[] buffers. The
// landscape's clipping is not built yet, so no quad yields a mesh: false, the outputs unset.
bool corvidEngBuildGroundQuadMesh(const float (&quad)[8], float** vertices, int32_t* vertexCount, int32_t** indices,
                                  int32_t* triangleCount, bool followTerrain);

// ---- Entries the engine never implemented: each reports "\"<name>\" && 0" --------------------

bool corvidEngInsertNodeFile(const char16_t* name);
crv::ItemController* corvidEngGetNearestItemController(float x, float z);
void corvidEngInsertNodeToScene(crv::Node1* node);
void corvidEngSetHeightMap(const char16_t* name);

// ---- Node function names --------------------------------------------------------------------

// The node-function name of the code ("FN_ROOT" for 4); any other code gives
// "< unknown bone #<code> >" in a static buffer that the next such call overwrites.
const char16_t* corvidEngGetNodeFunctionName(int32_t code);

// ---- Engine timer (no engine needed) ----------------------------------------------------------

float corvidEngGetRealTotalTime();
float corvidEngGetFrameTime();
float corvidEngGetGameTime();
// A rate of 0 or less switches fixed-rate stepping off; a negative scale leaves the scale as it is.
void corvidEngSetTimeMode(int32_t fixedFrameRate, float timeScale);
// The engine timer's fixed frame rate (0 for real time) and time scale.
int32_t corvidEngGetFixedFrameRate();
float corvidEngGetTimeScale();
void corvidEngSetTimerPaused(bool paused);
bool corvidEngIsTimerPaused();
void corvidEngAddTimeSkip(float seconds);
void corvidEngResetTimer();

// ---- Physics ----------------------------------------------------------------------------------

crv::PhysicsManager* corvidEngGetPhysicsManager();
bool corvidEngIsPhysicsForcedDisable();
// Puts the controlled item into the simulation while the physics manager simulates: flags word 1
// for a, 2 for kinematic, 4 for b; body kind 4 (kinematic) or 2 (ragdoll).
void corvidEngInsertToSimulation(crv::ItemController* controller, const char16_t* file, bool a, bool kinematic,
                                 bool b);
void corvidEngSetPhysicsEnabled(bool enabled);
int32_t corvidEngGetPhysicsMode();
void corvidEngSetPhysicsMode(int32_t mode);

// Take the controlled item out of the simulation, switch its bodies' gravity on, set their
// velocity (answers 0). Each needs the scene manager and reports a missing physics manager.
void corvidEngRemoveFromSimulation(crv::ItemController* controller);
void corvidEngEnableGravity(crv::ItemController* controller);
int32_t corvidEngApplyForce(crv::ItemController* controller, const crvVec3& force);
// Despite its name: a fluid burst of the burst file at the point; nothing is removed.
void corvidEngRemovePhysicsItem(const crvVec3& point, const char* file);
void corvidEngSetShowPhysics(bool show);
// The deprecated key-event lookup: -1 with an engine (crvMain reports the deprecation).
int32_t corvidEngGetEventIDforKeys(void* receiver, const int32_t* keys, int32_t count);

// ---- Scripts and files -----------------------------------------------------------------------

// Runs a script text (or a script file, a resource path) in the engine's script engine; script
// errors are logged and never stop the caller.
void corvidEngScriptEngineExecString(const char16_t* script);
void corvidEngScriptEngineExecFile(const char16_t* file);
// The file's size, read into a new[] buffer (the caller's) when `buffer` is given; -1 when the
// read fails.
int32_t corvidEngGetFile(const char16_t* name, uint8_t** buffer, int32_t* size);
// Whether the file exists with a size above 0; a missing one logs "File NotFound <name>".
bool corvidEngGetFile2(const char16_t* name);
void corvidEngFindFiles(const char16_t* path, const char16_t* filter, std::vector<std::u16string>& files,
                        bool recursive);
// Moves the engine's mouse position (crv::Input::SetMousePosition): window coordinates when
// `local` is set, screen coordinates otherwise. Needs the engine; without its input the
// assertion text and 0.
int32_t corvidEngSetMousePosition(int32_t x, int32_t y, bool local);

// ---- Post-processing ---------------------------------------------------------------------------

// Installs the object (the facade owns it) and deletes the previous one; answers null then.
corvidEngPostProcess* corvidEngSetPostProcess(corvidEngPostProcess* object);
void corvidEngSetPostProcessParam(int32_t value);
// Lets the object load "Data\\Shaders\\PostProcess\\<name>", then resets the device; without an
// object an error record and nothing else (result -1).
int32_t corvidEngLoadPostProcessShader(const char16_t* name);

// ---- Culling ------------------------------------------------------------------------------------

// The scene geometry manager's distance blending: the flag switches it, the float is the height
// above the ground below which geometry does not fade. Needs the engine and its scene manager.
void corvidEngSetWindParams(bool enabled, float minHeightAboveGround);
// The same distance-blend record under the name the scripted scenes use: switched off while a
// scene runs, back on at its end. Needs the engine and its scene manager.
void corvidEngSetDistanceBlending(bool enabled, float minHeightAboveGround);
// The record as it stands; false (both left) without an engine or scene manager.
bool corvidEngGetDistanceBlending(bool& enabled, float& minHeightAboveGround);
// The renderer draws its static shadows again. Needs the engine.
void corvidEngRefreshStaticShadows();

