#include "engine/StandIn/HeadlessRenderer.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/LogOutput.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Core/EngineMessages.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/CursorTexture.h"
#include "engine/StandIn/HeadlessEffect.h"
#include "platform/D3D9/FrameworkFrame.h"

namespace crv {
namespace {

// The engine event of the interface's drawing pass.
constexpr int32_t kDrawInterfaceEvent = 20;

// A cursor image without a device: loaded when its file can be read whole, shown nowhere. So a
// cursor whose picture is missing fails here as it does on a device.
class HeadlessCursorTexture : public CursorTexture {
 public:
  using CursorTexture::CursorTexture;
  bool Load() override {
    if (crvMain::current == nullptr) return false;
    uint8_t* raw = nullptr;
    int32_t size = -1;
    const bool read = crvMain::current->getFile(fileName().c_str(), &raw, &size) >= 0 && raw != nullptr && size > 0;
    delete[] raw;
    return read;
  }
  void ApplyFrame(int32_t /*frame*/, int32_t /*hotSpotX*/, int32_t /*hotSpotY*/) override {}
};

class Headless : public EngineBackEnd {
 public:
  std::unique_ptr<Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    return std::make_unique<HeadlessRenderer>();
  }
};

// The framework's back buffer follows the display's size.
void DescribeBackBuffer(uint32_t width, uint32_t height) {
  platform::d3d9::SurfaceDesc desc;
  desc.format = platform::d3d9::Format::X8R8G8B8;
  desc.usage = 1;  // a render target
  desc.width = width;
  desc.height = height;
  platform::d3d9::SetBackBufferSurfaceDesc(desc);
}

bool Contains(const char16_t* text, std::u16string_view part) { return std::u16string_view(text).find(part) != std::u16string_view::npos; }

}  // namespace

SceneManager* HeadlessRenderer::crvMainSceneManager() { return crvMain::pSceneManager; }

bool HeadlessRenderer::deviceLost() const { return platform::d3d9::IsDeviceLost(); }
void HeadlessRenderer::setDeviceLost(bool lost) { platform::d3d9::SetDeviceLost(lost); }

bool HeadlessRenderer::initialize(const crvEngineInitParams& params) {
  record("initialize");
  if (!Renderer::initialize(params)) return false;
  const DisplaySettings settings = requestedDisplaySettings(params);
  setDisplay(settings);
  setScreenSize(settings.width, settings.height);
  DescribeBackBuffer(params.width, params.height);
  return true;
}

void HeadlessRenderer::clearScene() {
  record("clearScene");
  BackEndRenderer::clearScene();
}

void HeadlessRenderer::clearRenderLists() {
  record("clearRenderLists");
  BackEndRenderer::clearRenderLists();
}

void HeadlessRenderer::holdNamedResources() {
  record("holdNamedResources");
  BackEndRenderer::holdNamedResources();
}

void HeadlessRenderer::toggleFullScreen() {
  record("toggleFullScreen");
  m_displaySettings.fullScreen = m_displaySettings.fullScreen != 0 ? 0 : 1;
}

bool HeadlessRenderer::enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<DisplayMode>& modes) {
  record("enumDisplayModes");
  modes.clear();
  for (const DisplayMode& mode : m_modes)
    if (mode.width >= minWidth && mode.height >= minHeight) modes.push_back(mode);
  std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  return !modes.empty();
}

void HeadlessRenderer::changeDisplayMode(const DisplaySettings& request) {
  record("changeDisplayMode");
  // Only the toggle switches between window and full screen; a size that is not positive is no
  // size and leaves the display as it is.
  if (request.width <= 0 || request.height <= 0) return;
  DisplaySettings settings = request;
  settings.fullScreen = m_displaySettings.fullScreen;
  setDisplay(settings);
  setScreenSize(request.width, request.height);
  DescribeBackBuffer(static_cast<uint32_t>(request.width), static_cast<uint32_t>(request.height));
}

void HeadlessRenderer::setGamma(float gamma) {
  record("setGamma");
  m_gamma = gamma;
}

void HeadlessRenderer::setAnisotropy(int32_t level) {
  record("setAnisotropy");
  m_anisotropy = level;
}

void HeadlessRenderer::setFogColor(float red, float green, float blue) {
  record("setFogColor");
  Renderer::setFogColor(red, green, blue);
}

bool HeadlessRenderer::beginScene() {
  record("beginScene");
  return true;
}

void HeadlessRenderer::computeProjection() {
  record("computeProjection");
  ++m_projectionApplies;
  updateProjectionMatrix();
}

void HeadlessRenderer::computeView() {
  record("computeView");
  ++m_viewApplies;
  updateViewMatrix();
}

CursorTexture* HeadlessRenderer::createCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth,
                                               int32_t frameHeight, int32_t hotSpotX, int32_t hotSpotY) {
  record("createCursorTexture");
  return LoadedCursorTexture<HeadlessCursorTexture>(image, frames, frameWidth, frameHeight, hotSpotX, hotSpotY);
}

int32_t HeadlessRenderer::showCursor() {
  record("showCursor");
  return 0;
}

int32_t HeadlessRenderer::hideCursor() {
  record("hideCursor");
  return 0;
}

bool HeadlessRenderer::copyRect(Texture* /*destination*/, const char16_t* /*sourceFile*/,
                                const crvRect* /*destinationRect*/, const crvRect* /*sourceRect*/) {
  record("copyRect");
  return false;
}

Texture* HeadlessRenderer::createTexture(const rSpecCreated* spec) {
  record("createTexture");
  constexpr uint32_t kMaxSide = 8192;
  if (spec == nullptr || spec->width == 0 || spec->height == 0 || spec->width > kMaxSide || spec->height > kMaxSide)
    return nullptr;
  return new Texture();
}

int32_t HeadlessRenderer::renderBuffer(const crvVec3* /*positions*/, const uint32_t* /*colours*/, int32_t /*type*/,
                                       int32_t /*count*/) {
  record("renderBuffer");
  return 0;
}

Texture* HeadlessRenderer::loadTextureFromFile(const char16_t* /*name*/, int32_t /*type*/, int32_t /*usage*/) {
  record("loadTextureFromFile");
  return nullptr;
}

bool HeadlessRenderer::loadTextureInto(Texture* /*texture*/, const char16_t* /*name*/, int32_t /*type*/,
                                       int32_t /*usage*/) {
  record("loadTextureInto");
  return false;
}

int32_t HeadlessRenderer::createUpdatableTexture(const UpdatableTextureParams& params) {
  record("createUpdatableTexture");
  m_lastTexture = params;
  if (params.layers != nullptr && params.layerCount > 0) {
    m_lastLayers.assign(params.layers, params.layers + params.layerCount);
  } else {
    m_lastLayers.clear();
  }
  // The record's layers belong to the caller.
  m_lastTexture.layers = nullptr;
  if (m_nextTextureId < 0) return -1;
  // Every request makes a texture of its own, at the next id; the table keeps its layers.
  const int32_t id = m_nextTextureId++;
  placeConstructedTexture(id, params);
  return id;
}

void HeadlessRenderer::removeUpdatableTexture(int32_t textureId) {
  record("removeUpdatableTexture");
  m_removedTextures.push_back(textureId);
  Renderer::removeUpdatableTexture(textureId);
}

void HeadlessRenderer::setTextureDivideFactor(uint32_t factor) {
  record("setTextureDivideFactor");
  Renderer::setTextureDivideFactor(factor);
}

int32_t HeadlessRenderer::getRenderFontID(Texture* /*fontTexture*/) {
  record("getRenderFontID");
  return 0;
}

int32_t HeadlessRenderer::getRenderFontID(const platform::d3d9::LOGFONTW& params) {
  record("getRenderFontID");
  m_lastFont = params;
  return m_fontId;
}

std::u16string HeadlessRenderer::lastFontFace() const {
  const char16_t* face = m_lastFont.lfFaceName;
  return std::u16string(face, std::find(face, face + platform::d3d9::LOGFONTW::kFaceSize, u'\0'));
}

Shader* HeadlessRenderer::loadShaderFromFile(const char16_t* name) {
  record("loadShaderFromFile");
  if (name == nullptr) return nullptr;
  if (Contains(name, u".msd")) {
    // ---- material descriptions: the renderer's own (script, name grammar) first.
    if (Shader* made = Renderer::loadShaderFromFile(name)) return made;
    // ---- end of material descriptions
    if (MetaShader* known = metaShaders().findByName(name)) return known;
    Pointer<MetaShader> material(new MetaShader());
    material->setName(name);
    metaShaders().add(material.get());
    return material.get();
  }
  if (!Contains(name, u".fx")) return nullptr;
  if (Shader* known = m_effects.findByName(name)) return known;
  // The effect's text is not compiled here, but it must exist, as it must for a device back end.
  if (crvMain::current == nullptr || crvMain::current->getFile(name, nullptr, nullptr) <= 0) {
    crvLogOutputF(u"Can't load shader: %s", name);
    return nullptr;
  }
  Pointer<Shader> effect(new HeadlessEffect());
  effect->setName(name);
  addEffectToContainer(effect.get());
  return effect.get();
}

void HeadlessRenderer::renderFrame(SceneManager* /*scene*/, bool /*interfaceOnly*/) {
  // The last frame's constructed textures and queue, so that a test reads what a frame queued.
  buildPendingTextures();
  flushDrawQueue();
  // ---- per-frame messages: the scene update's message, on which the flash lights fade.
  crvInvokeEngineEventPoint(EngineMessageKind::kSceneUpdate, 0, corvidEngGetGameTime(), corvidEngGetFrameTime(), 0.0f);
  if (crvMain* engine = crvMain::current) {
    engine->invokeEvent(kDrawInterfaceEvent, 0, nullptr);
    // The interface's pass may have shut the engine down.
    if (crvMain::current == engine) engine->drawStatistics();
  }
}

void HeadlessRenderer::enableSceneRender(bool enable) {
  record("enableSceneRender");
  m_sceneRender = enable;
}

int32_t HeadlessRenderer::saveScreen(const char16_t* /*file*/, int32_t /*format*/) {
  record("saveScreen");
  return 0;
}

int32_t HeadlessRenderer::renderFrameNow(int32_t /*first*/, int32_t /*value*/) {
  record("renderFrameNow");
  return 0;
}

void HeadlessRenderer::remapClassIds(ClassIdFactory& factory) {
  // ---- the back end's class ids: the creators and the remaps.
  // Vertices: requests for 24 create the back end's class 25, which headless is the plain
  // crv::Vertices itself: its sets stay in memory and readable, there are no device buffers, and
  // UpdateDirty, unload and resetDeviceBuffers do nothing.
  factory.remapClass(CRV_VERTICES, CRV_VERTICESDX9);
  factory.registerClass(CRV_VERTICESDX9, [](int32_t) -> Object* { return new Vertices(); });
}

void HeadlessRenderer::getRenderFontTextRect(crvRect* inOut, int32_t /*fontId*/, const char16_t* text) {
  if (inOut == nullptr) return;
  size_t length = 0;
  while (text != nullptr && text[length] != 0) ++length;
  inOut->right = inOut->left + static_cast<int32_t>(length) * 8;
  inOut->bottom = inOut->top + 16;
}

EngineBackEnd& HeadlessBackEnd() {
  static Headless backEnd;
  return backEnd;
}

namespace {
// A program (or test) linked with the stand-in runs headless unless it installs another back end.
[[maybe_unused]] const bool kHeadlessInstalled = [] {
  if (EngineBackEnd::installed() == nullptr) EngineBackEnd::install(&HeadlessBackEnd());
  return true;
}();
}  // namespace

}  // namespace crv
