#pragma once
// Top-level windows of the desktop, as far as the framework needs them before the engine opens its
// own window, and the main window's show state. The programs run headless so far: there is no
// display, so no window is ever found, and the show state is a record that the program sets (it
// minimises and restores its window) and tests inject (the desktop's foreground window).
#include <cstdint>
#include <string_view>

namespace platform {

// Finds a top-level window whose title is exactly title (possibly another copy of the program)
// and brings it to the foreground. False when there is no such window or no display. Any thread.
bool BringWindowToFront(std::u16string_view title);

enum class ShowCommand : uint8_t { Minimise, Restore };
// Minimises or restores the main window. Main thread.
void ShowMainWindow(ShowCommand command);
bool MainWindowMinimised();
// How often each command was given since the last reset (tests).
uint32_t MainWindowShowCount(ShowCommand command);
// Whether the main window is the desktop's foreground window: headless it is, unless a test says
// otherwise. A restored window comes to the front.
bool MainWindowInForeground();
void SetMainWindowInForeground(bool foreground);
// Restored, in front, no commands counted (tests).
void ResetMainWindowShowState();

}  // namespace platform
