#pragma once
// EngineStartParams: what the engine start hands to corvidEngInit (Facade/corvidEng.h).
// Rules: a plain value, filled on the main thread; texts point to constants.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Facade/GraphicsSettings.h"

// Reads a whole resource for the engine. With a buffer wanted it allocates one with new[] (the
// engine frees it with delete[]), fills it and returns the size; without, it returns the size
// only. A missing resource gives 0 and a null buffer, a failed read -1.
using EngineFileReader = int32_t (*)(const char16_t* name, uint8_t** buffer, uint32_t* size);
// Appends the names of the resources in a folder that match a pattern ("*" wildcard).
using EngineFileLister = void (*)(const char16_t* folder, const char16_t* pattern,
                                  std::vector<std::u16string>& list, uint32_t flags);

struct EngineStartParams {
  void* window = nullptr;  // null: the engine creates its own window
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t fullScreen = 0;    // 1 or 0
  int32_t refreshRate = 0;   // hertz; 0 = the adapter's default (always 0 in a window)
  bool verticalSync = false; // always false in a window
  int32_t multisampling = 0; // samples; 0 = none
  bool multithreadedDevice = false;
  bool altEnterTogglesFullScreen = false;
  bool frameworkParsesCommandLine = false;
  const char16_t* title = u"IRONVALE";
  EngineFileReader fileReader = nullptr;
  EngineFileLister fileLister = nullptr;
  int32_t renderType = 0;  // the only type the engine accepts
  GraphicsSettings graphics;
};
