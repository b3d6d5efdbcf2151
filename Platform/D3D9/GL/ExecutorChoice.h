#pragma once
// Which executor a device draws through: the recorder (tests that look at calls, machines without
// OpenGL, the Direct3D 10 program until its own back end exists) or OpenGL 3.3 core: in a window
// when a display exists, else on an offscreen context. Asking for OpenGL on a machine that cannot
// give it falls back to the recorder with one log record saying why.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/D3D9/D3D9Executor.h"

namespace platform::d3d9 {

enum class DrawBackEnd : uint8_t { Recorder, OpenGl };

// Never null. `title`, `width`, `height` and `fullScreen` (the desktop's mode) make the window when
// there is a display. Main thread; the OpenGL executor stays on the thread that made it.
std::unique_ptr<DrawExecutor> MakeDrawExecutor(DrawBackEnd backEnd, const std::string& title = "fieldrun",
                                               uint32_t width = 1280, uint32_t height = 720, bool fullScreen = false);

}  // namespace platform::d3d9
