/*
 * Opens an SDL window with an OpenGL context and connects it to the cursor, clipboard and input
 * code. Create builds everything or answers null, and the destructor undoes whatever part was
 * built. Swap is also the event pump: input and close requests arrive only as often as it is
 * called. The free functions act on g_cursorWindow, set by the last successful Create; while it is
 * null, cursor calls do nothing and the clipboard is a string of this process.
 */
#include "platform/Window/GlWindow.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>

#include "platform/System/Utf.h"
#include "platform/Window/MainLoop.h"
#include "platform/Window/Mouse.h"
#include "platform/Window/SdlInput.h"

namespace platform {
namespace {

// The window the cursor calls act on, and the cursor made from the device's image.
SDL_Window* g_cursorWindow = nullptr;
// SDL uses this object for as long as it is the active cursor, so it is kept until another
// replaces it or its window goes.
SDL_Cursor* g_cursor = nullptr;
std::u16string g_clipboard;
// Consulted only by the two Try functions, and only while there is no window.
bool g_clipboardUnavailable = false;
// Desktop windows that exist, and whether a test injects its input: read by any thread.
std::atomic<int32_t> g_desktopWindows{0};
std::atomic<bool> g_inputInjected{false};

void FreeCursor() {
  if (g_cursor != nullptr) SDL_FreeCursor(g_cursor);
  g_cursor = nullptr;
}

}  // namespace

bool InteractiveInputAvailable() {
  return g_desktopWindows.load(std::memory_order_acquire) > 0 || g_inputInjected.load(std::memory_order_acquire);
}

void SetInputInjected(bool injected) { g_inputInjected.store(injected, std::memory_order_release); }

bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<GlWindow> GlWindow::Create(const std::string& title, uint32_t width, uint32_t height, std::string& why,
                                           bool fullScreen) {
  if (!DisplayAvailable()) {
    why = "no display";
    return nullptr;
  }
  // A failure here returns before a GlWindow exists, so no SDL_QuitSubSystem follows. From the
  // next step on, an early return destroys the object, and its destructor balances this call.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlWindow> window(new GlWindow);
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(width),
                                      static_cast<int>(height),
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN |
                                          (fullScreen ? static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u));
  if (!window->m_window) {
    why = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  // Counted as soon as the window exists. The destructor counts down on the same condition, so the
  // number stays right even when the context fails below.
  g_desktopWindows.fetch_add(1, std::memory_order_acq_rel);
  // Where the client area starts on the screen until the desktop reports a move.
  int x = 0, y = 0;
  SDL_GetWindowPosition(static_cast<SDL_Window*>(window->m_window), &x, &y);
  SetWindowOrigin({x, y});
  // The desktop may give another size than asked for, above all in full screen: a 1280 by 720
  // picture can sit in a 1920 by 1080 window. Both sizes are passed on.
  int shownWidth = 0, shownHeight = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window->m_window), &shownWidth, &shownHeight);
  SetWindowPictureSize(width, height, static_cast<uint32_t>(shownWidth), static_cast<uint32_t>(shownHeight));
  window->m_context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window->m_window));
  if (!window->m_context) {
    why = std::string("SDL OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  // Set last, so a failed Create leaves the cursor and clipboard with the window that had them.
  g_cursorWindow = static_cast<SDL_Window*>(window->m_window);
  return window;
}

GlWindow::~GlWindow() {
  // A newer window may have taken over the cursor calls; then the cursor is left to it.
  if (g_cursorWindow == m_window) {
    FreeCursor();
    g_cursorWindow = nullptr;
  }
  // The context goes before the window it was made for, and both go before the video subsystem.
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  if (m_window) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    g_desktopWindows.fetch_sub(1, std::memory_order_acq_rel);
  }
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
    // Input events end here; only what the input layer does not take is checked for a close
    // request.
    if (DeliverSdlInputEvent(event)) continue;
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      // Closing is only requested. The window stays valid for the rest of the frame, and the main
      // loop decides when to end.
      PostWindowMessage(WindowMessage::Close);
    }
  }
}

uint32_t GlWindow::Width() const {
  int w = 0, h = 0;
  // The drawable size is in pixels and can be larger than the window size on high-density
  // displays. SDL fills in both sides, so the height is dropped here.
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
  return static_cast<uint32_t>(w);
}

uint32_t GlWindow::Height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
  return static_cast<uint32_t>(h);
}

void SetWindowCursorImage(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t hotSpotX,
                          uint32_t hotSpotY) {
  if (g_cursorWindow == nullptr || pixels == nullptr || width == 0 || height == 0) return;
  // A8R8G8B8 words are SDL's ARGB8888 format.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), static_cast<int>(width),
                                                            static_cast<int>(height), 32, static_cast<int>(width * 4),
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  // The surface only borrows the caller's pixels, with rows of width * 4 bytes (128 for 32
  // pixels). The cursor takes its own copy, so surface and pixels may go afterwards.
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, static_cast<int>(hotSpotX), static_cast<int>(hotSpotY));
  SDL_FreeSurface(surface);
  if (cursor == nullptr) return;
  // The new cursor is set before the old one is freed, because freeing the active cursor makes SDL
  // fall back to its default. After a failure above, the old one simply stays.
  SDL_SetCursor(cursor);
  FreeCursor();
  g_cursor = cursor;
}

void ShowWindowCursor(bool show) {
  if (g_cursorWindow != nullptr) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void WarpWindowCursor(int32_t x, int32_t y) {
  if (g_cursorWindow == nullptr) return;
  // Callers count in the picture's pixels and SDL in the window's, which differ when the picture
  // is scaled.
  const ScreenPoint shown = PictureToWindow({x, y});
  SDL_WarpMouseInWindow(g_cursorWindow, shown.x, shown.y);
}

void SetClipboardText(std::u16string_view text) {
  g_clipboard = std::u16string(text);
  if (g_cursorWindow != nullptr) SDL_SetClipboardText(ToUtf8(text).c_str());
}

std::u16string GetClipboardText() {
  if (g_cursorWindow == nullptr) return g_clipboard;
  char* text = SDL_GetClipboardText();
  // Converted before SDL's buffer is released; the caller of SDL_GetClipboardText must free it
  // with SDL_free.
  std::u16string result = text != nullptr ? FromUtf8(text) : std::u16string();
  SDL_free(text);
  return result;
}

bool TryWriteClipboardText(std::u16string_view text) {
  if (g_cursorWindow == nullptr) {
    if (g_clipboardUnavailable) return false;
    g_clipboard = std::u16string(text);
    return true;
  }
  return SDL_SetClipboardText(ToUtf8(text).c_str()) == 0;
}

std::optional<std::u16string> TryReadClipboardText() {
  if (g_cursorWindow == nullptr) {
    if (g_clipboardUnavailable) return std::nullopt;
    return g_clipboard;
  }
  // SDL_GetClipboardText gives an empty string when there is no text, so this check is what tells
  // nothing from a value.
  if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
  return GetClipboardText();
}

void SetClipboardUnavailable(bool unavailable) { g_clipboardUnavailable = unavailable; }

}  // namespace platform
