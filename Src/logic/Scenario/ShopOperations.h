#pragma once
// The mission shop's operations that the console and the mission scripts call: enabling and
// disabling a company for buying, and giving combatants money. They act through the running
// battle's scenario tracker and do nothing without one, or when the current game mode's rule bit
// 0x800 says the shop is off. The tracker's buying entries and money come with the scenario
// subsystem; until then a tracker that exists takes nothing either.
// Rules: logic thread only.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace logic {

// Every combatant, for ShopAddMoney.
inline constexpr int32_t kAllCombatants = -2;

// Makes the company prototype of that name available for buying; the first argument is not used.
void ShopEnableCompany(int32_t combatantID, const kv::kvString& companyName);
// Clears the company's buying entry's enabled flag; the first argument is not used.
void ShopDisableCompany(int32_t combatantID, const kv::kvString& companyName);
// Adds the amount to the combatant's money (kAllCombatants: every combatant's).
void ShopAddMoney(int32_t combatantID, int32_t amount);

}  // namespace logic
