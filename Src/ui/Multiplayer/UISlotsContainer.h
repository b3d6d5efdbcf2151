#pragma once
// UISlotsContainer: the control "cntSlots" of both staging pages, a container of the four rows
// (UISlotInfo). On the host it owns the seating: which player sits in which row, every row's
// status and race, all published as stage keys ("SlSt<row>", "Race<row>" and the player key
// "Cbt"), and it serves the players' requests ("RCbt", "RRace<row>"). On a client it shows what
// the host published and sends the local player's wishes to the host. It gives the row exchange
// its access to the rows (SlotSwapExchange.h) and decides whether the battle may start.
// Network-neutral: each network's container classes (made through the page's kv::UIProvider)
// supply the pure operations (rows, keys, commands, kicking, the stage's players). A variant
// hands onStageCommand only a sender its network vouches for; the container acts for that
// sender alone ("RCbt" moves it, "RRace" needs it in the row).
// Layouts are teams x players per team (2 x 1 or 2 x 2); row r belongs to team r / players per
// team. Terms: a row has a player (player id, status 0), is free (status 0, no id), is taken
// (otherwise), has a computer (status 2, 3, 4); a participant is a player or a computer.
// Rules: main thread only. The most recently made container is the current one (GetCurrent)
// until it is destroyed; its destruction closes the live swap dialog.
#include <cstdint>
#include <vector>

#include "ui/Multiplayer/SlotSwapExchange.h"
#include "zorez/XWin/XContainer.h"

namespace logic {
struct COMBAT_PARAMS;
}

class UISlotInfo;

// A player of the stage and the row its "Cbt" key names (-1 for none).
struct StagePlayerEntry {
  kv::kvString playerId;
  int32_t row = -1;
};

class UISlotsContainer : public kv::XContainer, public SlotsSwapHost, public SlotsSwapClient {
 public:
  static constexpr const char16_t* kStatusKey = u"SlSt";
  static constexpr const char16_t* kRaceKey = u"Race";
  static constexpr const char16_t* kRowKey = u"Cbt";
  static constexpr const char16_t* kRequestRow = u"RCbt";
  static constexpr const char16_t* kRequestStatus = u"RSlSt";
  static constexpr const char16_t* kRequestRace = u"RRace";
  static constexpr const char16_t* kRoomFull = u"$MSG_KICKED_THE_ROOM_IS_FULL";

  explicit UISlotsContainer(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());
  ~UISlotsContainer() override;

  static UISlotsContainer* GetCurrent();

  // Assigns the stage's players to the rows of the layout.
  virtual void refreshFromStage();
  virtual void setLayout(int32_t teams, int32_t playersPerTeam);
  virtual bool canStart();
  // The local copy hosts the stage (the host variants answer true).
  virtual bool isHost();
  // After the seating changed (host): pending exchanges of emptied rows end, counts go out.
  virtual void onSlotsChanged();
  // Seats a player who has just joined (host), or removes it when the stage is full.
  virtual void placeNewPlayer(const kv::kvString& playerId);
  // The variant's row class as a child of the container.
  virtual UISlotInfo* createSlot(const kv::kvString& name) = 0;
  virtual void kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) = 0;
  // The stage's players and their rows; false when the stage cannot be read.
  virtual bool collectStagePlayers(std::vector<StagePlayerEntry>& players) = 0;
  // A command from another copy, with the sender the network vouches for.
  virtual void onStageCommand(const kv::kvString& sender, const kv::kvString& command, const kv::kvString& params);
  // Writes a stage key (player id empty: a game key); false when not written.
  virtual bool setStageKey(const kv::kvString& playerId, const kv::kvString& key, const kv::kvString& value) = 0;
  // Publish the participant count and the usable row count (false here: nothing to publish to).
  virtual bool publishPlayerCount(int32_t count);
  virtual bool publishMaxPlayers(int32_t count);
  // The local player's id (the online engine's unique id; empty without an engine).
  virtual kv::kvString getLocalPlayerId();
  // The battle being prepared (the game screen's; null without a screen).
  virtual logic::COMBAT_PARAMS* getCombatParams();

  // Creates the rows, then arranges.
  void onGUICreate() override;

  // SlotSwapInterface, for both exchange sides.
  const char16_t* getRowPlayer(int32_t row) override;
  const char16_t* getRowNick(int32_t row) override;
  int32_t getPlayerRow(const kv::kvString& uid) override;
  // SlotsSwapHost: exchanges two seated players with their races (host only).
  bool swapRows(int32_t rowA, int32_t rowB) override;

  void createSlots();
  void publishUnknownStatuses();
  // The rows of the layout a player may move to: free rows (wide: every row without a player)
  // and, unless excluded, its own row.
  std::vector<int32_t> candidateRows(const kv::kvString& playerId, bool wide, bool excludeOwn);
  bool movePlayer(const kv::kvString& playerId, int32_t row, bool forced);
  bool setRowStatus(int32_t row, int32_t status);
  bool setRowRace(int32_t row, const kv::kvString& race);
  UISlotInfo* findRowByPlayer(const kv::kvString& playerId);
  // Rows in the layout.
  int32_t getRowCount() const;
  int32_t countPlayers() const;
  int32_t countAI() const;
  int32_t countClosed() const;
  int32_t countTaken() const;
  void updatePlayerCount();
  void updateMaxPlayers();

  UISlotInfo* GetSlot(int32_t row) const;
  int32_t GetTeams() const { return m_nTeams; }
  int32_t GetPlayersPerTeam() const { return m_nPlayersPerTeam; }
  bool IsHostToBePlaced() const { return m_bPlaceHostFirst; }

 private:
  // The row of the layout with that number, else null.
  UISlotInfo* LayoutRow(int32_t row) const;

  int32_t m_nTeams = 0;
  int32_t m_nPlayersPerTeam = 0;
  std::vector<UISlotInfo*> m_vSlots;
  bool m_bPlaceHostFirst = true;
  // Rows whose status the host has published once (bit per row): a row the stage knows no status
  // of gets its own, so that every copy reads the seating from the stage.
  uint32_t m_nStatusesPublished = 0;
  // Nothing is published yet: the first count always goes out.
  static constexpr int32_t kUnpublished = -1;
  int32_t m_nPublishedPlayers = kUnpublished;
  int32_t m_nPublishedMax = kUnpublished;
};
