// House firepoint companies: while a company holds a house, one stationary InfantryFireplace unit
// stands just outside each of its windows, in a company of the occupant's combatant; the units go
// again with the last occupant. Update decides when (LFortificationManager.cpp).
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LineSegmentAndLine.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/Figure.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/InfantryFireplace.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

const kv::kvString kFirepointCompanyPrototype = u"HOUSE_FIREPOINTS";
// How far a window's ray reaches, and how far beyond the border its unit stands.
constexpr float kWindowRayLength = 10000.0f;
constexpr float kBeyondBorder = 0.05f;
// Every state bit of a company.
constexpr uint32_t kAllCompanyStateBits = 0xFFFFFFFFu;
// A firepoint unit's traffic destination is its own place, and the goal is locked there.
constexpr uint32_t kFirepointDestinationFlags = 0x2;

// The unit prototype of the house's firepoint units: the company prototype's own for a house
// that names none; a name the store does not know is reported and taken as created on use.
const UnitPrototype* FirepointUnitPrototype(const LFortificationHouse& house, const CompanyPrototype& company) {
  if (house.m_sUnitPrototypeName.empty()) return company.GetPrimaryUnitPrototype();
  if (const UnitPrototype* named = GetUnitPrototype(house.m_sUnitPrototypeName, false)) return named;
  kv::kvLog::Error(u"LFortificationManager::addFirepointCompany: Wrong unit prototype '%s' in map entity",
                   house.m_sUnitPrototypeName.c_str());
  return GetUnitPrototype(house.m_sUnitPrototypeName, true);
}

// Where the window's unit stands: 0.05 beyond the crossing of the window's ray with the border
// edge listed last among those it crosses; the window itself when it crosses none.
common::PointT<float> FirepointPlace(const Polygon& border, const Position& window) {
  const float dx = FloatCos(window.heading);
  const float dy = FloatSin(window.heading);
  const LineSegmentAndLine ray =
      LineSegmentAndLine::Make(window.x, window.y, window.x + kWindowRayLength * dx, window.y + kWindowRayLength * dy);
  common::PointT<float> place{window.x, window.y};
  std::vector<FigureSegment> edges;
  border.getEdges(edges);
  for (const FigureSegment& edge : edges) {
    float x = 0.0f;
    float y = 0.0f;
    if (LineSegmentAndLine::Make(edge.x1, edge.y1, edge.x2, edge.y2).crossingPoint(ray, x, y))
      place = {x + kBeyondBorder * dx, y + kBeyondBorder * dy};
  }
  return place;
}

}  // namespace

std::list<int32_t> LFortificationManager::getLoadedCompanies(int32_t fortID) const {
  std::list<int32_t> companies;
  const CombatState* state = GetCombatState();
  for (const int32_t unitID : getLoadedUnits(fortID)) {
    const int32_t companyID = state->GetUnit(unitID)->m_companyID;  // getLoadedUnits answers existing units
    if (std::find(companies.begin(), companies.end(), companyID) == companies.end()) companies.push_back(companyID);
  }
  return companies;
}

int32_t LFortificationManager::addFirepointCompany(LFortificationHouse& house) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return -1;
  const CompanyPrototype* prototype = GetCompanyPrototype(kFirepointCompanyPrototype, false);
  if (prototype == nullptr) return -1;
  const UnitPrototype* unitPrototype = FirepointUnitPrototype(house, *prototype);

  const std::list<int32_t> occupants = getLoadedCompanies(house.m_nFortID);
  const Company* occupant = occupants.empty() ? nullptr : state->GetCompany(occupants.front());
  if (occupant == nullptr) return -1;

  const int32_t companyID = state->AddCompany(std::make_unique<Company>(), occupant->m_combatantID, -1);
  Company* company = state->GetCompany(companyID);
  if (company == nullptr) return -1;
  company->SetPrototype(prototype);
  company->SetRegularUnitCount(static_cast<int32_t>(house.m_listFirepoints.size()));
  company->ChangeState(0, kAllCompanyStateBits);
  Group* group = state->GetGroup(state->AddGroup(std::make_unique<Group>(), -1));
  if (group != nullptr) group->addCompany(companyID);

  const int32_t entityID = house.getFirstMapEntity();
  for (FirepointInfo& firepoint : house.m_listFirepoints)
    firepoint.m_nUnitID = createFirepointUnit(unitPrototype, companyID, firepoint, entityID);

  house.m_nFirepointCompanyID = companyID;
  house.checkFirepoints(*state);
  m_FirePointlCompanyFortHouse[companyID] = &house;

  if (group != nullptr) {
    auto order = std::make_unique<order::FirepointSupport>();
    order->m_nFortNumber = house.m_nFortID;
    std::unique_ptr<AbsoluteShape> shape = MakeCompanyAbsoluteShape(companyID);
    Layout layout;
    layout.transform(shape->getPosition(), false);
    layout.setShape(companyID, std::move(shape));
    order->setLayout(layout, true);
    group->pushOrder(std::move(order));
  }
  return companyID;
}

int32_t LFortificationManager::createFirepointUnit(const UnitPrototype* prototype, int32_t companyID,
                                                   const FirepointInfo& firepoint, int32_t entityID) {
  CombatState* state = GetCombatState();
  const Polygon* border = state != nullptr && state->m_grid ? state->m_grid->getPolygon(entityID) : nullptr;
  if (border == nullptr || prototype == nullptr) return -1;
  auto made = std::make_unique<InfantryFireplace>();
  made->assignPrototype(prototype, true);  // hit points untouched, as for every static unit
  const int32_t unitID = state->AddUnit(std::move(made), companyID);
  Unit* unit = state->GetUnit(unitID);
  if (unit == nullptr) return -1;

  const Position& window = firepoint.m_Position;
  const common::PointT<float> place = FirepointPlace(*border, window);
  state->SetUnitMoveStart(unitID, place.x, place.y, window.heading);
  unit->resetTrajectory();
  unit->setFlags(Unit::kNotANeighbour);
  unit->setFlags(Unit::kTakesPartInTraffic | Unit::kMoving);
  if (state->m_trafficCtrlr) {
    // Registered as a created company's units are: its traffic record then heads for its own
    // place; a record made only by the reset would head for the map's origin, and the unit walk off.
    state->m_trafficCtrlr->registerUnit(unitID);
    state->m_trafficCtrlr->resetUnitDestination(unitID, unit->m_position, kFirepointDestinationFlags);
  }

  auto* command = new dsp::cmd::CreateFortFirepoint();
  command->m_zLogicalCompanyID = unit->m_companyID;
  command->m_zLogicalCombatantID = unit->getCombatantId();
  command->m_zPrototypeID = unit->getPrototype()->prototypeID;
  command->m_nLogicID = unitID;
  command->m_Position[0] = window.x;
  command->m_Position[1] = window.y;
  command->m_Position[2] = window.heading;
  command->m_DeltaH = firepoint.m_fHeight;
  dsp::CmdQueue::getInstance()->PushLocked(command);
  return unitID;
}

void LFortificationManager::removeFirepointCompany(LFortificationHouse& house) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t companyID = house.m_nFirepointCompanyID;
  if (const Company* company = state->GetCompany(companyID)) {
    const std::list<int32_t> units = company->m_units;  // removing the last unit removes the company
    for (const int32_t unitID : units) {
      if (const Unit* unit = state->GetUnit(unitID)) {
        const dsp::cmd::DestroyBase* pattern = unit->getPrototype()->m_pDestroy.get();
        std::unique_ptr<dsp::CmdBase> command(pattern != nullptr ? pattern->Clone() : new dsp::cmd::DestroyBase());
        if (auto* destroy = dynamic_cast<dsp::cmd::DestroyBase*>(command.get())) {
          destroy->m_zLogicalID = unitID;
          dsp::CmdQueue::getInstance()->PushLocked(command.release());
        }
      }
      state->RemoveUnit(unitID);
    }
  }
  // Also when the company is gone already: the house must be free to be manned again.
  for (FirepointInfo& firepoint : house.m_listFirepoints) firepoint.m_nUnitID = -1;
  house.m_nFirepointCompanyID = -1;
  house.checkFirepoints(*state);
  m_FirePointlCompanyFortHouse.erase(companyID);
}

}  // namespace logic
