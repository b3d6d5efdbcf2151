/*
 * Binds the script's controls, then turns a click into presence calls that ActAndClose runs under
 * its locks before it ends the dialog.
 */
#include "ui/Messenger/IMBuddyDecisionDialog.h"

#include "online/Online/gsPresenceWrapper.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"

IMBuddyDecisionDialog::IMBuddyDecisionDialog(int32_t profile, const char16_t* nick, bool closeMessenger)
    : IMBuddyDialog(u"IMBuddyDecisionDialog", profile, nick, closeMessenger) {
  Build(u"InitRequestDecisionPage");
}

void IMBuddyDecisionDialog::onGUICreate() {
  // A missing control ends the set-up before any button is bound and before the base set-up runs.
  if ((m_pTxtNick = FindControl<kv::XLabel>(u"txtNick")) == nullptr) return;
  if ((m_pChkAddFriend = FindControl<kv::XCheckBox>(u"chkAddFriend")) == nullptr) return;
  if ((m_pChkIgnore = FindControl<kv::XCheckBox>(u"chkIgnore")) == nullptr) return;
  BindButton(u"btnAllow", &IMBuddyDecisionDialog::OnAllow);
  BindButton(u"btnIgnore", &IMBuddyDecisionDialog::OnIgnore);
  BindButton(u"btnClose", &IMBuddyDecisionDialog::OnCloseClicked);
  m_pTxtNick->SetText(GetNick());
  m_pChkAddFriend->SetChecked(true, true);
  IMBuddyDialog::onGUICreate();
}

void IMBuddyDecisionDialog::OnAllow() {
  // A missing box counts as unticked: the request is then allowed without asking back.
  const bool askBack = m_pChkAddFriend != nullptr && m_pChkAddFriend->IsChecked();
  const int32_t profile = GetProfile();
  ActAndClose([&](gs::PresenceWrapper& presence) {
    presence.AuthorizeBuddyRequest(profile);
    if (askBack) presence.SendBuddyRequest(profile);
  });
}

void IMBuddyDecisionDialog::OnIgnore() {
  const bool block = m_pChkIgnore != nullptr && m_pChkIgnore->IsChecked();
  const int32_t profile = GetProfile();
  // The captures by reference hold because ActAndClose runs the calls before it returns, while
  // these locals still exist.
  ActAndClose([&](gs::PresenceWrapper& presence) {
    presence.DenyBuddyRequest(profile);
    if (block) presence.BlockPlayer(profile);
  });
}
