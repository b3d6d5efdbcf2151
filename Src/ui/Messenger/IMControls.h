#pragma once
// What the messenger's windows do with their screen files' controls: find one by name and class
// (a missing one is the set-up error "UIInit: control not found - %s"), and show, hide, enable or
// disable one that may be missing.
// Rules: main thread only.
#include <cstdint>

#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWin.h"

// The child of that name below `window` and of that class; null, with the set-up error, when none.
template <class Control>
Control* FindIMControl(kv::XWin& window, const char16_t* name) {
  auto* control = dynamic_cast<Control*>(window.FindChildByName(kv::kvString(name), false));
  if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

// The same into `out`; true when found.
template <class Control>
bool BindIMControl(kv::XWin& window, const char16_t* name, Control*& out) {
  out = FindIMControl<Control>(window, name);
  return out != nullptr;
}

inline void SetIMWindowFlag(kv::XWin* window, uint32_t flag, bool on) {
  if (window != nullptr) window->ModifyFlags(on ? flag : 0u, on ? 0u : flag);
}

inline void SetIMWindowShown(kv::XWin* window, bool shown) { SetIMWindowFlag(window, kv::XWin::kVisible, shown); }
