#pragma once
// IMBuddyDialog: the base of the three small dialogs that manage presence buddies (answer a buddy
// request, ask someone to become a buddy, remove a buddy), each built by a function of
// "Data/GUI/Outgame/Multiplayer/UIInetBuddies.lua" over the application's main window. A dialog
// acts through the presence wrapper and closes itself; opened from the messenger it closes the
// messenger's body while it is open and reopens it when it goes, whichever button closed it.
// Rules: main thread only. Dialogs own themselves (made with new, ended by Destroy). A handler
// holds the online engine's lock, and the presence wrapper's while it calls it.
#include <cstdint>
#include <functional>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWinLua.h"

namespace gs {
class PresenceWrapper;
}  // namespace gs

class IMBuddyDialog : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetBuddies.lua";

  // Reopens the messenger's body when this dialog closed it, then destroys the window.
  bool Destroy() override;
  // The base set-up: the presence wrapper made, the pop-up effect on the child "window".
  void onGUICreate() override;

  int32_t GetProfile() const { return m_nProfile; }
  const kv::kvString& GetNick() const { return m_sNick; }

 protected:
  // Under the application's main window (the root without one); closes the messenger's body when
  // asked and a messenger exists.
  IMBuddyDialog(const char16_t* windowName, int32_t profile, const char16_t* nick, bool closeMessenger);
  // Builds the dialog from its script function.
  void Build(const char16_t* function);
  // The child of that name and class; null (and the set-up error) when missing.
  template <class Control>
  Control* FindControl(const char16_t* name);
  // Binds the button's click to the handler; a missing button is logged and skipped.
  template <class Dialog>
  void BindButton(const char16_t* name, void (Dialog::*handler)());
  // The presence calls under the locks, then the dialog's end (also without a wrapper).
  void ActAndClose(const std::function<void(gs::PresenceWrapper&)>& calls);
  // A close button's handler.
  void OnCloseClicked() { Destroy(); }

 private:
  bool m_bCloseMessenger;
  kv::kvString m_sNick;
  int32_t m_nProfile;
};

#include "ui/Messenger/IMBuddyDialog.inl"
