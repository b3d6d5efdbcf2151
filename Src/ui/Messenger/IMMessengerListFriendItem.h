#pragma once
// IMMessengerListFriendItem: a row of the friends list: the presence status icon with its hint,
// and either the remove button or, while the friend's request is pending, the request button
// with its flashing highlight.
// Rules: main thread only.
#include "ui/Messenger/IMMessengerListItem.h"

class UIFlashSprite;

namespace kv {
class XSprite;
}  // namespace kv

class IMMessengerListFriendItem : public IMMessengerListItem {
 public:
  static constexpr const char16_t* kOnlineIcon =
      u"texture: Data/GUI/Outgame/Multiplayer/dds/Messenger/player_icon.dds, src-rect:0|0|14|14";
  static constexpr const char16_t* kOfflineIcon =
      u"texture: Data/GUI/Outgame/Multiplayer/dds/Messenger/player_icon.dds, src-rect:14|0|28|14";

  IMMessengerListFriendItem(IMMessengerContactList* list, const IMBuddy* buddy);

  void onGUICreate() override;
  bool Update(const IMBuddy* buddy) override;
  kv::XButton* GetRequestButton() const { return m_pBtnRequest; }
  UIFlashSprite* GetRequestHighlight() const { return m_pSprRequestHighlight; }

 private:
  void OnRequestClicked();

  kv::XSprite* m_pSprStatusIcon = nullptr;
  kv::XButton* m_pBtnRequest = nullptr;
  UIFlashSprite* m_pSprRequestHighlight = nullptr;
};
