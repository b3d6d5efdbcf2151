#pragma once
// IMMessengerWindow: the messenger's window over every screen ("Messenger", built by
// "Data/GUI/Outgame/Multiplayer/UIMessenger.lua"): the pages "Players" and "Friends" with their
// lists, the history "lbMessages", the inline send panel inside the body "bodyMessenger", the
// quick game chat "winSendStandalone" and the unread indicator "sprHighlight". The body and the
// quick game chat are never both open; every change of the body posts "BodyStatusChanged", every
// history line "NewHistoryItemAdded" ({"mine", "text", "color"}), every change of the indicator
// "IndicatorStatusChanged" ({"status"}). Escape closes the body or the quick game chat; the window
// passes no key on. It publishes itself as the messenger while it lives and creates the list and
// panel types of its screen file. Over the multiplayer screen's pages (suspended) the panel
// "panelMessenger" shows the messenger's own button; a battle's interface resumes it (the panel
// without that button: the interface's switch stands for it), the battle's end suspends it (the
// panel hidden over the briefing) and the multiplayer screen takes it back after the battle.
// Rules: main thread only; one at a time.
#include <cstdint>

#include "ui/Messenger/IMMessenger.h"
#include "ui/Screens/UIPagedBase.h"
#include "zorez/XWin/UICreator.h"

class IMMessengerContactList;
class IMMessengerFriendsList;
class IMMessengerPlayerList;
class IMSendPanel;
class UIAutoWrappedListBox;
class UIFlashSprite;

namespace kv {
class XButton;
class XSprite;
}  // namespace kv

class IMMessengerWindow final : public UIPagedBase, public IMMessenger, public kv::UIProvider {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIMessenger.lua";
  static constexpr int32_t kKeyEscape = 1;

  IMMessengerWindow();
  ~IMMessengerWindow() override;

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  bool Run() override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  void OnPageChanged(int32_t index) override;
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& name) override;

  // IMMessenger.
  void SetOpened(bool opened) override;
  // Resumed, the panel shows without the messenger's own button and highlight; suspended, the
  // panel is hidden until ReturnFromBattle shows it again with them.
  void SetSuspended(bool suspended) override;
  void ReturnFromBattle() override;
  // The quick game chat is shown.
  bool IsBodyOpen() const override;
  void ShowStandaloneSend() override { ShowStandaloneSend(true, true); }
  void ShowStandaloneSend(bool show, bool all) override;
  void AddHistoryLine(const kv::kvString& text, int32_t color, bool mine) override;
  bool IsOpened() const override;

  IMMessengerPlayerList* GetPlayersList() const { return m_pPlayersList; }
  IMMessengerFriendsList* GetFriendsList() const { return m_pFriendsList; }
  IMSendPanel* GetInlinePanel() const { return m_pSendInline; }
  IMSendPanel* GetStandalonePanel() const { return m_pSendStandalone; }
  bool IsIndicatorOn() const { return m_bIndicator; }
  bool IsSuspended() const { return m_bSuspended; }

  int32_t m_nBodyStatusChangedEvent = -1;
  int32_t m_nNewHistoryItemAddedEvent = -1;
  int32_t m_nIndicatorStatusChangedEvent = -1;

 protected:
  void AddBuddyItems(const IMBuddy& buddy) override;
  void RemoveBuddyItems(uint32_t key) override;
  void UpdateBuddyItems(const IMBuddy& buddy) override;
  void UpdateIndicator() override;
  kv::kvString GetLocalUserName() const override;
  bool IsListed(const IMContactId& id) const override;
  uint32_t GetGameChatKey(bool all) const override;

 private:
  void OpenBody();
  void CloseBody();
  // Hides the quick game chat: no target, the focus back, the panel off.
  void HideStandalone();
  void OnListSelectionChanged();
  void RestoreFocus();
  void PostBodyStatus();
  // "btnMaximize" while the body is closed and "sprHighlight" while the indicator is on, both only
  // while suspended; "btnMinimize" while the body is open.
  void ShowOpenCloseButtons();

  bool m_bSuspended = true;
  bool m_bIndicator = false;
  IMMessengerContactList* m_pCurrentList = nullptr;
  IMMessengerPlayerList* m_pPlayersList = nullptr;
  IMMessengerFriendsList* m_pFriendsList = nullptr;
  kv::XSprite* m_pBody = nullptr;
  kv::XWin* m_pPanel = nullptr;
  kv::XButton* m_pBtnMaximize = nullptr;
  kv::XButton* m_pBtnMinimize = nullptr;
  kv::XWin* m_pTxtPlayersActive = nullptr;
  kv::XWin* m_pTxtFriendsActive = nullptr;
  kv::XWin* m_pTxtPlayersInactive = nullptr;
  kv::XWin* m_pTxtFriendsInactive = nullptr;
  IMSendPanel* m_pSendInline = nullptr;
  IMSendPanel* m_pSendStandalone = nullptr;
  UIAutoWrappedListBox* m_pHistory = nullptr;
  kv::XWin* m_pWinSendStandalone = nullptr;
  UIFlashSprite* m_pHighlight = nullptr;
};
