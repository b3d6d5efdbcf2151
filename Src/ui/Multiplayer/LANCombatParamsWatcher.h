#pragma once
// LANCombatParamsWatcher: the battle-parameter watcher of a LAN staging page ("LANCombatParamsWatcher"
// in the event manager). It reads the lobby keys into the parameters when made and on every
// "LobbyClient.KeyUpdated", and rebuilds the combatant map from the clients' "Cbt" keys when made
// and on every "LobbyClient.ClientsUpdated".
// "Cbt" is a key each client may write for itself, so only values naming a row (0..3) are taken;
// the host's start check compares every seated row with this map, which keeps a self-written
// "Cbt" from starting the battle with wrong rows.
// Rules: main thread; the lobby is read under the online engine's lock, then the client's.
#include <cstdint>

#include "ui/Multiplayer/CombatParamsWatcher.h"
#include "zorez/Events/kvEventer.h"

class LANCombatParamsWatcher : public CombatParamsWatcher, public kv::kvEventer {
 public:
  static constexpr const char16_t* kName = u"LANCombatParamsWatcher";

  // Listens on the queue (the page's).
  explicit LANCombatParamsWatcher(int32_t queue);
  ~LANCombatParamsWatcher() override;

  int32_t GetEventQueue() const override { return m_nQueue; }
  void readStageKeys() override;
  void rebuildCombatants() override;
  void OnKeyUpdated();

 private:
  int32_t m_nQueue;
};
