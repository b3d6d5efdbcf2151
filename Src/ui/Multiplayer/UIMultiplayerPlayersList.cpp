/*
 * Ties a player row to the two controls of its layout and redraws it through Update when it is
 * created or given a new key. The list side adds a typed lookup of its rows.
 */
#include "ui/Multiplayer/UIMultiplayerPlayersList.h"

#include "ui/Multiplayer/NetworkPageControls.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

UIMultiplayerPlayerInfo::UIMultiplayerPlayerInfo(kv::XScrollPane* list) : kv::XScrollItem(list) {}

void UIMultiplayerPlayerInfo::onGUICreate() {
  kv::XScrollItem::onGUICreate();
  // Both members are stored together after both lookups succeed, so IsBound can test m_pPlaying
  // alone and still vouch for the nickname label.
  if (!IsBound()) {
    auto* nickname = FindPageControl<kv::XLabel>(*this, u"lblNickname");
    if (nickname == nullptr) return;
    auto* playing = FindPageControl<kv::XSprite>(*this, u"sprPlaying");
    if (playing == nullptr) return;
    m_pNickname = nickname;
    m_pPlaying = playing;
  }
  Update();
}

bool UIMultiplayerPlayerInfo::SetKey(const kv::kvString& key) {
  m_sKey = key;
  return Update();
}

UIMultiplayerPlayersList::UIMultiplayerPlayersList(kv::XWin* parent, const kv::kvString& name)
    : kv::XCustomListBox(parent, name) {}

UIMultiplayerPlayerInfo* UIMultiplayerPlayersList::GetPlayer(int32_t index) const {
  return dynamic_cast<UIMultiplayerPlayerInfo*>(GetItem(index));
}
