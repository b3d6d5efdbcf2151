#pragma once
// The sample framework over the headless device (its shell, FrameworkShell.h, holds the flags, hot
// keys, window and pauses both shapes share): device creation from settings, the search for valid settings with keep and closest rules per setting,
// the current settings, full-screen toggling, pausing, and one frame's step with device loss and
// reset handled through the callbacks.
// Rules: main thread; with thread-safe state (Init's flag) the getters take the framework's lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/FrameworkShell.h"

namespace platform::d3d9 {

struct DeviceSettings {
  uint32_t adapterOrdinal = 0;
  Format adapterFormat = Format::X8R8G8B8;
  uint32_t behaviorFlags = CreateFlags::HardwareVertexProcessing;
  PresentParameters presentParameters;
  friend bool operator==(const DeviceSettings&, const DeviceSettings&) = default;
};

// How the search treats each setting: the input's value must stay, or the closest available one,
// or the framework's default.
enum class Match : uint8_t { Ignore, Preserve, Closest };

struct MatchOptions {
  Match adapter = Match::Ignore;
  Match windowed = Match::Ignore;
  Match adapterFormat = Match::Ignore;
  Match resolution = Match::Ignore;
  Match backBufferFormat = Match::Ignore;
  Match multisample = Match::Ignore;
  Match depthFormat = Match::Ignore;
  Match refreshRate = Match::Ignore;
  Match presentInterval = Match::Ignore;
};

struct FrameworkCallbacks {
  std::function<bool(const DeviceCaps&, Format adapterFormat, Format backBufferFormat, bool windowed)> isDeviceAcceptable;
  std::function<bool(DeviceSettings&, const DeviceCaps&)> modifyDeviceSettings;
  std::function<void(Device&, const SurfaceDesc& backBuffer)> deviceCreated;
  std::function<void(Device&, const SurfaceDesc& backBuffer)> deviceReset;
  std::function<void()> deviceLost;
  std::function<void()> deviceDestroyed;
  std::function<void(Device&, double time, float elapsed)> frameMove;
  std::function<void(Device&, double time, float elapsed)> frameRender;
  // A window message; setting `handled` keeps the framework from reacting to it.
  std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)> windowMessage;
};

class SampleFramework final : public FrameworkShell {
 public:
  SampleFramework();
  ~SampleFramework() override;

  Result Init(bool parseCommandLine, bool showMessageBoxes, bool threadSafe);
  void SetCallbacks(FrameworkCallbacks callbacks);

  // Creates (or recreates) the device; the modify-settings callback runs first unless `preserve`
  // says the settings are final. Then device created and device reset run.
  Result CreateDeviceFromSettings(const DeviceSettings& settings, bool preserve);
  // Valid settings nearest to `input` under the rules; NotAvailable when none fit.
  Result FindValidDeviceSettings(DeviceSettings& found, const DeviceSettings& input, const MatchOptions& options) const;
  DeviceSettings GetDeviceSettings() const;
  SurfaceDesc GetBackBufferSurfaceDesc() const;
  Direct3D9* GetD3D9Object() { return m_d3d.get(); }
  Device* GetD3D9Device() { return m_device.get(); }
  bool IsWindowed() const;

  // Between window and full screen at the desktop's (or the last full-screen) size; the device is reset.
  Result ToggleFullScreen() override;

  // One frame: a lost device is looked after (lost, then reset once it may be), otherwise frame
  // move, frame render and Present. `elapsed` seconds pass unless time is paused.
  Result Render3DEnvironment(float elapsed);
  // Device lost and destroyed run; the device goes.
  void Shutdown();

  // A message of the framework's window: the message callback first; unless it handled the
  // message, the framework's own reaction (an application deactivation pauses time and rendering
  // until the next activation). Answers the callback's result, else 0.
  intptr_t HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Whether the window shows the system cursor (a set-cursor handler may take it away).
  void SetSystemCursorShown(bool shown) { m_systemCursorShown = shown; }
  bool SystemCursorShown() const { return m_systemCursorShown; }

 private:
  bool HasDevice() const override { return m_device != nullptr; }
  Result ResetDevice(const PresentParameters& parameters);

  FrameworkCallbacks m_callbacks;
  std::unique_ptr<Direct3D9> m_d3d;
  std::unique_ptr<Device> m_device;
  DeviceSettings m_settings;
  PresentParameters m_lastFullScreen;
  bool m_lostSignalled = false;
  bool m_systemCursorShown = true;
};

}  // namespace platform::d3d9
