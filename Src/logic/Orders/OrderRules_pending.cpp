// Rules whose order and unit classes are not built yet: they never apply.
#include "logic/Orders/OrderRules.h"

namespace logic::rule {

using TaskForcePtr = std::unique_ptr<taskforce::TaskForce>;

// The rules here decline every company and order, so a processor that asks one goes on to the next
// lower priority and at the latest ends at the default rule. Neither method reads its arguments,
// which is why they are unnamed and why null pointers are accepted.
bool TransportLoad_rule::IsApplicable(CombatState&, const Company*, order::OrderBase*) const { return false; }
// Null is the Rule contract's answer for "cannot build", so a caller that skips IsApplicable still
// gets a defined result and owns nothing.
TaskForcePtr TransportLoad_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase*) const { return nullptr; }
bool Inside_transport_rule::IsApplicable(CombatState&, const Company*, order::OrderBase*) const { return false; }
TaskForcePtr Inside_transport_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase*) const { return nullptr; }
bool TransportUnload_rule::IsApplicable(CombatState&, const Company*, order::OrderBase*) const { return false; }
TaskForcePtr TransportUnload_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase*) const { return nullptr; }
bool AntiAircraft_rule::IsApplicable(CombatState&, const Company*, order::OrderBase*) const { return false; }
TaskForcePtr AntiAircraft_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase*) const { return nullptr; }
bool TYPE_PARASHUTE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase*) const { return false; }
TaskForcePtr TYPE_PARASHUTE_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase*) const { return nullptr; }

}  // namespace logic::rule
