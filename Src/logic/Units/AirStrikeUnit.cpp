#include "logic/Units/AirStrikeUnit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "dsp/Trajectories/AircraftFallData.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/DamageMath.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LogicConsoleVariables.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Tactics/AirstrikeTaskForce.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/kvVariant.h"

namespace logic {

namespace {

// The map property a crash site must not overlap: obstacles that stop heavy vehicles.
constexpr uint32_t kBlocksHeavyVehicles = 2;
// The passability layer whose graph a crash site must lie on (heavy vehicles).
constexpr int32_t kCrashSiteLayer = 1;
// A crash site without an outline of its own takes the aircraft's footprint shrunk to a third.
constexpr float kWreckOutlineScale = 0.33333334f;

}  // namespace

kv::kvDMNode* FindTrajectoryItem(const kv::kvString& companyPrototype) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvDMNode* root = data != nullptr ? data->GetRoot() : nullptr;
  kv::kvDMNode* trajectories = root != nullptr ? root->GetChildByPath(u"preferences/aircrafts/trajectories") : nullptr;
  kv::kvString query;
  if (trajectories == nullptr ||
      !kv::kvDMQuery::Build(query, u"item[@prototype='%s']", {std::u16string_view(companyPrototype)}))
    return nullptr;
  return trajectories->GetNode(query);
}

namespace {

// Where a shot-down aircraft comes down, and whether a crash site may be made there.
struct CrashPoint {
  common::PointT<float> point = kNoPoint;
  bool siteAllowed = false;
};

// Draws kCrashCandidates points of the tracker's fall area, three numbers each, and takes the
// first that lies off the map or on the heavy-vehicle graph with a clear square of half side r
// around it. The draws come first and all of them, so every client draws the same count.
CrashPoint ChooseCrashPoint(CombatState& state, const FallArea& area, float r) {
  std::array<common::PointT<float>, AirStrikeUnit::kCrashCandidates> candidates;
  for (common::PointT<float>& candidate : candidates) {
    const float u1 = state.GetRandomFloat();
    const float u2 = state.GetRandomFloat();
    const float u3 = state.GetRandomFloat();
    const float s1 = FloatSqrt(u1);
    const float s2 = FloatSqrt(u2);
    const float distance = area.nearDistance + (area.farDistance - area.nearDistance) * s2;
    const float angle = area.heading + area.width * (u3 < 0.5f ? -s1 : s1) * 0.5f;
    candidate = {area.origin.x + distance * FloatCos(angle), area.origin.y + distance * FloatSin(angle)};
  }
  const Map* map = state.m_pMap;
  const float width = map != nullptr ? static_cast<float>(map->GetWidth()) : 0.0f;
  const float height = map != nullptr ? static_cast<float>(map->GetHeight()) : 0.0f;
  for (const common::PointT<float>& c : candidates) {
    const bool outside = c.x <= 0.0f || c.x >= width || c.y <= 0.0f || c.y >= height;
    if (!outside && (map->getMapLayer(kCrashSiteLayer).GetCellA(c.x, c.y) < 0 ||
                     !state.m_grid->isRectangleClear(c.x - r, c.y - r, c.x + r, c.y + r, kBlocksHeavyVehicles)))
      continue;
    return {c, c.x >= 0.0f && c.x < width && c.y >= 0.0f && c.y < height};
  }
  return {};
}

// The name of the wreck a crash of the prototype leaves: its own dead body, else the one of the
// fallback prototype.
kv::kvString WreckName(const UnitPrototype& prototype) {
  if (!prototype.dead_body.empty()) return prototype.dead_body;
  const UnitPrototype* fallback = GetUnitPrototype(AirStrikeUnit::kFallbackWreckPrototype, false);
  return fallback != nullptr ? fallback->dead_body : kv::kvString();
}

}  // namespace

void AirStrikeUnit::Serialize(kv::Archive& ar) {
  ar.BaseClass<Unit>(*this)
      .Member("m_pTracker", m_pTracker)
      .Member("m_priority", m_priority)
      .Member("m_targetPosition", m_targetPosition)
      .Member("m_formationPoint", m_formationPoint)
      .Member("m_startTime", m_startTime)
      .Member("m_finishTime", m_finishTime)
      .Member("m_forceFallingPlace", m_forceFallingPlace);
}

float AirStrikeUnit::speedOfOrigin(float max, float min) const {
  const CombatState* state = GetCurrentCombatState();
  if (state == nullptr || m_startTime == INT32_MAX) return 0.0f;
  const int32_t now = state->GetTime();
  if (now > m_finishTime) return 0.0f;
  // A run that ends where it starts has no time to slow down in: it keeps its start speed.
  const int32_t span = SaturatingSub(m_finishTime, m_startTime);
  if (span == 0) return max;
  return min + static_cast<float>(SaturatingSub(m_finishTime, now)) * (max - min) / static_cast<float>(span);
}

float AirStrikeUnit::getForwardSpeedOfOrigin() const {
  const LogicConsoleVariables& v = GetLogicConsoleVariables();
  return speedOfOrigin(v.max_speed_of_origin_forward.Get(), v.min_speed_of_origin_forward.Get());
}

float AirStrikeUnit::getBackwardSpeedOfOrigin() const {
  const LogicConsoleVariables& v = GetLogicConsoleVariables();
  return speedOfOrigin(v.max_speed_of_origin_backward.Get(), v.min_speed_of_origin_backward.Get());
}

float AirStrikeUnit::getSidewaysSpeedOfOrigin() const {
  const LogicConsoleVariables& v = GetLogicConsoleVariables();
  return speedOfOrigin(v.max_speed_of_origin_sideways.Get(), v.min_speed_of_origin_sideways.Get());
}

bool AirStrikeUnit::isPursuer() const {
  if (!GetLogicConsoleVariables().use_assault_airstrike.Get()) return false;
  const CombatState* state = GetCurrentCombatState();
  const Company* company = state != nullptr ? state->GetCompany(m_companyID) : nullptr;
  if (company == nullptr) return false;
  kv::kvDMNode* item = FindTrajectoryItem(company->GetPrototype()->name);
  if (item == nullptr) return false;
  const kv::kvString* text = item->GetAttribute(u"is_pursuer");
  return kv::variant::FromWide(text != nullptr ? text->c_str() : u"0").AsBool();
}

bool AirStrikeUnit::ApplyDamage(int32_t damage, const DamageData* shot, bool force) {
  if (m_HP < 1 || damage == 0 || hasFlags(kTakesNoDamage)) return false;
  if (!isImmortal() || force) m_HP = SaturatingSub(m_HP, damage);
  if (m_HP > 0) {
    if (shot != nullptr && shot->pWeapon != nullptr) showHit(damage, *shot, false);
    return true;
  }

  // Shot down. An aircraft carries nothing it could take along and leaves no body where it was
  // hit: what it leaves is the wreck where it crashes.
  restrictFor(15, INT32_MAX);
  CombatState* state = GetCurrentCombatState();
  if (shot != nullptr && state != nullptr) state->m_GameStatistics->onUnitKilled(m_unitID, shot->attackerCombatantID);
  if (hasFlags(kDisappearsOnDeath)) {
    showDisappearance();
    return true;
  }
  if (state == nullptr) return true;

  const UnitPrototype& prototype = *getPrototype();
  CrashPoint crash;
  if (m_pTracker != nullptr && IsNoPoint(m_forceFallingPlace))
    crash = ChooseCrashPoint(*state, m_pTracker->GetFallSector(), 2.0f * prototype.selection_radius);
  else
    crash.point = m_forceFallingPlace;

  const bool falls = m_pTracker != nullptr && !IsNoPoint(crash.point);
  dsp::AircraftFallData fall;
  const int32_t fallTime = falls ? m_pTracker->computeFall(crash.point, fall) : 0;
  const float heading = falls ? FloatAtan2(fall.m_vDirection[2], fall.m_vDirection[0]) : 0.0f;

  int32_t wreckID = -1;
  int32_t wreckPrototypeID = -1;
  const MapEntities::ItemData* record = MapEntities::getMapEntityData(WreckName(prototype));
  if (record != nullptr && crash.siteAllowed && prototype.max_HP > 0) {
    auto crashShot = std::make_unique<DamageAirData>(getCombatantId());
    crashShot->m_gridData = makeWreck(*state, record->mapProperties, record->entityProperties, prototype.max_HP,
                                      Position{crash.point.x, crash.point.y, heading});
    crashShot->m_border = record->border.empty() ? footprintInOwnFrame(kWreckOutlineScale) : record->border;
    crashShot->pWeapon = GetWeaponPrototype(kCrashWeapon);
    crashShot->shotPoint = crash.point;
    crashShot->fromPoint = crash.point;
    const int32_t now = state->GetTime();
    crashShot->timeDeparture = now;
    // The site only exists on the tracker's path, so the tracker is there to ask again.
    dsp::AircraftFallData again;
    crashShot->timeArrival = SaturatingAdd(now, m_pTracker->computeFall(crash.point, again));
    wreckID = crashShot->m_gridData.ID;
    wreckPrototypeID = record->index;
    state->AddDamage(std::move(crashShot));
  }

  if (m_pTracker != nullptr)
    PostAircraftDeathCommand(*this, crash.point.x, crash.point.y, fallTime, wreckPrototypeID, wreckID, fall);
  return true;
}

}  // namespace logic
