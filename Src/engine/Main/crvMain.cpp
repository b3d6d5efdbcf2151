#include "engine/Main/crvMain.h"

#include <string>
#include <utility>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/EventHandlerList.h"
#include "engine/Core/FileSystemManager_Win.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Object.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvBaseCameraHandler.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Input/CameraHandler.h"
#include "engine/Input/Input.h"
#include "engine/Landscape/LandscapeBodyCollector.h"
#include "engine/Landscape/RoamHandler.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/FlashLightsHandler.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Script/LuaVM.h"
#include "zorez/Text/CodePage.h"

crvMain* crvMain::current = nullptr;

namespace {

// The engine timer's longest game step of one frame.
constexpr float kMaxFrameTime = 0.25f;
// The side of the shadow texture the renderer starts with (shadows off).
constexpr int32_t kStartShadowTextureSide = 2048;
// The narrow buffer of insertItemFromFile: a name must fit with its terminator.
constexpr size_t kItemFileNameBuffer = 256;

}  // namespace

crvMain::crvMain() : m_handlers(std::make_shared<crv::EventHandlerList>()) {
  // Installing the list hands it the handlers made before the engine existed, in their order.
  crv::SetMainEventHandlers(m_handlers);
}

crvMain::~crvMain() {
  // The input goes first, then the camera handler.
  m_input.reset();
  m_cameraHandler.reset();
  // The published services belong to the engine that made them (the one init ran on).
  if (current == this) {
    // The ROAM handler consumes the landscape's text lines: it leaves with the engine it served.
    ROAM::removeRoamHandler();
    delete pSceneManager;
    pSceneManager = nullptr;
    delete pEffFactory;
    pEffFactory = nullptr;
  }
  m_fileSystem.reset();
  m_classIdFactory.reset();
  if (current == this) {
    delete pScriptEngine;
    pScriptEngine = nullptr;
    delete pRenderer;
    pRenderer = nullptr;
  }
  m_heightMapName.reset();
  m_heightMapExtName.reset();
  m_handlers->clear();
  if (crv::MainEventHandlers() == m_handlers) crv::SetMainEventHandlers(nullptr);
  if (current == this) {
    current = nullptr;
    running = nullptr;
  }
}

bool crvMain::init(const crvEngineInitParams& params) {
  // 1. The current engine and the render type.
  current = this;
  running = this;
  m_renderType = params.renderType;
  // 2. The file system, with the application's callbacks.
  m_fileSystem = std::make_unique<crv::FileSystemManager_Win>();
  m_fileSystem->init(params.getFileCallback, params.findFilesCallback);
  // 3. The class-id factory: the engine's classes and the back end's; the script instance
  //    becomes the Lua one.
  m_classIdFactory = std::make_unique<crv::ClassIdFactory>();
  m_classIdFactory->reset();
  crv::RegisterEngineClassIds(*m_classIdFactory);
  crv::EngineBackEnd* backEnd = crv::EngineBackEnd::installed();
  if (backEnd != nullptr) backEnd->registerClasses(*m_classIdFactory);
  m_classIdFactory->remapClass(crv::CRV_SCRIPTINSTANCE, crv::CRV_LUASCRIPTINSTANCE);
  // The flash lights listen before the renderer announces its light table.
  crv::installFlashLightsHandler();
  // The ROAM landscape's handler: finished debug builds and the on-screen debug lines.
  ROAM::installRoamHandler();
  // The landscape body collector empties on this engine's scene clean-up.
  crv::installLandscapeCollectorHook();
  // 4. For Direct3D: the timer's longest frame and the renderer.
  if (m_renderType == 0) {
    crv::getEngineTimer()->setMaxFrameTime(kMaxFrameTime);
    if (backEnd != nullptr) pRenderer = backEnd->createRenderer(m_renderType).release();
  }
  // 5. The scene manager with the renderer.
  pSceneManager = new crv::SceneManager(pRenderer);
  // 6. The script engine: the engine's Lua state (it raises event 17 for it).
  auto* luaVm = new crv::LuaVM();
  pScriptEngine = luaVm;
  luaVm->Init();
  // 7. The effects factory.
  pEffFactory = new crv::EffectsFactory(luaVm);
  // 8. What is missing is reported; the start goes on.
  if (pRenderer == nullptr || pSceneManager == nullptr || pEffFactory == nullptr) {
    crvLogOutput(u"pRenderer&&pSceneManager&&pEffFactory&&\"Engine do not constructed correctly\"");
  }
  // 9. The device and what needs it.
  if (!initDeviceServices(params)) return false;
  // 10. The scene manager builds its scene with the script engine.
  pSceneManager->init(luaVm);
  // 11. The main camera.
  createMainCamera(params);
  // 12. Shadows start off.
  pRenderer->activateShadows(false, kStartShadowTextureSide);
  // 13. Started.
  invokeEvent(crv::EngineEvent::kEngineStarted, 0, nullptr);
  return true;
}

bool crvMain::initDeviceServices(const crvEngineInitParams& params) {
  if (m_renderType != 0 || pRenderer == nullptr) return false;
  if (!pRenderer->initialize(params)) return false;
  pRenderer->remapClassIds(*m_classIdFactory);
  m_input = std::make_unique<crv::Input>();
  m_cameraHandler = std::make_unique<crv::CameraHandler>();
  return true;
}

void crvMain::createMainCamera(const crvEngineInitParams& params) {
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  // The device may have been given another size than the one asked for (the nearest display
  // mode): the view takes the shape of the back buffer it is drawn into.
  int32_t width = params.width;
  int32_t height = params.height;
  if (pRenderer != nullptr && pRenderer->getScreenWidth() > 0 && pRenderer->getScreenHeight() > 0) {
    width = static_cast<int32_t>(pRenderer->getScreenWidth());
    height = static_cast<int32_t>(pRenderer->getScreenHeight());
  }
  const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  camera->setPerspective(60.0f, aspect, 0.1f, 4000.0f);
  // At (500, 100, 500) looking along -z, y up (x = up × viewing direction).
  crvMat34 placement;
  placement.z = {0.0f, 0.0f, -1.0f};
  placement.y = {0.0f, 1.0f, 0.0f};
  placement.x = placement.y.cross(placement.z);
  placement.translation = {500.0f, 100.0f, 500.0f};
  camera->setTransformation(placement);
  pRenderer->setMainCamera(camera.get());
  pRenderer->setEngineCreatedCamera(true);
}

void crvMain::addEventHandler(crvEventHandler* handler) {
  if (handler != nullptr) m_handlers->add(handler);
}

void crvMain::removeEventHandler(crvEventHandler* handler) {
  if (handler != nullptr) m_handlers->remove(handler);
}

void crvMain::invokeEvent(int32_t code, int32_t subCommand, void* userData) {
  if (m_readingScene && code == crv::EngineEvent::kFlagsChanged && subCommand == 0 && userData == nullptr) {
    m_flagsNewsDue = true;
    return;
  }
  // Held over the delivery: a handler may delete the engine while it hears the event.
  const std::shared_ptr<crv::EventHandlerList> handlers = m_handlers;
  handlers->invoke(code, subCommand, userData);
}

void crvMain::beginSceneRead() {
  m_readingScene = true;
  m_flagsNewsDue = false;
}

bool crvMain::endSceneRead() {
  m_readingScene = false;
  return std::exchange(m_flagsNewsDue, false);
}

void crvMain::setDebugFlag(uint32_t bits) {
  if ((m_flags & bits) == 0) m_flags |= bits;
  bool set = true;
  invokeEvent(crv::EngineEvent::kFlagsChanged, static_cast<int32_t>(bits), &set);
}

void crvMain::clearDebugFlag(uint32_t bits) {
  if ((m_flags & bits) != 0) m_flags &= ~bits;
  bool set = false;
  invokeEvent(crv::EngineEvent::kFlagsChanged, static_cast<int32_t>(bits), &set);
}

void crvMain::activateShadows(bool enable, int32_t textureSide) {
  if (enable) {
    m_flags &= ~crv::EngineFlag::kShadowsOff;
  } else {
    m_flags |= crv::EngineFlag::kShadowsOff;
  }
  bool off = !enable;
  invokeEvent(crv::EngineEvent::kFlagsChanged, static_cast<int32_t>(crv::EngineFlag::kShadowsOff), &off);
  if (pRenderer != nullptr) pRenderer->activateShadows(enable, textureSide);
}

crv::Object* crvMain::createCorvidClass(int32_t classId) {
  return m_classIdFactory ? m_classIdFactory->createClass(classId) : nullptr;
}

void crvMain::setNewCameraHandler(crvBaseCameraHandler* handler) {
  // The handler already held stays (deleting it would leave the engine holding a freed one).
  if (handler != m_cameraHandler.get()) m_cameraHandler.reset(handler);
}

void crvMain::cleanUpScene() {
  invokeEvent(crv::EngineEvent::kSceneCleanUpStart, 0, nullptr);
  if (pSceneManager != nullptr) pSceneManager->cleanUpScene();
  invokeEvent(crv::EngineEvent::kSceneCleanUpEnd, 0, nullptr);
}

int32_t crvMain::getFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  int32_t length = 0;
  if (!m_fileSystem || m_fileSystem->getFile(name, buffer, &length) != 0) {
    if (size != nullptr) *size = 0;
    return -1;
  }
  if (size != nullptr) *size = length;
  return length;
}

void crvMain::findFiles(const char16_t* path, const char16_t* filter, std::vector<std::u16string>& list,
                        bool recursive) {
  if (m_fileSystem) m_fileSystem->findFiles(path, filter, list, recursive);
}

bool crvMain::insertItemFromFile(const char16_t* name) {
  const std::string narrow = kv::WideToNarrow(std::u16string_view(name != nullptr ? name : u""));
  if (narrow.size() >= kItemFileNameBuffer) {
    // Cutting the name would run another file.
    crvLogOutputF(u"%S: the file name \"%s\" is longer than %d bytes; nothing runs", "crvMain::insertItemFromFile",
                  name, static_cast<int32_t>(kItemFileNameBuffer - 1));
    return true;
  }
  scriptEngineExecFile(name);
  return true;
}

crv::PhysicsManager* crvMain::getPhysicsManager() {
  return pSceneManager != nullptr ? pSceneManager->getPhysicsManager() : nullptr;
}

crv::Renderer* crvMain::getRenderer() { return pRenderer; }

void crvMain::getScreenRect(int32_t* rect) {
  if (rect == nullptr) return;
  rect[0] = 0;
  rect[1] = 0;
  rect[2] = pRenderer != nullptr ? static_cast<int32_t>(pRenderer->getScreenWidth()) : 0;
  rect[3] = pRenderer != nullptr ? static_cast<int32_t>(pRenderer->getScreenHeight()) : 0;
}
