#pragma once
// The correction of requested display settings both Direct3D back ends make before a device is
// made for them: the size becomes the first mode the renderer enumerates at least as large (logged
// when it changes; logged when there is none), and a windowed request gets refresh rate 0.
// Rules: main thread.
namespace crv {

class Renderer;
struct DisplaySettings;

void correctDisplaySettings(Renderer& renderer, DisplaySettings& request);

}  // namespace crv
