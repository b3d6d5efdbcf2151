/*
 * Holds one non-owning pointer to the latest root window made, which only that window's destructor
 * clears.
 */
#include "zorez/XWin/GuiRootWindow.h"

namespace kv {
namespace {

GuiRootWindow* g_root = nullptr;

}  // namespace

GuiRootWindow::GuiRootWindow() { g_root = this; }

GuiRootWindow::~GuiRootWindow() {
  if (g_root == this) g_root = nullptr;
}

GuiRootWindow* GuiRootWindow::Root() { return g_root; }

}  // namespace kv
