#include "ui/InGame/UICombat.h"

#include <utility>

void UICombat::AdoptWindow(kv::XWin* window) {
  if (window) m_windows.emplace_back(window);
}

void UICombat::PostAttach() { PostAttachCombatUI(weak_from_this().lock()); }

void PostAttachCombatUI(std::shared_ptr<UICombat> window) {
  if (!window) return;
  ScreenInbox& inbox = window->m_inbox;
  PostAttachCommand(std::move(window), inbox, "PostAttachCombatUI");
}
