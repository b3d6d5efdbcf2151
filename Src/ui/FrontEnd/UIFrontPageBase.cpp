/*
 * Holds a front page's screen script until it can be built on the main thread, and supplies the
 * defaults the pages fall back on. A build asked for on another thread is only remembered; the
 * page's next main-thread Run carries it out before the base Run.
 */
#include "ui/FrontEnd/UIFrontPageBase.h"

#include <atomic>

#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"

namespace {

std::atomic<const kv::kvCommandLine*> g_commandLine{nullptr};

kv::XWin* OwnerWindow(UIMainMenu* owner) {
  return owner != nullptr ? owner->FindChildByName(kv::kvString(UIMainMenu::kPagesOwner), false) : nullptr;
}

}  // namespace

UIFrontPageBase::UIFrontPageBase(UIMainMenu* owner, const kv::kvString& windowName)
    : kv::XWinLua(OwnerWindow(owner), windowName), m_owner(owner) {
  // The second argument holds the flags to clear, so a page starts hidden.
  ModifyFlags(0, kVisible);
}

int32_t UIFrontPageBase::GetEventId(const kv::kvString& /*eventName*/) const { return -1; }

void UIFrontPageBase::BuildScreen(const char16_t* script) {
  // Only the pointer is kept, so the script text must still exist at the first main-thread Run; a
  // string literal does.
  m_screen = script;
  m_screenBuilt = false;
  if (!kv::UICreator::Instance().IsMainThread()) return;
  m_screenBuilt = true;
  kv::UICreator::Instance().InitUI(this, kv::kvString(script), !IsCreated());
}

bool UIFrontPageBase::Run() {
  if (m_screen != nullptr && !m_screenBuilt && kv::UICreator::Instance().IsMainThread()) BuildScreen(m_screen);
  return kv::XWinLua::Run();
}

kv::XWin* UIFrontPageBase::Required(const char16_t* name) { return Required<kv::XWin>(name); }

void UIFrontPageBase::NotFound(const char16_t* name) { kv::kvLog::Error(u"UIInit: control not found - %s", name); }

const kv::kvCommandLine& UIFrontPageBase::GetCommandLine() {
  // Loaded once, so the null test and the dereference see the same pointer even if another thread
  // installs a different one in between.
  const kv::kvCommandLine* line = g_commandLine.load();
  return line != nullptr ? *line : kv::kvCommandLine::Instance();
}

void UIFrontPageBase::SetCommandLine(const kv::kvCommandLine* line) { g_commandLine.store(line); }
