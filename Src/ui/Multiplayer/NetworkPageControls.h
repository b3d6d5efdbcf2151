#pragma once
// What the network pages, their lists and their rows share to bind their Lua-built controls:
// - FindPageControl: the descendant of that name and type; a missing one is logged as a required
//   control ("UIInit: control not found - %s") and answers null, which stops the caller's set-up.
// - ListenToControl: binds the control's "<eventer>.<event>" to a handler of the listener on the
//   listener's queue; false without the control (the caller logs what it needs).
// Rules: main thread only.
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWin.h"

template <class Control>
Control* FindPageControl(kv::XWin& owner, const char16_t* name) {
  auto* control = dynamic_cast<Control*>(owner.FindChildByName(kv::kvString(name), false));
  if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

template <class Listener>
bool ListenToControl(kv::XWin* control, const char16_t* event, Listener* listener, void (Listener::*handler)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (control == nullptr || events == nullptr) return false;
  events->AddListener(kv::kvString::Format(u"%s.%s", control->GetEventerName().c_str(), event),
                      listener->GetEventerId(), listener, handler, listener->GetEventQueue());
  return true;
}

// The optional binding of a named control: logged as "UI control not found - %s" when missing.
template <class Listener>
void ListenToNamedControl(kv::XWin& owner, const char16_t* name, const char16_t* event, Listener* listener,
                          void (Listener::*handler)()) {
  if (!ListenToControl(owner.FindChildByName(kv::kvString(name), false), event, listener, handler))
    kv::kvLog::Error(u"UI control not found - %s", name);
}
