#pragma once
// The stage list of a network page: one row per game that can be joined, under a placeholder row
// that stands for a new game of the player's own.
// - UIMultiplayerStageInfo: a stage row ("lblName", "sprPlaying", "lblType", "lblMap",
//   "lblPlayers", "lblPing" of its Lua layout) that reads its game again on every Update, by its
//   key (LAN: the host's unique id; Internet: the staging room's name, the host's nick). A row
//   with a missing control is logged and never updated.
// - UIMultiplayerStagesList: the list control. A created or cleared list holds exactly one
//   placeholder row (AddPlaceholderItem), which a refill never moves. RefillKeys is the shared
//   refill: the leading placeholders are updated, then each key goes to the row at the current
//   index (appended when missing), and only a row whose Update succeeds takes the index, so a
//   game that cannot be shown leaves its row to the next one; surplus rows go from the end, and
//   selection and scroll stay (ListRefill).
// - UIFakeStageInfo<Stage>: the placeholder on a network's row class: never a server entry, always
//   joinable, showing "MSG_FAKE_GAMENAME", game type 0, the last scenario of the host page (when
//   game type 0 offers it, else that type's first) and "1 / 2" players.
// Rules: main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/Screens/UICommonScrollItem.h"
#include "zorez/XWin/XListBox.h"

namespace kv {
class XLabel;
class XSprite;
}  // namespace kv

class UIMultiplayerStageInfo : public UICommonScrollItem {
 public:
  explicit UIMultiplayerStageInfo(kv::XScrollPane* list);

  // Binds the row's controls (the first missing one stops it), then the row's creation and Update.
  void onGUICreate() override;
  virtual bool IsServerEntry() const { return true; }
  virtual bool CanJoin() = 0;
  // Shows the game of the key; false when it cannot be shown.
  virtual bool Update() = 0;
  // The key, then Update's answer.
  bool SetKey(const kv::kvString& key);
  const kv::kvString& GetKey() const { return m_sKey; }

  kv::XLabel* GetNameLabel() const { return m_pName; }
  kv::XSprite* GetPlayingSprite() const { return m_pPlaying; }
  kv::XLabel* GetTypeLabel() const { return m_pType; }
  kv::XLabel* GetMapLabel() const { return m_pMap; }
  kv::XLabel* GetPlayersLabel() const { return m_pPlayers; }
  kv::XLabel* GetPingLabel() const { return m_pPing; }

 protected:
  // The network's own controls, found before the common ones; false stops the binding.
  virtual bool BindOwnControls() { return true; }
  bool IsBound() const { return m_pPing != nullptr; }
  // The placeholder's texts.
  void ShowAsPlaceholder();
  static void SetLabel(kv::XLabel* label, const kv::kvString& text);

  kv::XLabel* m_pName = nullptr;
  kv::XSprite* m_pPlaying = nullptr;
  kv::XLabel* m_pType = nullptr;
  kv::XLabel* m_pMap = nullptr;
  kv::XLabel* m_pPlayers = nullptr;
  kv::XLabel* m_pPing = nullptr;
  kv::kvString m_sKey;
};

template <class Stage>
class UIFakeStageInfo : public Stage {
 public:
  // The network's row constructor updates as that row; the placeholder shows itself after it.
  explicit UIFakeStageInfo(kv::XScrollPane* list) : Stage(list) { Update(); }

  bool IsServerEntry() const override { return false; }
  bool CanJoin() override { return true; }
  bool Update() override {
    if (this->IsBound()) this->ShowAsPlaceholder();
    return true;
  }
};

class UIMultiplayerStagesList : public kv::XCustomListBox {
 public:
  UIMultiplayerStagesList(kv::XWin* parent, const kv::kvString& name);

  // Rebuilds the rows from the network's games; false (nothing changed) when they are unavailable.
  virtual bool Refill() = 0;
  virtual void AddPlaceholderItem() = 0;
  // The list's creation, then Clear.
  void onGUICreate() override;
  // Every row goes, then the placeholder comes back.
  void Clear() override;

  UIMultiplayerStageInfo* GetStage(int32_t index) const;
  UIMultiplayerStageInfo* GetSelectedStage() const;

 protected:
  // The shared refill over the games' keys; makeRow makes a real row of the network.
  void RefillKeys(const std::vector<kv::kvString>& keys, const std::function<UIMultiplayerStageInfo*()>& makeRow);
};

