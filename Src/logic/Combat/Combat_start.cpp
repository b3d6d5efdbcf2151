// The battle's start: the map, the combat state, the combatant records and the display commands
// that build the scene, in the order the display layer expects them.
#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneSetUp.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/BattleSetupServices.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/LayerGraph.h"
#include "logic/Combat/Map.h"
#include "logic/Combat/MapFile.h"
#include "logic/Core/DataLock.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitsIntersections.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/Words.h"

namespace logic {

namespace {

constexpr int32_t kLogAndStatus = kv::kLogChannelFile | kv::kLogChannelStatus;

// The whole text as a decimal int32 (an optional sign, then digits only).
bool ParseId(const kv::kvString& text, int32_t& id) {
  const std::string narrow = text.ToUtf8();
  const char* end = narrow.data() + narrow.size();
  // from_chars stops at the first character it cannot use, so "12a" parses 12 but leaves last
  // short of end and is refused. It skips no leading spaces, takes no plus sign, and reports an
  // error for values beyond int32.
  auto [last, error] = std::from_chars(narrow.data(), end, id);
  return error == std::errc() && last == end && !narrow.empty();
}

// Adds every number of the list (separated by runs of ",", " " and ";") as an enemy of the side.
void AddEnemies(CombatState& cs, int32_t combatantID, std::u16string_view list) {
  for (std::u16string_view word : kv::SplitWords(list, u", ;")) {
    int32_t enemy = 0;
    // Words that do not begin with a number are ignored: "1, 2;x" adds 1 and 2.
    if (kv::TryParseLeadingInt32(word, enemy)) cs.AddEnemy(combatantID, enemy);
  }
}

int32_t StartDifficulty() {
  const COMBAT_PARAMS* params = GetCurrentCombatParams();
  // Without start parameters, the difficulty is the one a default-constructed COMBAT_PARAMS
  // carries.
  return params ? params->difficulty : COMBAT_PARAMS().difficulty;
}

// The queue receives the raw pointer, so callers finish filling a command before pushing it and
// leave it alone afterwards.
void Push(dsp::CmdBase* command) { dsp::CmdQueue::getInstance()->PushLocked(command); }

}  // namespace

bool Combat::LoadMap(kv::kvDMNode& scenario) {
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Map...");
  kv::kvDMNode* mapNode = scenario.GetNode(u"landscape/map");
  if (!mapNode) return false;
  std::unique_ptr<Map> map;
  std::unique_ptr<LayerGraphSet> graphs;
  // Loads into locals first. When the file fails, the battle and its state keep the map and graphs
  // they had.
  if (!LoadMapFile(mapNode->getValue().toWString(), map, graphs)) return false;
  m_pMap = std::move(map);
  m_pLayerGraphs = std::move(graphs);
  // The state borrows both objects from the battle. These pointers have to be renewed whenever the
  // owners above are replaced, or they would refer to destroyed objects.
  m_combatState->m_pMap = m_pMap.get();
  m_combatState->m_pLayerGraphs = m_pLayerGraphs.get();
  return true;
}

int32_t Combat::ScriptCompanyBound(kv::kvDMNode& scenario) {
  const int32_t given =
      scenario.GetValueByPath(u"combat/script_company_bound", Variant::fromInt(BattleRules::m_nScriptCompanyBound)).toInt();
  // The clamp applies to the default from BattleRules as well as to the scenario's own value. A
  // given -5 becomes 0 and is logged, while a value in range passes silently.
  const int32_t bound = std::clamp(given, 0, BattleRules::m_nMaxScriptCompanyBound);
  if (bound != given)
    kv::kvLog::Error(u"%S: the scenario's script_company_bound %d is outside 0 to %d; %d is used",
                     "logic::Combat::ScriptCompanyBound", given, BattleRules::m_nMaxScriptCompanyBound, bound);
  return bound;
}

bool Combat::LoadCombatants(kv::kvDMNode& scenario) {
  // The map, the scenario node id and the company bound are all in the state before Start() runs.
  if (!LoadMap(scenario)) return false;
  CombatState& cs = *m_combatState;
  cs.m_scenarioNodeId = m_scenarioNodeId;
  cs.m_scriptCompanyBound = ScriptCompanyBound(scenario);
  cs.Start();
  const int32_t difficulty = StartDifficulty();

  kv::kvDMNodeCollection nodes(kMaxNodes);
  scenario.FindNodes(u"combat/combatants/*", nodes);
  for (kv::kvDMNode* node : nodes) {
    const kv::kvString* idText = node->GetAttribute(u"id");
    // Stays -1 when the attribute is missing, and the range test below refuses negative ids.
    int32_t id = -1;
    // An id outside the start parameters' slots would make the filling loop below run away.
    if (!idText || !ParseId(*idText, id) || id < 0 || id > kMaxCombatantId) {
      kv::kvLog::Error(u"%S: combatant id '%s' is not one of 0 to %d; node skipped", "logic::Combat::LoadCombatants",
                       idText ? idText->c_str() : u"", kMaxCombatantId);
      continue;
    }
    const kv::kvString* raceName = node->GetAttribute(u"ingame_race");
    const RacePrototype* race = GetRacePrototype(raceName);  // an absent race is reported
    // The combatant table hands out the smallest free id, so records are added until this id
    // exists. If 0 and 1 exist and the node says 3, the loop creates 2 and 3, both with this
    // node's race. A node whose id already exists creates nothing and contributes only its
    // enemies.
    while (!cs.GetCombatant(id)) {
      auto combatant = std::make_unique<Combatant>(0);
      combatant->SetRace(race);
      combatant->m_eDifficulty = difficulty;
      cs.AddCombatant(std::move(combatant));
    }
    if (const kv::kvString* enemies = node->GetAttribute(u"enemies")) AddEnemies(cs, id, *enemies);
  }
  // Added after the scenario's sides because ids are given in order: with 0 to 2 taken, the
  // neutral side becomes 3. Adding it earlier would take an id that a scenario node may name.
  auto neutral = std::make_unique<Combatant>(Combatant::kStateNeutral);
  neutral->SetRace(GetRacePrototype(u"neutral"));
  neutral->m_eDifficulty = difficulty;
  cs.AddCombatant(std::move(neutral));
  return true;
}

bool Combat::onInitInstance() {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (!data) return false;
  // Held until the scene is built, since the scenario node and the nodes found below it are used
  // by pointer throughout.
  DataLock lock(*data);
  kv::kvDMNode* scenario = data->GetNodeById(m_scenarioNodeId);
  if (!scenario) return false;
  // LoadMap makes the same test but returns false without a message; testing here lets the log
  // give the reason.
  if (!scenario->GetNode(u"landscape/map")) {
    kv::kvLog::ErrorOn(kLogAndStatus, u"Can't load map. Filename is not set.");
    return false;
  }
  if (!LoadCombatants(*scenario)) return false;
  return BuildScene(*scenario);
}

bool Combat::BuildScene(kv::kvDMNode& scenario) {
  // Opens the progress bracket that the last ExecutionProgress of this method closes; everything
  // that builds the scene is queued in between.
  auto* begin = new dsp::cmd::ExecutionProgress();
  begin->m_bBegin = true;
  Push(begin);

  kv::kvDMNode* sceneNode = scenario.GetNode(u"landscape/scene");
  if (!sceneNode) {
    kv::kvLog::ErrorOn(kv::kLogChannelStatus, u"'landscape/scene' is not specified");
    return false;
  }
  auto* scene = new dsp::cmd::SceneInit();
  scene->m_bPostinitMode = false;
  // Reads the size from the loaded map, so LoadCombatants must have succeeded before this method
  // is called.
  scene->m_wWidth = m_pMap->GetWidth();
  scene->m_wHeight = m_pMap->GetHeight();
  scene->m_bNightScene = scenario.GetValueByPath(u"landscape/night_scene", Variant::fromInt(0)).toInt() != 0;
  scene->m_sLandscapePath = sceneNode->getValue().toWString();
  Push(scene);

  if (dsp::GetGameTweakables().use_unit_precaching) PrecacheUnits(scenario);

  const COMBAT_PARAMS* params = GetCurrentCombatParams();
  // Decorations are the default: they are left out only when start parameters exist and carry the
  // flag. The initial house states follow the same condition and are pushed after the decorations.
  if (!params || (params->additional_flags & COMBAT_PARAMS::kFlagNoDecorations) == 0) {
    LoadDecorations(scenario);
    m_combatState->m_poFortificationManager->pushInitialHouseStates();
  }

  kv::kvDMNodeCollection caches(kMaxNodes);
  scenario.FindNodes(u"fortifications/file", caches);
  for (kv::kvDMNode* node : caches) {
    const kv::kvString file = node->getValue().toWString();
    // Fortification files load whether or not decorations were skipped. One that fails is logged
    // and does not stop the battle's start.
    if (!m_combatState->m_poFortificationManager->LoadCache(file, false, false))
      kv::kvLog::ErrorOn(kLogAndStatus, u"Unable to load file: '%s'", file.c_str());
  }

  m_combatState->m_UnitsIntersections->rebuild();

  if (kv::kvDMNode* script = scenario.GetNode(u"startup/console_script")) {
    auto* command = new dspCmd_RunConsoleInAppThread();
    // The node holds only the script's path, and the console command is formed around it: "a.txt"
    // becomes "load a.txt".
    command->m_sCommand = kv::kvString::Format(u"load %s", script->getValue().toWString().c_str());
    Push(command);
  }
  kv::kvDMNodeCollection commands(kMaxNodes);
  scenario.FindNodes(u"startup/console_cmd", commands);
  // These values are complete console commands, sent as they stand. They are queued after the
  // script, so the script's load command comes first.
  for (kv::kvDMNode* node : commands) {
    auto* command = new dspCmd_RunConsoleInAppThread();
    command->m_sCommand = node->getValue().toWString();
    Push(command);
  }

  // The second SceneInit carries only the mode flag, without size or landscape path. It has to
  // follow the commands that fill the scene.
  auto* postInit = new dsp::cmd::SceneInit();
  postInit->m_bPostinitMode = true;
  Push(postInit);
  Push(new dsp::cmd::ExecutionProgress());

  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Combat state ready");
  return true;
}

}  // namespace logic
