#include "logic/Tactics/ParashuteTaskForces.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ParatrooperCommand.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LogicConsoleVariables.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Tactics/ParashuteDeliveryMover.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"

namespace logic::taskforce {

namespace {

constexpr uint32_t kAllRestrictions = Unit::kRestrictMovement | Unit::kRestrictWeapons | Unit::kRestrictStateChange |
                                      Unit::kRestrictIdle;
constexpr int32_t kLongestMs = 2147483647;
// The smallest float above every int32 (2^31): a float below it truncates into range.
constexpr float kBeyondInt32 = 2147483648.0f;

// The paratrooper order the company's group is on, or null.
order::Parashute* ParatrooperOrderOf(CombatState& state, const Company& company) {
  Group* group = state.GetGroup(company.m_groupID);
  if (group == nullptr) return nullptr;
  order::OrderBase* current = group->currentOrder();
  if (current == nullptr || current->getTypeId() != order::kOrderParashute) return nullptr;
  return dynamic_cast<order::Parashute*>(current);
}

// The delivery first stage the company's group is on, or null (also for a missing company).
order::ParashuteDeliveryFirstStage* FirstStageOf(CombatState& state, int32_t companyID) {
  const Company* company = state.GetCompany(companyID);
  Group* group = company != nullptr ? state.GetGroup(company->m_groupID) : nullptr;
  return group != nullptr ? dynamic_cast<order::ParashuteDeliveryFirstStage*>(group->currentOrder()) : nullptr;
}

// A time in ms, truncated and kept within 0..2147483647 (the console variables take any number,
// also a negative, a huge or a non-number one); `clamped` is set when it was not.
int32_t KeptMs(float ms, bool& clamped) {
  if (!(ms >= 0.0f)) {
    clamped = true;
    return 0;
  }
  if (ms >= kBeyondInt32) {
    clamped = true;
    return kLongestMs;
  }
  return static_cast<int32_t>(ms);
}

int32_t KeptSum(int32_t a, int32_t b, bool& clamped) {
  const int64_t sum = int64_t{a} + b;
  if (sum <= kLongestMs) return static_cast<int32_t>(sum);
  clamped = true;
  return kLongestMs;
}

// The drop's timing, read from the console variables when the drop starts.
struct DropTiming {
  float planeSpeed;       // distance units per second
  int32_t fallMs;         // every paratrooper's fall
  float heightFactor;     // share of the plane's height his fall starts at
  bool clamped = false;   // some time had to be kept within range

  DropTiming() {
    const LogicConsoleVariables& variables = GetLogicConsoleVariables();
    planeSpeed = variables.parachute_plane_V.Get();
    fallMs = KeptMs(variables.parachute_falling_time.Get() * 1000.0f, clamped);
    heightFactor = static_cast<float>(variables.parachute_falling_percent.Get()) * 0.01f;
  }
  // The jump delay of a place `ahead` units in front of the rearmost place: 0 for a plane that
  // does not move forward (reported like a time out of range).
  int32_t JumpDelayMs(float ahead) {
    if (!(planeSpeed > 0.0f)) {
      clamped = true;
      return 0;
    }
    return KeptMs(ahead / planeSpeed * 1000.0f, clamped);
  }
};

}  // namespace

void ParashuteDelivery::Serialize(kv::Archive& ar) { ar.BaseClass<Airstrike>(*this); }

void ParashuteDelivery::Start() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // Walk a copy: dropping a company must not disturb the walk.
  const std::vector<int32_t> companies = m_companies;
  for (int32_t companyID : companies) {
    const order::ParashuteDeliveryFirstStage* firstStage = FirstStageOf(*state, companyID);
    if (firstStage == nullptr) {
      std::erase(m_companies, companyID);
      continue;
    }
    auto mover = std::make_unique<squad::ParashuteDeliveryMover>();
    mover->setUnitsOfCompany(companyID);
    mover->m_prototypeID = firstStage->m_prototypeID;
    mover->m_rAirstrikeBasePoint = {firstStage->m_originalPoint.x, firstStage->m_originalPoint.y};
    mover->m_TimeToStrike = firstStage->m_timeToDeliver;
    mover->m_rArriveDirection = firstStage->m_direction;
    mover->m_isRandomTrajectory = firstStage->m_isRandomTrajectory;
    mover->m_PreviousTime = 0;
    addSquad(std::move(mover));
  }
}

void ParashuteDelivery::UpdateOrderCompletion() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t companyID : m_companies) {
    order::ParashuteDeliveryFirstStage* firstStage = FirstStageOf(*state, companyID);
    if (firstStage != nullptr && firstStage->m_bPassedNeedPoint) firstStage->setCompanyComplete(companyID, true);
  }
}

void Parashute::Serialize(kv::Archive& ar) {
  ar.BaseClass<TaskForce>(*this)
      .Member("", m_ProtoName)
      .Member("", m_landingTimes)
      .Member("", m_startTime)
      .Member("", m_planeCompanyID)
      .Member("", m_combatantID);
}

void Parashute::Start() {
  CombatState* state = GetCombatState();
  if (state == nullptr || m_companies.empty()) return;
  const Company* planeCompany = state->GetCompany(m_planeCompanyID);
  if (planeCompany == nullptr || planeCompany->m_units.empty()) return;
  const Unit* plane = state->GetUnit(planeCompany->m_units.front());
  if (plane == nullptr) return;
  const Position from = plane->m_position;
  const float cosHeading = FloatCos(from.heading);
  const float sinHeading = FloatSin(from.heading);

  DropTiming timing;
  bool scheduledAll = true;
  for (int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    order::Parashute* falling = company != nullptr ? ParatrooperOrderOf(*state, *company) : nullptr;
    if (falling == nullptr) {
      scheduledAll = false;
      break;
    }
    // Each place's distance ahead of the plane along its heading; the rearmost place behind the
    // plane (or the plane itself) is where the jumps begin.
    std::vector<std::pair<Unit*, float>> places;
    float rearmost = 0.0f;
    for (int32_t unitID : company->m_units) {
      Unit* unit = state->GetUnit(unitID);
      if (unit == nullptr) continue;
      const float ahead = (unit->m_position.x - from.x) * cosHeading + (unit->m_position.y - from.y) * sinHeading;
      rearmost = std::min(rearmost, ahead);
      places.emplace_back(unit, ahead);
    }
    for (const auto& [unit, ahead] : places) {
      unit->m_position.heading = kTwoPi * state->GetRandomFloat();
      const int32_t delay = timing.JumpDelayMs(ahead - rearmost);
      m_landingTimes[unit->m_unitID] = KeptSum(delay, timing.fallMs, timing.clamped);

      auto* command = new dsp::Paratrooper();
      command->m_zLogicalID = unit->m_unitID;
      command->m_zLogicalCompanyID = unit->m_companyID;
      command->m_zLogicalCombatantID = m_combatantID;
      const auto landing = falling->m_unitPrototypes.find(unit->m_unitID);
      command->m_zPrototypeID = landing != falling->m_unitPrototypes.end() && landing->second != nullptr
                                      ? landing->second->prototypeID
                                      : -1;
      command->m_fPos[0] = unit->m_position.x;
      command->m_fPos[1] = unit->m_position.y;
      command->m_fRotationAngle = unit->m_position.heading;
      command->m_nStateID = unit->m_StateID;
      command->m_zCompanyPrototypeID = company->GetPrototype()->prototypeID;
      command->m_nFallDuration = timing.fallMs;
      command->m_nPlaneID = plane->m_unitID;
      command->m_fHeightFactor = timing.heightFactor;
      command->m_nDelay = delay;
      dsp::CmdQueue::getInstance()->PushLocked(command);
    }
  }
  if (timing.clamped) {
    kv::kvLog::Error(u"Parashute::Start: plane speed %f, fall %f s: jump and landing times kept within 0..%d ms",
                     static_cast<double>(timing.planeSpeed),
                     static_cast<double>(GetLogicConsoleVariables().parachute_falling_time.Get()), kLongestMs);
  }
  // A drop cut short keeps the start time 0, so what was scheduled lands at the next steps.
  if (scheduledAll) m_startTime = state->GetTime();
}

void Parashute::Step(CombatState& state) {
  if (m_landingTimes.empty()) return;
  const int64_t now = state.GetTime();
  for (auto it = m_landingTimes.begin(); it != m_landingTimes.end();) {
    if (int64_t{m_startTime} + it->second >= now) {
      ++it;
      continue;
    }
    if (Unit* unit = state.GetUnit(it->first)) unit->restrictFor(kAllRestrictions, kLandingRestrictionMs);
    it = m_landingTimes.erase(it);
  }
  if (m_landingTimes.empty()) LandCompanies(state);
}

void Parashute::LandCompanies(CombatState& state) {
  for (int32_t companyID : m_companies) {
    Company* company = state.GetCompany(companyID);
    if (company == nullptr) continue;
    company->ChangeState(0, ~0u);
    order::Parashute* falling = ParatrooperOrderOf(state, *company);
    if (falling == nullptr) continue;
    if (falling->m_companyPrototype != nullptr) company->SetPrototype(falling->m_companyPrototype);
    for (int32_t unitID : company->m_units) {
      Unit* unit = state.GetUnit(unitID);
      if (unit == nullptr) continue;
      const auto own = falling->m_unitPrototypes.find(unitID);
      if (own != falling->m_unitPrototypes.end() && own->second != nullptr) unit->assignPrototype(own->second, true);
      unit->clearFlags(Unit::kTakesNoDamage);
      unit->setFlags(Unit::kTakesPartInTraffic | Unit::kMoving);
    }
    falling->setCompanyComplete(companyID, true);
  }
}

}  // namespace logic::taskforce
