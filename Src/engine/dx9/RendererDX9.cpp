// Construction, initialisation and the device cycle of the Direct3D 9 renderer.
#include "engine/dx9/RendererDX9.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Core/EngineMessages.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/dx9/CursorTextureDX9.h"
#include "engine/dx9/DeviceCreationSteps.h"
#include "engine/dx9/DisplaySettingsCorrection.h"
#include "engine/dx9/ParametersBinderDX9.h"
#include "engine/dx9/ShaderDX9_Effect.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VertexBuffersManager.h"
#include "engine/dx9/VerticesDX9.h"
#include "engine/dx9/crvStateManagerDX9.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/LogFont.h"
#include "platform/D3D9/SampleFramework.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

}  // namespace

// The replacement is static, so it holds for every renderer; it has to be set before initialize,
// which ends with the wait.
void RendererDX9::setSleepFunction(SleepFunction sleep) { setDeviceSettleSleep(sleep); }

// No device exists yet: m_device, the state manager and the buffer store stay null until
// initialize, and m_deviceNotReady starts true. The methods that can run earlier therefore test
// for null.
RendererDX9::RendererDX9()
    : m_framework(std::make_unique<d3d::SampleFramework>()), m_frameBinder(std::make_unique<ParametersBinderDX9>()) {
  setClearColor(kClearColor);
  m_frameMatrices.pView = m_frameMatrices.view;
  m_frameMatrices.pProjection = m_frameMatrices.projection;
  updateLightConstants();
}

// Shutdown can still reach the virtual onDeviceLost and onDeviceDestroyed through the callbacks.
// Inside this destructor they resolve to this class's versions, even when the object was of a
// derived class.
RendererDX9::~RendererDX9() {
  // The device goes first (lost, destroyed: every device object is given up while the registries
  // still hold their resources), then the scene's resources while this is still the renderer
  // whose pools they leave.
  m_framework->Shutdown();
  clearScene();
  releaseGlobalsEffect();
  // The store goes before the containers: a vertex set that dies with them (or outlives this)
  // frees its buffers itself instead of handing them to a store that is going away.
  if (m_vertexBuffersManager) m_vertexBuffersManager->releaseAll();
  m_vertexBuffersManager.reset();
  releaseRegistries();
}

std::shared_ptr<d3d::VertexBuffer> RendererDX9::createVertexBuffer(uint32_t length) {
  // A missing device, a zero length and a failed creation all give null, so a caller learns only
  // that there is no buffer.
  if (m_device == nullptr || length == 0) return nullptr;
  std::shared_ptr<d3d::VertexBuffer> buffer;
  constexpr uint32_t kWriteOnly = 0x8;
  // Direct3D keeps a system-memory copy of a managed buffer, so this one outlives a device reset
  // without being filled again.
  if (d3d::Failed(m_device->CreateVertexBuffer(length, kWriteOnly, 0, d3d::Pool::Managed, buffer))) return nullptr;
  return buffer;
}

// Needed before the factory makes any of these objects: the device handlers below find their own
// kinds by dynamic_cast and pass over everything else, so a plain base object would never be
// loaded or released with the device.
void RendererDX9::remapClassIds(ClassIdFactory& factory) {
  // Vertex sets, shaders, effect shaders and textures come from this back end.
  factory.remapClass(CRV_VERTICES, CRV_VERTICESDX9);
  factory.remapClass(CRV_SHADER, CRV_SHADERDX9);
  factory.remapClass(CRV_SHADEREFFECT, CRV_SHADERDX9EFFECT);
  factory.remapClass(CRV_TEXTURE, CRV_TEXTUREDX9);
}

intptr_t RendererDX9::onWindowMessage(uint32_t message, uintptr_t wParam, bool& handled) {
  // wParam is 0 when the application is deactivated and nonzero when it is activated. Only the
  // deactivation is marked handled; an activation goes on to the framework.
  if (message == d3d::WindowMessageCode::ActivateApp && wParam == 0) {
    handled = true;
  } else if (message == d3d::WindowMessageCode::SetCursor && currentCursor() != -1 && cursorVisible()) {
    m_framework->SetSystemCursorShown(false);
    if (m_device != nullptr) m_device->ShowCursor(true);
    handled = true;
  }
  return 0;
}

// A pending answer belongs to the query that is dropped here, so the flag goes with it; otherwise
// a later pass would wait for a result no query can give. Until the next measurement the sun
// counts as having 0 visible pixels.
void RendererDX9::releaseSunOcclusionQuery() {
  m_sunOcclusionQuery.reset();
  m_sunOcclusionPending = false;
  m_sunOcclusionResult = 0;
}

EffectDevice RendererDX9::effectDevice() const {
  if (m_device == nullptr) return {};
  const int32_t shadows = supportedShadowFormat();
  // Negative answers become 0, the value for no shadow format: -1 (no Direct3D object) gives 0,
  // while 3 stays 3.
  return {m_device, m_globalsEffectPool.get(), m_stateManager, shadows > 0 ? shadows : 0};
}

void RendererDX9::raise(int32_t event, void* data) {
  // Without a current engine the event is dropped silently, which lets the device callbacks run
  // while the engine is absent.
  if (crvMain* engine = crvMain::current) engine->invokeEvent(event, 0, data);
}

// ---- initialize

d3d::DeviceSettings RendererDX9::deviceSettingsFrom(const DisplaySettings& settings) const {
  d3d::DeviceSettings s;
  s.adapterOrdinal = 0;
  s.adapterFormat = d3d::Format::X8R8G8B8;
  s.behaviorFlags = d3d::CreateFlags::HardwareVertexProcessing;
  d3d::PresentParameters& p = s.presentParameters;
  // A negative size becomes 0 before the cast; -1 would otherwise turn into 4294967295.
  p.backBufferWidth = static_cast<uint32_t>(settings.width > 0 ? settings.width : 0);
  p.backBufferHeight = static_cast<uint32_t>(settings.height > 0 ? settings.height : 0);
  p.backBufferFormat = d3d::Format::X8R8G8B8;
  p.backBufferCount = 1;
  // The coverage-sampling codes are understood only when m_csaaSupported is set, so
  // testCoverageSampling has to run before these settings are built.
  std::tie(p.multisampleType, p.multisampleQuality) = multisampleOf(settings.multisample, m_csaaSupported);
  // Direct3D 9 allows multisampling with the discard swap effect only.
  p.swapEffect = d3d::SwapEffect::Discard;
  p.windowed = settings.fullScreen == 0;
  p.enableAutoDepthStencil = true;
  p.autoDepthStencilFormat = d3d::Format::D24S8;
  // Direct3D 9 requires a refresh rate of 0 for a windowed device, whatever rate the settings
  // hold.
  p.fullScreenRefreshRate = settings.fullScreen != 0 ? static_cast<uint32_t>(settings.refreshRate) : 0;
  p.vSync = settings.vSync != 0;
  return s;
}

// The way back from deviceSettingsFrom: what the device really got replaces what was asked for. A
// caller that still needs the request must copy it before the device is created.
void RendererDX9::readDisplaySettings() {
  const d3d::PresentParameters p = m_framework->GetDeviceSettings().presentParameters;
  m_displaySettings.width = static_cast<int32_t>(p.backBufferWidth);
  m_displaySettings.height = static_cast<int32_t>(p.backBufferHeight);
  m_displaySettings.fullScreen = p.windowed ? 0 : 1;
  m_displaySettings.refreshRate = static_cast<int32_t>(p.fullScreenRefreshRate);
  m_displaySettings.vSync = p.vSync ? 1 : 0;
  m_displaySettings.multisample = multisampleCode(p.multisampleType, p.multisampleQuality, m_csaaSupported);
}

// The lambdas hold a bare `this`. That is sound because the renderer owns the framework and shuts
// it down first in its destructor.
void RendererDX9::installFrameworkCallbacks() {
  d3d::FrameworkCallbacks callbacks;
  callbacks.isDeviceAcceptable = [](const d3d::DeviceCaps& caps, d3d::Format, d3d::Format, bool) {
    // Shader versions compare as plain numbers: the major version is in the second-lowest byte, so
    // 3.0 (0xFFFF0300) passes this test and 1.4 (0xFFFF0104) does not.
    constexpr uint32_t kPixelShader20 = 0xFFFF0200u;
    return caps.pixelShaderVersion >= kPixelShader20;
  };
  callbacks.modifyDeviceSettings = [this](d3d::DeviceSettings& settings, const d3d::DeviceCaps&) {
    // deviceSettingsFrom asks for this format already, but settings found by the framework's
    // search do not come from there. The multithreaded flag is added only here.
    settings.presentParameters.autoDepthStencilFormat = d3d::Format::D24S8;
    if (m_multithreadedDevice) settings.behaviorFlags |= d3d::CreateFlags::Multithreaded;
    return true;
  };
  // Every device event hands on the record of what the device now offers; after a loss it is
  // empty: the pool and the state manager are going.
  callbacks.deviceCreated = [this](d3d::Device& device, const d3d::SurfaceDesc& backBuffer) {
    // The renderer rebuilds its own objects before the event goes out, so a listener finds the
    // state manager and the effect pool in place.
    onDeviceCreated(device, backBuffer);
    const EffectDevice effects = effectDevice();
    // The record and the effect device it points to live on this stack frame; a listener must copy
    // what it wants to keep before it returns.
    DeviceEventData data{&device, &backBuffer, &effects};
    raise(EngineEvent::kDeviceCreated, &data);
  };
  callbacks.deviceReset = [this](d3d::Device& device, const d3d::SurfaceDesc& backBuffer) {
    onDeviceReset(device, backBuffer);
    const EffectDevice effects = effectDevice();
    DeviceEventData data{&device, &backBuffer, &effects};
    raise(EngineEvent::kDeviceReset, &data);
  };
  callbacks.deviceLost = [this] {
    const EffectDevice none;
    DeviceEventData data{nullptr, nullptr, &none};
    // The reverse of the creation order: listeners let go of their objects while the renderer's
    // own still exist.
    raise(EngineEvent::kDeviceLost, &data);
    onDeviceLost();
  };
  callbacks.deviceDestroyed = [this] {
    const EffectDevice none;
    DeviceEventData data{nullptr, nullptr, &none};
    raise(EngineEvent::kDeviceDestroyed, &data);
    onDeviceDestroyed();
  };
  callbacks.frameMove = [this](d3d::Device&, double time, float elapsed) { frameMove(time, elapsed); };
  // The scene manager is looked up anew for each frame, so a scene changed after initialize is the
  // one drawn.
  callbacks.frameRender = [this](d3d::Device&, double, float) { renderFrame(crvMain::pSceneManager, false); };
  callbacks.windowMessage = [this](uint32_t message, uintptr_t wParam, intptr_t, bool& handled) {
    return onWindowMessage(message, wParam, handled);
  };
  m_framework->SetCallbacks(std::move(callbacks));
}

// Reads m_displaySettings and m_csaaSupported, so the size adjustment and the coverage test come
// first. The settings are built as a copy, which keeps them unchanged when onDeviceCreated
// overwrites m_displaySettings during the creation.
bool RendererDX9::createDevice() {
  return createDeviceOrSearch<d3d::DeviceSettings, d3d::MatchOptions>(
      deviceSettingsFrom(m_displaySettings),
      [this](const d3d::DeviceSettings& settings) {
        return d3d::Succeeded(m_framework->CreateDeviceFromSettings(settings, true));
      },
      [this](d3d::DeviceSettings& found, const d3d::DeviceSettings& input, const d3d::MatchOptions& options) {
        return d3d::Succeeded(m_framework->FindValidDeviceSettings(found, input, options));
      });
}

// A failure returns at once and undoes nothing; what was already made stays until the destructor.
bool RendererDX9::initialize(const crvEngineInitParams& params) {
  if (!Renderer::initialize(params)) return false;
  // The framework: no message boxes, thread-safe state; Alt+Enter as asked, no quitting or pausing
  // hot keys; the cursor shown and clipped in full screen; the device callbacks.
  if (d3d::Failed(m_framework->Init(params.frameworkParsesCommandLine, false, true))) {
    crvLogOutput(u"Renderer Init Failed");
    return false;
  }
  m_framework->SetHotKeyHandling(params.altEnterTogglesFullScreen, false, false);
  m_framework->SetCursorSettings(true, true);
  // Has to precede the device creation: the deviceCreated and deviceReset callbacks do the
  // renderer's share of that work.
  installFrameworkCallbacks();
  m_displaySettings = requestedDisplaySettings(params);
  // Comes before createDevice because the antialiasing code is translated with this answer;
  // onDeviceCreated repeats the test on the real device.
  testCoverageSampling();
  adjustResolution(m_displaySettings);
  // Only the device flag: the renderer itself stays on the main thread.
  m_multithreadedDevice = params.multithreadedDevice;
  // The device events read the created settings back into displaySettings: keep the request.
  const bool wantFullScreen = m_displaySettings.fullScreen != 0;
  const d3d::Result window =
      params.window != nullptr
          ? m_framework->SetWindow(reinterpret_cast<uintptr_t>(params.window))
          : m_framework->CreateWindow(params.title != nullptr ? params.title : u"", params.width, params.height,
                                      kFrameworkWindowStyle);
  if (d3d::Failed(window) || !createDevice()) return false;
  // A device that came up in the other mode than the one asked for is toggled once.
  if (wantFullScreen == m_framework->IsWindowed()) toggleFullScreen();
  // The store is made only after the first device, so the device handlers that ran during
  // createDevice had none; this is one reason they test the pointer.
  if (!m_vertexBuffersManager) m_vertexBuffersManager = makeVertexBuffersManager();
  // The default font, id 0.
  getRenderFontID(defaultRenderFont());
  fitSnapshotTargets();
  releaseSunOcclusionQuery();
  settleAfterDeviceCreation(kSettleMilliseconds);
  return true;
}

// ---- the device cycle

void RendererDX9::buildFogBlock() {
  namespace rs = d3d::RenderState;
  StateBlockDX9& fog = m_stateBlocks[kFog];
  fog.clear();
  fog.addRenderState(rs::FogColor, fogColorPacked());
  fog.addRenderState(rs::FogEnable, fogEnabled() ? 1 : 0);
  // Render states are 32-bit integers, and Direct3D reads these two as the bits of a float: 1.0
  // has to arrive as 0x3F800000. A numeric cast would send 1, which reads as almost zero.
  fog.addRenderState(rs::FogStart, d3d::FloatBits(fogStart()));
  fog.addRenderState(rs::FogEnd, d3d::FloatBits(fogEnd()));
}

// Only fills the blocks; nothing reaches the device until applyStateBlock. Every block is cleared
// first, so the method can run again after each creation and reset without piling up old entries.
void RendererDX9::buildStateBlocks() {
  namespace rs = d3d::RenderState;
  namespace ss = d3d::SamplerState;
  namespace ts = d3d::StageState;
  for (StateBlockDX9& block : m_stateBlocks) block.clear();
  m_stateBlocks[kDefaults].fillDefaults();
  // Must follow fillDefaults, whose values it overrides. Levels 0 and 1 keep the default filter.
  if (m_anisotropy > 1) {
    constexpr uint32_t kAnisotropicFilter = 3;
    m_stateBlocks[kDefaults].setSamplerValue(ss::MinFilter, kAnisotropicFilter);
    m_stateBlocks[kDefaults].setSamplerValue(ss::MaxAnisotropy, m_anisotropy);
  }
  buildFogBlock();
  StateBlockDX9& linear = m_stateBlocks[kLinearFilters];
  // 2 is linear filtering, for magnification and minification alike; the mip filter is left as it
  // was.
  linear.addSamplerState(0, ss::MagFilter, 2);
  linear.addSamplerState(0, ss::MinFilter, 2);
  for (const int32_t index : {int32_t{kAlphaBlend}, int32_t{kAlphaBlendNoAlphaWrite}}) {
    StateBlockDX9& blend = m_stateBlocks[static_cast<size_t>(index)];
    blend.addRenderState(rs::AlphaBlendEnable, 1);
    blend.addRenderState(rs::SrcBlend, 5);   // source alpha
    blend.addRenderState(rs::DestBlend, 6);  // inverse source alpha
  }
  // The mask adds red 1, green 2 and blue 4; alpha, 8, is missing, so the target's alpha survives
  // the blend. The screen copy below writes all four with 15.
  m_stateBlocks[kAlphaBlendNoAlphaWrite].addRenderState(rs::ColorWriteEnable, 7);
  StateBlockDX9& copy = m_stateBlocks[kScreenCopy];
  // The texture stage settings below belong to the fixed-function pipeline and have no effect
  // while a pixel shader is bound.
  copy.setShaderResets(true, true);
  for (const auto& [state, value] : std::initializer_list<std::pair<uint32_t, uint32_t>>{
           {rs::CullMode, 1}, {rs::Lighting, 0}, {rs::FogEnable, 0}, {rs::ZEnable, 0}, {rs::ShadeMode, 1},
           {rs::AlphaBlendEnable, 0}, {rs::AlphaTestEnable, 0}, {rs::AdaptiveTessW, 0}, {rs::StencilEnable, 0},
           {rs::TwoSidedStencilMode, 0}, {rs::PointScaleEnable, 0}, {rs::MultisampleAntialias, 0},
           {rs::ColorWriteEnable, 15}}) {
    copy.addRenderState(state, value);
  }
  constexpr uint32_t kModulate = 4, kTexture = 2, kCurrent = 1;
  // In stage 0 the current colour is the vertex's diffuse colour, so the result is texture times
  // diffuse; with white vertices the picture is copied unchanged.
  copy.addTextureStageState(0, ts::ColorOp, kModulate);
  copy.addTextureStageState(0, ts::ColorArg1, kTexture);
  copy.addTextureStageState(0, ts::ColorArg2, kCurrent);
  copy.addTextureStageState(0, ts::AlphaOp, kModulate);
  copy.addTextureStageState(0, ts::AlphaArg1, kTexture);
  copy.addTextureStageState(0, ts::AlphaArg2, kCurrent);
  copy.addSamplerState(0, ss::AddressU, 3);  // clamp
  copy.addSamplerState(0, ss::AddressV, 3);
  copy.addSamplerState(0, ss::MaxMipLevel, 0);
  // A copy at equal size maps one texel to one pixel, and point sampling then takes it without
  // blending in its neighbours.
  copy.addSamplerState(0, ss::MagFilter, 1);  // point
  copy.addSamplerState(0, ss::MinFilter, 1);
  // 2 sends two texture coordinates through the texture matrix of stage 0, so that matrix takes
  // part in the copy.
  copy.addTextureStageState(0, ts::TextureTransformFlags, 2);
}

void RendererDX9::applyStateBlock(int32_t index) {
  // An index outside the blocks is ignored and not counted. Within them the count rises even when
  // there is no device.
  if (index < 0 || index >= kStateBlocks) return;
  ++m_stateBlockApplies[static_cast<size_t>(index)];
  m_stateBlocks[static_cast<size_t>(index)].apply(m_device, m_stateManager.get());
}

void RendererDX9::onDeviceCreated(d3d::Device& device, const d3d::SurfaceDesc& backBuffer) {
  m_device = &device;
  testCoverageSampling();
  // Made before any effect is loaded, since each loaded effect is given this state manager.
  m_stateManager = std::make_shared<crvStateManagerDX9>(device);
  const d3d::DeviceCaps caps = device.GetDeviceCaps();
  constexpr uint32_t kPixelShader30 = 0xFFFF0300u;
  m_shaderModel3 = caps.pixelShaderVersion >= kPixelShader30;
  // The smaller of the two limits counts, because one side length has to fit both ways: 8192 by
  // 4096 gives 4096.
  setUpSnapshotMaxSide(static_cast<int32_t>(std::min(caps.maxTextureWidth, caps.maxTextureHeight)));
  recreateFonts();
  buildStateBlocks();
  applyStateBlock(kDefaults);
  // The other effects compile into the pool of the globals effect, so it has to exist before the
  // loop over the effects.
  loadGlobalsEffect();
  setScreenSize(static_cast<int32_t>(backBuffer.width), static_cast<int32_t>(backBuffer.height));
  d3d::SetBackBufferSurfaceDesc(backBuffer);
  for (Vertices* vertices : m_vertices.pool().elements()) {
    // The cast gives null for an empty entry as well as for a foreign class, so one test covers
    // both.
    if (auto* v = dynamic_cast<VerticesDX9*>(vertices)) v->onCreateDevice();
  }
  for (Shader* shader : m_effects.pool().elements()) {
    if (auto* effect = dynamic_cast<ShaderDX9*>(shader)) effect->deviceReset();
  }
  for (Texture* texture : m_textures.pool().elements()) {
    if (auto* t = dynamic_cast<TextureDX9*>(texture)) t->load();
  }
  // A failure is only logged; the device stays usable without the interface objects.
  if (d3d::Failed(initializeInterface())) kv::kvLog::Warning(u"RendererDX9::InitializeGUI failed");
  // Cleared before the event, so that a listener that recreates its resources already sees
  // deviceReady() true.
  m_deviceNotReady = false;
  raise(EngineEvent::kResourcesRecreated, nullptr);
  readDisplaySettings();
}

void RendererDX9::onDeviceReset(d3d::Device& device, const d3d::SurfaceDesc& backBuffer) {
  m_device = &device;
  testCoverageSampling();
  if (m_stateManager) {
    // A loss keeps the state manager, and effects may share it, so the same object is pointed at
    // the device again; a new one is made only when there is none.
    m_stateManager->resetDevice(device);
  } else {
    m_stateManager = std::make_shared<crvStateManagerDX9>(device);
  }
  for (size_t i = 0; i < cursorCount(); ++i) {
    const CursorEntry* entry = cursor(static_cast<int32_t>(i));
    // The frames have to be loaded before setCurrentCursor is called further down.
    if (auto* frames = entry != nullptr ? dynamic_cast<CursorTextureDX9*>(entry->texture.get()) : nullptr) frames->Load();
  }
  recreateFonts();
  buildStateBlocks();
  applyStateBlock(kDefaults);
  for (Texture* texture : m_textures.pool().elements()) {
    if (auto* t = dynamic_cast<TextureDX9*>(texture)) t->load();
  }
  for (Vertices* vertices : m_vertices.pool().elements()) {
    if (auto* v = dynamic_cast<VerticesDX9*>(vertices)) v->onResetDevice();
  }
  // Directly after a creation the globals effect is there and every effect only resets; after a
  // loss it was released with the others, and every effect is compiled again.
  const bool recompile = !m_globalsEffect;
  if (recompile) loadGlobalsEffect();
  for (Shader* shader : m_effects.pool().elements()) {
    auto* effect = dynamic_cast<ShaderDX9*>(shader);
    if (effect == nullptr) continue;
    if (recompile) {
      effect->reloadEffect();
    } else {
      effect->deviceReset();
    }
  }
  setScreenSize(static_cast<int32_t>(backBuffer.width), static_cast<int32_t>(backBuffer.height));
  d3d::SetBackBufferSurfaceDesc(backBuffer);
  // The loss gave up the static and top-down shadow textures too, hence true.
  if (shadowType() != 0) createShadowMaps(true);
  // Follows setScreenSize, because these targets are made at the screen size.
  fitSnapshotTargets();
  buildTerrainHeightTexture();
  computeProjection();
  computeView();
  releaseSunOcclusionQuery();
  // The index stays the same; the call is repeated because the reset and the reloading left the
  // device without the current image.
  if (currentCursor() >= 0) setCurrentCursor(currentCursor());
  if (d3d::Failed(initializeInterface())) kv::kvLog::Warning(u"RendererDX9::InitializeGUI failed");
  // Constructed textures are drawn, not read from a file, so loading them again does not bring
  // their picture back.
  queueAllConstructedTextures();
  m_deviceNotReady = false;
  raise(EngineEvent::kResourcesRecreated, nullptr);
}

// Shared by loss and destruction, and run twice when a destruction follows a loss, so each step
// has to accept objects that are already released.
void RendererDX9::releaseDeviceObjects() {
  for (size_t id = 0; id < constructedTextureCount(); ++id) {
    r_ConstructedTexture* constructed = mutableConstructedTexture(static_cast<int32_t>(id));
    if (auto* t = constructed != nullptr ? dynamic_cast<TextureDX9*>(constructed->texture.get()) : nullptr) t->unload();
  }
  releaseFontsAndQueue();
  releaseInterface();
  releaseGlobalsEffect();
  // The binder holds parameter handles of the globals effect, which are worthless once that effect
  // is gone.
  m_frameBinder->reset();
  for (Shader* shader : m_effects.pool().elements()) {
    if (auto* effect = dynamic_cast<ShaderDX9*>(shader)) effect->deviceLost();
  }
  // Every texture, whatever its pool: the reset loads them all again.
  for (Texture* texture : m_textures.pool().elements()) {
    if (auto* t = dynamic_cast<TextureDX9*>(texture)) t->unload();
  }
  for (size_t i = 0; i < cursorCount(); ++i) {
    const CursorEntry* entry = cursor(static_cast<int32_t>(i));
    if (auto* frames = entry != nullptr ? dynamic_cast<CursorTextureDX9*>(entry->texture.get()) : nullptr) {
      frames->releaseFrames();
    }
  }
  // Render targets live in the default pool, and Direct3D 9 refuses a reset while any such
  // resource remains.
  releaseShadowTextures();
  releaseSnapshotTargets();
  releaseSunOcclusionQuery();
}

void RendererDX9::onDeviceLost() {
  // m_device is kept, since a lost device still exists and can be reset; this flag alone makes
  // deviceReady() false.
  m_deviceNotReady = true;
  // The device keeps what is bound to it alive: an interface sprite's render target left on
  // sampler 0 (or any default-pool texture or buffer left bound) would make every reset fail.
  unbindDeviceResources();
  // The vertex sets give their buffers back before the store lets its free ones go.
  for (Vertices* vertices : m_vertices.pool().elements()) {
    if (auto* v = dynamic_cast<VerticesDX9*>(vertices)) v->onLostDevice();
  }
  releaseDeviceObjects();
  if (m_vertexBuffersManager) m_vertexBuffersManager->onLostDevice();
  // Otherwise the cache would take a shader or vertex set as still bound, although the device has
  // dropped it.
  forgetDrawingState();
}

void RendererDX9::onDeviceDestroyed() {
  m_deviceNotReady = true;
  m_stateManager.reset();
  for (Vertices* vertices : m_vertices.pool().elements()) {
    // Works on the base class, so no cast filters out empty entries and the null test is needed.
    if (vertices != nullptr) vertices->unload();
  }
  releaseDeviceObjects();
  // The next device draws every constructed texture again.
  queueAllConstructedTextures();
  forgetDrawingState();
  // After the sets have unloaded, so that buffers they hand back to the store are released as
  // well.
  if (m_vertexBuffersManager) m_vertexBuffersManager->releaseAll();
  // Cleared last, because the release steps above may still ask for the device.
  m_device = nullptr;
}

void RendererDX9::unbindDeviceResources() {
  if (m_device == nullptr) return;
  for (uint32_t sampler = 0; sampler < 16; ++sampler) m_device->SetTexture(sampler, nullptr);
  // Sampler 256 is the displacement map and 257 to 260 are the four vertex texture samplers; the
  // loop above covers the sixteen pixel samplers only.
  for (uint32_t sampler = 256; sampler <= 260; ++sampler) m_device->SetTexture(sampler, nullptr);
  for (uint32_t stream = 0; stream < d3d::kStreamCount; ++stream) m_device->SetStreamSource(stream, nullptr, 0, 0);
  m_device->SetIndices(nullptr);
}

// Drops pointers the renderer does not own and makes no device call, so it also works when the
// device is gone.
void RendererDX9::forgetDrawingState() {
  m_currentVertices = nullptr;
  m_currentTextureSet = nullptr;
  m_currentShader = nullptr;
  m_activeEffect = nullptr;
  m_activePasses = 0;
}

int32_t RendererDX9::freeVertexBufferCount() const {
  return m_vertexBuffersManager ? m_vertexBuffersManager->freeVertexBufferCount() : 0;
}

int32_t RendererDX9::freeIndexBufferCount() const {
  return m_vertexBuffersManager ? m_vertexBuffersManager->freeIndexBufferCount() : 0;
}

ShaderDX9_Effect* RendererDX9::effectOf(Shader* shader) {
  // A null shader is allowed: the cast then gives null, as it does for a shader of another back
  // end.
  auto* dx9 = dynamic_cast<ShaderDX9*>(shader);
  return dx9 != nullptr ? dx9->asEffect() : nullptr;
}

}  // namespace crv
