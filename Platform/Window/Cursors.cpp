/*
 * Keeps the process's cursors in one table and passes the current one on to the window. Handles
 * are keys into that table, and the current and class cursors are handles too, with 0 for none.
 * Changes to the current cursor or the show count go through ShowCurrent, which hands image and
 * visibility to GlWindow.
 */
#include "platform/Window/Cursors.h"

#include <map>

#include "platform/Window/GlWindow.h"

namespace platform {
namespace {

struct CursorTable {
  std::map<CursorHandle, CursorImage> cursors;
  // Counts up with each cursor made, so a destroyed cursor's handle is not given out again before
  // ResetCursors.
  CursorHandle next = 0x20000;
  CursorHandle current = 0;
  CursorHandle windowClass = 0;
  int32_t showCount = 0;
};

CursorTable& Table() {
  static CursorTable table;
  return table;
}

// What the window shows for the current cursor (nothing without a window).
void ShowCurrent() {
  CursorTable& t = Table();
  const auto found = t.cursors.find(t.current);
  if (found != t.cursors.end()) {
    const CursorImage& image = found->second;
    SetWindowCursorImage(image.pixels.data(), image.width, image.height, image.hotSpotX, image.hotSpotY);
  }
  // Visibility needs both a current cursor and a count of 0 or more; with either missing the
  // pointer is hidden.
  ShowWindowCursor(found != t.cursors.end() && t.showCount >= 0);
}

}  // namespace

CursorHandle CreateCursorFromBitmap(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t hotSpotX,
                                    uint32_t hotSpotY) {
  // The side limits also bound the copy below to 256 * 256 words.
  if (pixels == nullptr || width == 0 || height == 0 || width > kMaxCursorSide || height > kMaxCursorSide ||
      hotSpotX >= width || hotSpotY >= height) {
    return 0;
  }
  CursorTable& t = Table();
  const CursorHandle handle = t.next++;
  t.cursors[handle] = CursorImage{width, height, hotSpotX, hotSpotY,
                                  std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height)};
  return handle;
}

bool DestroyCursor(CursorHandle cursor) {
  CursorTable& t = Table();
  if (t.cursors.erase(cursor) == 0) return false;
  // Both references are cleared, so neither current nor windowClass names a cursor that is gone.
  if (t.windowClass == cursor) t.windowClass = 0;
  if (t.current == cursor) {
    t.current = 0;
    ShowCurrent();
  }
  return true;
}

std::optional<CursorImage> GetCursorImage(CursorHandle cursor) {
  const auto found = Table().cursors.find(cursor);
  if (found == Table().cursors.end()) return std::nullopt;
  return found->second;
}

size_t CursorCount() { return Table().cursors.size(); }

CursorHandle SetCurrentCursor(CursorHandle cursor) {
  CursorTable& t = Table();
  const CursorHandle previous = t.current;
  t.current = t.cursors.count(cursor) != 0 ? cursor : 0;
  ShowCurrent();
  return previous;
}

CursorHandle GetCurrentCursor() { return Table().current; }

CursorHandle SetClassCursor(CursorHandle cursor) {
  CursorTable& t = Table();
  const CursorHandle previous = t.windowClass;
  // The change is not shown at once; PointerEnteredWindow makes this cursor current.
  t.windowClass = t.cursors.count(cursor) != 0 ? cursor : 0;
  return previous;
}

CursorHandle GetClassCursor() { return Table().windowClass; }

void PointerEnteredWindow() {
  if (Table().windowClass != 0) SetCurrentCursor(Table().windowClass);
}

int32_t ShowCursor(bool show) {
  CursorTable& t = Table();
  // Calls nest: after two hides the count is -2, and two shows are needed before the cursor
  // appears again.
  t.showCount += show ? 1 : -1;
  ShowCurrent();
  return t.showCount;
}

int32_t CursorShowCount() { return Table().showCount; }

// Numbering starts over as well, so a handle kept from before may name a new cursor.
void ResetCursors() { Table() = CursorTable{}; }

}  // namespace platform
