// Construction, initialisation, the framework's callbacks and the device cycle of the Direct3D 10
// renderer.
#include "engine/dx10/RendererDX9.h"

#include <string>
#include <utility>

#include "engine/Core/LogOutput.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Input/Input.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Scene/SunLightCamera.h"
#include "engine/dx10/ShaderDX9_Effect.h"
#include "engine/dx10/SunCopyTargetDX10.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx10/VertexBuffersManager.h"
#include "engine/dx9/DeviceCreationSteps.h"
#include "engine/dx9/DisplaySettingsCorrection.h"
#include "engine/dx9/FrameMoveSteps.h"
#include "platform/D3D10/D3D10Effect.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/D3D9/LogFont.h"
#include "platform/Window/Window.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

}  // namespace

void RendererDX9::setSleepFunction(SleepFunction sleep) { setDeviceSettleSleep(sleep); }

RendererDX9::RendererDX9()
    : m_framework(std::make_unique<d3d10::SampleFramework10>()),
      m_vertexBuffers(std::make_unique<VertexBuffersManager>()),
      m_sunCopyTarget(std::make_unique<SunCopyTargetDX10>()) {
  setClearColor(kClearColor);
  updateLightConstants();
}

RendererDX9::~RendererDX9() {
  // The device goes first, while the registries still hold their resources.
  m_framework->Shutdown();
  m_effectPool.reset();
  m_vertexBuffers->setDevice(nullptr);
}

void RendererDX9::raise(int32_t event, void* data) {
  if (crvMain* engine = crvMain::current) engine->invokeEvent(event, 0, data);
}

void RendererDX9::installFrameworkCallbacks() {
  d3d10::FrameworkCallbacks callbacks;
  callbacks.isDeviceAcceptable = [](uint32_t, uint32_t, d3d10::DriverType, d3d10::DxgiFormat, bool) { return true; };
  callbacks.modifyDeviceSettings = [](d3d10::DeviceSettings& settings) {
    settings.autoDepthStencilFormat = d3d10::DxgiFormat::D24_Unorm_S8_Uint;
    settings.sd.bufferDesc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
    settings.sd.flags = d3d10::SwapChainFlag::AllowModeSwitch;
    return true;
  };
  // The engine's parts that draw with their own effects get an empty record from this back end:
  // their Direct3D 10 set-up is not theirs yet, and a Direct3D 9 device they would take for one
  // does not exist here.
  callbacks.deviceCreated = [this](d3d10::Device& device, const d3d10::SurfaceDesc& backBuffer) {
    onDeviceCreated(device, backBuffer);
    const EffectDevice none;
    DeviceEventData data{nullptr, nullptr, &none};
    raise(EngineEvent::kDeviceCreated, &data);
  };
  callbacks.swapChainResized = [this](d3d10::Device&, d3d10::SwapChain&, const d3d10::SurfaceDesc& backBuffer) {
    if (Renderer::pRenderer == this) {
      setScreenSize(static_cast<int32_t>(backBuffer.width), static_cast<int32_t>(backBuffer.height));
      fitSnapshotTargets();
      createSunCopyTarget();
    }
    raise(EngineEvent::kResourcesRecreated, nullptr);
  };
  callbacks.deviceDestroyed = [this] {
    const EffectDevice none;
    DeviceEventData data{nullptr, nullptr, &none};
    raise(EngineEvent::kDeviceDestroyed, &data);
    onDeviceDestroyed();
  };
  callbacks.frameMove = [this](double time, float elapsed) { frameMove(time, elapsed); };
  callbacks.frameRender = [this](d3d10::Device&, double, float) { renderFrame(crvMain::pSceneManager, false); };
  callbacks.windowMessage = [this](uint32_t message, uintptr_t wParam, intptr_t, bool& handled) {
    return onWindowMessage(message, wParam, handled);
  };
  m_framework->SetCallbacks(std::move(callbacks));
}

bool RendererDX9::createDevice() {
  return createDeviceOrSearch<d3d10::DeviceSettings, d3d10::MatchOptions>(
      buildDeviceSettings(m_displaySettings),
      [this](const d3d10::DeviceSettings& settings) {
        return d3d::Succeeded(m_framework->CreateDeviceFromSettings(settings, true, false));
      },
      [this](d3d10::DeviceSettings& found, const d3d10::DeviceSettings& input, const d3d10::MatchOptions& options) {
        return d3d::Succeeded(m_framework->FindValidDeviceSettings(found, input, options));
      });
}

bool RendererDX9::initialize(const crvEngineInitParams& params) {
  if (!Renderer::initialize(params)) return false;
  if (d3d::Failed(m_framework->Init(params.frameworkParsesCommandLine, false, true))) {
    crvLogOutput(u"Renderer Init Failed");
    return false;
  }
  m_framework->SetHotKeyHandling(params.altEnterTogglesFullScreen, false, false);
  m_framework->SetD3DVersionSupport(false, true);
  m_framework->SetMouseCallback(&Input::onWindowMouse, true);
  m_framework->SetCursorSettings(true, false);
  installFrameworkCallbacks();
  m_csaaSupported = detectCoverageSampling();
  m_displaySettings = requestedDisplaySettings(params);
  correctDisplaySettings(*this, m_displaySettings);
  // The device events read the created settings back: keep the request.
  const bool wantFullScreen = m_displaySettings.fullScreen != 0;
  const d3d::Result window =
      params.window != nullptr
          ? m_framework->SetWindow(reinterpret_cast<uintptr_t>(params.window))
          : m_framework->CreateWindow(params.title != nullptr ? params.title : u"",
                                      static_cast<uint32_t>(m_displaySettings.width),
                                      static_cast<uint32_t>(m_displaySettings.height), kFrameworkWindowStyle);
  if (d3d::Failed(window) || !createDevice()) return false;
  // A device that came up in the other mode than the one asked for is toggled once.
  if (wantFullScreen == m_framework->IsWindowed()) m_framework->ToggleFullScreen();
  // The default font, id 0.
  getRenderFontID(defaultRenderFont());
  m_ready = true;
  // A window that is not in front is minimised and restored once: the activation handling brings
  // it back in full screen.
  if (!platform::MainWindowInForeground()) {
    m_framework->PostWindowMessage(d3d::WindowMessageCode::Activate, d3d::ActivateState::Inactive, 0);
    m_framework->PostWindowMessage(d3d::WindowMessageCode::Activate, d3d::ActivateState::Active, 0);
  }
  settleAfterDeviceCreation(kSettleMilliseconds);
  return true;
}

void RendererDX9::frame() {
  const platform::FrameworkTimeValues times = platform::GetFrameworkTimes();
  m_framework->Render3DEnvironment(times.elapsedTime);
}

void RendererDX9::frameMove(double time, float /*elapsed*/) { runFrameMove(*this, time, false); }

// ---- the device cycle

void RendererDX9::onDeviceCreated(d3d10::Device& device, const d3d10::SurfaceDesc& backBuffer) {
  m_csaaSupported = detectCoverageSampling();
  m_device = &device;
  m_maxTextureSide = kMaxTextureSide;
  m_vertexBuffers->setDevice(&device);
  createEffectPool();
  InitializeGUI();
  recreateFonts();
  // Every texture of the pool is made again on the new device (from its file or its parameters),
  // and every effect compiled again into the new pool: the old ones belong to the device that went.
  forEachPooledTexture(&TextureDX9::reload);
  reloadPoolEffects();
  setScreenSize(static_cast<int32_t>(backBuffer.width), static_cast<int32_t>(backBuffer.height));
  // The shadow maps' depth buffer went with the old device (a new static texture asks for a bake).
  if (sunLightCamera().shadowMode != 0) createShadowMaps(true);
  fitSnapshotTargets();
  createSunCopyTarget();
  m_deviceObjectsInvalid = false;
  raise(EngineEvent::kResourcesRecreated, nullptr);
  m_displaySettings = readDeviceSettings(m_framework->GetDeviceSettings(), m_csaaSupported);
}

void RendererDX9::onDeviceDestroyed() {
  m_deviceObjectsInvalid = true;
  // The next device draws every constructed texture again.
  queueAllConstructedTextures();
  forgetDrawingState();
  releaseGUI();
  releaseFontsAndQueue();
  // The effects, their pool and the shadow textures are the device's: none may outlive it.
  for (Shader* shader : m_effects.pool().elements()) {
    if (auto* effect = dynamic_cast<ShaderDX9_Effect*>(shader)) effect->releaseEffect();
  }
  m_effectPool.reset();
  releaseShadowMaps(true);
  releaseSunCopyTarget();
  forEachPooledTexture(&TextureDX9::releaseDeviceTexture);
  m_vertexBuffers->setDevice(nullptr);
  m_device = nullptr;
}

}  // namespace crv
