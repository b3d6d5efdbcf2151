#pragma once
// Checks the mission-script control commands run on what they decode: the commands also arrive
// from peers, replays and saved games, so a list is bounded before it is used and a float that is
// not finite is read as 0 (a NaN position or time would otherwise spread through the battle).
// Rules: call after the member was archived; both only act while loading an archive that has not
// failed.
#include <cstddef>
#include <cstdint>

#include "zorez/Archive/Archive.h"

namespace logic::cmd::control {

// A loaded value that is not finite becomes 0.
void ZeroIfNotFinite(kv::Archive& ar, float& value);
// Fails the load (one log record naming where) when a loaded list holds more than
// BattleRules::m_nMaxScriptListItems items; true when the list may be used.
bool ScriptListWithinCap(kv::Archive& ar, size_t items, const char* where);

}  // namespace logic::cmd::control
