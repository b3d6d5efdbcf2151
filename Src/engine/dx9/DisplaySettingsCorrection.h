#pragma once
// What both Direct3D back ends do with requested display settings: correct them before a device
// is made for them (the size becomes the first mode the renderer enumerates at least as large,
// logged when it changes and when there is none; a windowed request gets refresh rate 0), and,
// when no device could be made for a new mode, go back to the old one, closing the window only
// when that fails too.
// Rules: main thread.
#include <functional>

#include "engine/Renderer/DisplaySettings.h"
#include "platform/D3D9/LogFont.h"

namespace crv {

class Renderer;

void correctDisplaySettings(Renderer& renderer, DisplaySettings& request);

// Logs the failed change, runs `restore` (true when the old device came back), logs the outcome
// and, when the restore failed, asks the window to close. Answers what `restore` answered.
bool fallBackFromFailedModeChange(const std::function<bool()>& restore);

// The renderers' default font (font id 0): Arial, 16 high, normal weight, default character set.
platform::d3d9::LOGFONTW defaultRenderFont();

}  // namespace crv
