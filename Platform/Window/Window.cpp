/*
 * Keeps the main window's show state as one process-wide record without a lock; ShowMainWindow and
 * the foreground setter change it, the queries read it, and no real window is touched.
 */
#include "platform/Window/Window.h"

namespace platform {
namespace {

struct ShowState {
  bool minimised = false;
  bool foreground = true;
  uint32_t minimiseCount = 0;
  uint32_t restoreCount = 0;
};

ShowState& State() {
  static ShowState state;
  return state;
}

}  // namespace

bool BringWindowToFront(std::u16string_view /*title*/) {
  // Headless: no display connection exists, so there is no window to find.
  return false;
}

// Counts each command, even one that changes nothing: minimising twice gives a count of 2.
void ShowMainWindow(ShowCommand command) {
  ShowState& s = State();
  if (command == ShowCommand::Minimise) {
    s.minimised = true;
    s.foreground = false;
    ++s.minimiseCount;
  } else {
    s.minimised = false;
    s.foreground = true;
    ++s.restoreCount;
  }
}

bool MainWindowMinimised() { return State().minimised; }

uint32_t MainWindowShowCount(ShowCommand command) {
  return command == ShowCommand::Minimise ? State().minimiseCount : State().restoreCount;
}

bool MainWindowInForeground() { return State().foreground; }
// Leaves the minimised flag and the counts alone; ShowMainWindow sets the foreground flag anew.
void SetMainWindowInForeground(bool foreground) { State().foreground = foreground; }
void ResetMainWindowShowState() { State() = ShowState{}; }

}  // namespace platform
