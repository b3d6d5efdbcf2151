#pragma once
// A desktop window with an OpenGL 3.3 core context (SDL2), for the Direct3D 9 layer's OpenGL
// executor to present into when a display exists. Without a display (no X11 or Wayland session),
// Create answers null and why, and the executor draws offscreen instead.
// Rules: main thread; one window per executor.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class GlWindow {
 public:
  // Null, with the reason in `why`, when there is no display or SDL gives no 3.3 core context.
  // Full screen is the desktop's mode (the picture is scaled to it), so that the player sees the
  // full-screen word of the display settings without a mode change.
  static std::unique_ptr<GlWindow> Create(const std::string& title, uint32_t width, uint32_t height, std::string& why,
                                          bool fullScreen = false);
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow();

  bool MakeCurrent();
  // Shows what was drawn into the window's own framebuffer (OpenGL framebuffer 0), then takes the
  // desktop's waiting events: input goes to the input layer (SdlInput.h), a close request
  // becomes the main window's Close (MainLoop.h).
  void Swap();
  uint32_t Width() const;
  uint32_t Height() const;

 private:
  GlWindow() = default;
  void* m_window = nullptr;   // SDL_Window
  void* m_context = nullptr;  // SDL_GLContext
};

// Whether the process runs inside a desktop session (X11 or Wayland).
bool DisplayAvailable();

// Whether anyone can answer what the program asks on screen: a desktop window exists (its events
// bring the player's input), or a test declared that it injects input through this layer
// (SdlInput.h, Mouse.h). Boxes and dialogs that nobody can answer answer themselves at once, so a
// headless run never waits for a player. Any thread.
bool InteractiveInputAvailable();
// Tests that inject input declare it while they do (false when done).
void SetInputInjected(bool injected);

// The system cursor over the window that exists (the last one made): its image (A8R8G8B8 pixels,
// rows top first, with its hot spot), whether it shows, and moving it to a window position.
// Without a window nothing happens; the device keeps its own cursor state either way.
void SetWindowCursorImage(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t hotSpotX,
                          uint32_t hotSpotY);
void ShowWindowCursor(bool show);
void WarpWindowCursor(int32_t x, int32_t y);  // in the picture's pixels (SdlInput.h)

// The clipboard: the desktop's while a window exists, else a text of this process (which tests
// read back).
void SetClipboardText(std::u16string_view text);
std::u16string GetClipboardText();
// The same as one opening of the clipboard, which may fail (another program holds the desktop's,
// or a test holds this process's closed): writing answers false and changes nothing, reading
// answers nothing; reading also answers nothing while the clipboard holds no text.
bool TryWriteClipboardText(std::u16string_view text);
std::optional<std::u16string> TryReadClipboardText();
// Tests: whether this process's clipboard refuses to open.
void SetClipboardUnavailable(bool unavailable);

}  // namespace platform
