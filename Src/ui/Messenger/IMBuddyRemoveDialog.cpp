#include "ui/Messenger/IMBuddyRemoveDialog.h"

#include "app/Localization/Localization.h"
#include "online/Online/gsPresenceWrapper.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/Text/Placeholder.h"

namespace {

// The localised question with the nick in place of its "%s". The text comes from a file: it is not
// handed to the formatter as a format, so a stray directive in it cannot read arguments that are
// not there.
kv::kvString RemoveQuestion(const kv::kvString& nick) {
  return kv::FillFirstPlaceholder(app::Localize(u"MESSENGER_BUDDY_REMOVE_QUESTION"), nick);
}

}  // namespace

IMBuddyRemoveDialog::IMBuddyRemoveDialog(int32_t profile, const char16_t* nick, bool closeMessenger)
    : IMBuddyDialog(u"IMBuddyRemoveDialog", profile, nick, closeMessenger) {
  Build(u"InitRemoveFriendPage");
}

void IMBuddyRemoveDialog::onGUICreate() {
  if ((m_pTxtQuestion = FindControl<kv::XLabel>(u"txtQuestion")) == nullptr) return;
  if ((m_pChkIgnore = FindControl<kv::XCheckBox>(u"chkIgnore")) == nullptr) return;
  BindButton(u"btnYes", &IMBuddyRemoveDialog::OnYes);
  BindButton(u"btnNo", &IMBuddyRemoveDialog::OnCloseClicked);
  BindButton(u"btnClose", &IMBuddyRemoveDialog::OnCloseClicked);
  m_pTxtQuestion->SetText(RemoveQuestion(GetNick()));
  IMBuddyDialog::onGUICreate();
}

void IMBuddyRemoveDialog::OnYes() {
  const bool block = m_pChkIgnore != nullptr && m_pChkIgnore->IsChecked();
  const int32_t profile = GetProfile();
  ActAndClose([&](gs::PresenceWrapper& presence) {
    presence.RemoveBuddy(profile, true, true);
    if (block) presence.BlockPlayer(profile);
  });
}
