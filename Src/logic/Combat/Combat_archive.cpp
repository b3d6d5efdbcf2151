// Saving and restoring a battle, and applying a unit disposition.
#include <memory>

#include "logic/AI/CommonAIData.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Disposition.h"
#include "logic/Core/CommandContainer.h"
#include "logic/Core/DataLock.h"
#include "logic/Game/GameCombatant.h"
#include "logic/Lockstep/GameClient.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace logic {

namespace {

// Points at the battle whose Serialize is running, on saving as well as loading, and is null
// otherwise. It lets nested entries reach their battle without a parameter.
Combat* g_restoring = nullptr;

// The entry's own form, as a value node of the archive.
struct EntryForm {
  // Borrowed from the CombatantEntry being serialized; the wrapper lives only for one Member call
  // and frees nothing.
  GameCombatant* entry;
  void Serialize(kv::Archive& ar) const { entry->Serialize(ar); }
};

}  // namespace

Combat* Combat::Restoring() { return g_restoring; }

void CombatantEntry::Serialize(kv::Archive& ar) {
  ar.Member("sType", sType);
  ar.Member("ID", ID);
  // Stops here so that a kind or id that failed to read is never used to create a combatant.
  if (ar.Failed()) return;
  if (ar.IsLoading()) {
    Combat* battle = Combat::Restoring();
    // Covers an entry loaded outside Combat::Serialize, where the current client's battle takes
    // the new combatant.
    if (!battle && GetCurrentGameClient()) battle = GetCurrentGameClient()->GetCombat();
    // The object must exist before its members can be read into it, which is why sType and ID come
    // first in the archive.
    entry = battle ? battle->AddCombatant(sType, ID, false) : nullptr;
    if (!entry) {
      ar.MarkFailed("logic::CombatantEntry::Serialize", "the stored combatant kind makes no entry");
      return;
    }
  }
  if (!entry) {
    ar.MarkFailed("logic::CombatantEntry::Serialize", "the entry has no combatant");
    return;
  }
  EntryForm form{entry};
  ar.Member("*combatant", form);
}

void Combat::Serialize(kv::Archive& ar) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (!data) {
    ar.MarkFailed("logic::Combat::Serialize", "there is no data tree");
    return;
  }
  if (ar.IsLoading()) {
    std::u16string name;
    ar.Read(name);
    if (ar.Failed()) return;
    kv::kvDMNode* scenario = nullptr;
    {
      // The lock spans the search and the reading of the node id, and ends with this block, before
      // the map is loaded.
      DataLock lock(*data);
      scenario = FindScenarioByName(kv::kvString(name));
      if (scenario) {
        m_scenarioNodeId = scenario->GetNodeId();
        m_combatState->m_scenarioNodeId = m_scenarioNodeId;
      }
    }
    if (!scenario) {
      ar.MarkFailed("logic::Combat::Serialize", "the saved scenario is not in the data tree");
      return;
    }
    // The archive names the scenario but holds no map, so the map is loaded afresh, before the
    // combat state's members are read.
    if (!LoadMap(*scenario)) {
      ar.MarkFailed("logic::Combat::Serialize", "the scenario's map cannot be loaded");
      return;
    }
    m_combatState->m_scriptCompanyBound = ScriptCompanyBound(*scenario);
  } else {
    kv::kvDMNode* scenario = data->GetNodeById(m_scenarioNodeId);
    const kv::kvString* name = scenario ? scenario->GetAttribute(u"name") : nullptr;
    ar.Write(name ? static_cast<const std::u16string&>(*name) : std::u16string());
  }
  // The earlier value is put back at the end, so one battle serialized inside another does not
  // lose the outer one. A return added between the two assignments would leave a stale pointer.
  Combat* outer = g_restoring;
  g_restoring = this;
  ar.Member("(*m_combatState)", *m_combatState);
  ar.Member("m_pCommonAIData", m_pCommonAIData);
  // An archive without AI data still yields a battle with a fresh CommonAIData object, unless
  // reading failed.
  if (ar.IsLoading() && !m_pCommonAIData && !ar.Failed()) m_pCommonAIData = std::make_unique<CommonAIData>();
  ar.Member("m_CombatantEntries", m_CombatantEntries);
  g_restoring = outer;
}

bool Combat::ApplyDisposition(kv::kvStream& stream) { return logic::ApplyDisposition(stream, *m_combatState); }

}  // namespace logic
