#pragma once
// The player list of a network page: who else can be played with.
// - UIMultiplayerPlayerInfo: a player row ("lblNickname", "sprPlaying" of its Lua layout) that
//   reads its player again on every Update, by its key (LAN: the copy's unique id; Internet: the
//   nick). A row with a missing control is logged and never updated.
// - UIMultiplayerPlayersList: the list control; its networks refill it in place (ListRefill):
//   each player goes to the row at the current index (appended when missing), and only a row
//   whose Update succeeds takes the index.
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XListBox.h"

namespace kv {
class XLabel;
class XSprite;
}  // namespace kv

class UIMultiplayerPlayerInfo : public kv::XScrollItem {
 public:
  explicit UIMultiplayerPlayerInfo(kv::XScrollPane* list);

  // The row's creation, then its controls (the first missing one stops it), then Update.
  void onGUICreate() override;
  // Shows the player of the key; false when the player gets no row.
  virtual bool Update() = 0;
  // The key, then Update's answer.
  bool SetKey(const kv::kvString& key);
  const kv::kvString& GetKey() const { return m_sKey; }
  kv::XLabel* GetNicknameLabel() const { return m_pNickname; }
  kv::XSprite* GetPlayingSprite() const { return m_pPlaying; }

 protected:
  bool IsBound() const { return m_pPlaying != nullptr; }

  kv::XLabel* m_pNickname = nullptr;
  kv::XSprite* m_pPlaying = nullptr;
  kv::kvString m_sKey;
};

class UIMultiplayerPlayersList : public kv::XCustomListBox {
 public:
  UIMultiplayerPlayersList(kv::XWin* parent, const kv::kvString& name);

  // Rebuilds the rows from the network's players; false (nothing changed) when unavailable.
  virtual bool Refill() = 0;
  UIMultiplayerPlayerInfo* GetPlayer(int32_t index) const;
};
