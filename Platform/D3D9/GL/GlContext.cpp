#include "platform/D3D9/GL/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/D3D9/GL/GlApi.h"
#include "platform/Window/GlWindow.h"

namespace platform::d3d9::gl {
namespace {

thread_local const GlContext* t_current = nullptr;

bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

EGLDisplay g_exitDisplay = EGL_NO_DISPLAY;

// Keeps the driver's modules mapped after the display's release: what the driver leaves allocated
// then stays attributed to its own module (which the leak checker's suppressions name), not to an
// unloaded one.
void PinDriverModules() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/")) {
          dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

// The driver keeps a pool of rasteriser and compiler threads for as long as the display lives.
// Released before the process's own exit work, those threads are joined while the program still
// runs; left to the end they are suspended and scanned by whatever inspects the process at exit
// (the leak checker of the test builds), dozens of idle threads of a library that is being torn
// down. Registered once, after the first initialisation, so that it runs before the handlers the
// runtime registered at start-up.
void ReleaseDisplayAtExit() {
  if (g_exitDisplay == EGL_NO_DISPLAY) return;
  eglMakeCurrent(g_exitDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  t_current = nullptr;
  eglTerminate(g_exitDisplay);
  eglReleaseThread();
  g_exitDisplay = EGL_NO_DISPLAY;
}

void ReleaseAtExit(EGLDisplay display) {
  static std::once_flag registered;
  std::call_once(registered, [display] {
    PinDriverModules();
    g_exitDisplay = display;
    std::atexit(&ReleaseDisplayAtExit);
  });
}

}  // namespace

std::unique_ptr<GlContext> GlContext::CreateOffscreen(std::string& why) {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    why = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return nullptr;
  }
  EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    why = "EGL's surfaceless display does not initialise";
    return nullptr;
  }
  ReleaseAtExit(display);
  std::unique_ptr<GlContext> context(new GlContext);
  context->m_display = display;
  if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
      !eglBindAPI(EGL_OPENGL_API)) {
    why = "EGL cannot make an OpenGL context without a surface";
    return nullptr;
  }
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) config = nullptr;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext egl = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (egl == EGL_NO_CONTEXT) {
    why = "EGL gives no OpenGL 3.3 core context";
    return nullptr;
  }
  context->m_context = egl;
  if (!context->MakeCurrent()) {
    why = "the OpenGL context does not become current";
    return nullptr;
  }
  context->Describe();
  return context;
}

std::unique_ptr<GlContext> GlContext::CreateForWindow(std::unique_ptr<GlWindow> window, std::string& why) {
  if (!window) return nullptr;
  std::unique_ptr<GlContext> context(new GlContext);
  context->m_window = std::move(window);
  if (!context->MakeCurrent()) {
    why = "the window's OpenGL context does not become current";
    return nullptr;
  }
  context->Describe();
  return context;
}

GlContext::GlContext() = default;

void GlContext::Describe() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  m_description = std::string("OpenGL ") + (version ? version : "?") + ", " + (renderer ? renderer : "?");
}

GlContext::~GlContext() {
  if (m_display) {
    if (t_current == this) {
      eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (m_context) eglDestroyContext(m_display, m_context);
    // The display is shared by every context of the process (EGL hands out one per platform), so it
    // stays initialised until the process exits.
  }
  if (t_current == this) t_current = nullptr;
}

bool GlContext::MakeCurrent() {
  if (t_current == this) return true;
  if (m_window) {
    if (!m_window->MakeCurrent()) return false;
  } else if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) {
    return false;
  }
  t_current = this;
  return true;
}

}  // namespace platform::d3d9::gl
