#pragma once
// The Internet slots containers: the slots of a staging page kept in the peer wrapper's staging
// room. Rows are "SlSt<row>" and "Race<row>" room keys, each player's row its "Cbt" player key;
// the player id of a row is the player's peer nick.
// - UIInetSlotsContainer (a client's): reads the room, sends its wishes to the room's host as peer
//   commands, writes no key and publishes nothing.
// - UIInetSlotsContainerHost: writes the keys (while the local player hosts the room), seats the
//   players who join and keeps "NPl" and "MPl" published as its group-room player keys, the usable
//   row count also as the room's player limit.
// Peer commands reach the container with the sender's nick as the service names it; the base
// container acts only for that sender's own row.
// Numbers in keys are other players' texts: a value that is not a decimal 32-bit integer counts
// as absent.
// The engine is the published one unless the container was given one (several copies in one
// process); the container hears only its own peer wrapper's events.
// Rules: main thread only; the wrapper is read under the engine's lock, then the wrapper's.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/Multiplayer/UISlotsContainer.h"

namespace kv {
class kvDataStorage;
}

namespace gs {
class Engine;
class PeerWrapper;
}  // namespace gs

class UIInetSlotsContainer : public UISlotsContainer {
 public:
  UIInetSlotsContainer(kv::XWin* parent, const kv::kvString& name, gs::Engine* engine = nullptr);
  ~UIInetSlotsContainer() override;

  UISlotInfo* createSlot(const kv::kvString& name) override;
  void kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) override;
  bool collectStagePlayers(std::vector<StagePlayerEntry>& players) override;
  bool setStageKey(const kv::kvString& playerId, const kv::kvString& key, const kv::kvString& value) override;
  bool sendCommand(const char16_t* target, const kv::kvString& command, const kv::kvString& params) override;
  bool isStageHost(const kv::kvString& uid) override;
  kv::kvString getLocalPlayerId() override;

  // The engine the container works with (null: none).
  gs::Engine* GetEngine() const;
  // Runs the reader on the engine's peer wrapper under both locks; false without one.
  bool WithPeer(const std::function<bool(gs::PeerWrapper&)>& read) const;

  void OnPlayersUpdated();
  void OnRoomKeyUpdated();
  void OnPeerCommand();

 protected:
  // The payload of the event being handled, when the container's own peer wrapper raised it.
  bool ReadOwnPeerEvent(kv::kvDataStorage& payload) const;

 private:
  gs::Engine* m_pEngine;
};

class UIInetSlotsContainerHost : public UIInetSlotsContainer {
 public:
  UIInetSlotsContainerHost(kv::XWin* parent, const kv::kvString& name, gs::Engine* engine = nullptr);

  bool isHost() override;
  bool publishPlayerCount(int32_t count) override;
  bool publishMaxPlayers(int32_t count) override;

  void OnPlayerJoined();
};

// The decimal 32-bit integer at the start of a key's value; `absent` for a missing value, one
// without digits or one that does not fit.
int32_t ReadKeyNumber(const char16_t* value, int32_t absent);
