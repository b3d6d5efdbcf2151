/*
 * Small interface steps that keep window ids instead of pointers, so a window destroyed between
 * queueing and running is looked up as null and passed over. All but the lock finish on their
 * first run.
 */
#include "ui/InGame/UIJobs.h"

#include "ui/InGame/UIAppMain.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinMain.h"

namespace {

int32_t IdOf(const kv::XWin* window) { return window != nullptr ? window->GetId() : -1; }

// A negative id, which IdOf gives for a null window, is never looked up.
kv::XWin* Find(int32_t id) { return id >= 0 ? kv::XWin::FindById(id) : nullptr; }

}  // namespace

UIJob_ChangeVisibility::UIJob_ChangeVisibility(kv::XWin* window, bool visible)
    : m_windowId(IdOf(window)), m_visible(visible) {}

bool UIJob_ChangeVisibility::Execute() {
  if (kv::XWin* window = Find(m_windowId)) {
    // The first argument holds the bits to set and the second the bits to clear, so kVisible goes
    // into exactly one of them.
    window->ModifyFlags(m_visible ? kv::XWin::kVisible : 0u, m_visible ? 0u : kv::XWin::kVisible);
  }
  return true;
}

UIJob_RemoveUI::UIJob_RemoveUI(kv::XWin* window) : m_windowId(IdOf(window)) {}

bool UIJob_RemoveUI::Execute() {
  if (kv::XWin* window = Find(m_windowId)) window->Destroy();
  return true;
}

UIJob_AppearUI::UIJob_AppearUI(kv::XWin* window) : m_windowId(IdOf(window)) {}

bool UIJob_AppearUI::Execute() {
  kv::XWin* window = Find(m_windowId);
  UIAppMain* main = UIAppMain::Get();
  if (window != nullptr && main != nullptr) main->FadeBetween(nullptr, window, 1);
  return true;
}

bool UIJob_LockScreen::Execute() {
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return true;
  kv::XWin* found = root->FindChildByName(kv::kvString(kWindowName), true);
  if (!m_lock) {
    if (found != nullptr) found->Destroy();
    return true;
  }
  if (m_runs > 0) return true;
  auto* cover = new kv::XWinLua(root, kv::kvString(kWindowName));
  cover->SetCursorId(1);
  cover->ApplyLayout(kv::XWinLua::kAlignScreen);
  cover->MarkCreated();
  // The first run returns false with m_runs at 1, and the second run stops at the check above and
  // reports the job finished.
  ++m_runs;
  return false;
}
