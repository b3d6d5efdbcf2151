#pragma once
// The slots containers of the LAN staging pages: the seating kept in the LAN lobby.
// - UILANSlotsContainer (a client's page): rows are UILANSlot; the container writes no stage key
//   (only the host's does), asks the host through storages {"cmd", "sender", "params"}, kicks
//   through the lobby (whose server takes kicks from the host's connection only) and reads the
//   players and their "Cbt" rows from the lobby's client table. It reassigns its rows on every
//   client-table change and on every change of a "SlSt" or "Race" key, and hands every storage to
//   the container's command handling with the "sender" that the lobby server wrote from the
//   connection it came on.
// - UILANSlotsContainerHost (the host's page): also writes the stage keys, seats a client that
//   joins, publishes the player counts (report rows 8 and 9; the maximum also becomes the lobby's
//   capacity, which disconnects the surplus), and starts only when every seated row's combatant
//   entry names that row's player (so a client's self-written "Cbt" blocks the start).
// Rules: main thread; the lobby is reached under the online engine's lock, then the client's.
#include <vector>

#include "ui/Multiplayer/UISlotsContainer.h"

class UILANSlotsContainer : public UISlotsContainer {
 public:
  UILANSlotsContainer(kv::XWin* parent, const kv::kvString& name);

  UISlotInfo* createSlot(const kv::kvString& name) override;
  void kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) override;
  bool collectStagePlayers(std::vector<StagePlayerEntry>& players) override;
  bool setStageKey(const kv::kvString& playerId, const kv::kvString& key, const kv::kvString& value) override;
  bool sendCommand(const char16_t* target, const kv::kvString& command, const kv::kvString& params) override;
  bool isStageHost(const kv::kvString& uid) override;

  void OnClientsUpdated();
  void OnKeyUpdated();
  void OnStorageArrived();
};

class UILANSlotsContainerHost : public UILANSlotsContainer {
 public:
  UILANSlotsContainerHost(kv::XWin* parent, const kv::kvString& name);

  bool isHost() override { return true; }
  bool publishPlayerCount(int32_t count) override;
  bool publishMaxPlayers(int32_t count) override;
  bool canStart() override;

  void OnClientJoined();
};
