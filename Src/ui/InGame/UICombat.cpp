#include "ui/InGame/UICombat.h"

#include <utility>

UICombat::~UICombat() {
  for (int32_t id : m_windowIds) {
    if (kv::XWin* window = kv::XWin::FindById(id)) window->Destroy();
  }
}

void UICombat::AdoptWindow(kv::XWin* window) {
  if (window) m_windowIds.push_back(window->GetId());
}

void UICombat::PostAttach() { PostAttachCombatUI(weak_from_this().lock()); }

void PostAttachCombatUI(std::shared_ptr<UICombat> window) {
  if (!window) return;
  ScreenInbox& inbox = window->m_inbox;
  PostAttachCommand(std::move(window), inbox, "PostAttachCombatUI");
}
