#include "ui/InGame/UICombat.h"

#include <utility>

#include "ui/InGame/UICombatantHUDs.h"

UICombat::~UICombat() {
  Withdraw(this);
  for (int32_t id : m_windowIds) {
    if (kv::XWin* window = kv::XWin::FindById(id)) window->Destroy();
  }
}

void UICombat::AdoptWindow(kv::XWin* window) {
  if (window) m_windowIds.push_back(window->GetId());
}

kv::XWin* UICombat::GetCombatantHud(int32_t index) {
  for (int32_t id : m_windowIds) {
    auto* hud = dynamic_cast<UICombatantHuman*>(kv::XWin::FindById(id));
    if (hud != nullptr && hud->GetCombatantId() == index) return hud;
  }
  return nullptr;
}

void UICombat::RunWindows() {
  if (!IsAttached()) return;
  for (int32_t id : m_windowIds) {
    if (kv::XWin* window = kv::XWin::FindById(id)) window->Run();
  }
}

void UICombat::PostAttach() { PostAttachCombatUI(weak_from_this().lock()); }

void PostAttachCombatUI(std::shared_ptr<UICombat> window) {
  if (!window) return;
  ScreenInbox& inbox = window->m_inbox;
  PostAttachCommand(std::move(window), inbox, "PostAttachCombatUI");
}
