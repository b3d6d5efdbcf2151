#pragma once
// An OpenGL 3.3 core context: in a desktop window (platform/Window/GlWindow.h) when a display
// exists, else without any display on EGL's surfaceless platform (Mesa's llvmpipe on a machine
// without a graphics card), drawing into framebuffer objects only. Made once per executor;
// MakeCurrent is cheap when the context is current on the thread already.
// Rules: one thread at a time; the context is current only on the thread that last made it so.
#include <memory>
#include <string>

namespace platform {
class GlWindow;
}

namespace platform::d3d9::gl {

class GlContext {
 public:
  // Null, with the reason in `why`, when EGL, the surfaceless platform or a 3.3 core context is
  // missing.
  static std::unique_ptr<GlContext> CreateOffscreen(std::string& why);
  // The context of a window, which it takes; null when `window` is null.
  static std::unique_ptr<GlContext> CreateForWindow(std::unique_ptr<GlWindow> window, std::string& why);
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

  bool MakeCurrent();
  // "OpenGL 4.5 (Core Profile) Mesa ... llvmpipe ...": the version and renderer strings.
  const std::string& Description() const { return m_description; }
  // The window presents go to; null offscreen.
  GlWindow* Window() const { return m_window.get(); }

 private:
  GlContext();
  void Describe();
  std::unique_ptr<GlWindow> m_window;
  void* m_display = nullptr;  // EGLDisplay
  void* m_context = nullptr;  // EGLContext
  std::string m_description;
};

}  // namespace platform::d3d9::gl
