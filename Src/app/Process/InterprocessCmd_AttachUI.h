#pragma once
// Attaching a window to the interface from another thread: the logic thread posts the window to
// the application main process, which adds it to the window tree at its next frame. Windows the
// logic thread made and no longer needs are deleted the same way, after any attach posted before.
// The window tree hangs below the toolkit's root window (kv::XWinMain::GetRoot), which the
// application's interface subsystem makes; while there is none the command only logs that it could not attach.
#include <cstdint>
#include <utility>
#include <vector>

#include "app/Process/hrxInterprocessCmd.h"

namespace kv {
class XWin;
}

class InterprocessCmd_AttachUI : public hrxInterprocessCmd {
 public:
  // Both are named by id: a window that is gone when the command runs is not touched.
  InterprocessCmd_AttachUI(kv::XWin* window, kv::XWin* parent);

  // Adds the window as a child of the parent, or of the root window when the parent is null
  // (kv::XWin::AddChild); a window that has a parent already stays where it is. Main thread.
  void Run(hrxProcess& target) override;

 private:
  int32_t m_windowId;
  int32_t m_parentId;  // -1: the root
};

// Posts an InterprocessCmd_AttachUI to the application process (hrxApplication::GetInstance).
// Any thread; the window appears at the main thread's next frame.
void PostAttachUI(kv::XWin* window, kv::XWin* parent);

class InterprocessCmd_DestroyDetachedUI : public hrxInterprocessCmd {
 public:
  explicit InterprocessCmd_DestroyDetachedUI(std::vector<int32_t> windowIds) : m_windowIds(std::move(windowIds)) {}

  // Destroys each window of the list that still exists and has no parent; a window in the tree
  // belongs to the tree. Main thread.
  void Run(hrxProcess& target) override;

 private:
  std::vector<int32_t> m_windowIds;
};

// Hands the windows (by id) to the application process for InterprocessCmd_DestroyDetachedUI,
// which runs after every attach posted before. Without an application process no attach could
// have been posted, and nothing else runs them, so they are destroyed at once. Any thread.
void PostDestroyDetachedUI(std::vector<int32_t> windowIds);
