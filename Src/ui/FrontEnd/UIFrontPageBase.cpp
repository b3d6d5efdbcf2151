#include "ui/FrontEnd/UIFrontPageBase.h"

#include <atomic>

#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/CommandLine/kvCommandLine.h"

namespace {

std::atomic<const kv::kvCommandLine*> g_commandLine{nullptr};

kv::XWin* OwnerWindow(UIMainMenu* owner) {
  return owner != nullptr ? owner->FindChildByName(kv::kvString(UIMainMenu::kPagesOwner), false) : nullptr;
}

}  // namespace

UIFrontPageBase::UIFrontPageBase(UIMainMenu* owner, const kv::kvString& windowName)
    : kv::XWinLua(OwnerWindow(owner), windowName), m_owner(owner) {
  ModifyFlags(0, kVisible);
}

int32_t UIFrontPageBase::GetEventId(const kv::kvString& /*eventName*/) const { return -1; }

const kv::kvCommandLine& UIFrontPageBase::GetCommandLine() {
  const kv::kvCommandLine* line = g_commandLine.load();
  return line != nullptr ? *line : kv::kvCommandLine::Instance();
}

void UIFrontPageBase::SetCommandLine(const kv::kvCommandLine* line) { g_commandLine.store(line); }
