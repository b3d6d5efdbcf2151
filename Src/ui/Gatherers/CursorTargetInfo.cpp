/*
 * Resolves the cursor point into ids for the HUD. Update clears the earlier results, finds the
 * grid cell and control point, then chooses one unit entity: from the requested company if one is
 * set, else the nearest whose selection radius covers the cursor, with the picked entity as the
 * fallback. That entity supplies the ids, and the companies gatherer's records supply the group
 * and control state.
 */
#include "ui/Gatherers/CursorTargetInfo.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "app/Hooks/AppTime.h"
#include "dsp/Display/DisplayServices.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "ui/Gatherers/CompaniesGatherer.h"

namespace {

constexpr int32_t kAircraftClass = 4;
constexpr int32_t kReinforcementNotControllable = 5;
constexpr float kWideSearchFactor = 3.0f;
constexpr float kMinRadius = 1.0f;
constexpr float kMinWideRadius = 20.0f;

float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// The entity's map position as its item shows it; false without an item.
bool EntityPoint(const dsp::UnitEntity& entity, float& x, float& y) {
  dsp::BaseController* item = entity.GetItemController();
  if (item == nullptr) return false;
  // The display point (a, b) is the map point (y, x).
  item->GetPosition2D(&y, &x);
  return true;
}

}  // namespace

void CursorTargetInfo::Update(const dsp::CmdDispatcher& entities) {
  const float now = GetTimeSeconds(true);
  if (now < m_lastUpdateTime + kUpdateInterval) return;
  m_lastUpdateTime = now;

  // Cleared only past the interval check, so calls in between leave the last results standing. An
  // early return below leaves whatever was not reached at -1.
  m_foundEntityID = m_combatantID = m_groupID = m_companyID = m_companyPrototypeID = m_entityID = m_unitPrototypeID =
      m_controlPointID = -1;
  m_controlTaken = false;
  m_gridCell = logic::GetBattleGridCell({m_cursorX, m_cursorY});

  // A control point stands at the engine point (map x, 0, map y).
  entities.ForEachControlPointEntity([&](const dsp::ControlPointEntity& point) {
    // The first point that contains the cursor wins, even if a later one is nearer.
    if (m_controlPointID == -1 && point.radius > Distance(point.position.x, point.position.z, m_cursorX, m_cursorY))
      m_controlPointID = point.id;
  });
  if (m_companies == nullptr) return;

  // Held until the method returns, as the pointers from Find lead into the gatherer's own records.
  std::lock_guard<std::recursive_mutex> guard(m_companies->GetLock());
  if (m_requestedCompanyID == -1) {
    float best = FLT_MAX;
    entities.ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
      if (entity.m_companyID == -1) return;
      const logic::UnitPrototype* unit = logic::GetUnitPrototypeByID(static_cast<uint32_t>(entity.m_prototypeID));
      if (unit == nullptr || (unit->unit_class & 15) == kAircraftClass) return;
      const logic::CompanyPrototype* company =
          logic::GetCompanyPrototypeByID(static_cast<uint32_t>(entity.m_companyPrototypeID));
      if (company != nullptr && company->reinf_type == kReinforcementNotControllable) return;
      float x = 0.0f;
      float y = 0.0f;
      if (!EntityPoint(entity, x, y)) return;
      // In the wide search a selection radius of 5 gives 20, since 3 * 5 is below the minimum, and
      // a radius of 10 gives 30.
      const float radius = m_wideSearch ? std::max(unit->selection_radius * kWideSearchFactor, kMinWideRadius)
                                        : std::max(unit->selection_radius, kMinRadius);
      const float distance = Distance(x, y, m_cursorX, m_cursorY);
      if (distance < radius && distance < best) {
        best = distance;
        m_foundEntityID = entity.m_logicalID;
      }
    });
  } else if (m_companies->Find(m_requestedCompanyID, false) != nullptr) {
    entities.ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
      // The walk goes on over the remaining entities, so the -1 test is what keeps the first
      // match.
      if (m_foundEntityID == -1 && entity.m_companyID == m_requestedCompanyID) m_foundEntityID = entity.m_logicalID;
    });
  }
  if (m_foundEntityID == -1) m_foundEntityID = m_pickedEntityID;
  if (m_foundEntityID == -1) return;

  const dsp::UnitEntity* entity = entities.GetUnitEntity(m_foundEntityID);
  // In this case m_foundEntityID stays set while m_entityID remains -1.
  if (entity == nullptr) return;
  const gatherer::CompanyInfo* record = m_companies->Find(entity->m_companyID, false);
  // Group and control state can come from the transport's record while the company ids stay the
  // entity's own: company 12 with transport company 30 of group 7 yields company 12 and group 7.
  if (record != nullptr && (record->companyState & 0x4) != 0) {
    const gatherer::CompanyInfo* transport = m_companies->Find(record->transportCompanyID, false);
    if (transport != nullptr && (transport->companyState & 0x10002) != 0) record = transport;
  }
  m_entityID = entity->m_logicalID;
  m_unitPrototypeID = entity->m_prototypeID;
  m_companyID = entity->m_companyID;
  m_companyPrototypeID = entity->m_companyPrototypeID;
  m_combatantID = entity->m_combatantID;
  if (record != nullptr) {
    m_controlTaken = (record->companyState & 0x200) != 0;
    m_groupID = record->groupID;
  }
}
