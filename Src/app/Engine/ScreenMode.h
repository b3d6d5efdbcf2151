#pragma once
// The screen mode the engine starts in, chosen from the command line, the user profile and the
// settings store.
// Rules: main thread only.
#include <cstdint>

#include "platform/Graphics/GraphicsAdapter.h"

namespace kv {
class kvCommandLine;
class kvEnvironmentVariables;
}  // namespace kv

namespace app {
class ProfileValues;
}

namespace crv {

struct ScreenMode {
  bool fullScreen = true;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t refreshRate = 0;
  bool verticalSync = false;
  int32_t multisampling = 0;
  bool multithreadedDevice = false;
};

// Full screen unless the switch "fullscreen" is given, then exactly when its value is not 0.
// Width and height: the profile's "settings/graphics/Width" and "Height", 0 (or less) meaning the
// desktop size in full screen and 1024 by 768 in a window; the switches "width" and "height"
// replace them (a value that is not a positive number is ignored with a warning). VSync,
// RefreshRate and Multisampling come from the profile; a window has neither refresh rate nor
// vertical sync. The settings-store value "d3dmultithreaded" asks for a multithreaded device.
ScreenMode ChooseScreenMode(const kv::kvCommandLine& commandLine, const app::ProfileValues& profile,
                            const kv::kvEnvironmentVariables& store, platform::ScreenSize desktop);

}  // namespace crv
