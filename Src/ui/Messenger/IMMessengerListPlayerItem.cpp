/*
 * Keeps one row of the players list in step with its buddy: Update colours the nick and picks the
 * add or the remove button from whether the buddy is a game chat entry, whether presence is
 * connected and whether the buddy is a friend. The base item updates first and can refuse, and
 * then nothing here changes. A click on the add button opens the add dialog for the row's profile.
 */
#include "ui/Messenger/IMMessengerListPlayerItem.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPresenceWrapper.h"
#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMBuddyAddDialog.h"
#include "ui/Messenger/IMControls.h"
#include "ui/Messenger/IMListRules.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"

namespace {

// Locks the engine before the presence wrapper and holds both until the answer is read; a missing
// engine or wrapper counts as not connected.
bool PresenceConnected() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard holdEngine(*engine);
  gs::PresenceWrapper* presence = engine->FindPresenceWrapper();
  if (presence == nullptr) return false;
  const gs::LocableGuard holdPresence(*presence);
  return presence->IsConnected();
}

}  // namespace

IMMessengerListPlayerItem::IMMessengerListPlayerItem(IMMessengerContactList* list, const IMBuddy* buddy)
    : IMMessengerListItem(list, buddy) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) {
    Build(u"InitPlayerItemWithoutVoice");
    return;
  }
  const gs::LocableGuard hold(*engine);
  Build(u"InitPlayerItemWithoutVoice");
}

void IMMessengerListPlayerItem::onGUICreate() {
  if (!BindIMControl(*this, u"btnAddPlayer", m_pBtnAdd)) return;
  BindClick(m_pBtnAdd, static_cast<void (IMMessengerListItem::*)()>(&IMMessengerListPlayerItem::OnAddClicked));
  IMMessengerListItem::onGUICreate();
}

bool IMMessengerListPlayerItem::Update(const IMBuddy* buddy) {
  if (!IMMessengerListItem::Update(buddy) || buddy == nullptr) return false;
  const IMRowColors colors = PlayerRowColors(*buddy);
  SetTextColors(colors.normal, colors.selected);
  const bool entry = buddy->FindContact(kIMOwnTeamId) != nullptr || buddy->FindContact(kIMAllPlayersId) != nullptr;
  const bool buttons = !entry && PresenceConnected();
  const bool isFriend = IsPresenceFriend(*buddy);
  SetIMWindowShown(m_pBtnRemove, buttons && isFriend);
  SetIMWindowShown(m_pBtnAdd, buttons && !isFriend);
  return true;
}

void IMMessengerListPlayerItem::OnAddClicked() {
  const int32_t profile = GetProfileId();
  // A row with profile 0 opens no dialog.
  if (profile != 0) new IMBuddyAddDialog(profile, NickText().c_str(), true);
}
