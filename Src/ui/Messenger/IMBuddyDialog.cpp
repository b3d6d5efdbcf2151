/*
 * Carries the life cycle the buddy dialogs share. The constructor closes the messenger's body on
 * request and Destroy opens it again, so every way out has to go through Destroy. Derived classes
 * call Build in their constructor and the base onGUICreate last in their own, and their handlers
 * pass presence calls to ActAndClose.
 */
#include "ui/Messenger/IMBuddyDialog.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPresenceWrapper.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UISlider.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinMain.h"

namespace {

kv::XWin* DialogParent() {
  if (kv::XWin* main = UIAppMain::Get()) return main;
  return kv::XWinMain::GetRoot();
}

}  // namespace

IMBuddyDialog::IMBuddyDialog(const char16_t* windowName, int32_t profile, const char16_t* nick, bool closeMessenger)
    : kv::XWinLua(DialogParent(), kv::kvString(windowName)),
      m_bCloseMessenger(closeMessenger),
      m_sNick(nick),
      m_nProfile(profile) {
  if (m_bCloseMessenger) {
    if (IMMessenger* messenger = IMMessenger::GetInstance()) messenger->SetOpened(false);
  }
}

void IMBuddyDialog::Build(const char16_t* function) {
  kv::UICreator::Instance().InitUI(this, kv::kvString::Format(u"%s:%s", kScript, function));
}

bool IMBuddyDialog::Destroy() {
  if (m_bCloseMessenger) {
    // Looked up again rather than remembered from the constructor, so a messenger that no longer
    // exists is skipped.
    if (IMMessenger* messenger = IMMessenger::GetInstance()) messenger->SetOpened(true);
  }
  return kv::XWinLua::Destroy();
}

void IMBuddyDialog::onGUICreate() {
  kv::XWinLua::onGUICreate();
  if (gs::Engine* engine = gs::Engine::Instance()) {
    const gs::LocableGuard hold(*engine);
    // Called for its effect, with the result unused: ActAndClose later relies on
    // FindPresenceWrapper and skips the calls when that gives null.
    engine->GetPresenceWrapper();
  }
  if (auto* frame = FindControl<kv::XSprite>(u"window")) new UIPopuper(frame);
}

void IMBuddyDialog::ActAndClose(const std::function<void(gs::PresenceWrapper&)>& calls) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) {
    Destroy();
    return;
  }
  // The engine's lock is released last, after the window is gone.
  const gs::LocableGuard holdEngine(*engine);
  // The wrapper's lock ends with this block, before Destroy, and the dialog closes even when no
  // call could be made.
  if (gs::PresenceWrapper* presence = engine->FindPresenceWrapper()) {
    const gs::LocableGuard holdPresence(*presence);
    calls(*presence);
  }
  Destroy();
}
