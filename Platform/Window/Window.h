#pragma once
// Top-level windows of the desktop, as far as the framework needs them before the engine opens its
// own window. The programs run headless so far: there is no display, so no window is ever found.
#include <string_view>

namespace platform {

// Finds a top-level window whose title is exactly title (possibly another copy of the program)
// and brings it to the foreground. False when there is no such window or no display. Any thread.
bool BringWindowToFront(std::u16string_view title);

}  // namespace platform
