#pragma once
// UIJob_SwitchUI: the fading switch from one multiplayer page to another (either may be none),
// queued on the game screen (UIMultiplayerGame::SwitchTo). Its first run starts the main window's
// cross-fade (the old page fades out, destroyed at its end with flag 0x100, else hidden; the new
// one fades in); it then waits while the old page is still there (and, without 0x100, visible),
// makes the new page the screen's active page and runs its OnStart once (UIStartOnSwitch).
// Pages are held by id: a page someone else destroyed is not waited for, and a target page gone
// meanwhile becomes no active page.
// Rules: main thread only; run by the screen's job list (UICommon::AddJob).
#include <cstdint>

#include "ui/Screens/UIJobs.h"

namespace kv {
class XWinLua;
}

class UIJob_SwitchUI : public UIJobBase {
 public:
  // The old page is destroyed once it has faded out.
  static constexpr int32_t kDestroyOld = 0x100;

  UIJob_SwitchUI(kv::XWinLua* from, kv::XWinLua* to, int32_t flags);
  bool Execute() override;

 private:
  // The target while it still lives, else null.
  kv::XWinLua* LiveTarget() const;

  kv::XWinLua* m_pFrom;
  kv::XWinLua* m_pTo;
  int32_t m_nFlags;
  bool m_bStarted = false;
  int32_t m_zFromId;
  int32_t m_zToId;
};
