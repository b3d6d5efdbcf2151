/*
 * Joins the buddies to the screen: they become rows in both lists, the selected row becomes the
 * inline panel's target, and messages become history lines and events. Control enters through the
 * button and list events bound in onGUICreate, through the IMMessenger calls, and through Run,
 * which updates the plugins and tidies the focus. Whether the body or the quick game chat is open
 * isn't stored but read from their visible flags, while m_bSuspended and m_bIndicator decide which
 * extra controls show. The control pointers stay null until onGUICreate binds them, hence the many
 * null checks.
 */
#include "ui/Messenger/IMMessengerWindow.h"

#include <cstring>

#include "app/Localization/Localization.h"
#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMControls.h"
#include "ui/Messenger/IMMessengerFriendsList.h"
#include "ui/Messenger/IMMessengerListPlayerItem.h"
#include "ui/Messenger/IMMessengerPlayerList.h"
#include "ui/Messenger/IMProtocol.h"
#include "ui/Messenger/IMProvider.h"
#include "ui/Messenger/IMSendPanel.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "ui/Screens/UIFlashSprite.h"
#include "ui/Screens/UIShadowLabel.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinMain.h"

namespace {

kv::XWin* MessengerParent() {
  if (kv::XWin* main = UIAppMain::Get()) return main;
  return kv::XWinMain::GetRoot();
}

// The walk starts at the window itself, so a window counts as within itself; a null window gives
// false.
bool Within(const kv::XWin* window, const kv::XWin* ancestor) {
  for (; window != nullptr; window = window->GetParent()) {
    if (window == ancestor) return true;
  }
  return false;
}

// Subscribes to "<control's eventer name>.<event>" under the owner's eventer id and queue. A null
// control is skipped silently, so a caller that wants an error logged must do it itself.
template <class Owner>
void Listen(kv::XWin* control, const char16_t* event, Owner* owner, void (Owner::*handler)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (control == nullptr || events == nullptr) return;
  events->AddListener(kv::kvString::Format(u"%s.%s", control->GetEventerName().c_str(), event), owner->GetEventerId(),
                      owner, handler, owner->GetEventQueue());
}

}  // namespace

IMMessengerWindow::IMMessengerWindow() : UIPagedBase(MessengerParent(), kv::kvString(u"Messenger")) {
  // Published before the plugins and the screen script run, so that IMMessenger::GetInstance(),
  // which the players list's Accepts calls, already gives this window.
  SetInstance(this);
  ModifyFlags(kTopmost, 0);
  CreatePlugins();
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  m_nBodyStatusChangedEvent = RegisterEvent(kv::kvString(kEventBodyStatusChanged));
  m_nNewHistoryItemAddedEvent = RegisterEvent(kv::kvString(kEventNewHistoryItemAdded));
  m_nIndicatorStatusChangedEvent = RegisterEvent(kv::kvString(kEventIndicatorStatusChanged));
  ModifyFlags(kStopsKeys, 0);
}

IMMessengerWindow::~IMMessengerWindow() {
  // The lists go with the window tree: the core's clean-up must not reach them.
  m_pHighlight = nullptr;
  // With these null, the three buddy row methods do nothing if Cleanup calls them.
  m_pFriendsList = nullptr;
  m_pPlayersList = nullptr;
  m_pCurrentList = nullptr;
  Cleanup();
  // Cleared only while it still points here, so that another messenger published in the meantime
  // stays in place.
  if (GetInstance() == this) SetInstance(nullptr);
}

kv::kvString IMMessengerWindow::GetClassName() const { return kv::kvString(u"IMMessenger"); }

// Maps the type names of the screen script to the messenger's own controls; any other name gives
// null.
kv::XWinLua* IMMessengerWindow::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& name) {
  if (typeName == nullptr) return nullptr;
  if (std::strcmp(typeName, "IMMessengerPlayerList") == 0) return new IMMessengerPlayerList(parent, name);
  if (std::strcmp(typeName, "IMMessengerFriendList") == 0) return new IMMessengerFriendsList(parent, name);
  if (std::strcmp(typeName, "IMSendPanel") == 0) return new IMSendPanel(parent, name);
  return nullptr;
}

void IMMessengerWindow::onGUICreate() {
  kv::XButton* close = dynamic_cast<kv::XButton*>(FindChildByName(kv::kvString(u"btnClose"), false));
  if (close != nullptr) {
    Listen(close, u"OnClick", this, &IMMessengerWindow::CloseBody);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", u"btnClose");
  }
  // The chain stops at the first control it can't find. The members after it stay null, and the
  // listeners, the base call and the pages below are skipped.
  if (!BindIMControl(*this, u"btnMaximize", m_pBtnMaximize) || !BindIMControl(*this, u"btnMinimize", m_pBtnMinimize) ||
      !BindIMControl(*this, u"lstFriends", m_pFriendsList) || !BindIMControl(*this, u"lstPlayers", m_pPlayersList) ||
      !BindIMControl(*this, u"bodyMessenger", m_pBody) || !BindIMControl(*this, u"panelMessenger", m_pPanel) ||
      !BindIMControl(*this, u"lbMessages", m_pHistory) || !BindIMControl(*this, u"sprHighlight", m_pHighlight) ||
      !BindIMControl(*this, u"winSendStandalone", m_pWinSendStandalone) || !BindIMControl(*this, u"panelSendInline", m_pSendInline) ||
      !BindIMControl(*this, u"panelSendStandalone", m_pSendStandalone)) {
    return;
  }
  m_pSendInline->SetInline(true);
  Listen(m_pBtnMaximize, u"OnClick", this, &IMMessengerWindow::OpenBody);
  Listen(m_pBtnMinimize, u"OnClick", this, &IMMessengerWindow::CloseBody);
  kv::XLabel* friendsActive = nullptr;
  kv::XLabel* playersActive = nullptr;
  UIShadowLabel* friendsInactive = nullptr;
  UIShadowLabel* playersInactive = nullptr;
  if (!BindIMControl(*this, u"txtFriends_active", friendsActive) || !BindIMControl(*this, u"txtPlayers_active", playersActive) ||
      !BindIMControl(*this, u"txtFriends_inactive", friendsInactive) || !BindIMControl(*this, u"txtPlayers_inactive", playersInactive)) {
    return;
  }
  // Copied only once all four labels are found, so these members are either all set or all null.
  m_pTxtFriendsActive = friendsActive;
  m_pTxtPlayersActive = playersActive;
  m_pTxtFriendsInactive = friendsInactive;
  m_pTxtPlayersInactive = playersInactive;
  Listen(m_pPlayersList, u"OnChange", this, &IMMessengerWindow::OnListSelectionChanged);
  Listen(m_pFriendsList, u"OnChange", this, &IMMessengerWindow::OnListSelectionChanged);
  m_pBtnMinimize->SetHint(app::Localize(u"MESSENGER_HINT_HIDE"));
  m_pBtnMaximize->SetHint(app::Localize(u"MESSENGER_HINT_SHOW"));
  kv::XWinLua::onGUICreate();
  // The order fixes the page indexes used in OnPageChanged: 0 is Players, 1 is Friends. The
  // explicit call for page 0 sets the labels, the current list and the send target from the start.
  InitPages(kv::kvString(u"Players,Friends"));
  OnPageChanged(0);
  UpdateIndicator();
}

bool IMMessengerWindow::IsOpened() const { return m_pBody != nullptr && m_pBody->HasFlag(kVisible); }

// Tests "winSendStandalone", not "bodyMessenger", which is IsOpened's. Swapping the two calls
// would break the rule that only one of them is open.
bool IMMessengerWindow::IsBodyOpen() const {
  return m_pWinSendStandalone != nullptr && m_pWinSendStandalone->HasFlag(kVisible);
}

void IMMessengerWindow::RestoreFocus() {
  if (m_nFocusWindowId == -1) return;
  // The window is remembered by id and looked up now, so one that no longer exists is simply not
  // found and the focus stays where it is.
  if (kv::XWin* window = kv::XWin::FindById(m_nFocusWindowId)) window->SetFocus();
}

void IMMessengerWindow::PostBodyStatus() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(m_nBodyStatusChangedEvent, GetEventerId(), nullptr, 0);
}

// Unlike ShowStandaloneSend, it doesn't ask whether the chat is open; callers test IsBodyOpen
// first. The focus goes back before the window is hidden.
void IMMessengerWindow::HideStandalone() {
  if (m_pSendStandalone != nullptr) m_pSendStandalone->ClearTarget();
  RestoreFocus();
  SetIMWindowShown(m_pWinSendStandalone, false);
  if (m_pSendStandalone != nullptr) m_pSendStandalone->Activate(false);
}

bool IMMessengerWindow::Run() {
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  kv::XWin* focus = root != nullptr ? root->GetFocusWindow() : nullptr;
  const bool editing = (m_pSendInline != nullptr && m_pSendInline->IsEditing()) ||
                       (m_pSendStandalone != nullptr && m_pSendStandalone->IsEditing());
  // Focus inside the messenger is tolerated only while one of the send panels is being edited. If
  // it rests on some other control here, it goes back to the remembered window on the next pass.
  if (focus != nullptr && Within(focus, this) && !editing) RestoreFocus();
  UpdatePlugins();
  // Checked after the plugins' update, so rows removed by it already count. The chat closes only
  // when both entries are gone: one opened for the team stays while the all-players entry is still
  // listed.
  if (m_pSendStandalone != nullptr && m_pSendStandalone->HasFlag(kVisible) && m_pPlayersList != nullptr &&
      m_pPlayersList->GetTeamItem() == nullptr && m_pPlayersList->GetAllItem() == nullptr && IsBodyOpen()) {
    HideStandalone();
  }
  return UIPagedBase::Run();
}

void IMMessengerWindow::OpenBody() {
  if (m_pBody == nullptr || IsOpened()) return;
  // The chat must go before the body shows, since the two may not be open together.
  if (IsBodyOpen()) HideStandalone();
  // Opening the body marks the messages as read, but the indicator stays on if the friends list
  // has a pending request.
  m_bUnread = false;
  UpdateIndicator();
  SetIMWindowShown(m_pBody, true);
  m_pSendInline->Activate(true);
  ShowOpenCloseButtons();
  PostBodyStatus();
}

void IMMessengerWindow::CloseBody() {
  // Closing a closed body does nothing, so ShowStandaloneSend can call this without checking and
  // no false status event is posted.
  if (!IsOpened()) return;
  SetIMWindowShown(m_pBody, false);
  m_pSendInline->Activate(false);
  RestoreFocus();
  ShowOpenCloseButtons();
  PostBodyStatus();
}

void IMMessengerWindow::SetOpened(bool opened) {
  // A request for the state already in force ends here, so the status event is posted once per
  // real change.
  if (m_pBody == nullptr || opened == IsOpened()) return;
  if (opened) {
    if (IsBodyOpen()) ShowStandaloneSend(false, true);
    m_bUnread = false;
    UpdateIndicator();
  }
  SetIMWindowShown(m_pBody, opened);
  if (opened) {
    m_pSendInline->Activate(true);
  } else {
    RestoreFocus();
  }
  ShowOpenCloseButtons();
  PostBodyStatus();
}

void IMMessengerWindow::ShowStandaloneSend(bool show, bool all) {
  // Asking for the current state does nothing, so an open chat isn't retargeted:
  // ShowStandaloneSend(true, false) while the all-players chat is open leaves it on all players.
  if (m_pWinSendStandalone == nullptr || show == IsBodyOpen()) return;
  const IMMessengerListItem* item = nullptr;
  if (m_pPlayersList != nullptr) {
    item = all ? static_cast<const IMMessengerListItem*>(m_pPlayersList->GetAllItem())
               : static_cast<const IMMessengerListItem*>(m_pPlayersList->GetTeamItem());
  }
  if (item == nullptr) {
    // Without its entry the chat can't be shown for lack of a target, but hiding goes on, because
    // the entry may have vanished while the chat was open.
    if (show) return;
    m_pSendStandalone->ClearTarget();
  } else if (!show) {
    m_pSendStandalone->ClearTarget();
  } else {
    // Closes the body before the chat shows. That also hands the focus back, so it has to come
    // before the chat is activated.
    CloseBody();
    m_pSendStandalone->SetTarget(item, all);
  }
  if (!show) RestoreFocus();
  SetIMWindowShown(m_pWinSendStandalone, show);
  if (show) m_pSendStandalone->Activate(true);
}

// Returns 0 when Escape closed something and 1 otherwise. One press closes one thing at most.
int32_t IMMessengerWindow::onKeyDown(int32_t key, int32_t /*modifiers*/) {
  if (key != kKeyEscape) return 1;
  if (IsOpened()) {
    CloseBody();
    return 0;
  }
  if (IsBodyOpen()) {
    HideStandalone();
    return 0;
  }
  return 1;
}

void IMMessengerWindow::SetSuspended(bool suspended) {
  if (suspended == m_bSuspended) return;
  // Set before the calls below, because ShowOpenCloseButtons and UpdateIndicator both read it. It
  // starts as true, so a first SetSuspended(true) returns above without hiding the panel.
  m_bSuspended = suspended;
  if (!suspended) {
    // The battle's interface hosts the messenger: its switch opens the body and its Enter key
    // the quick game chat, which need the panel (hidden since the last battle's end), while the
    // messenger's own button and highlight would lie over the battle.
    SetIMWindowShown(m_pPanel, true);
    ShowOpenCloseButtons();
    return;
  }
  SetIMWindowShown(m_pPanel, false);
  if (IsBodyOpen()) HideStandalone();
  // Clears only the unread mark; a pending friend request keeps the indicator on.
  m_bUnread = false;
  UpdateIndicator();
}

void IMMessengerWindow::ReturnFromBattle() {
  // Returns at once if the battle's end has already suspended the messenger, which is why the chat
  // is checked again here. The panel is shown last because suspending hides it.
  SetSuspended(true);
  // A quick game chat opened after the battle's end (under the hidden panel) stays in the battle.
  if (IsBodyOpen()) HideStandalone();
  SetIMWindowShown(m_pPanel, true);
  ShowOpenCloseButtons();
}

void IMMessengerWindow::ShowOpenCloseButtons() {
  const bool open = IsOpened();
  // Only over the multiplayer screen's pages (suspended): in a battle the interface's own switch
  // and indicator stand for them.
  SetIMWindowShown(m_pBtnMaximize, m_bSuspended && !open);
  SetIMWindowShown(m_pBtnMinimize, open);
  // UpdateIndicator applies the same rule for the highlight, so the two must change together.
  SetIMWindowShown(m_pHighlight, m_bSuspended && m_bIndicator);
}

void IMMessengerWindow::OnPageChanged(int32_t index) {
  UIPagedBase::OnPageChanged(index);
  SetIMWindowShown(m_pTxtPlayersActive, index == 0);
  SetIMWindowShown(m_pTxtPlayersInactive, index != 0);
  SetIMWindowShown(m_pTxtFriendsActive, index == 1);
  SetIMWindowShown(m_pTxtFriendsInactive, index != 1);
  // This list also supplies GetLocalUserName and the selection. It has to be switched before
  // OnListSelectionChanged, which would otherwise target the old page's row.
  m_pCurrentList = index == 1 ? static_cast<IMMessengerContactList*>(m_pFriendsList)
                              : static_cast<IMMessengerContactList*>(m_pPlayersList);
  OnListSelectionChanged();
}

void IMMessengerWindow::OnListSelectionChanged() {
  if (m_pCurrentList == nullptr || m_pSendInline == nullptr) return;
  const auto* item = dynamic_cast<const IMMessengerListItem*>(m_pCurrentList->GetSelectedItem());
  if (item != nullptr) {
    // A row gives only its buddy's key, so the buddy is looked up for the list to remember.
    m_pCurrentList->RememberSelection(FindBuddy(item->GetBuddyKey()));
    m_pSendInline->SetTarget(item);
  } else {
    m_pSendInline->ClearTarget();
  }
  // Only the focus: the selection also changes when a provider's update brings the selected
  // row back, and the line being typed is the player's.
  if (IsOpened()) m_pSendInline->Focus();
}

void IMMessengerWindow::UpdateIndicator() {
  if (m_pHighlight == nullptr) return;
  const bool on = m_bUnread || (m_pFriendsList != nullptr && m_pFriendsList->HasPendingRequest());
  // Only a change goes further, so a second unread message posts no second event. In a battle the
  // first one still posts status 1, while the highlight stays hidden.
  if (on == m_bIndicator) return;
  m_bIndicator = on;
  SetIMWindowShown(m_pHighlight, on && m_bSuspended);
  kv::kvDataStorage payload;
  payload.SetInt(u"status", on ? 1 : 0);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(m_nIndicatorStatusChangedEvent, GetEventerId(), payload.Data(), payload.ByteSize());
}

void IMMessengerWindow::AddHistoryLine(const kv::kvString& text, int32_t color, bool mine) {
  if (m_pHistory != nullptr) m_pHistory->AddWrappedText(static_cast<uint32_t>(color), text);
  // The event goes out even when there is no history control, so listeners elsewhere still get the
  // line.
  kv::kvDataStorage payload;
  payload.SetInt(u"mine", mine ? 1 : 0);
  payload.Set(u"text", text.c_str());
  payload.SetInt(u"color", color);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(m_nNewHistoryItemAddedEvent, GetEventerId(), payload.Data(), payload.ByteSize());
}

// Both lists are offered the buddy, since one buddy can have a row in each; every later update and
// removal must therefore reach both.
void IMMessengerWindow::AddBuddyItems(const IMBuddy& buddy) {
  if (m_pPlayersList != nullptr) m_pPlayersList->AddBuddyItem(&buddy);
  if (m_pFriendsList != nullptr) m_pFriendsList->AddBuddyItem(&buddy);
}

void IMMessengerWindow::RemoveBuddyItems(uint32_t key) {
  if (m_pPlayersList != nullptr) m_pPlayersList->RemoveBuddyItem(key);
  if (m_pFriendsList != nullptr) m_pFriendsList->RemoveBuddyItem(key);
}

void IMMessengerWindow::UpdateBuddyItems(const IMBuddy& buddy) {
  if (m_pPlayersList != nullptr) m_pPlayersList->UpdateBuddyItem(&buddy);
  if (m_pFriendsList != nullptr) m_pFriendsList->UpdateBuddyItem(&buddy);
}

kv::kvString IMMessengerWindow::GetLocalUserName() const {
  // The name comes from the list of the current page and is empty until a page has been chosen.
  return m_pCurrentList != nullptr ? m_pCurrentList->GetLocalUserName() : kv::kvString();
}

bool IMMessengerWindow::IsListed(const IMContactId& id) const {
  return (m_pPlayersList != nullptr && m_pPlayersList->HasItemForContact(id)) ||
         (m_pFriendsList != nullptr && m_pFriendsList->HasItemForContact(id));
}

uint32_t IMMessengerWindow::GetGameChatKey(bool all) const {
  if (m_pPlayersList == nullptr) return kNoBuddy;
  return all ? m_pPlayersList->GetAllKey() : m_pPlayersList->GetTeamKey();
}
