#pragma once
// ChildBinder: finds a window's children by name and class, in the order a control needs them.
// The first child that is missing, or that has the name but another class, is logged as
// "UIInit: control not found - %s" and every later Bind leaves its pointer null, so a control
// never uses a child of the wrong kind and never half-binds past a gap.
// Rules: main thread only (as the windows).
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWin.h"

class ChildBinder {
 public:
  explicit ChildBinder(kv::XWin& owner) : m_owner(owner) {}

  // The descendant of that name (depth first) when it is a Control; false (and `out` null)
  // otherwise or after an earlier failure.
  template <class Control>
  bool Bind(Control*& out, const char16_t* name) {
    out = nullptr;
    if (m_failed) return false;
    out = dynamic_cast<Control*>(m_owner.FindChildByName(kv::kvString(name), false));
    if (out == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", name);
      m_failed = true;
    }
    return out != nullptr;
  }
  // Every Bind so far found its child.
  bool Complete() const { return !m_failed; }

 private:
  kv::XWin& m_owner;
  bool m_failed = false;
};
