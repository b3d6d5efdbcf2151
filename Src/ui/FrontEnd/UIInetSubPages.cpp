/*
 * Runs the page on which a player signs in to an existing account or enters a new one. onGUICreate
 * binds the controls once, and RefreshPage then empties the page. Change handlers update the
 * shared state: an edit of the existing e-mail or password drops the nick list and the logged-in
 * flag, and both remember boxes write one stored setting. Run turns that state into enabled
 * buttons, visible labels and the step header on every frame, so the handlers need not touch those
 * controls.
 */
#include "ui/FrontEnd/UIInetSubPages.h"

#include "app/Localization/Localization.h"
#include "online/Services/gsTexts.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/FrontEnd/UIInetPageControls.h"
#include "ui/FrontEnd/UIInet_LoginPage.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Data/Variant.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

// One required control of a binding round: looked up into its member, the round ends at the
// first one missing.
template <class T>
bool Require(kv::XWin& page, const char16_t* name, T*& member) {
  // A control of the wrong type also gives null and is logged as not found. The member is written
  // either way, so after a failure the earlier members are set and the later ones still null.
  member = inet_page::Child<T>(page, name);
  if (member != nullptr) return true;
  kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return false;
}

bool RememberSetting() {
  return ProfileManager::Instance().GetInetSetting(kvString(ProfileManager::kRememberSetting), Variant::fromInt(0)).toInt() != 0;
}

}  // namespace

UIInet_ProfilePage::UIInet_ProfilePage(kv::XWin* parent, const kvString& name) : UICommon(parent, name) {
  struct Own {
    const char16_t* name;
    int32_t UIInet_ProfilePage::*id;
    void (UIInet_ProfilePage::*handler)();
  };
  const Own events[] = {
      {kExistLoginFinished, &UIInet_ProfilePage::m_loginEvent, &UIInet_ProfilePage::OnExistLoginFinished},
      {kExistStartFinished, &UIInet_ProfilePage::m_startEvent, &UIInet_ProfilePage::OnExistStartFinished},
      {kExistCreateNick, &UIInet_ProfilePage::m_createNickEvent, &UIInet_ProfilePage::OnExistCreateNick},
      {kNewCreateNStartFinished, &UIInet_ProfilePage::m_newStartEvent, &UIInet_ProfilePage::OnNewCreateNStartFinished},
  };
  kv::kvEventManager* manager = kv::kvEventManager::Instance();
  for (const Own& own : events) {
    // The table's member pointer receives the id; a negative id means no event, and no listener is
    // added for it.
    this->*own.id = RegisterEvent(kvString(own.name));
    if (manager != nullptr && this->*own.id >= 0)
      manager->AddListener(this->*own.id, GetEventerId(), this, own.handler, GetEventQueue());
  }
}

int32_t UIInet_ProfilePage::GetEvent(const char16_t* name) const {
  const kvString event(name);
  if (event == kExistLoginFinished) return m_loginEvent;
  if (event == kExistStartFinished) return m_startEvent;
  if (event == kExistCreateNick) return m_createNickEvent;
  if (event == kNewCreateNStartFinished) return m_newStartEvent;
  return -1;
}

bool UIInet_ProfilePage::BindExistSection() {
  // The chain stops at the first missing control, before any listener is added.
  // btnExistForgotPassword is not in it: Listen logs its absence and the page still binds.
  if (!Require(*this, u"edExistEMail", m_existEmail) || !Require(*this, u"edExistPassword", m_existPassword) ||
      !Require(*this, u"chkExistRemember", m_existRemember) || !Require(*this, u"btnExistLogin", m_existLogin) ||
      !Require(*this, u"sprStep2", m_step2) || !Require(*this, u"lblChooseNick_enabled", m_chooseEnabled) ||
      !Require(*this, u"lblChooseNick_disabled", m_chooseDisabled) || !Require(*this, u"lbExistNicks", m_nicks) ||
      !Require(*this, u"sprNicksFader", m_nicksFader) || !Require(*this, u"btnExistNewNick", m_existNewNick) ||
      !Require(*this, u"sprExistNotification", m_existNoteSprite) ||
      !Require(*this, u"lblExistNotification", m_existNote) || !Require(*this, u"btnExistStart", m_existStart))
    return false;
  // A password is never shown, whatever the screen file says.
  inet_page::MaskPassword(m_existPassword);
  inet_page::Listen(*this, u"edExistEMail", u"OnChange", &UIInet_ProfilePage::OnExistEMailChanged);
  inet_page::Listen(*this, u"edExistPassword", u"OnChange", &UIInet_ProfilePage::OnExistPasswordChanged);
  inet_page::Listen(*this, u"chkExistRemember", u"OnChange", &UIInet_ProfilePage::OnExistRememberChanged);
  inet_page::Listen(*this, u"btnExistForgotPassword", u"OnClick", &UIInet_ProfilePage::OnForgotPassword);
  inet_page::Listen(*this, u"btnExistLogin", u"OnClick", &UIInet_ProfilePage::ExistLogin);
  inet_page::Listen(*this, u"btnExistNewNick", u"OnClick", &UIInet_ProfilePage::ExistNewNick);
  inet_page::Listen(*this, u"btnExistStart", u"OnClick", &UIInet_ProfilePage::ExistStart);
  inet_page::Listen(*this, u"lbExistNicks", u"OnDblClick", &UIInet_ProfilePage::ExistStart);
  return true;
}

// Runs after the existing section has its listeners. If a control is missing here, those listeners
// stay, so the change handlers test their members for null before use.
bool UIInet_ProfilePage::BindNewSection() {
  if (!Require(*this, u"edNewEMail", m_newEmail) || !Require(*this, u"edNewPassword", m_newPassword) ||
      !Require(*this, u"chkNewRemebmer", m_newRemember) || !Require(*this, u"edPrefNick", m_prefNick) ||
      !Require(*this, u"FlashNick", m_flashNick) || !Require(*this, u"sprNewNotification", m_newNoteSprite) ||
      !Require(*this, u"lblNewNotification", m_newNote) || !Require(*this, u"btnCreateNStart", m_createNStart))
    return false;
  inet_page::MaskPassword(m_newPassword);
  inet_page::Listen(*this, u"edNewEMail", u"OnChange", &UIInet_ProfilePage::OnNewEMailChanged);
  inet_page::Listen(*this, u"chkNewRemebmer", u"OnChange", &UIInet_ProfilePage::OnNewRememberChanged);
  inet_page::Listen(*this, u"edPrefNick", u"OnChange", &UIInet_ProfilePage::OnPrefNickChanged);
  inet_page::Listen(*this, u"btnCreateNStart", u"OnClick", &UIInet_ProfilePage::NewCreateNStart);
  return true;
}

void UIInet_ProfilePage::onGUICreate() {
  // Bound once: a window tree may ask again, and a page that could not be bound is not bound
  // again (its log lines and the listeners of a complete section would repeat).
  if (m_bBindTried && !m_bBound) return;
  if (!m_bBound) {
    m_bBindTried = true;
    // Returning before the base call leaves the page not created, and RefreshPage then does
    // nothing because it tests IsCreated.
    if (!BindExistSection() || !BindNewSection()) return;
    m_bBound = true;
  }
  UICommon::onGUICreate();
  RefreshPage();
}

bool UIInet_ProfilePage::Run() {
  // Start needs both a login and a selected nick. ResetExistLogin takes away both, and the button
  // is disabled when the next frame runs.
  const bool selected = m_nicks != nullptr && m_nicks->GetSelected() >= 0;
  inet_page::Enable(m_existStart, m_bLoggedIn && selected);
  // m_step2State begins at -1, so the first frame sets a picture: logged out, -1 differs from 0
  // and 0 is stored. Later frames compare 0 with 0 and skip the sprite, until a login makes the
  // wanted value 1.
  if (m_step2 != nullptr && m_step2State != (m_bLoggedIn ? 1 : 0)) {
    m_step2State = m_bLoggedIn ? 1 : 0;
    m_step2->SetSprite(kvString(m_bLoggedIn ? kStep2LoggedIn : kStep2LoggedOut));
  }
  inet_page::Enable(m_existNewNick, m_bLoggedIn);
  inet_page::Show(m_chooseEnabled, m_bLoggedIn);
  inet_page::Show(m_chooseDisabled, !m_bLoggedIn);
  inet_page::Show(m_nicksFader, !m_bLoggedIn);
  if (m_createNStart != nullptr) inet_page::Enable(m_createNStart, ValidateAccountFields(GetNewAccount(), true, nullptr));
  return UICommon::Run();
}

void UIInet_ProfilePage::RefreshPage() {
  // Past this test both sections are bound, so the controls below are used without null checks.
  if (!IsCreated()) return;
  ClearExistNotification();
  ClearNewNotification();
  m_nicks->Clear();
  m_bLoggedIn = false;
  const bool remember = RememberSetting();
  // E-mail before password: emptying the e-mail runs its change handler, which may fill a stored
  // password into an empty box. Clearing the password next removes it. The new section keeps the
  // same order.
  m_existEmail->SetText(kvString(), true);
  m_existPassword->SetText(kvString(), true);
  m_existRemember->SetChecked(remember);
  m_newEmail->SetText(kvString(), true);
  m_newPassword->SetText(kvString(), true);
  m_newRemember->SetChecked(remember);
  m_prefNick->SetText(kvString(), true);
  inet_page::Show(m_flashNick, false);
}

gs::LoginInfo UIInet_ProfilePage::GetExistAccount() const {
  gs::LoginInfo account;
  if (m_existEmail != nullptr) account.email = m_existEmail->GetText();
  if (m_existPassword != nullptr) account.password = m_existPassword->GetText();
  if (m_nicks != nullptr && m_nicks->GetSelected() >= 0) {
    if (const char16_t* nick = m_nicks->GetSelectedText()) account.nick = kvString(nick);
  }
  return account;
}

gs::LoginInfo UIInet_ProfilePage::GetNewAccount() const {
  gs::LoginInfo account;
  if (m_newEmail != nullptr) account.email = m_newEmail->GetText();
  if (m_newPassword != nullptr) account.password = m_newPassword->GetText();
  if (m_prefNick != nullptr) account.nick = m_prefNick->GetText();
  return account;
}

void UIInet_ProfilePage::Append(kv::XLabel* label, kv::XWin* sprite, const kvString& text) {
  if (text.empty() || label == nullptr) return;
  const kvString line = app::LocalizeIfKey(text);
  const kvString old = label->GetText();
  // The texts go in as arguments, so a percent sign in them is printed as it stands. A label
  // holding "A" that gets "B" shows A on the first line and B on the second.
  label->SetText(old.empty() ? kvString::Format(u"%s", line.c_str()) : kvString::Format(u"%s\n%s", old.c_str(), line.c_str()));
  inet_page::Show(sprite, true);
}

void UIInet_ProfilePage::Clear(kv::XLabel* label, kv::XWin* sprite) {
  if (label != nullptr) label->SetText(kvString());
  inet_page::Show(sprite, false);
}

void UIInet_ProfilePage::AppendExistNotification(const kvString& text) { Append(m_existNote, m_existNoteSprite, text); }
void UIInet_ProfilePage::AppendNewNotification(const kvString& text) { Append(m_newNote, m_newNoteSprite, text); }
void UIInet_ProfilePage::ClearExistNotification() { Clear(m_existNote, m_existNoteSprite); }
void UIInet_ProfilePage::ClearNewNotification() { Clear(m_newNote, m_newNoteSprite); }

// The nicks belong to the e-mail and password they were looked up with, so an edit of either makes
// the list and the login stale together.
void UIInet_ProfilePage::ResetExistLogin() {
  ClearExistNotification();
  if (m_nicks != nullptr) m_nicks->Clear();
  m_bLoggedIn = false;
}

void UIInet_ProfilePage::OnExistEMailChanged() {
  ResetExistLogin();
  // Only an empty password box is filled, so a typed password is not overwritten. Filling it
  // raises the password's own change, which resets the section once more without further effect.
  if (m_existEmail == nullptr || m_existPassword == nullptr || !m_existPassword->GetText().empty()) return;
  if (std::optional<kvString> password = ProfileManager::Instance().GetPassword(m_existEmail->GetText()))
    m_existPassword->SetText(*password, true);
}

void UIInet_ProfilePage::OnExistPasswordChanged() { ResetExistLogin(); }

void UIInet_ProfilePage::OnNewEMailChanged() {
  ClearNewNotification();
  if (m_newEmail == nullptr || m_newPassword == nullptr || !m_newPassword->GetText().empty()) return;
  if (std::optional<kvString> password = ProfileManager::Instance().GetPassword(m_newEmail->GetText()))
    m_newPassword->SetText(*password, true);
}

void UIInet_ProfilePage::OnPrefNickChanged() {
  if (m_prefNick == nullptr) return;
  kvString nick = m_prefNick->GetText();
  gs::NormalizeNick(nick);
  // Passing false writes the text without a change event; with true this handler would be called
  // again by its own write.
  m_prefNick->SetText(nick, false);
}

// Keeps both boxes and the setting equal. With 0 stored, ticking one box stores 1 and ticks the
// other; that box's handler comes back here, finds 1 stored, skips the write and asks the first
// box for the state it already has.
void UIInet_ProfilePage::SetOtherRemember(kv::XCheckBox* other, bool checked) {
  // Stored once per state: the other box's echo finds it stored already.
  if (RememberSetting() != checked)
    ProfileManager::Instance().SetInetSetting(kvString(ProfileManager::kRememberSetting), Variant::fromInt(checked ? 1 : 0));
  // A change of the other box raises its own change, which stores the same state again.
  if (other != nullptr) other->SetChecked(checked);
}

void UIInet_ProfilePage::OnExistRememberChanged() {
  if (m_existRemember != nullptr) SetOtherRemember(m_newRemember, m_existRemember->IsChecked());
}

void UIInet_ProfilePage::OnNewRememberChanged() {
  if (m_newRemember != nullptr) SetOtherRemember(m_existRemember, m_newRemember->IsChecked());
}

void UIInet_ProfilePage::OnForgotPassword() { UIInet_LoginPage::OpenPasswordRecoveryPage(); }

// Looks for the dialogs among the page's children instead of keeping a flag, so nothing has to be
// reset when one closes. A child with a job's name but another type does not count.
bool UIInet_ProfilePage::IsWaiting() const {
  for (const char16_t* name : {kExistLoginJob, kExistStartJob, kCreateNickJob, kNewCreateNStartJob}) {
    if (dynamic_cast<UIWaiting*>(const_cast<UIInet_ProfilePage*>(this)->FindChildByName(kvString(name), false)) != nullptr)
      return true;
  }
  return false;
}
