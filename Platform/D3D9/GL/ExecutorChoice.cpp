/*
 * Tries the possible executors in order of preference: OpenGL in a window, OpenGL offscreen, then
 * the recorder, which needs no graphics at all. Each failed try leaves its reason in a string, and
 * the strings are joined into one log record.
 */
#include "platform/D3D9/GL/ExecutorChoice.h"

#include <string>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/Window/GlWindow.h"

namespace platform::d3d9 {

std::unique_ptr<DrawExecutor> MakeDrawExecutor(DrawBackEnd backEnd, const std::string& title, uint32_t width,
                                               uint32_t height, bool fullScreen) {
  if (backEnd == DrawBackEnd::OpenGl) {
    std::string why;
    if (DisplayAvailable()) {
      std::string windowWhy;
      // A null window gives a null context and that a null executor, so one test covers a failure
      // at each of the three steps.
      if (auto executor = gl::GlExecutor::Create(
              gl::GlContext::CreateForWindow(GlWindow::Create(title, width, height, windowWhy, fullScreen), windowWhy))) {
        return executor;
      }
      why = "no window (" + windowWhy + "), ";
    }
    std::string offscreenWhy;
    if (auto executor = gl::GlExecutor::Create(gl::GlContext::CreateOffscreen(offscreenWhy))) return executor;
    why += offscreenWhy;
    LogError("MakeDrawExecutor", "no OpenGL device (" + (why.empty() ? std::string("the context fails") : why) +
                                     "): drawing goes to the recorder");
  }
  return std::make_unique<RecordingExecutor>();
}

}  // namespace platform::d3d9
