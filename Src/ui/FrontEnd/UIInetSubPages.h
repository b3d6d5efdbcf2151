#pragma once
// UIInet_ProfilePage ("FrontPageInetProfile", "pageInetProfile" of the Internet front page): the
// page for a player without a saved account (the login page is UIInet_LoginPage.h). Two sections:
// - Existing account: e-mail "edExistEMail", password "edExistPassword", remember box
//   "chkExistRemember", "btnExistLogin" (looks the account's unique nicks up into "lbExistNicks";
//   the engine goes off again after the query), "btnExistNewNick" (UIInet_NewNickPage.h adds one),
//   "btnExistStart" or a double click in the list (the three logins, then the hand-over),
//   "btnExistForgotPassword"; the step-2 header "sprStep2", the two "choose a nick" labels, the
//   list's fader "sprNicksFader", the notification "sprExistNotification"/"lblExistNotification".
// - New account: "edNewEMail", "edNewPassword", "chkNewRemebmer", the preferred nick "edPrefNick"
//   (normalised as it is typed), "FlashNick", "sprNewNotification"/"lblNewNotification" and
//   "btnCreateNStart" (creates the account with its nick as unique nick, logs in, hands over).
// The online work runs as job trees in waiting dialogs (UIWaiting, children of the page) whose
// ends arrive as the page's own events. A failure appends the engine's text (or the field check's
// key) to the section's notification, a cancel shows nothing, and every end but a successful
// start switches the online engine off. Both remember boxes follow "pswd_remember".
//
// Rules: main thread. Bound in two rounds: the existing section's controls first (a missing one
// ends the binding, logged "UIInit: control not found - %s"), its listeners, then the new
// section's controls and listeners; the page counts as created only when both rounds completed.
// The password boxes always mask their text; the account record never reaches the log.
#include <cstdint>
#include <optional>

#include "online/Services/gsAccount.h"
#include "ui/Screens/UICommon.h"

namespace gs {
class Job;
}  // namespace gs

namespace kv {
class XButton;
class XCheckBox;
class XEdit;
class XLabel;
class XListBox;
class XSprite;
}  // namespace kv

class UIInet_ProfilePage : public UICommon {
 public:
  static constexpr const char16_t* kExistLoginFinished = u"ExistLoginFinished";
  static constexpr const char16_t* kExistStartFinished = u"ExistStartFinished";
  static constexpr const char16_t* kExistCreateNick = u"ExistCreateNick";
  static constexpr const char16_t* kNewCreateNStartFinished = u"NewCreateNStartFinished";
  // The waiting dialogs' names.
  static constexpr const char16_t* kExistLoginJob = u"ExistLogin";
  static constexpr const char16_t* kExistStartJob = u"ExistStart";
  static constexpr const char16_t* kCreateNickJob = u"CreateNick";
  static constexpr const char16_t* kNewCreateNStartJob = u"NewCreateNStart";
  static constexpr const char16_t* kNoUniqueNicks = u"$MSG_INET_LOGIN_NO_UNIQUENICKS";
  static constexpr const char16_t* kStep2LoggedIn =
      u"texture:Data/GUI/UIMain/FrontPages/InetGame/step_headers.dds, mode:none, src-rect: 0|0|407|29";
  static constexpr const char16_t* kStep2LoggedOut =
      u"texture:Data/GUI/UIMain/FrontPages/InetGame/step_headers.dds, mode:none, src-rect: 408|0|815|29";

  UIInet_ProfilePage(kv::XWin* parent, const kv::kvString& name);

  void onGUICreate() override;
  // The buttons, the header, the labels and the fader by the logged-in state; "btnCreateNStart"
  // by the new account's fields; then the screen's frame.
  bool Run() override;
  // Before the page is shown: notifications and list emptied, not logged in, the fields emptied
  // and the remember boxes from "pswd_remember" (the change handlers follow). Not the window
  // tree's Refresh, which lays windows out again (a new screen size) and keeps what was typed.
  void RefreshPage();

  void ExistLogin();
  void ExistStart();
  void ExistNewNick();
  void NewCreateNStart();
  void OnForgotPassword();

  void OnExistEMailChanged();
  void OnExistPasswordChanged();
  void OnExistRememberChanged();
  void OnNewEMailChanged();
  void OnNewRememberChanged();
  void OnPrefNickChanged();

  void OnExistLoginFinished();
  void OnExistStartFinished();
  void OnExistCreateNick();
  void OnNewCreateNStartFinished();

  // E-mail and password of the existing section, with the selected nick when there is one.
  gs::LoginInfo GetExistAccount() const;
  gs::LoginInfo GetNewAccount() const;
  // A text (a "$" key localised) as a new line of the section's notification, which shows; nothing
  // for an empty text.
  void AppendExistNotification(const kv::kvString& text);
  void AppendNewNotification(const kv::kvString& text);
  void ClearExistNotification();
  void ClearNewNotification();

  bool IsLoggedIn() const { return m_bLoggedIn; }
  int32_t GetCreateNickEvent() const { return m_createNickEvent; }
  int32_t GetEvent(const char16_t* name) const;
  kv::XListBox* GetNickList() const { return m_nicks; }
  // A waiting dialog of the page is open.
  bool IsWaiting() const;

 private:
  bool BindExistSection();
  // The existing section's account when it passes the field check, else none (the check's key
  // appended to the section's notification).
  std::optional<gs::LoginInfo> CheckedExistAccount(bool nickRequired);
  bool BindNewSection();
  // The engine's outcome of a nick query into the list; the engine off in every case.
  void TakeNickQuery();
  // The start's end for the section (true: the existing account).
  void FinishStart(bool existing);
  void ResetExistLogin();
  void RunJobs(const char16_t* name, gs::Job* tree, int32_t finishedEvent);
  void RememberOrForget(const gs::LoginInfo& account, bool remember);
  void SetOtherRemember(kv::XCheckBox* other, bool checked);
  static gs::Job* LoginBatch(const gs::LoginInfo& account);
  static void Append(kv::XLabel* label, kv::XWin* sprite, const kv::kvString& text);
  static void Clear(kv::XLabel* label, kv::XWin* sprite);

  kv::XEdit* m_existEmail = nullptr;
  kv::XEdit* m_existPassword = nullptr;
  kv::XCheckBox* m_existRemember = nullptr;
  kv::XButton* m_existLogin = nullptr;
  kv::XListBox* m_nicks = nullptr;
  kv::XSprite* m_step2 = nullptr;
  kv::XLabel* m_chooseEnabled = nullptr;
  kv::XLabel* m_chooseDisabled = nullptr;
  kv::XSprite* m_nicksFader = nullptr;
  kv::XButton* m_existNewNick = nullptr;
  kv::XSprite* m_existNoteSprite = nullptr;
  kv::XLabel* m_existNote = nullptr;
  kv::XButton* m_existStart = nullptr;
  kv::XEdit* m_newEmail = nullptr;
  kv::XEdit* m_newPassword = nullptr;
  kv::XCheckBox* m_newRemember = nullptr;
  kv::XEdit* m_prefNick = nullptr;
  kv::XWin* m_flashNick = nullptr;
  kv::XSprite* m_newNoteSprite = nullptr;
  kv::XLabel* m_newNote = nullptr;
  kv::XButton* m_createNStart = nullptr;
  int32_t m_loginEvent = -1;
  int32_t m_startEvent = -1;
  int32_t m_createNickEvent = -1;
  int32_t m_newStartEvent = -1;
  bool m_bLoggedIn = false;
  bool m_bBound = false;
  bool m_bBindTried = false;
  // The state the step-2 header was last given (-1 none yet): its picture is set on a change only.
  int32_t m_step2State = -1;
};
