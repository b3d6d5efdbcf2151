#pragma once
// logic::Combat: the logic entry of one battle, a child of the game client's entry. Its start loads
// the map file and the scenario into the one combat state, creates the combatant records and sends
// the display layer the commands that build the scene; every tick it ticks its combatant entries
// and runs the evaluation queue up to the target time the game client allows. It owns the map,
// the layer graphs, the combat state and the shared AI data, and saves and restores them.
// Everything visible goes out as display commands or as events to the battle HUD window.
// Rules: logic thread only. The combat state exists from the constructor to the destructor, so the
// current combat state is valid exactly while the entry exists.
#include <cstdint>
#include <list>
#include <memory>

#include "app/Process/hrxLogicEntry.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

class Map;
class LayerGraphSet;

namespace app {
class CombatScreen;
}

namespace kv {
class kvDMNode;
class kvStream;
}  // namespace kv

namespace logic {

class CombatState;
class CommonAIData;
class GameCombatant;

// One combatant entry the battle re-creates when it is restored.
struct CombatantEntry {
  kv::kvString sType;              // "human", "ai", "observer", "tutorial" or "neutral"
  int32_t ID = -1;                 // the combatant id
  GameCombatant* entry = nullptr;  // a child of the battle entry, not owned
  // "sType", "ID", then "*combatant": the entry's own form. Loading re-creates the entry first in
  // the battle being restored (else the game client's battle); a kind that makes no entry fails
  // the archive.
  void Serialize(kv::Archive& ar);
};

class Combat : public hrxLogicEntry {
 public:
  static constexpr const char* kTypeName = "class logic::Combat";
  // The most combatant ids of a scenario: the start parameters' slots.
  static constexpr int32_t kMaxCombatantId = 15;
  // The most nodes one data-tree search of the set-up returns.
  static constexpr uint32_t kMaxNodes = 2048;

  // Under parent, named "Combat": creates the HUD window, the combat state (the current one from
  // now on) and the shared AI data, in that order.
  explicit Combat(hrxLogicEntry* parent);

  kv::kvString GetClassName() const override { return u"logic::Combat"; }
  // Builds the battle from the scenario node (SetScenarioNodeId first); false fails the start.
  bool onInitInstance() override;
  // One logic tick: attaches the HUD on the first, ticks the combatant entries, then runs the
  // evaluation queue up to the target time.
  void Tick() override;

  void SetScenarioNodeId(int32_t nodeId) { m_scenarioNodeId = nodeId; }
  int32_t GetScenarioNodeId() const { return m_scenarioNodeId; }
  // Lets the battle run up to time (ms) and tells the HUD (event 101).
  void SetTargetTime(int32_t time);
  // Creates, starts and (record true) records the entry of the kind for the combatant; null for
  // an unknown kind (logged).
  GameCombatant* AddCombatant(const kv::kvString& kind, int32_t combatantId, bool record);
  // Reads the map file named by the scenario's "landscape/map"; false (logged by the reader)
  // leaves the battle without a map.
  bool LoadMap(kv::kvDMNode& scenario);
  // The scenario's bound on live companies a side may hold for a script's creation to be carried
  // out ("combat/script_company_bound"); BattleRules::m_nScriptCompanyBound when it gives none, and
  // a value outside 0 to BattleRules::m_nMaxScriptCompanyBound is logged and clamped.
  static int32_t ScriptCompanyBound(kv::kvDMNode& scenario);
  // Loads the map, starts the combat state and creates the combatant records of the scenario and
  // the neutral one.
  bool LoadCombatants(kv::kvDMNode& scenario);
  // Pushes one UnitPrecaching of the companies the scenario's precaching files name.
  void PrecacheUnits(kv::kvDMNode& scenario);
  // Pushes one CreateDecorations per map-entity file of "decorations/item" that loads.
  void LoadDecorations(kv::kvDMNode& scenario);
  // Saves or restores the battle: the scenario name, "(*m_combatState)", "m_pCommonAIData",
  // "m_CombatantEntries".
  void Serialize(kv::Archive& ar);
  // Reads a command container from a disposition (a "FW_DSP0006" archive) and applies it; false
  // leaves the battle unchanged.
  bool ApplyDisposition(kv::kvStream& stream);

  // The battle HUD window; null when the interface made none.
  const std::shared_ptr<app::CombatScreen>& GetCombatUI() const { return m_pCombatUI; }
  CombatState* GetCombatState() const { return m_combatState.get(); }
  CommonAIData* GetCommonAIData() const { return m_pCommonAIData.get(); }
  Map* GetMap() const { return m_pMap.get(); }
  const std::list<CombatantEntry>& GetCombatantEntries() const { return m_CombatantEntries; }

  // The battle whose archive is being read, while Serialize runs; else null.
  static Combat* Restoring();

 protected:
  // Queues the scene clean-up, closes the HUD, forgets the entries, frees what the battle owns;
  // the game client forgets the battle.
  ~Combat() override;

 private:
  // Steps of the start after the combat state started.
  bool BuildScene(kv::kvDMNode& scenario);

  std::shared_ptr<app::CombatScreen> m_pCombatUI;  // display-only; the window tree holds it once attached
  std::unique_ptr<CombatState> m_combatState;
  int32_t m_scenarioNodeId = -1;          // not saved: found again by the scenario name
  std::unique_ptr<Map> m_pMap;
  std::unique_ptr<LayerGraphSet> m_pLayerGraphs;
  std::unique_ptr<CommonAIData> m_pCommonAIData;
  std::list<CombatantEntry> m_CombatantEntries;
  bool m_attachPending = true;            // the HUD is attached at the first tick
};

// The scenario node "/root/game/scenarios/*/scenario[@name='<name>']", or null. The name comes
// from other players, replays and saves: it enters the query only through the data tree's
// guarded formatting. Takes the data lock for the search; callers that keep using the node hold
// it themselves.
kv::kvDMNode* FindScenarioByName(const kv::kvString& name);

}  // namespace logic
