#pragma once
// InetCombatParamsWatcher: the battle-parameter watcher of an Internet staging page
// ("InetCombatParamsWatcher" in the event manager). It applies the staging room's keys ("SlSt<row>",
// "Race<row>") to the game screen's parameters when made and on every key update, and on every
// players update of the staging room rebuilds from the players' "Cbt" keys both the screen's slot
// player map (number → nick; "7" and "07" are one entry, a later player replaces an earlier one)
// and the combatant map (row → nick, rows of the stage only: "Cbt" is another player's text).
// It hears only the published engine's own peer wrapper.
// Rules: main thread; the peer wrapper is read under the online engine's lock, then its own, and
// the parameters are written after both are let go.
#include <cstdint>

#include "ui/Multiplayer/CombatParamsWatcher.h"
#include "zorez/Events/kvEventer.h"

class InetCombatParamsWatcher : public CombatParamsWatcher, public kv::kvEventer {
 public:
  static constexpr const char16_t* kName = u"InetCombatParamsWatcher";

  // Listens on the queue (the page's).
  explicit InetCombatParamsWatcher(int32_t queue);
  ~InetCombatParamsWatcher() override;

  int32_t GetEventQueue() const override { return m_nQueue; }
  // Every watched staging-room key, named without its travelling prefixes, in key order.
  void readStageKeys() override;
  // The slot player map and the combatant map from the staging room's players; nothing changes
  // while the room's players cannot be read.
  void rebuildCombatants() override;

  void OnRoomKeyUpdated();
  void OnPlayersUpdated();

 private:
  int32_t m_nQueue;
};
