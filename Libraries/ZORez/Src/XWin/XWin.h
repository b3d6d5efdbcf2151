#pragma once
// kv::XWin: the base of every window of the toolkit, as far as the program's logic uses it: an
// id, an eventer name under which the window raises its events, named children, a per-frame Run
// and Destroy. Drawing, layout and input come with the toolkit.
// Rules: built on any thread, then run and destroyed on the main thread once attached. Ids are
// never reused within a run; FindById reaches any live window (it takes a lock).
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

namespace kv {

class XWin : public virtual kvEventer {
 public:
  // A window without parent and with an empty name; registered as the eventer "XWin<id>" when an
  // event manager exists.
  XWin();
  ~XWin() override;

  int32_t GetId() const { return m_id; }
  // The window's own name, the one FindChildByName compares.
  const kvString& GetWindowName() const { return m_windowName; }
  void SetWindowName(const kvString& name) { m_windowName = name; }
  // The name the window's events are registered under.
  kvString GetEventerName() const;
  XWin* GetParent() const { return m_parent; }

  // Appends the child, which the window owns from now on; the child.
  XWin* AddChild(std::unique_ptr<XWin> child);
  // The child of that name, searching all descendants (depth first) unless directOnly; null.
  virtual XWin* FindChildByName(const kvString& name, bool directOnly);
  // The descendant with that id; null.
  virtual XWin* FindChildById(int32_t id);
  // Detaches the window from its parent and deletes it.
  virtual void Destroy();
  // Once per frame while attached: runs every child, stopping when a child changed the list.
  virtual bool Run();

  // The live window with the id, null when none.
  static XWin* FindById(int32_t id);

 private:
  int32_t m_id;
  kvString m_windowName;
  XWin* m_parent = nullptr;
  std::vector<std::unique_ptr<XWin>> m_children;
  bool m_childrenChanged = false;
};

}  // namespace kv
