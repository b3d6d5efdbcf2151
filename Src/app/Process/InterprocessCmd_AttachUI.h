#pragma once
// Attaching a window to the interface from another thread: the logic thread posts the window to
// the application main process, which adds it to the window tree at its next frame.
// The window tree hangs below the toolkit's root window (kv::GuiRootWindow::Root), which the
// interface makes; while there is none the command only logs that it could not attach.
#include "app/Process/hrxInterprocessCmd.h"

namespace kv {
class XWin;
}

class InterprocessCmd_AttachUI : public hrxInterprocessCmd {
 public:
  InterprocessCmd_AttachUI(kv::XWin* window, kv::XWin* parent)
      : m_window(window), m_parent(parent) {}

  // Adds the window as a child of the parent, or of the root window when the parent is null
  // (kv::GuiRootWindow::AttachChild). Main thread.
  void Run(hrxProcess& target) override;

 private:
  kv::XWin* m_window;
  kv::XWin* m_parent;
};

// Posts an InterprocessCmd_AttachUI to the application process (hrxApplication::GetInstance).
// Any thread; the window appears at the main thread's next frame.
void PostAttachUI(kv::XWin* window, kv::XWin* parent);
