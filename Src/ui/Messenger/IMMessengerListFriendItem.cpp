/*
 * Adds presence status and friend requests to the basic row. Set-up binds this class's controls
 * first and then hands over to the base, whose last step calls the virtual Update and so fills the
 * whole row.
 */
#include "ui/Messenger/IMMessengerListFriendItem.h"

#include "app/Localization/Localization.h"
#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMBuddyDecisionDialog.h"
#include "ui/Messenger/IMControls.h"
#include "ui/Messenger/IMListRules.h"
#include "ui/Screens/UIFlashSprite.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XSprite.h"

IMMessengerListFriendItem::IMMessengerListFriendItem(IMMessengerContactList* list, const IMBuddy* buddy)
    : IMMessengerListItem(list, buddy) {
  // Building starts here and not in the base constructor, where virtual calls would not yet reach
  // this class's overrides.
  Build(u"InitFriendItem");
}

void IMMessengerListFriendItem::onGUICreate() {
  // A missing control ends the set-up before the base part runs. The nick label then stays
  // unbound, and Update keeps returning false.
  if ((m_pBtnRequest = FindIMControl<kv::XButton>(*this, u"btnRequest")) == nullptr) return;
  if ((m_pSprRequestHighlight = FindIMControl<UIFlashSprite>(*this, u"sprRequestHighlight")) == nullptr) return;
  if ((m_pSprStatusIcon = FindIMControl<kv::XSprite>(*this, u"sprStatusIcon")) == nullptr) return;
  // BindClick takes a base-class member pointer, hence the cast; it is valid because the handler
  // is called on this same object.
  BindClick(m_pBtnRequest,
            static_cast<void (IMMessengerListItem::*)()>(&IMMessengerListFriendItem::OnRequestClicked));
  IMMessengerListItem::onGUICreate();
}

bool IMMessengerListFriendItem::Update(const IMBuddy* buddy) {
  if (!IMMessengerListItem::Update(buddy) || buddy == nullptr) return false;
  const bool request = HasFriendRequest(*buddy);
  // The remove and request buttons exclude each other: a pending request hides the first and shows
  // the second with its highlight.
  SetIMWindowShown(m_pBtnRemove, !request);
  SetIMWindowShown(m_pBtnRequest, request);
  SetIMWindowShown(m_pSprRequestHighlight, request);
  const bool online = IsOnlineFriend(*buddy);
  if (m_pSprStatusIcon != nullptr) {
    m_pSprStatusIcon->SetSprite(kv::kvString(online ? kOnlineIcon : kOfflineIcon));
    m_pSprStatusIcon->SetHint(app::Localize(online ? u"MESSENGER_BUDDY_STATUS_ONLINE" : u"MESSENGER_BUDDY_STATUS_OFFLINE"));
  }
  const IMRowColors colors = FriendRowColors(*buddy);
  SetTextColors(colors.normal, colors.selected);
  return true;
}

void IMMessengerListFriendItem::OnRequestClicked() {
  const int32_t profile = GetProfileId();
  // Without a "GS" first contact the profile is 0 and the click does nothing.
  if (profile != 0) new IMBuddyDecisionDialog(profile, NickText().c_str(), true);
}
