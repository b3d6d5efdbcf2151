#pragma once
// UISlotInfo: one row of a stage's slots container, the seat of one participant: its position,
// its status list (open, closed, a computer level), the occupant's nick, a race list, the
// occupant's ready state, and buttons to move into the row and to kick the occupant. The row
// applies nothing itself: what the user changes goes out through its request operations, which a
// network's row class passes on, and the row shows the outcome when the stage data comes back
// (refresh). Which controls show, and which are enabled, follows the local user's role (host or
// not), whether the row is the local player's own, and the row's state: a free, closed or
// computer row shows its status list, a row a player holds the player's nick in its place.
// Statuses are those of GameTypes.h; 5 (none) is never selected. A row with status 0 and a player
// id holds a player; status 0 without one is free.
// Rules: main thread only. The control pointers are null until onGUICreate found them all; a
// missing control is logged ("UIInit: control not found - %s") and leaves the row unbound.
#include <cstdint>

#include "zorez/XWin/XSprite.h"

namespace kv {
class XComboBox;
class XLabel;
class XTextButton;
}  // namespace kv

class UISlotInfo : public kv::XSprite {
 public:
  static constexpr const char16_t* kKickedByHost = u"$MSG_KICKED_BY_HOST";
  // The input blocker after every request: hold and fade seconds.
  static constexpr float kBlockerHold = 1.5f;
  static constexpr float kBlockerFade = 0.3f;

  explicit UISlotInfo(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());
  ~UISlotInfo() override = default;

  // Stores the occupant's id and refreshes.
  virtual void setPlayer(const kv::kvString& playerId);
  virtual void kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) = 0;
  // The local player wants to sit in this row.
  virtual void requestPosition(int32_t position) = 0;
  virtual void requestRace(int32_t position, const kv::kvString& race) = 0;
  // False refuses the change.
  virtual bool requestStatus(int32_t position, int32_t status) = 0;
  // The local user hosts the stage.
  virtual bool isHostView() = 0;
  // The occupant is the local player.
  virtual bool isOwnSlot() = 0;
  virtual bool isReady() = 0;
  // The row's status, race and nick as the stage data has them (5 / empty when it has none).
  virtual int32_t getRemoteStatus() = 0;
  virtual kv::kvString getRemoteRace() = 0;
  virtual kv::kvString getRemoteNick() = 0;

  // Finds the controls, binds their events, creates as a sprite, fills both lists.
  void onGUICreate() override;

  // Shows the row from the stage data and the local role.
  void refresh();
  // The number shown minus one; -1 when nothing is shown.
  int32_t getPosition() const;
  void setPosition(int32_t index);
  const kv::kvString& getPlayer() const { return m_zPlayer; }
  bool hasPlayer() const;
  bool isTaken() const;
  bool isAI() const;
  bool isClosed() const;
  int32_t getStatus() const { return m_nStatus; }
  // Selects the status (5 is ignored) and remembers it.
  void setStatus(int32_t status, bool raiseEvent);
  // Selects the race of that name; an unknown name changes nothing.
  void setRace(const kv::kvString& race, bool raiseEvent);
  // The name of the selected race; empty when none.
  kv::kvString getRaceName() const;
  // Whether onGUICreate found every control.
  bool IsBuilt() const { return m_btnKick != nullptr && m_sptTeamSeparatorBottom != nullptr; }

  kv::XLabel* GetPosLabel() const { return m_lblPos; }
  kv::XComboBox* GetStatusList() const { return m_cbSlotStatus; }
  kv::XLabel* GetNickLabel() const { return m_lblNick; }
  kv::XComboBox* GetRaceList() const { return m_cbRace; }
  kv::XTextButton* GetChangePosButton() const { return m_btnChangePos; }
  kv::XLabel* GetReadyLabel() const { return m_lblReady; }
  kv::XTextButton* GetKickButton() const { return m_btnKick; }
  kv::XSprite* GetBackground() const { return m_sptBackground; }
  kv::XSprite* GetSeparatorTop() const { return m_sptTeamSeparatorTop; }
  kv::XSprite* GetSeparatorBottom() const { return m_sptTeamSeparatorBottom; }

  void onKickClicked();
  void onChangePosClicked();
  void onRaceChanged();
  void onSlotStatusChanged();

 private:
  void BlockInput();
  int32_t SelectedStatus() const;

  kv::XLabel* m_lblPos = nullptr;
  kv::XComboBox* m_cbSlotStatus = nullptr;
  kv::XLabel* m_lblNick = nullptr;
  kv::XComboBox* m_cbRace = nullptr;
  kv::XTextButton* m_btnChangePos = nullptr;
  kv::XLabel* m_lblReady = nullptr;
  kv::XTextButton* m_btnKick = nullptr;
  kv::XSprite* m_sptBackground = nullptr;
  kv::XSprite* m_sptTeamSeparatorTop = nullptr;
  kv::XSprite* m_sptTeamSeparatorBottom = nullptr;
  kv::kvString m_zPlayer;
  int32_t m_nStatus = 0;
};

// Shows or hides a window (null does nothing).
void SetWindowShown(kv::XWin* window, bool visible);
// Enables or disables a window (null does nothing).
void SetWindowEnabled(kv::XWin* window, bool enabled);
