#pragma once
// logic::LGameBase: the game mode, the logic entry that turns battle start parameters into a
// running battle (a game server and a game client under it; the client owns the battle entry)
// and takes it down again. Exactly one game mode exists at a time: each new one ends the previous
// one in its constructor. Other threads reach it through GetCurrentGame while they hold the
// recursive current-game lock. The mode also saves and loads a running game, fills the
// description of a saved game, restarts a battle with the same parameters and ends a battle on
// an unrecoverable error.
// Rules: constructed, started, ticked, stopped and destroyed on the logic thread, a child of the
// root entry; Serialize runs on the thread that saves or loads while the logic thread waits.
// The class name of a mode (GetClassName: "LGameQuickCombat", ...) names it in saved games and in
// its start log line, whatever entry name it was given.
#include <cstdint>

#include "app/Process/hrxLogicEntry.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/CombatParams.h"
#include "logic/Game/GameInfo.h"

namespace kv {
class Archive;
class kvDMNode;
}  // namespace kv

namespace logic {

class LGameBase : public hrxLogicEntry {
 public:
  // The rule word of the base mode and the quick combat (0x2532); m_ruleFlags holds the kRule* bits.
  static constexpr uint32_t kDefaultRuleFlags =
      kRuleConsoleWinLose | kRuleRestart | kRuleSaveLoad | kRulePauseRequests | kRulePauseKey | kRuleAlliesAsPlayer;
  // The URI of the local game server.
  static constexpr const char16_t* kLocalServerURI = u"local://game_v1";
  // The named event the loading screen sets once it shows the start of a battle.
  static constexpr const char16_t* kStartCombatEvent = u"Local\\LGameBase_StartCombat";

  // Builds the entry under parent (the root entry) with default start parameters; under the
  // current-game lock destroys the current game mode, if any, and becomes the current one.
  LGameBase(hrxLogicEntry* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override { return u"LGameBase"; }
  // Tears the whole subtree (client, server, battle) and the mode down under the current-game lock.
  void Destroy() override;

  // Saves or loads the mode with its battle (running flag, start parameters, mode data, and with
  // a running battle the rule data, the server, the client and the runtime data).
  virtual void Serialize(kv::Archive& ar);
  // The mode's own saved data; the base has none.
  virtual void SerializeModeData(kv::Archive& ar);
  // The "runtime_data" child of the battle's scenario node; only with a running battle.
  virtual void SerializeRuntimeData(kv::Archive& ar);
  // Fills the saved game's description; false when the mode cannot be saved now.
  virtual bool FillSaveInfo(GAME_INFO& info) = 0;
  // Starts a battle with the parameters; true when started (mode 0 and modes above 4 start none
  // and answer true). False, with the status record, box and log the failure calls for, when a
  // battle exists already, the scenario is unknown or the server or client cannot start.
  virtual bool StartGame(const COMBAT_PARAMS& params);
  // Destroys the client and the server and clears the replays; true when either existed.
  virtual bool StopGame();
  // Stops and, once the display side is idle, starts again with the same parameters; false at
  // once when nothing was stopped.
  virtual bool RestartGame();
  // Ends the battle after an unrecoverable error and shows the text.
  virtual void OnError(const kv::kvString& text);
  // Builds the "_server" description under the scenario node for modes 1 and 2.
  virtual void ReadParameters(kv::kvDMNode* scenario);

  const COMBAT_PARAMS& GetParams() const { return m_params; }

  uint32_t m_ruleFlags = kDefaultRuleFlags;

 protected:
  // Writes "Close:" on the status channel and clears the current-game pointer, under the lock.
  ~LGameBase() override;
  // The tick of the tutorial, quick-combat and skirmish modes: a mode without a game client
  // destroys itself; otherwise its children are ticked.
  void TickEndingWithoutClient();

  COMBAT_PARAMS m_params;
};

// The current game mode or null. Does not lock: hold the current-game lock while using the mode.
LGameBase* GetCurrentGame();
// The recursive current-game lock. It comes before the game-client lock and the data lock; the
// main thread's interface takes it, so a wait for the main thread lets go of it
// (app/Process/MainThreadSharedLock.h).
void LockCurrentGame();
void UnlockCurrentGame();
// Enters the lock when no other thread holds it; false otherwise.
bool TryLockCurrentGame();

// Holds the current-game lock for its scope.
class CurrentGameLock {
 public:
  CurrentGameLock() { LockCurrentGame(); }
  ~CurrentGameLock() { UnlockCurrentGame(); }
  CurrentGameLock(const CurrentGameLock&) = delete;
  CurrentGameLock& operator=(const CurrentGameLock&) = delete;
};

}  // namespace logic
