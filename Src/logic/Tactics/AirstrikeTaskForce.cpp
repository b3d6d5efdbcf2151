/*
 * Turns each company's current Airstrike order into a flying squad, and queues the display of an
 * aircraft's fall. Start looks up the order from company to group, copies its strike data into a
 * new mover and hands that mover to the task force. The fall display is a free function that
 * shares no state with the task force; it only fills a command and pushes it to the display queue.
 */
#include "logic/Tactics/AirstrikeTaskForce.h"

#include <memory>
#include <utility>
#include <vector>

#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Tactics/AircraftMover.h"
#include "logic/Units/Unit.h"

namespace logic::taskforce {

namespace {

// The Airstrike order the company's group carries out now, or null.
const order::Airstrike* CurrentAirstrikeOrder(const CombatState& state, int32_t companyID) {
  // Each link may be absent, and a null is passed down the chain; dynamic_cast then answers null
  // both for no order and for an order of another type.
  const Company* company = state.GetCompany(companyID);
  const Group* group = company != nullptr ? state.GetGroup(company->m_groupID) : nullptr;
  const order::OrderBase* order = group != nullptr ? group->currentOrder() : nullptr;
  return dynamic_cast<const order::Airstrike*>(order);
}

}  // namespace

void Airstrike::Serialize(kv::Archive& ar) { ar.BaseClass<TaskForce>(*this); }

void Airstrike::Start() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // addSquad may run a mover's first step, which never touches the company list; still, walk a
  // copy so that dropping a company cannot disturb the walk.
  const std::vector<int32_t> companies = m_companies;
  for (int32_t companyID : companies) {
    const order::Airstrike* order = CurrentAirstrikeOrder(*state, companyID);
    if (order == nullptr) {
      // The erase acts on the member list while the loop walks the copy, so the next company is
      // not skipped.
      std::erase(m_companies, companyID);
      continue;
    }
    auto mover = std::make_unique<squad::AircraftMover>();
    mover->setUnitsOfCompany(companyID);
    mover->m_prototypeID = order->m_prototypeID;
    mover->m_rAirstrikeBasePoint = order->m_OriginalPoint;
    mover->m_TimeToStrike = order->m_attackTime;
    mover->m_rArriveDirection = order->m_rArriveDirection;
    mover->m_PreviousTime = 0;
    mover->m_isRandomTrajectory = order->m_isRandomTrajectory;
    // The strike data must be complete before this call, because a first step run inside it would
    // already read it.
    addSquad(std::move(mover));
  }
}

}  // namespace logic::taskforce

namespace logic {

void PostAircraftDeathCommand(const Unit& aircraft, float x, float z, int32_t fallTime, int32_t mapEntityProtoID,
                              int32_t mapEntityLogicalID, const dsp::AircraftFallData& fallData) {
  // The command takes seconds, so a fallTime of 2500 ms is passed as about 2.5.
  auto command = std::make_unique<dsp::CmdAircraft2Death>(aircraft.m_unitID, x, z,
                                                          static_cast<float>(fallTime) * 0.001f, fallData);
  command->m_zLogicalID = aircraft.m_unitID;
  command->m_Destructiveness = 0.1f;
  command->m_Health = 0.9f;
  command->m_MapEntityProtoID = mapEntityProtoID;
  command->m_MapEntityLogicalID = mapEntityLogicalID;
  // release gives up the unique_ptr's ownership, so the command is not deleted when this function
  // returns.
  dsp::CmdQueue::getInstance()->PushLocked(command.release());
}

}  // namespace logic
