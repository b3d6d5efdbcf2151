#pragma once
// crv::EngineServices: the engine main object as the engine's own folders see it. The main object
// (crvMain, engine/Main/crvMain.h) creates, owns and publishes the services; the folders below it
// reach them through the pointers published here and through the calls declared here, which the
// main object implements, without knowing the main object's room.
// Rules: main thread only, no locks. The pointers are null while their service is missing:
// `running` and the services are set by the engine that ran its start-up and cleared when that
// engine goes; `held` is the engine the facade holds, from its creation (corvidEngCreateMain) to
// the start of its shut-down.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace crv {
class EffectsFactory;
class GeometryNode;
class Item;
class Node1;
class Object;
class PhysicsManager;
class Renderer;
class SceneManager;
class ScriptingEngine;
class Texture;
class crvSelectionNode;
struct WaterSpeed;
}  // namespace crv

// Engine flag bits the main object itself reads.
namespace crv::EngineFlag {
inline constexpr uint32_t kFrameRate = 1;  // the overlay's frame-rate line
inline constexpr uint32_t kDebug = 2;      // the overlay's camera line, debug behaviour
inline constexpr uint32_t kShadowsOff = 16;
}  // namespace crv::EngineFlag

// Engine events the main object raises.
namespace crv::EngineEvent {
inline constexpr int32_t kSceneCleanUpStart = 13;
inline constexpr int32_t kSceneCleanUpEnd = 14;
inline constexpr int32_t kFlagsChanged = 18;
inline constexpr int32_t kEngineStarted = 21;
}  // namespace crv::EngineEvent

namespace crv {

// A whole file as the engine's file system hands it out, owned.
struct FileContents {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  explicit operator bool() const { return data != nullptr && size > 0; }
  std::span<const uint8_t> bytes() const { return {data.get(), size}; }
};

class EngineServices {
 public:
  EngineServices() = default;
  virtual ~EngineServices() = default;
  EngineServices(const EngineServices&) = delete;
  EngineServices& operator=(const EngineServices&) = delete;

  // The published engine and services (null while missing).
  static EngineServices* running;
  static EngineServices* held;
  static Renderer* pRenderer;
  static SceneManager* pSceneManager;
  static ScriptingEngine* pScriptEngine;
  static EffectsFactory* pEffFactory;

  // Reports a call made without its service through the engine log output:
  // `pRenderer&&"NULL poiner for ""moveCamera(dx, dz)"" "`.
  static void reportMissing(const char16_t* service, const char16_t* call);
  // The engine the facade holds; without one reports `enginePtr&&"NULL poiner for ""<call>"" "`
  // (the facade's own check) and answers null.
  static EngineServices* heldFor(const char16_t* call);
  // The held engine's call of `Member` with the arguments, checked as heldFor checks; without an
  // engine the result type's neutral value (0, false, null, a zero vector) or nothing.
  template <auto Member, class... Args>
  static auto callHeld(const char16_t* call, Args&&... args);
  // Whether the held engine's file system has the file (checked as heldFor checks); a missing
  // or empty one is logged as "File NotFound <name>".
  static bool heldFileExists(const char16_t* name);
  // The held engine's whole file (checked as heldFor checks); empty for a missing engine, a
  // missing file or one without bytes. The callers log what the file was for.
  static FileContents readHeldFile(const char16_t* name);
  // The renderer while the facade holds an engine (the calls that need the renderer), else null.
  static Renderer* heldRenderer() { return held != nullptr ? pRenderer : nullptr; }

  // The main object's calls (engine/Main/crvMain.h describes each).
  virtual int32_t getMode() const = 0;
  virtual bool checkDebugFlag(uint32_t bits) const = 0;
  virtual void setDebugFlag(uint32_t bits) = 0;
  virtual void clearDebugFlag(uint32_t bits) = 0;
  virtual void invokeEvent(int32_t code, int32_t subCommand, void* userData) = 0;
  virtual Object* createCorvidClass(int32_t classId) = 0;
  virtual void cleanUpScene() = 0;
  virtual int32_t getFile(const char16_t* name, uint8_t** buffer, int32_t* size) = 0;
  virtual void findFiles(const char16_t* path, const char16_t* filter, std::vector<std::u16string>& list,
                         bool recursive) = 0;
  virtual bool insertItemFromFile(const char16_t* name) = 0;
  virtual PhysicsManager* getPhysicsManager() = 0;
  virtual Renderer* getRenderer() = 0;
  virtual Node1* createBoxNode(float dX, float dY, float dZ, uint32_t colour) = 0;
  virtual crvSelectionNode* createSelectionNode(float radius, uint32_t colour) = 0;
  virtual void drawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) = 0;
  virtual Texture* createTextureFromFile(const char16_t* name, int32_t type) = 0;
  virtual Object* getShaderByName(const char16_t* name) = 0;
  virtual Object* loadShaderFromFile(const char16_t* name) = 0;
  virtual Object* getVerticesByName(const char16_t* name) = 0;
  virtual Object* getShaderParametersSetByName(const char16_t* name) = 0;
  virtual void moveCamera2(float dx, float dy, float dz) = 0;
  virtual void rotatePitchRollCamera(float pitchDelta, float rollDelta) = 0;
  virtual void rotateAtEyeCamera(float upDelta, float rightDelta) = 0;
  virtual crvMat34* getCameraTransformation(crvMat34* out) = 0;
  virtual void setCameraTransformation(const crvMat34& transformation) = 0;
  virtual void* setSunLightDiffuse(const crvVec3& colour) = 0;
  virtual void* setSunLightAmbient(const crvVec3& colour) = 0;
  virtual void setSunLightDir(const crvVec3& direction) = 0;
  virtual bool setWater(const char16_t* shader, const char16_t* parameters, float height, uint32_t colour,
                        const WaterSpeed* speed, float hazeAlpha) = 0;
  virtual void refreshStaticShadows() = 0;
  virtual void insertGlobalGeometryNode(GeometryNode* node) = 0;
  virtual void removeGlobalGeometryNode(GeometryNode* node) = 0;
  virtual float getPointMapHeight_Ext(float x, float z) = 0;
  virtual crvVec3 getPointMapNormal(float x, float z) = 0;
  virtual Item* createItem(const char16_t* name) = 0;
  virtual void modifyItem(Item* item, const char16_t* name) = 0;
  virtual void removeItem(Item* item) = 0;
  virtual float getPointMapHeight(float x, float z) = 0;
  virtual void getMapDimensions(float* x, float* z) = 0;
  virtual void setHeightMap(const char16_t* name, float xSize, float zSize) = 0;
  virtual void setHeightMap_Ext(const char16_t* name, float xSize, float zSize) = 0;
  virtual void createSkyBox(const crvVec3& position, float radius, const char16_t* texture, int32_t segments) = 0;
  virtual void activateShadows(bool enable, int32_t textureSide) = 0;
  virtual void setMainCameraParams(float fov, float nearZ, float farZ) = 0;
  virtual void setFogParams(float start, float end) = 0;
  virtual void setFogColor(float r, float g, float b) = 0;
  virtual void setShadowLightAmbient(const crvVec3& colour) = 0;
  virtual void setSunUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed) = 0;
  virtual void setCloudsShadowMap(const char16_t* file, float visibilityDistance) = 0;
  virtual void setCloudsSpeed(float x, float z) = 0;
  virtual void setMaxCloudsVisibility(float distance) = 0;
  virtual void setShadowDarkMin(float k) = 0;
  virtual void setShadowsOffset(float offset) = 0;
  virtual void setSceneDimensions(const crvVec3& min, const crvVec3& max) = 0;
  virtual void setPseudoFogParams(float start, float end) = 0;
  virtual void setShadersQuality(int32_t level) = 0;
  virtual void setModelsLodsDistScale(float scale) = 0;
  virtual void setModelsLodsDistShift(float shift) = 0;
  virtual void setMainQTParams(const crvVec3& min, const crvVec3& max, float cellSize) = 0;
  virtual void constructMapBorder(float width, float mapHeight, float visibilityDistance, int32_t minX, int32_t maxX,
                                  int32_t minZ, int32_t maxZ, const char16_t* texture) = 0;
};

template <auto Member, class... Args>
auto EngineServices::callHeld(const char16_t* call, Args&&... args) {
  using Result = decltype((std::declval<EngineServices&>().*Member)(std::forward<Args>(args)...));
  EngineServices* engine = heldFor(call);
  if constexpr (std::is_void_v<Result>) {
    if (engine != nullptr) (engine->*Member)(std::forward<Args>(args)...);
  } else {
    return engine != nullptr ? (engine->*Member)(std::forward<Args>(args)...) : Result{};
  }
}

}  // namespace crv
