#pragma once
// crvEngineInitParams: the engine initialisation record the application fills and hands to
// corvidEngInit (Facade/corvidEng.h), which passes it on to crvMain::init.
// Rules: a plain value, filled on the main thread; texts point to constants.
#include <cstdint>

#include "engine/Core/FileSystemManager.h"
#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/GraphicsSettings.h"

struct crvEngineInitParams {
  void* window = nullptr;  // null: the engine creates its own window
  uint32_t width = 0;      // back-buffer size in pixels; also the main camera's aspect
  uint32_t height = 0;
  int32_t fullScreen = 0;    // 1 or 0
  int32_t refreshRate = 0;   // hertz; 0 = the adapter's default (always 0 in a window)
  bool verticalSync = false; // always false in a window
  int32_t multisampling = 0; // samples; 0 = none
  bool multithreadedDevice = false;
  const char16_t* title = u"IRONVALE";
  int32_t renderType = 0;  // 0 = Direct3D, the only type the engine accepts
  // The application's file access (engine/Core/FileSystemManager.h); without a read callback the
  // engine indexes "./data" itself.
  GetFileCallback getFileCallback = nullptr;
  FindFilesCallback findFilesCallback = nullptr;
  // The sample framework's own switches and the graphics settings stay last.
  bool altEnterTogglesFullScreen = false;
  bool frameworkParsesCommandLine = false;
  GraphicsSettings graphics;
};

namespace crv {

// The six display words the record asks for (full screen and vertical sync as 0 or 1).
inline DisplaySettings requestedDisplaySettings(const crvEngineInitParams& params) {
  DisplaySettings settings;
  settings.width = static_cast<int32_t>(params.width);
  settings.height = static_cast<int32_t>(params.height);
  settings.fullScreen = params.fullScreen != 0 ? 1 : 0;
  settings.refreshRate = params.refreshRate;
  settings.vSync = params.verticalSync ? 1 : 0;
  settings.multisample = params.multisampling;
  return settings;
}

}  // namespace crv
