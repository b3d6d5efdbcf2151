/*
 * Looks up and fills the script's controls in onGUICreate, and on a request sends the presence
 * calls through ActAndClose, which also ends the dialog.
 */
#include "ui/Messenger/IMBuddyAddDialog.h"

#include "online/Online/gsPresenceWrapper.h"
#include "zorez/XWin/XLabel.h"

IMBuddyAddDialog::IMBuddyAddDialog(int32_t profile, const char16_t* nick, bool closeMessenger)
    : IMBuddyDialog(u"IMBuddyAddDialog", profile, nick, closeMessenger) {
  Build(u"InitRequestFriendPage");
}

void IMBuddyAddDialog::onGUICreate() {
  // Without the label the set-up stops here: no button is bound and the base set-up does not run.
  if ((m_pTxtNick = FindControl<kv::XLabel>(u"txtNick")) == nullptr) return;
  BindButton(u"btnRequest", &IMBuddyAddDialog::OnRequest);
  BindButton(u"btnClose", &IMBuddyAddDialog::OnCloseClicked);
  BindButton(u"btnClose2", &IMBuddyAddDialog::OnCloseClicked);
  m_pTxtNick->SetText(GetNick());
  IMBuddyDialog::onGUICreate();
}

void IMBuddyAddDialog::OnRequest() {
  const int32_t profile = GetProfile();
  ActAndClose([&](gs::PresenceWrapper& presence) {
    presence.UnblockPlayer(profile);
    presence.SendBuddyRequest(profile);
  });
}
