#include "ui/FrontEnd/UIFrontPageBase.h"

#include "ui/FrontEnd/UIMainMenu.h"

namespace {

kv::XWin* OwnerWindow(UIMainMenu* owner) {
  return owner != nullptr ? owner->FindChildByName(kv::kvString(UIMainMenu::kPagesOwner), false) : nullptr;
}

}  // namespace

UIFrontPageBase::UIFrontPageBase(UIMainMenu* owner, const kv::kvString& windowName)
    : kv::XWinLua(OwnerWindow(owner), windowName), m_owner(owner) {
  ModifyFlags(0, kVisible);
}

int32_t UIFrontPageBase::GetEventId(const kv::kvString& /*eventName*/) const { return -1; }
