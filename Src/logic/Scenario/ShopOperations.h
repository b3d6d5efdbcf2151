#pragma once
// The mission shop's operations that the console and the mission scripts call: enabling and
// disabling a company for buying (giving money is ScenarioTracker::consoleGiveMoney). They act
// through the running battle's scenario tracker and do nothing without one, or when the current
// game mode's rule bit 0x800 says the shop is off. The tracker's catalogue operations come with
// the reinforcement catalogue; until then a tracker that exists takes nothing either.
// Rules: logic thread only.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace logic {

// Every combatant, for the shop's money.
inline constexpr int32_t kAllCombatants = -2;

// Makes the company prototype of that name available for buying; the first argument is not used.
void ShopEnableCompany(int32_t combatantID, const kv::kvString& companyName);
// Clears the company's buying entry's enabled flag; the first argument is not used.
void ShopDisableCompany(int32_t combatantID, const kv::kvString& companyName);

}  // namespace logic
