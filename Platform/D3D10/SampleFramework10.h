#pragma once
// The sample framework's Direct3D 10 side over the headless layer. It shares its shell with the
// Direct3D 9 side (platform/D3D9/FrameworkShell.h: flags, lock, hot keys, window made or adopted,
// pauses and clock) and adds what the Direct3D 10 shape has: the graphics infrastructure's factory
// and its enumeration (adapters, outputs, their modes), device and swap-chain creation from
// settings with the depth buffer and the views bound, the search for valid settings with keep,
// closest and ignore rules per setting, device changes (the swap chain follows a change of full
// screen or refresh rate; any other change makes the device anew), the full-screen toggle, the nine
// callbacks, and one frame: the messages posted to the window first, then frame move, frame render
// and the swap chain's Present.
// Offscreen there is no display: a full-screen swap chain keeps its state (tests take it away, see
// Dxgi.h), so a program asking for full screen runs its frames.
// Rules: main thread; with thread-safe state (Init's flag) the getters take the framework's lock.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/D3D10/Dxgi.h"
#include "platform/D3D9/FrameworkShell.h"
#include "platform/D3D9/SampleFramework.h"
#include "platform/Window/Mouse.h"

namespace platform::d3d10 {

using d3d9::FrameworkWindow;
using d3d9::HotKey;
using d3d9::Match;

enum class DriverType : uint32_t { Hardware = 0, Reference = 1, Null = 2, Software = 3 };
namespace CreateDeviceFlag {
constexpr uint32_t SingleThreaded = 0x1;
}

struct DeviceSettings {
  uint32_t adapterOrdinal = 0;
  DriverType driverType = DriverType::Hardware;
  uint32_t output = 0;
  SwapChainDesc sd;
  uint32_t createFlags = 0;
  uint32_t syncInterval = 0;
  uint32_t presentFlags = 0;
  bool autoCreateDepthStencil = true;
  DxgiFormat autoDepthStencilFormat = DxgiFormat::D24_Unorm_S8_Uint;
};

// The Direct3D 9 side's rules and those only this shape has. Settings the layer offers one value
// of (driver type, buffer count, swap effect, present flags) keep the input's when preserved and
// fail the search when that is not the one.
struct MatchOptions : d3d9::MatchOptions {
  Match output = Match::Ignore;
  Match deviceType = Match::Ignore;
  Match backBufferCount = Match::Ignore;
  Match swapEffect = Match::Ignore;
  Match presentFlags = Match::Ignore;
};

// What a device's back buffer is.
struct SurfaceDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  DxgiFormat format = DxgiFormat::Unknown;
  SampleDesc sampleDesc;
};

struct EnumOutputInfo {
  uint32_t adapterOrdinal = 0;
  uint32_t output = 0;
  OutputDesc desc;
  std::vector<ModeDesc> displayModes;  // R8G8B8A8
};
struct EnumAdapterInfo {
  uint32_t adapterOrdinal = 0;
  AdapterDesc desc;
  std::vector<EnumOutputInfo> outputs;
};
struct Enumeration {
  std::vector<EnumAdapterInfo> adapters;
  // Null for an adapter or output the enumeration does not have.
  const EnumOutputInfo* GetOutputInfo(uint32_t adapter, uint32_t output) const;
};

struct FrameworkCallbacks {
  std::function<bool(uint32_t adapter, uint32_t output, DriverType type, DxgiFormat backBufferFormat, bool windowed)>
      isDeviceAcceptable;
  std::function<bool(DeviceSettings&)> modifyDeviceSettings;
  std::function<void(Device&, const SurfaceDesc& backBuffer)> deviceCreated;
  std::function<void(Device&, SwapChain&, const SurfaceDesc& backBuffer)> swapChainResized;
  std::function<void()> deviceDestroyed;
  std::function<void(double time, float elapsed)> frameMove;
  std::function<void(Device&, double time, float elapsed)> frameRender;
  // Mouse notifications (moves too when asked for).
  std::function<void(const MouseNotification&)> mouse;
  // A window message; setting `handled` keeps the framework from reacting to it.
  std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)> windowMessage;
};

class SampleFramework10 final : public d3d9::FrameworkShell {
 public:
  SampleFramework10();
  ~SampleFramework10() override;

  // Makes the factory (NotAvailable, one log record, without the graphics infrastructure) and its enumeration.
  Result Init(bool parseCommandLine, bool showMessageBoxes, bool threadSafe);
  // This side makes Direct3D 10 devices only: asking for Direct3D 9 or for neither is refused.
  Result SetD3DVersionSupport(bool direct3D9, bool direct3D10);
  // The mouse callback set through SetMouseCallback stays unless `callbacks` brings one.
  void SetCallbacks(FrameworkCallbacks callbacks);
  void SetMouseCallback(std::function<void(const MouseNotification&)> mouse, bool includeMoves);

  // Makes (or makes anew) the device and swap chain; the modify-settings callback runs first
  // unless `preserveInput` says the settings are final. Then device created and swap chain resized
  // run. Fails with NotAvailable while tests make creations fail (FailNextDeviceCreations), with
  // InvalidCall for an adapter, output, full-screen mode or multisampling the enumeration lacks.
  Result CreateDeviceFromSettings(const DeviceSettings& settings, bool preserveInput, bool clipWindow);
  // Valid settings nearest to `input` under the rules; NotAvailable when none fit.
  Result FindValidDeviceSettings(DeviceSettings& found, const DeviceSettings& input, const MatchOptions& options) const;
  // A change of full screen, refresh rate or sync only (unless forced) keeps the device: the swap
  // chain follows and swap chain resized runs; any other change makes the device anew.
  Result ChangeDevice(const DeviceSettings& settings, bool forceRecreate, bool clipWindow);
  DeviceSettings GetDeviceSettings() const;
  SurfaceDesc GetBackBufferSurfaceDesc() const;
  bool IsWindowed() const;
  Device* GetD3D10Device() { return m_device.get(); }
  SwapChain* GetDXGISwapChain() { return m_swapChain.get(); }
  Factory* GetDXGIFactory() { return m_factory.get(); }
  std::shared_ptr<RenderTargetView> GetD3D10RenderTargetView() const { return m_targetView; }
  std::shared_ptr<DepthStencilView> GetD3D10DepthStencilView() const { return m_depthView; }
  // Null before Init.
  const Enumeration* GetD3D10Enumeration() const { return m_factory ? &m_enumeration : nullptr; }

  // Between window and full screen at the desktop's (or the last full-screen) size.
  Result ToggleFullScreen() override;

  // One frame: the posted messages, frame move, frame render and Present; `elapsed` seconds pass
  // unless time is paused.
  Result Render3DEnvironment(float elapsed);
  // Device destroyed runs; the device goes.
  void Shutdown();

  // A message of the framework's window, as HandleWindowMessage of the Direct3D 9 side.
  intptr_t HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Queues a message for the window; the next frame handles it first.
  void PostWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // A mouse message of the window; moves reach the callback only when it asked for them.
  void HandleMouse(const MouseNotification& notification, bool moved);

  // The next `count` device creations fail with NotAvailable (tests).
  void FailNextDeviceCreations(uint32_t count) { m_failingCreations = count; }

 private:
  bool HasDevice() const override { return m_device != nullptr; }
  // Whether `settings` name what the enumeration has; why not in `why`.
  bool Valid(const DeviceSettings& settings, std::string& why) const;
  void BindViews();
  void DestroyDevice();

  FrameworkCallbacks m_callbacks;
  bool m_mouseMoves = false;
  std::shared_ptr<Factory> m_factory;
  Enumeration m_enumeration;
  std::unique_ptr<Device> m_device;
  std::shared_ptr<SwapChain> m_swapChain;
  std::shared_ptr<RenderTargetView> m_targetView;
  std::shared_ptr<Texture2D> m_depthBuffer;
  std::shared_ptr<DepthStencilView> m_depthView;
  DeviceSettings m_settings;
  DeviceSettings m_lastFullScreen;
  bool m_knownFullScreen = false;
  uint32_t m_failingCreations = 0;
  struct Posted {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::deque<Posted> m_posted;
};

}  // namespace platform::d3d10
