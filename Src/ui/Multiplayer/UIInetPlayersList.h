#pragma once
// The Internet player list: the players of the current group room who run this very version, the
// local player among them, in the room's order.
// - UIInetPlayerInfo: the row ("InitInetPlayerInfo" of the network page's Lua file): the display
//   nick (the nick without "-gs"; "-" when empty) with a profile hint, the playing mark (in a
//   staging room or playing), the tactical skill "TS" grouped by thousands ("-" without the key,
//   "~" for no number) and the buddy buttons: add for another player who is no buddy, remove for
//   one who is, neither for the local player or without presence. The row follows the buddy list
//   ("GPWrapper.BuddyChanged") on its own, without a refill of the list. The profile button asks
//   the Internet screen for the player's full profile; add and remove open the buddy dialogs.
//   The nick label carries the player's typed profile hint ("#type=profile", the nick and the
//   profile id; none for profile 0), which the Internet screen's hint call turns into its window.
// - UIInetPlayersList: refilled from the group room's player list when the wrapper has it.
// Rules: main thread only; the peer wrapper is read under the online engine's lock, then its own,
// and the presence wrapper's inside that.
#include <cstdint>

#include "ui/Multiplayer/UIMultiplayerPlayersList.h"

namespace kv {
class XButton;
}

class UIInetPlayerInfo : public UIMultiplayerPlayerInfo {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UINetworkPage.lua:InitInetPlayerInfo";
  explicit UIInetPlayerInfo(kv::XScrollPane* list);

  kv::kvString GetClassName() const override;
  // The buttons and the skill label (the first missing one stops it), the clicks, then the base.
  void onGUICreate() override;
  bool Update() override;
  void OnBuddyChanged();
  void OnShowProfile();
  void OnAddPlayer();
  void OnRemovePlayer();

  kv::XButton* GetAddButton() const { return m_pAddButton; }
  kv::XButton* GetRemoveButton() const { return m_pRemoveButton; }
  kv::XLabel* GetSkillLabel() const { return m_pTacticalSkill; }

 private:
  // The player's profile id from the group room (0 when the player is not there).
  int32_t FindProfileId() const;

  kv::XButton* m_pAddButton = nullptr;
  kv::XButton* m_pRemoveButton = nullptr;
  kv::XLabel* m_pTacticalSkill = nullptr;
};

class UIInetPlayersList : public UIMultiplayerPlayersList {
 public:
  UIInetPlayersList(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  bool Refill() override;
};
