#pragma once
// Cursors made from bitmaps, as the window system keeps them: each keeps its pixels (32-bit
// A8R8G8B8 words, rows top first; the mask is the same bits, so the alpha says what shows) and its
// hot spot; one is current, the window class has one of its own (shown again whenever the pointer
// moves over the window), and a show counter decides whether any shows (it does while the count
// is 0 or more). In a desktop window the current cursor is the system cursor as an SDL colour
// cursor (GlWindow.h); headless the record is all there is.
// Bounds: sides of 1 to kMaxCursorSide pixels, the hot spot inside.
// Rules: main thread (the window's).
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

using CursorHandle = uintptr_t;  // 0: no cursor
constexpr uint32_t kMaxCursorSide = 256;

struct CursorImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t hotSpotX = 0;
  uint32_t hotSpotY = 0;
  std::vector<uint32_t> pixels;
};

// A cursor of `width` by `height` words from `pixels` (a copy is kept); 0 for no pixels, a side
// outside the bounds or a hot spot outside the image.
CursorHandle CreateCursorFromBitmap(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t hotSpotX,
                                    uint32_t hotSpotY);
// False for a handle that names no cursor. A destroyed cursor stops being current or the class's.
bool DestroyCursor(CursorHandle cursor);
// The cursor's image; nullopt for a handle that names none.
std::optional<CursorImage> GetCursorImage(CursorHandle cursor);
// How many cursors exist now.
size_t CursorCount();

// Makes the cursor current (0: none shows); answers the one it replaced. A handle that names no
// cursor counts as 0.
CursorHandle SetCurrentCursor(CursorHandle cursor);
CursorHandle GetCurrentCursor();
// The window class's cursor; answers the one it replaced.
CursorHandle SetClassCursor(CursorHandle cursor);
CursorHandle GetClassCursor();
// The pointer moved over the window: the class's cursor becomes current, when it has one.
void PointerEnteredWindow();

// Adds 1 (show) or takes 1 away; answers the new count. The cursor shows while it is 0 or more.
int32_t ShowCursor(bool show);
int32_t CursorShowCount();

// No cursors, none current, the count at 0 (tests).
void ResetCursors();

}  // namespace platform
