#include "platform/Window/GlWindow.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/Window/MainLoop.h"
#include "platform/Window/Mouse.h"
#include "platform/Window/SdlInput.h"

namespace platform {

bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<GlWindow> GlWindow::Create(const std::string& title, uint32_t width, uint32_t height, std::string& why) {
  if (!DisplayAvailable()) {
    why = "no display";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlWindow> window(new GlWindow);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(width),
                                      static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window->m_window) {
    why = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  // Where the client area starts on the screen until the desktop reports a move.
  int x = 0, y = 0;
  SDL_GetWindowPosition(static_cast<SDL_Window*>(window->m_window), &x, &y);
  SetWindowOrigin({x, y});
  window->m_context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window->m_window));
  if (!window->m_context) {
    why = std::string("SDL OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  return window;
}

GlWindow::~GlWindow() {
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::MakeCurrent() {
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

void GlWindow::Swap() {
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
  // The desktop's requests wait in SDL's queue until someone looks: input goes to the input
  // layer; closing the window asks the main loop to end, as the program's own close request does.
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (DeliverSdlInputEvent(event)) continue;
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      PostWindowMessage(WindowMessage::Close);
    }
  }
}

uint32_t GlWindow::Width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
  return static_cast<uint32_t>(w);
}

uint32_t GlWindow::Height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
  return static_cast<uint32_t>(h);
}

}  // namespace platform
