/*
 * Carries out a page switch as a job that is run repeatedly until Execute returns true. The first
 * run starts the fade, later runs poll the old page, and the last one activates and starts the new
 * page.
 */
#include "ui/Multiplayer/UIJob_SwitchUI.h"

#include "ui/Multiplayer/UIMultiplayerGame.h"
#include "ui/Multiplayer/UIStartOnSwitch.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/XWin/XWinLua.h"

UIJob_SwitchUI::UIJob_SwitchUI(kv::XWinLua* from, kv::XWinLua* to, int32_t flags)
    : m_pFrom(from),
      m_pTo(to),
      m_nFlags(flags),
      m_zFromId(from != nullptr ? from->GetId() : -1),
      m_zToId(to != nullptr ? to->GetId() : -1) {}

kv::XWinLua* UIJob_SwitchUI::LiveTarget() const {
  // Ids are never reused: the same id at the same address is the same window.
  if (m_zToId < 0 || kv::XWin::FindById(m_zToId) != m_pTo) return nullptr;
  return m_pTo;
}

bool UIJob_SwitchUI::Execute() {
  if (!m_bStarted) {
    m_bStarted = true;
    kv::XWin* from = m_zFromId >= 0 ? kv::XWin::FindById(m_zFromId) : nullptr;
    // An id that resolves to a different window counts as gone.
    if (from != m_pFrom) from = nullptr;
    kv::XWinLua* to = LiveTarget();
    if (UIAppMain* main = UIAppMain::Get()) {
      main->FadeBetween(from, to, m_nFlags);
    } else {
      // Without the main window there is no fade: the switch's end at once.
      if (to != nullptr) to->ModifyFlags(kv::XWin::kVisible, 0);
      if (from != nullptr && (m_nFlags & kDestroyOld) != 0) {
        from->Destroy();
      } else if (from != nullptr) {
        from->ModifyFlags(0, kv::XWin::kVisible);
      }
    }
  }
  if (m_zFromId >= 0) {
    kv::XWin* from = kv::XWin::FindById(m_zFromId);
    // With kDestroyOld the wait lasts until the id no longer resolves; without it, being hidden is
    // enough.
    if (from != nullptr && ((m_nFlags & kDestroyOld) != 0 || from->HasFlag(kv::XWin::kVisible))) return false;
  }
  kv::XWinLua* to = LiveTarget();
  if (UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance()) screen->SetActivePage(to);
  // A null target fails the cast and starts nothing. The flag is set before OnStart, so a nested
  // run cannot start the page twice.
  if (auto* starting = dynamic_cast<UIStartOnSwitch*>(to); starting != nullptr && !starting->m_bStarted) {
    starting->m_bStarted = true;
    starting->OnStart();
  }
  return true;
}
