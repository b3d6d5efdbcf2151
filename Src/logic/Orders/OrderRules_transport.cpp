// The transport rules: boarding, riding and unloading of a passenger company and its transport
// company, which the transport orders pair and keep in one group.
#include "logic/Combat/BattleRules.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderRules.h"
#include "logic/Orders/OrderRulesHelpers.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Transport/TransportTaskForces.h"

namespace logic::rule {

using namespace rules_detail;

namespace {

// The passenger and transport companies of the pair a company belongs to; either may be missing.
struct TransportPair {
  const Company* passenger = nullptr;
  const Company* transport = nullptr;
};

// One link field serves both directions: a carrier's m_transportCompany names its passenger, and a
// passenger's names its transport. The second company is found through the first one's own link,
// not assumed to be the company passed in. If carrier 7 links to 3 and 3 links back to 7, the pair
// is passenger 3 and transport 7; if 3 has no valid link, transport is null even though 7 exists.
TransportPair ResolvePair(const CombatState& state, const Company& company) {
  TransportPair pair;
  if (HasBits(&company, kCarrier)) {
    pair.passenger = state.GetCompany(company.m_transportCompany);
    pair.transport = pair.passenger ? state.GetCompany(pair.passenger->m_transportCompany) : nullptr;
  } else {
    pair.transport = state.GetCompany(company.m_transportCompany);
    pair.passenger = pair.transport ? state.GetCompany(pair.transport->m_transportCompany) : nullptr;
  }
  return pair;
}

// Both companies exist and stand in one existing group.
bool PairInOneGroup(const CombatState& state, const TransportPair& pair) {
  // Comparing the IDs alone would not do: two companies without a group could hold the same
  // invalid ID and pass as a pair.
  return pair.passenger != nullptr && pair.transport != nullptr && state.GetGroup(pair.passenger->m_groupID) != nullptr &&
         state.GetGroup(pair.transport->m_groupID) != nullptr &&
         pair.passenger->m_groupID == pair.transport->m_groupID;
}

// Null for a null order as well as for an order of another type, so callers may pass either.
order::TransportUnloading* AsUnloading(order::OrderBase* order) { return dynamic_cast<order::TransportUnloading*>(order); }

// An unloading order's start flag of the company is used up once the company is planned for it.
void UseStartFlag(order::OrderBase* order, int32_t companyID) {
  if (order::TransportUnloading* unloading = AsUnloading(order))
    if (unloading->getStartFlag(companyID)) unloading->clearStartFlag(companyID);
}

}  // namespace

// The tests run from the strongest claim to the weakest, and the first match decides. Both
// companies of a pair get the same answer except where the start flag is read, as that flag is
// kept per company.
bool TransportLoad_rule::IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return false;
  const TransportPair pair = ResolvePair(state, *company);
  if (!PairInOneGroup(state, pair)) return false;
  const int32_t type = order->getTypeId();
  if (type == order::kOrderTransportLoading) return true;
  const order::TransportUnloading* unloading = AsUnloading(order);
  const bool unloadShapes = unloading != nullptr && !unloading->m_UnloadDestination.empty();
  const bool inside = HasBits(pair.passenger, kInTransport);
  // Boarding that has begun continues under other orders. The exceptions, a cancel and an
  // unloading order without shapes of its own, are taken up by TransportUnload_rule while the
  // passenger is inside.
  if (HasBits(pair.passenger, kBoarding) && type != order::kOrderCancelActivity && (unloading == nullptr || unloadShapes))
    return true;
  if (unloadShapes && !inside) return true;
  // This case holds once per company: CreateTaskForce clears the flag, so the next check with the
  // same order no longer matches here.
  if (unloadShapes && HasBits(pair.passenger, kUnloading) && unloading->getStartFlag(company->m_companyID)) return true;
  // Under a default order a passenger left outside boards again; one already inside is left to the
  // other rules.
  return !inside && type == order::kOrderDefault;
}

TaskForcePtr TransportLoad_rule::CreateTaskForce(CombatState& state, const Company* company,
                                                 order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return nullptr;
  const Company* transport = HasBits(company, kCarrier) ? company : state.GetCompany(company->m_transportCompany);
  if (transport == nullptr) return nullptr;
  const Shape* shape = nullptr;
  if (order::TransportUnloading* unloading = AsUnloading(order)) {
    UseStartFlag(order, company->m_companyID);
    // The shape is looked up under the transport's ID even when the passenger is being planned, so
    // both companies get the same meeting place.
    shape = unloading->m_UnloadDestination.getShape(transport->m_companyID);
  } else {
    shape = order->getDestination().getShape(transport->m_companyID);
  }
  if (shape == nullptr) return nullptr;
  auto taskForce = std::make_unique<taskforce::TransportLoading>();
  // A clone, because the shape belongs to the order, which may be deleted before the task force
  // is.
  taskForce->m_pTransportDestination = shape->clone();
  return taskForce;
}

// Covers only the settled ride: with the boarding or unloading bit set, the company is still
// changing places and the load and unload rules deal with it.
bool Inside_transport_rule::IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const {
  return HasBits(company, kInTransport) && !HasBits(company, kBoarding) && !HasBits(company, kUnloading) &&
         TypeOf(order) != order::kOrderTransportUnloading && state.GetCompany(company->m_transportCompany) != nullptr;
}

TaskForcePtr Inside_transport_rule::CreateTaskForce(CombatState&, const Company* company,
                                                    order::OrderBase* order) const {
  if (company != nullptr) UseStartFlag(order, company->m_companyID);
  return MakePlain<taskforce::TransportInside>(company, order);
}

bool TransportUnload_rule::IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const {
  if (company == nullptr) return false;
  const TransportPair pair = ResolvePair(state, *company);
  const bool carrier = HasBits(company, kCarrier);
  // A carrier whose passenger no longer exists matches under whatever order it has.
  if (carrier && pair.passenger == nullptr) return true;
  // A company on foot without an existing transport has nothing to unload.
  if (!carrier && !HasBits(company, kInTransport) && state.GetCompany(company->m_transportCompany) == nullptr)
    return false;
  // A pair that is incomplete or split between groups is dissolved whatever the order says.
  if (!PairInOneGroup(state, pair)) return true;
  const int32_t type = TypeOf(order);
  const bool inside = HasBits(pair.passenger, kInTransport);
  if (inside && HasBits(pair.passenger, kBoarding) &&
      (type == order::kOrderTransportUnloading || type == order::kOrderCancelActivity))
    return true;
  // A passenger riding, or boarding under some other order, stays inside. One already unloading
  // passes this test, so its unloading goes on even under a default order.
  if (type != order::kOrderTransportUnloading && inside && !HasBits(pair.passenger, kUnloading)) return false;
  if (type == order::kOrderDefault && !inside) return false;
  return true;
}

TaskForcePtr TransportUnload_rule::CreateTaskForce(CombatState& state, const Company* company,
                                                   order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return nullptr;
  const TransportPair pair = ResolvePair(state, *company);
  if (pair.transport != nullptr && order->getTypeId() == order::kOrderTransportUnloading) {
    // The transport drives on while it is far from its place, or cannot go straight there.
    const Shape& place = order->getCompanyShape(pair.transport->m_companyID);
    const Position centre = pair.transport->GetCenterAndDirection();
    const float distance = FloatLength(centre.x - place.getX(), centre.y - place.getY());
    // The line is tested only when the distance is within arrivalDistance, since a larger distance
    // already settles the choice.
    const bool drive = distance > static_cast<float>(BattleRules::arrivalDistance) ||
                       LineBlocked(state, place.getX(), place.getY(), centre.x, centre.y,
                                   pair.transport->getMapLayerIndex());
    // Once the passenger has the unloading bit, driving is not resumed, even if the transport ends
    // up farther from its place.
    if (drive && pair.passenger != nullptr && !HasBits(pair.passenger, kUnloading)) {
      // Only the company outside gets a movement; the passenger inside is carried along.
      if (HasBits(company, kInTransport)) return std::make_unique<taskforce::TransportInside>();
      auto taskForce = MakeMovement(*company, *order);
      taskForce->m_bIgnoreEnemies = true;
      return taskForce;
    }
  }
  // Reached only when unloading is really planned: the returns above leave the start flag set
  // while the transport is still driving.
  UseStartFlag(order, company->m_companyID);
  auto taskForce = std::make_unique<taskforce::TransportUnloading>();
  // Both companies name the passenger: carrier 7 linked to 3 yields 3, and passenger 3 yields its
  // own ID. If that company is gone, the task force keeps its default fields.
  const int32_t linked = HasBits(company, kCarrier) ? company->m_transportCompany : company->m_companyID;
  if (state.GetCompany(linked) != nullptr) {
    const order::TransportUnloading* unloading = AsUnloading(order);
    taskForce->m_nPassengerCompanyID = linked;
    taskForce->m_rDestinationLayoutPosition =
        unloading ? unloading->m_UnloadDestination.getReference() : order->getDestination().getReference();
  }
  return taskForce;
}

}  // namespace logic::rule
