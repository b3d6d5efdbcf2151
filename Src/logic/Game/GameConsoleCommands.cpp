/*
 * Parses the "game" and "shop" console lines and runs them. Frame rate and time ratio are applied
 * to the engine timer at once; other lines are posted to the main process as a command, which
 * later calls ExecuteGameConsoleCommand. There a handled flag separates a known verb that failed
 * from a form nobody recognises, and only the latter gets the format message. Lua typed on the
 * console takes its own route through RunConsoleLua, with its own checks.
 */
#include "logic/Game/GameConsoleCommands.h"

#include <atomic>
#include <memory>
#include <vector>

#include "app/Engine/EngineTimeControl.h"
#include "app/Hooks/AppScripts.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "logic/Combat/Combat.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Game/MainProcess.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Lockstep/LogicLuaState.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Log/kvLogCapture.h"

namespace logic {
namespace console {

// A console line of "game" or "shop" carried to the logic thread.
class InterprocessCmdConsole : public hrxInterprocessCmd {
 public:
  // `fromScript`: the line came from a script the program ran by itself (its failure is the run's).
  InterprocessCmdConsole(kv::kvConsoleArgs arguments, bool fromScript)
      : m_arguments(std::move(arguments)), m_fromScript(fromScript) {}
  // Runs the command; when it fails, one console line names the command and why it failed.
  void Run(hrxProcess& /*target*/) override {
    kv::kvString reason;
    bool ok = false;
    {
      // The capture is confined to this block, and its last message is copied out before it ends,
      // so the failure line logged below stays outside it.
      const kv::kvLogCapture capture;
      ok = ExecuteGameConsoleCommand(m_arguments);
      reason = capture.Last();
    }
    if (ok) return;
    kv::kvString line;
    // Rebuilds the line from its words with single spaces, so the message may differ from the
    // typed line in its spacing.
    for (const kv::kvString& word : m_arguments.Words()) line += (line.empty() ? u"" : u" ") + word;
    if (reason.empty()) reason = u"no reason was given";
    kv::kvLog::ErrorOn(kv::kLogChannelConsole, u"'%s' failed: %s", line.c_str(), reason.c_str());
    if (m_fromScript) kv::kvConsole::NoteScriptFailure(line, reason);
  }

 private:
  kv::kvConsoleArgs m_arguments;
  bool m_fromScript = false;
};

}  // namespace console

namespace {

constexpr const char16_t* kGameHelp =
    u"The Game control routine. Syntax:\n  game fps [<value>|show|hide]\n  game pause [1|0]\n"
    u"  game ratio <timer_ratio> (needs -cheats=1)\n"
    u"  game start <SCENARIO|REPLAY_FILE> [no_ai] [no_decorations] [difficulty=0|1|2]\n"
    u"             [modeX=ai|human|neutral] where X is combatant number (needs -cheats=1)\n"
    u"  game win|lose (needs -cheats=1)";
constexpr const char16_t* kShopHelp =
    u"The Shop control routine (needs -cheats=1). Syntax:\n  shop add <company_name> <combatantID>\n"
    u"  shop del <company_name> <combatantID>\n  shop money <digit> \n";

// The pause request the console sends: a player's pause, which the server serves under its rules.
constexpr uint32_t kConsolePauseKind = 3;

// Off until RegisterGameConsoleCommands reads the command line.
std::atomic<bool> g_cheats{false};

// The first argument of "shop add" names no combatant: the entry is enabled for every one.
constexpr ShopActions kMissionShop{[](int32_t, const kv::kvString& name) { ScenarioTracker::addToShop(name); },
                                   &ScenarioTracker::disableInShop, &ScenarioTracker::consoleGiveMoney};
// Never null: SetShopActions puts the mission table in place of null, so ExecuteShop dereferences
// it without a check.
std::atomic<const ShopActions*> g_shop{&kMissionShop};

// "game start": the key, index and value of a "modeX=value", "difficulty=value" or
// "victory=value" (the victory rule) word.
void ApplyStartOption(const kv::kvString& word, COMBAT_PARAMS& params) {
  // The key is the leading run of lower-case letters. "mode2=ai" splits into key "mode", index 2
  // and value "ai"; a word that starts with anything else is ignored.
  size_t keyEnd = 0;
  while (keyEnd < word.size() && word[keyEnd] >= u'a' && word[keyEnd] <= u'z') ++keyEnd;
  if (keyEnd == 0) return;
  const kv::kvString key = word.substr(0, keyEnd);
  // One character of index: a digit gives its value, anything else 0.
  const char16_t indexChar = keyEnd < word.size() ? word[keyEnd] : u'\0';
  // A single digit is read, so "modeX=" reaches combatants 0 to 9.
  const int32_t index = indexChar >= u'0' && indexChar <= u'9' ? indexChar - u'0' : 0;
  // Steps over the index character whatever it is. In "difficulty=2" that character is the "="
  // itself, giving index 0 and the value "2".
  size_t start = keyEnd < word.size() ? keyEnd + 1 : word.size();
  while (start < word.size() && (word[start] == u'=' || word[start] == u' ' || word[start] == u'\t')) ++start;
  size_t end = start;
  while (end < word.size() && word[end] != u'=' && word[end] != u' ' && word[end] != u'\t') ++end;
  const kv::kvString value = word.substr(start, end - start);
  if (key == u"mode") {
    params.modes[index] = value;
  } else if (key == u"difficulty") {
    // Wrapping the value in a one-word argument list reuses the console's own number conversion.
    params.difficulty = kv::kvConsoleArgs({value}).GetArg(0).AsInt();
  } else if (key == u"victory") {
    params.victory = kv::kvConsoleArgs({value}).GetArg(0).AsInt();
  }
}

// Combatants that neither a "modeX=" word nor the scenario give a mode play as a person (the
// first of them, when nobody else does) or as the computer, instead of failing the battle on an
// empty kind. Each default is logged.
void DefaultConsoleModes(COMBAT_PARAMS& params) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Held to the end of the function, because the scenario, its entries and their attributes are
  // all pointers into the data tree.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* scenario = FindScenarioByName(params.scenario);
  if (scenario == nullptr) return;
  kv::kvDMNodeCollection entries;
  scenario->FindNodes(u"combat/combatants/*", entries);
  // The entries are collected first, because whether any combatant is human is known only after
  // the whole list has been seen. With ids 0, 1 and 2 and only "mode1=ai" given, 0 becomes human
  // and 2 ai; with "mode1=human" both become ai.
  std::vector<int32_t> unset;
  bool human = false;
  for (kv::kvDMNode* entry : entries) {
    const kv::kvString* idText = entry->GetAttribute(u"id");
    const int32_t id = idText != nullptr ? kv::ParseLeadingInt32(*idText) : 0;
    auto given = params.modes.find(id);
    const kv::kvString* own = entry->GetAttribute(u"mode");
    // A typed mode wins over the scenario's. A typed but empty one, as in "mode1=", also hides the
    // scenario's mode and so receives a default.
    const kv::kvString mode = given != params.modes.end() ? given->second : own != nullptr ? *own : kv::kvString();
    if (mode.empty()) unset.push_back(id);
    human = human || mode == u"human";
  }
  for (int32_t id : unset) {
    params.modes[id] = human ? u"ai" : u"human";
    human = true;
    kv::kvLog::MessageOn(kv::kLogChannelFile | kv::kLogChannelConsole, u"game start: combatant %d plays as '%s' (no mode%d= given)",
                         id, params.modes[id].c_str(), id);
  }
}

// "game start <scenario|replay> [options]" with the cheats switch.
bool StartConsoleGame(const kv::kvConsoleArgs& arguments) {
  COMBAT_PARAMS params;
  params.scenario = arguments.Word(2);
  params.mode = COMBAT_PARAMS::kModeLocal;
  params.additional_flags = 0;
  for (int32_t i = 3; i < arguments.GetCount(); ++i) {
    const kv::kvString& word = arguments.Word(i);
    if (word == u"no_ai") {
      params.additional_flags += COMBAT_PARAMS::kFlagNoAi;
    } else if (word == u"no_decorations") {
      params.additional_flags += COMBAT_PARAMS::kFlagNoDecorations;
    } else {
      ApplyStartOption(word, params);
    }
  }
  // The extension is tested on a lower-case copy, so "Duel.REP" counts as a replay too and is
  // loaded by the name "duel". A scenario keeps its name as typed.
  kv::kvString lower = params.scenario;
  lower.MakeLower();
  constexpr std::u16string_view kReplayExtension = u".rep";
  if (lower.size() >= kReplayExtension.size() &&
      lower.compare(lower.size() - kReplayExtension.size(), kReplayExtension.size(), kReplayExtension) == 0) {
    ReplayManager* replays = ReplayManager::Instance();
    if (replays == nullptr) return false;
    lower.resize(lower.size() - kReplayExtension.size());
    if (!replays->LoadByName(lower)) return false;
    COMBAT_PARAMS recorded;
    if (!replays->ReadStartParams(recorded)) {
      kv::kvLog::ErrorOn(kv::kLogChannelStatus, u"Invalid replay data");
      return false;
    }
    // The recorded parameters replace everything typed, so options after a replay name have no
    // effect. The mode has to be set after this copy, which would otherwise overwrite it.
    params = recorded;
    params.mode = COMBAT_PARAMS::kModeReplay;
  } else {
    DefaultConsoleModes(params);
  }
  auto* game = new LGameQuickCombat(u"ConsoleGameSingle");
  return game->StartGame(params);
}

bool ExecuteGame(const kv::kvConsoleArgs& arguments, bool& handled) {
  // Assumes a known verb and is taken back only at the end. "start", "win" and "lose" without the
  // cheats switch also fall through to that end, which lets the caller explain the switch.
  handled = true;
  const kv::kvString& verb = arguments.Word(1);
  if (verb == u"start" && GameConsoleCheats()) return StartConsoleGame(arguments);
  if (verb == u"pause") {
    GameClient* client = GetCurrentGameClient();
    // A pause makes sense only for a client that is already running the battle; in any other phase
    // the command fails.
    if (client == nullptr || client->GetPhase() != ClientPhase::Running) return false;
    client->QueueOutgoing(std::make_unique<cmd::protocol::GamePauseRequest>(kConsolePauseKind, true));
    return true;
  }
  if ((verb == u"win" || verb == u"lose") && GameConsoleCheats()) {
    GameClient* client = GetCurrentGameClient();
    if (client == nullptr) return false;
    // Must be taken before the game pointer is fetched and held while its flags are read.
    CurrentGameLock hold;
    const LGameBase* game = GetCurrentGame();
    // A game whose rules lack this flag gets no command, yet the line still counts as done and no
    // failure is printed.
    if (game != nullptr && (game->m_ruleFlags & kRuleConsoleWinLose) != 0) {
      auto outcome = std::make_unique<cmd::control::WinLoseCmd>();
      outcome->m_combatantID = 0;
      outcome->m_isVictory = verb == u"win";
      outcome->m_isStatistic = true;
      client->SendControl(std::move(outcome));
    }
    return true;
  }
  handled = false;
  return false;
}

bool ExecuteShop(const kv::kvConsoleArgs& arguments, bool& handled) {
  handled = true;
  // Loaded once, so one command works with one table even if another is installed meanwhile.
  const ShopActions& shop = *g_shop.load();
  const kv::kvString& verb = arguments.Word(1);
  const int32_t count = arguments.GetCount();
  // The count includes the command word: "shop add X 2" has four words and the combatant at index
  // 3. Without that word the action is given ALL_COMBATANT.
  const int32_t combatant = count > 3 ? arguments.GetArg(3).AsInt() : ScenarioTracker::ALL_COMBATANT;
  if (verb == u"add" || verb == u"del") {
    // The verb is known but its argument is absent, so the command fails as handled, without the
    // format message.
    if (count < 3) return false;
    (verb == u"add" ? shop.enableCompany : shop.disableCompany)(combatant, arguments.Word(2));
    return true;
  }
  if (verb == u"money") {
    if (count < 3) return false;
    shop.addMoney(combatant, arguments.GetArg(2).AsInt());
    return true;
  }
  handled = false;
  return false;
}

}  // namespace

bool GameConsoleCheats() { return g_cheats.load(); }
void SetGameConsoleCheats(bool on) { g_cheats.store(on); }
// Only the address is stored, so the table must outlive its use.
void SetShopActions(const ShopActions* actions) { g_shop.store(actions != nullptr ? actions : &kMissionShop); }

void RegisterGameConsoleCommands() {
  // Only the value 1 switches the cheats on; other numbers leave them off.
  SetGameConsoleCheats(kv::kvCommandLine::Instance().GetOption("cheats").AsInt() == 1);
  kv::kvConsole* console = kv::kvConsole::getInstance();
  console->RegisterCommand(u"game", kGameHelp, OnGameConsoleCommand);
  console->RegisterCommand(u"shop", kShopHelp, OnGameConsoleCommand);
}

void UnregisterGameConsoleCommands() {
  // Existing() can answer null, in which case there is nothing to take back.
  if (kv::kvConsole* console = kv::kvConsole::Existing()) {
    console->Unregister(u"game");
    console->Unregister(u"shop");
  }
}

// True means that the line was applied or posted, not that the command succeeded; a posted command
// reports its own failure later from Run.
bool OnGameConsoleCommand(const kv::kvConsoleArgs& arguments) {
  // Just the three-word forms are served here. "game fps" alone, or "game ratio 2" without cheats,
  // is posted instead and ends in one of the messages of ExecuteGameConsoleCommand.
  if (arguments.Word(0) == u"game" && arguments.GetCount() == 3) {
    const kv::kvString& verb = arguments.Word(1);
    app::EngineTimeControl* timer = app::EngineTimeControl::Installed();
    if (verb == u"fps") {
      const kv::kvString& value = arguments.Word(2);
      if (timer != nullptr) {
        if (value == u"show" || value == u"hide") {
          timer->ShowFrameRate(value == u"show");
        } else {
          timer->SetTimeMode(arguments.GetArg(2).AsInt(), -1.0f);
        }
      }
      return true;
    }
    if (verb == u"ratio" && GameConsoleCheats()) {
      const float ratio = arguments.GetArg(2).AsFloat();
      // Negative ratios are refused; 0 is accepted.
      if (ratio < 0.0f) return false;
      if (timer != nullptr) timer->SetTimeMode(0, ratio);
      return true;
    }
  }
  MainProcess* process = MainProcess::Instance();
  // Without an active main process nothing would run the command, so the line fails right away.
  if (!process || static_cast<const kv::Subsystem&>(*process).GetState() != kv::Subsystem::State::Active) return false;
  // The arguments are copied into the command, and whether a script is running this line is asked
  // now, because the command executes after this call has moved on.
  process->PostCommand(
      std::make_unique<console::InterprocessCmdConsole>(arguments, kv::kvConsole::getInstance()->RunsScriptLine()));
  return true;
}

bool MultiplayerBattleRuns() {
  // The lock ends with the function, so the answer describes the moment of the call and no longer.
  CurrentGameLock hold;
  const LGameBase* game = GetCurrentGame();
  return game != nullptr && (game->m_ruleFlags & kRuleMultiplayerOnly) != 0;
}

void RunConsoleLua(const kv::kvString& code) {
  if (code.empty()) return;
  GameClient* client = GetCurrentGameClient();
  if (client == nullptr) {
    kv::kvLog::MessageOn(kv::kLogChannelConsole, u"Error: GameClient is not initialized.");
    return;
  }
  // The mission scripts run on every client of a battle: code typed on one client alone would set
  // it apart from the others. The host (whose process serves the battle) and a single player may.
  if (GetCurrentGameServer() == nullptr) {
    kv::kvLog::MessageOn(kv::kLogChannelConsole,
                         u"Error: lua runs in the battle's scripts only on the host or in a single-player battle.");
    return;
  }
  // The host of a multiplayer battle passes the server check above and is stopped here, so only
  // battles without that rule flag reach the Lua state.
  if (MultiplayerBattleRuns()) {
    kv::kvLog::MessageOn(kv::kLogChannelConsole,
                         u"Error: lua 1 is refused while a multiplayer battle runs: the battle's scripts must run alike on every client.");
    return;
  }
  client->GetLuaState().ExecuteStringW(code, true);
}

bool ExecuteGameConsoleCommand(const kv::kvConsoleArgs& arguments) {
  bool handled = false;
  bool result = false;
  const kv::kvString& command = arguments.Word(0);
  if (command == u"game") {
    result = ExecuteGame(arguments, handled);
  } else if (command == u"shop" && GameConsoleCheats()) {
    result = ExecuteShop(arguments, handled);
  }
  // A known verb keeps its own result, even a failed one; what follows deals with lines that no
  // handler took.
  if (handled) return result;
  // A form that exists only for developers says so, instead of looking misspelt.
  const kv::kvString& verb = arguments.Word(1);
  const bool developerForm =
      command == u"shop" || (command == u"game" && (verb == u"start" || verb == u"win" || verb == u"lose" ||
                                                    verb == u"ratio"));
  // With cheats on, a malformed developer line such as "game ratio" without a number skips this
  // branch and gets the general message.
  if (developerForm && !GameConsoleCheats()) {
    kv::kvString form = command;
    // "game" has forms open to everybody, so the verb is named as well; "shop" needs the switch as
    // a whole.
    if (command == u"game") form += u" " + verb;
    kv::kvLog::MessageOn(kv::kLogChannelConsole,
                         u"Error: Parameters format not correct: '%s' needs the switch -cheats=1", form.c_str());
    return false;
  }
  kv::kvLog::MessageOn(kv::kLogChannelConsole, u"Error: Parameters format not correct");
  return false;
}

}  // namespace logic
