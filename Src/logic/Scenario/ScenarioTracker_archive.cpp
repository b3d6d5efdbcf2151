// The tracker's saved form and its records'. The same calls drive the saved game, the state dump
// and the checksum (bit 2 of the combat state's parts), so every member below is part of all
// three; the names and their order are the format.
#include <cstdint>
#include <map>

#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/PrototypeSerializer.h"

namespace logic {

namespace {

// One entry of the race-keyed support table, as the format writes it: a pair node of the race's
// prototype reference and the settings.
struct RaceOffMapEntry {
  // A written-out literal, so renaming the C++ types leaves this text unchanged.
  static constexpr const char* kTypeName =
      "struct std::pair<int const ,struct logic::ScenarioTracker::OffMapReinfInfo>";
  // The saving loop fills this struct by position, so race has to stay declared before info. The
  // -1 stands only until a load reads the entry.
  int32_t race = -1;
  ScenarioTracker::OffMapReinfInfo info;
  // The first name is literal text kept with the format. It mentions object.first although the
  // field here is race, so renaming the field must not touch it.
  void Serialize(kv::Archive& ar) {
    ar.Member("logic::ProtoID(const_cast<int&>(object.first))", ProtoID(race)).Member("object.second", info);
  }
};

// The race-keyed table: its count, then each entry, without a member name in every archive.
void SerializeRaceTable(kv::Archive& ar, std::map<int32_t, ScenarioTracker::OffMapReinfInfo>& table) {
  // When loading, this size is just a starting value that the count read from the archive
  // replaces.
  uint32_t count = static_cast<uint32_t>(table.size());
  ar.Unnamed(count);
  if (ar.Failed()) return;
  // An archive that doesn't report saving goes on to the clear below and loses the table's
  // contents, so this branch has to return before it.
  if (ar.IsSaving()) {
    for (auto& [race, info] : table) {
      // The entry is a copy, because the map's key is const and can't be passed as a plain
      // int32_t. The map walks its races in ascending order, so equal tables are written in the
      // same order whatever order they were filled in.
      RaceOffMapEntry entry{race, info};
      ar.Unnamed(entry);
    }
    return;
  }
  table.clear();
  // The count comes from the archive, so it is checked against the smallest size of an entry
  // before it controls the loop. If refused, the table stays empty.
  if (!ar.CheckCount(count, kv::Detail::MinElementBytes<RaceOffMapEntry>(ar), "race support table")) return;
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
    RaceOffMapEntry entry;
    ar.Unnamed(entry);
    // Leaves before a partly read entry can enter the table.
    if (ar.Failed()) return;
    // emplace keeps the existing entry when the key is taken. With races 2, 5, 2 the third insert
    // returns false and the load is marked failed, while the table still holds 2 and 5.
    if (!table.emplace(entry.race, entry.info).second) {
      ar.MarkFailed("ScenarioTracker::serialize", "a race stored twice in the support table");
      return;
    }
  }
}

}  // namespace

void ControlPointInfo::Serialize(kv::Archive& ar) {
  ar.Member("id", id)
      .Member("combatant", combatant)
      .Member("point", point)
      .Member("radius", radius)
      .Member("maxResource", maxResource)
      .Member("moneyPerSecond", moneyPerSecond)
      .Member("primaryBonus", primaryBonus)
      .Member("name", name)
      .Member("description", description)
      .Member("reinforcement", reinforcement);
}

void CaptureInfo::Serialize(kv::Archive& ar) {
  ar.Member("destCombat", destCombat).Member("direction", direction).Member("percent", percent);
}

// The name "Owner(info)" differs from the field it carries, info, and is part of the format as it
// stands.
void ControlPoint::Serialize(kv::Archive& ar) {
  ar.Member("usedResources", usedResources)
      .Member("capturedCnt", capturedCnt)
      .Member("owner", owner)
      .Member("moneyPerSecond", moneyPerSecond)
      .Member("maxResource", maxResource)
      .Member("units", units)
      .Member("capturedInfo", capturedInfo)
      .Member("isHide", isHide)
      .Member("Owner(info)", info)
      .Member("isObjective", isObjective)
      .Member("objectiveID", objectiveID);
}

// The spaces inside "ProtoID( raceID )" belong to the member name. The race goes through ProtoID,
// as the key of the race table does.
void CombatantInfo::Serialize(kv::Archive& ar) {
  ar.Member("id", id)
      .Member("currentMoney", currentMoney)
      .Member("moneyPerSecond", moneyPerSecond)
      .Member("allMoney", allMoney)
      .Member("controlPointSet", controlPointSet)
      .Member("lastBuyTime", lastBuyTime)
      .Member("statistics", statistics)
      .Member("upgrades", upgrades)
      .Member("companyLimit", companyLimit)
      .Member("countBuyingCmd", countBuyingCmd)
      .Member("ProtoID( raceID )", ProtoID(raceID))
      .Member("defAviationDir", defAviationDir)
      .Member("defArtilleryDir", defArtilleryDir)
      .Member("teamId", teamId)
      .Member("modifiers", modifiers)
      .Member("spendMoney", spendMoney);
}

void MissionObjectiveInfo::Serialize(kv::Archive& ar) {
  ar.Member("state", state)
      .Member("type", type)
      .Member("timer", timer)
      .Member("timerLuaFunction", timerLuaFunction)
      .Member("isTimerPause", isTimerPause)
      .Member("description", description);
}

void ReinforcementPoint::Serialize(kv::Archive& ar) {
  ar.Member("id", id)
      .Member("isEnable", isEnable)
      .Member("point", point)
      .Member("cmdCount", cmdCount)
      .Member("lastBuyTime", lastBuyTime);
}

void RaceTHeadInfo::Serialize(kv::Archive& ar) {
  ar.Member("headTexture", headTexture).Member("artilleryAllert", artilleryAllert).Member("aviationAllert", aviationAllert);
}

void ScenarioTracker::OffMapReinfInfo::Serialize(kv::Archive& ar) {
  ar.Member("aviationReloadTime", aviationReloadTime)
      .Member("artilleryReloadTime", artilleryReloadTime)
      .Member("aviationDirection", aviationDirection)
      .Member("artilleryDirection", artilleryDirection);
}

// Loading starts from a reset tracker, reads the named members, then the unnamed race table, and
// finally checks the references between records. Saving skips the reset and the check.
void ScenarioTracker::serialize(kv::Archive& ar) {
  if (ar.IsLoading()) {
    reset();
    // The ring isn't among the archived members, so a load sets its length here, after the reset,
    // and restores no events.
    m_eventRing.resize(kEventRingSize);
  }
  ar.Member("m_combatants", m_combatants)
      .Member("m_controlPoints", m_controlPoints)
      .Member("m_controlPointIDs", m_controlPointIDs)
      .Member("m_lastUpdateTime", m_lastUpdateTime)
      .Member("m_mobs", m_mobs)
      .Member("m_reinfPoints", m_reinfPoints)
      .Member("m_playerMedalSet", m_playerMedalSet)
      .Member("m_lastGivenMedalList", m_lastGivenMedalList)
      .Member("m_isEndGame", m_isEndGame)
      .Member("m_buyingInfos", m_buyingInfos)
      .Member("m_offMapReinfByCombatant", m_offMapReinfByCombatant)
      .Member("m_race2HeadInfo", m_race2HeadInfo);
  if (!ar.Failed()) SerializeRaceTable(ar, m_offMapReinfByRace);
  // Runs last because it compares containers with each other, and only when nothing has failed, so
  // an earlier error isn't followed by a second one.
  if (ar.IsLoading() && !ar.Failed() && !loadedRecordsResolve())
    ar.MarkFailed("ScenarioTracker::serialize", "a record is missing or a control point id names no loaded point");
}

// Returns false at the first empty record or unknown control point id; empty containers pass.
bool ScenarioTracker::loadedRecordsResolve() const {
  for (const auto& [id, point] : m_controlPoints)
    if (!point) return false;
  for (const auto& [name, entry] : m_buyingInfos)
    if (!entry) return false;
  // With points 1 and 2 loaded, an id list of 1, 3 fails at 3. Empty points were refused above, so
  // finding the key is enough to know that a point is there.
  for (int32_t id : m_controlPointIDs)
    if (m_controlPoints.count(id) == 0) return false;
  for (const auto& [combatantId, combatant] : m_combatants) {
    // Must come before the inner loop, which dereferences the combatant.
    if (!combatant) return false;
    for (int32_t id : combatant->controlPointSet)
      if (m_controlPoints.count(id) == 0) return false;
  }
  return true;
}

}  // namespace logic
