#pragma once
// How both Direct3D back ends make their first device: from the requested settings; when that
// fails ("Device was not created, Modify and try again"), from the framework's nearest valid
// settings with the adapter, windowed mode and depth format kept and the resolution and
// multisampling closest; "Could not FindValidDeviceSettings" when there are none, and
// "Renderer Init Failed" whenever no device came up. Also the window the framework makes for
// them, and the pause that ends their initialisation.
// Rules: main thread; `create` and `find` are the back end's framework calls.
#include <cstdint>
#include <functional>

#include "engine/Core/LogOutput.h"
#include "platform/D3D9/SampleFramework.h"

namespace crv {

// The window the framework makes: clip children, caption, sizing frame, minimise and maximise
// boxes, no system menu.
inline constexpr uint32_t kFrameworkWindowStyle = 0x2C70000u;

// The pause that ends initialize, so that the device settles before the first frame: the real
// clock's unless a test installs its own (null: the real one again).
using DeviceSettleSleep = void (*)(uint32_t milliseconds);
void setDeviceSettleSleep(DeviceSettleSleep sleep);
void settleAfterDeviceCreation(uint32_t milliseconds);

template <class Settings, class Options>
bool createDeviceOrSearch(const Settings& requested, const std::function<bool(const Settings&)>& create,
                          const std::function<bool(Settings& found, const Settings&, const Options&)>& find) {
  if (create(requested)) return true;
  crvLogOutput(u"Device was not created, Modify and try again");
  Options options;
  options.adapter = platform::d3d9::Match::Preserve;
  options.windowed = platform::d3d9::Match::Preserve;
  options.depthFormat = platform::d3d9::Match::Preserve;
  options.resolution = platform::d3d9::Match::Closest;
  options.multisample = platform::d3d9::Match::Closest;
  Settings found;
  if (!find(found, requested, options)) {
    crvLogOutput(u"Could not FindValidDeviceSettings");
    crvLogOutput(u"Renderer Init Failed");
    return false;
  }
  if (!create(found)) {
    crvLogOutput(u"Renderer Init Failed");
    return false;
  }
  return true;
}

}  // namespace crv
