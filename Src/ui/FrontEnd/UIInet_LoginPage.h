#pragma once
// UIInet_LoginPage ("FrontPageInetLogin", "pageInetLogin" of the Internet front page): the saved
// Internet accounts (ProfileManager) in its list "cntInetProfiles" (Lua type "ctrlInetProfiles",
// made by the page's own control provider), the password box "edtPassword" (always masked: the
// page gives it a password character when its Lua gave none), the box "chkRemember", the buttons
// "btnStart", "btnForgotPassword" and "btnAddNewProfile", and the label "lblNotification".
//
// Start (the button, or a double click on the list) checks the account (ValidateAccountFields,
// nick required), then runs the login jobs as one tree: the engine into Internet mode, the
// availability check, then the statistics, peer and presence logins side by side, in a waiting
// dialog (UIWaiting "LoginStart", cancellable) over the page; their end arrives as the page's event "LoginStartFinished" with {"name", "success", "canceled"}. Success
// saves the account (with its password only when "remember" is checked; otherwise the box is
// emptied and the password forgotten) and raises "StartInetGame" through the main menu. Failure
// shows the engine's error text; either failure or a cancel switches the engine off.
//
// Rules: main thread. The page is bound (and counts as created) only when every required control
// exists; until then RefreshPage does nothing. Passwords never reach the log.
#include <cstdint>
#include <optional>

#include "online/Services/gsAccount.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/Screens/UICommon.h"
#include "zorez/XWin/UICreator.h"

namespace gs {
class Job;
}  // namespace gs

namespace kv {
class XButton;
class XCheckBox;
class XEdit;
class XLabel;
}  // namespace kv

class UIInetProfilesContainer;

class UIInet_LoginPage : public UICommon, public kv::UIProvider {
 public:
  static constexpr const char16_t* kFinishedEvent = u"LoginStartFinished";
  static constexpr const char16_t* kJobName = u"LoginStart";

  UIInet_LoginPage(kv::XWin* parent, const kv::kvString& name);
  ~UIInet_LoginPage() override;
  // The login page alive now, or null.
  static UIInet_LoginPage* Current();

  // "ctrlInetProfiles": a new list; null for any other type.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
  void onGUICreate() override;
  // A deletion asked for by an item; the start button enabled exactly for a selected valid
  // account and a valid password; then the screen's frame.
  bool Run() override;

  // The remember box from the settings, the password box and the label emptied, the list again.
  void RefreshPage();
  // The account's profile removed (its password too when no other uses the e-mail), saved, refreshed.
  void DeleteProfile(const gs::LoginInfo& account);
  // DeleteProfile at the start of the page's next frame (an item's own button).
  void DeleteProfileLater(const gs::LoginInfo& account) { m_pendingDelete = account; }

  void OnStart();
  void OnAddNewProfile();
  void OnForgotPassword();
  void OnRememberChanged();
  void OnProfileSelected();
  void OnLoginStartFinished();

  // The selected item's profile, or null.
  const InetProfileRecord* GetSelectedProfile() const;
  // The selected profile's e-mail and nick with the password box's text.
  gs::LoginInfo GetAccount() const;
  // The text (a "$" key localised) as a new line of the label; nothing for an empty text.
  void AppendNotification(const kv::kvString& text);

  // Opens the password-recovery address of the settings with the desktop's opener: only an
  // "http://" or "https://" address, never on a headless run (then only logged). True when the
  // opener was started.
  static bool OpenPasswordRecoveryPage();
  static bool IsRecoveryAddress(const kv::kvString& address);

  kv::XEdit* GetPasswordBox() const { return m_password; }
  kv::XCheckBox* GetRememberBox() const { return m_remember; }
  kv::XButton* GetStartButton() const { return m_start; }
  kv::XLabel* GetNotification() const { return m_notification; }
  UIInetProfilesContainer* GetProfileList() const { return m_profiles; }
  int32_t GetFinishedEvent() const { return m_finishedEvent; }
  // The waiting dialog of a login is open.
  bool IsLoginRunning() const;

 private:
  // The login tree in a waiting dialog over the page (cancellable), which posts the finish event.
  void RunLoginJobs(gs::Job* tree);

  kv::XEdit* m_password = nullptr;
  kv::XCheckBox* m_remember = nullptr;
  kv::XButton* m_forgot = nullptr;
  kv::XButton* m_start = nullptr;
  kv::XLabel* m_notification = nullptr;
  UIInetProfilesContainer* m_profiles = nullptr;
  int32_t m_finishedEvent = -1;
  std::optional<gs::LoginInfo> m_pendingDelete;
};
