#pragma once
// logic::LGameMultiplayer ("LGameMultiplayer"): the game mode of a LAN or Internet match, the
// logic side of the match screens. Its late start opens the match screen of the online mode; the
// screen's "StartCombat" starts the battle; the start parameters' slots become the "_server"
// description (FillServerNode); it is never saved; at the end of an Internet match it reports
// every player's result to the statistics service, once.
// Rules: as logic::LGameBase. SetPlayers comes from the interface's thread: the player list is
// guarded by the current-game lock, which the logic thread holds while it reports and clears it.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Game/LGameBase.h"

namespace app {
class FrontEndScreen;
}

namespace logic {

class CombatState;

class LGameMultiplayer : public LGameBase {
 public:
  static constexpr const char* kTypeName = "class logic::LGameMultiplayer";

  // One player of an Internet match.
  struct Player {
    kv::kvString UniqueId;  // the text the start parameters' combatant map holds for the slot
    int32_t ProfileID = 0;  // the statistics profile
  };

  // Created under the root entry; rule flags 0x1DA85.
  LGameMultiplayer();

  kv::kvString GetClassName() const override { return u"LGameMultiplayer"; }
  // Opens the match screen of the online mode (none when the engine is off) and listens to its
  // "StartCombat"; then the base start.
  bool onInitInstance() override;
  void Tick() override { hrxLogicEntry::Tick(); }
  // A multiplayer game is never saved: false.
  bool FillSaveInfo(GAME_INFO& info) override;
  // Unbinds the client's "StateChanged", reports and clears the players, tells the screen to
  // update, then the base stop.
  bool StopGame() override;
  // Replaces the scenario's "_server" with FillServerNode of the start parameters.
  void ReadParameters(kv::kvDMNode* scenario) override;

  // Any thread: replaces the player list with a copy.
  void SetPlayers(const std::vector<Player>& players);
  // The profile ids of the players in list order, joined by ",".
  kv::kvString GetProfileIdList() const;

  // The screen's and the client's events (logic thread).
  void OnStartCombat();
  void OnClientStateChanged();

  // Builds "clients" under the server node from the parameters' slots: one "client" per player
  // (the local player's first), the computer and neutral slots on the first client, the local
  // player's (the host's client runs them). False for a null node.
  static bool FillServerNode(kv::kvDMNode* server, const COMBAT_PARAMS& params);
  // The combatant of the slot whose combatant-map text equals uid; else the first combatant
  // without a slot entry; else -1.
  int32_t FindCombatantByUid(const kv::kvString& uid, const CombatState& state) const;

  // The screen; null when the interface made none.
  app::FrontEndScreen* GetScreen() const { return m_screen.get(); }

 protected:
  // Switches the online engine off and closes the screen.
  ~LGameMultiplayer() override;

 private:
  // Reports the players once (Internet only) and empties the list.
  void ReportAndClearPlayers();
  void ReportCombatResults();

  std::shared_ptr<app::FrontEndScreen> m_screen;
  std::vector<Player> m_players;  // under the current-game lock
  int32_t m_stateChangedEvent = -1;
};

}  // namespace logic
