#pragma once
// How both Direct3D back ends make their first device: from the requested settings; when that
// fails ("Device was not created, Modify and try again"), from the framework's nearest valid
// settings with the adapter, windowed mode and depth format kept and the resolution and
// multisampling closest; "Could not FindValidDeviceSettings" when there are none, and
// "Renderer Init Failed" whenever no device came up.
// Rules: main thread; `create` and `find` are the back end's framework calls.
#include <functional>

#include "engine/Core/LogOutput.h"
#include "platform/D3D9/SampleFramework.h"

namespace crv {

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
