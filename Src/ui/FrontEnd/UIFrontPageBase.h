#pragma once
// UIFrontPageBase: the base of every front page of the main menu (the campaign, skirmish, LAN and
// Internet entries, the options, the credits, ...): a Lua window hidden under the main menu's
// "frontpages_owner", with its item in the menu column ("btn_On" + its window name).
//
// A derived page registers its own event in its constructor and answers it from GetEventId,
// refreshes its controls in UpdatePage, and starts something by handing its event id and payload
// to its owner's InvokeEvent.
//
// Rules: main thread, except construction, which may run on the logic thread with the main menu
// (the page is then hung under "frontpages_owner" when the menu builds its windows).
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWinLua.h"

class UIMainMenu;

namespace kv {
class kvCommandLine;
}  // namespace kv

class UIFrontPageBase : public kv::XWinLua {
 public:
  UIFrontPageBase(UIMainMenu* owner, const kv::kvString& windowName);

  // The page is being left for another page (or none).
  virtual void OnPageHide() {}
  // The page becomes the shown one.
  virtual void OnPageShow() {}
  // Refresh from the data and the settings; run on every content update of the menu.
  virtual void UpdatePage() {}
  // The base page raises nothing.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  // Builds the screen asked for by BuildScreen on the first main-thread run, then runs the page.
  bool Run() override;

  // The switches the pages read: the process's own command line unless another was installed
  // (null brings the process's back); harnesses open pages as if started with other switches.
  static const kv::kvCommandLine& GetCommandLine();
  static void SetCommandLine(const kv::kvCommandLine* line);

  UIMainMenu* GetOwner() const { return m_owner; }
  kv::XWin* GetMenuButton() const { return m_menuButton; }
  void SetMenuButton(kv::XWin* button) { m_menuButton = button; }

 protected:
  // Runs the page's screen file (its start function filling the page) now on the main thread, or
  // on the page's first main-thread Run when the page was made on another thread. A page built
  // before the menu's creation is created with the menu's tree; a later one creates itself.
  void BuildScreen(const char16_t* script);
  // The control of that name at any depth; missing: "UIInit: control not found - %s", null.
  kv::XWin* Required(const char16_t* name);
  template <class T>
  T* Required(const char16_t* name) {
    kv::XWin* window = FindChildByName(kv::kvString(name), false);
    auto* control = dynamic_cast<T*>(window);
    if (control == nullptr) NotFound(name);
    return control;
  }
  static void NotFound(const char16_t* name);

  // Binds the handler to the control's event ("<eventer name>.<event>") on the page's queue.
  template <class T>
  void Listen(kv::XWin& control, const char16_t* event, T* object, void (T::*method)()) {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->AddListener(kv::kvString::Format(u"%s.%s", control.GetEventerName().c_str(), event), GetEventerId(), object,
                          method, GetEventQueue());
  }

 private:
  UIMainMenu* m_owner;
  kv::XWin* m_menuButton = nullptr;
  const char16_t* m_screen = nullptr;  // built by BuildScreen once on the main thread
  bool m_screenBuilt = false;
};
