#pragma once
// What the Internet front page's sub-pages (the login page, the account page and its nick dialog)
// share: direct children found by name and type, the enabled and visible switches, control events
// bound by name (a missing control logged "UI control not found - %s" and skipped), password boxes
// that never show their text, the outcome of a waiting dialog, the online engine's error text and
// its switch-off, and the hand-over to the Internet game.
// Rules: main thread.
#include <optional>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {
class XEdit;
}  // namespace kv

namespace inet_page {

// The mask a password box gets when its Lua gives none.
inline constexpr char16_t kPasswordChar = u'*';

template <class T>
T* Child(kv::XWin& parent, const char16_t* name) {
  return dynamic_cast<T*>(parent.FindChildByName(kv::kvString(name), false));
}

// Nothing for a null window.
void Enable(kv::XWin* window, bool enabled);
void Show(kv::XWin* window, bool visible);
bool IsChecked(const kv::XWin* box);

// Listens to "<control's eventer name>.<event>" of the direct child; false (logged) when missing.
template <class Page>
bool Listen(Page& page, const char16_t* control, const char16_t* event, void (Page::*handler)()) {
  kv::XWin* window = page.FindChildByName(kv::kvString(control), false);
  if (window == nullptr) {
    kv::kvLog::Error(u"UI control not found - %s", control);
    return false;
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString::Format(u"%s.%s", window->GetEventerName().c_str(), event), page.GetEventerId(), &page,
                        handler, page.GetEventQueue());
  return true;
}

// A password box always shows its mask, whatever its Lua says.
void MaskPassword(kv::XEdit* box);
// The payload of the event being handled on the queue (a waiting dialog's outcome), or none.
std::optional<kv::kvDataStorage> CurrentOutcome(int32_t queue);
// The online engine's error text (read under its lock); empty without an engine.
kv::kvString EngineErrorText();
// The online engine off (mode 0), which also empties its error text; nothing without an engine.
void SwitchEngineOff();
// When the parent is the Internet front page: its menu raises "StartInetGame". False otherwise.
bool HandOverToInternetGame(kv::XWin* parent);

}  // namespace inet_page
