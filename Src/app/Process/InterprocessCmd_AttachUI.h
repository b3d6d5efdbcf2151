#pragma once
// Attaching a window to the interface from another thread: the logic thread posts the window to
// the application main process, which adds it to the window tree at its next frame.
// The window tree belongs to the GUI toolkit; until it exists no attacher is installed and the
// command only logs that it could not attach.
#include "app/Process/hrxInterprocessCmd.h"

namespace kv {
class XWin;
}

class InterprocessCmd_AttachUI : public hrxInterprocessCmd {
 public:
  // Adds window as a child of parent, or of the root window when parent is null. Main thread.
  using Attacher = void (*)(kv::XWin* window, kv::XWin* parent);

  InterprocessCmd_AttachUI(kv::XWin* window, kv::XWin* parent)
      : m_window(window), m_parent(parent) {}

  void Run(hrxProcess& target) override;

  // Installed by the window tree when it comes up; null removes it. Main thread, at start-up.
  static void SetAttacher(Attacher attacher);

 private:
  kv::XWin* m_window;
  kv::XWin* m_parent;
};

// Posts an InterprocessCmd_AttachUI to the application process (hrxApplication::GetInstance).
// Any thread; the window appears at the main thread's next frame.
void PostAttachUI(kv::XWin* window, kv::XWin* parent);
