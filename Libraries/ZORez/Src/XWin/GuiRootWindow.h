#pragma once
// kv::GuiRootWindow: the toolkit's root window as the program drives it: laid out again after the
// device was reset, drawn once per frame, and the parent of windows attached without one. The
// interface, a layer above the application, makes its root window when its service starts; while
// that window exists it is the root (Root()), so the GUI renderer and the window attach command
// reach it without any header of the interface.
// Rules: main thread only. One root window at a time: a root window is the root from its
// construction to its destruction, and a later one replaces an earlier one.

namespace kv {

class XWin;

class GuiRootWindow {
 public:
  GuiRootWindow(const GuiRootWindow&) = delete;
  GuiRootWindow& operator=(const GuiRootWindow&) = delete;
  // Stops being the root (when it still is).
  virtual ~GuiRootWindow();

  // The root window; null before the interface makes one and after it is deleted.
  static GuiRootWindow* Root();

  // Lays the window tree out again after a device reset or a display-mode change.
  virtual void Refresh() = 0;
  // Draws the window tree.
  virtual void OnDraw() = 0;
  // Adds window as the last child of parent, or of this root window when parent is null.
  virtual void AttachChild(XWin* window, XWin* parent) = 0;

 protected:
  // Becomes the root.
  GuiRootWindow();
};

}  // namespace kv
