/*
 * Guards values decoded from an archive: a float that is not finite is zeroed, an oversized list
 * fails the load, and saving changes nothing.
 */
#include "logic/Scenario/Script/ScriptCommandInput.h"

#include <cmath>

#include "logic/Combat/BattleRules.h"

namespace logic::cmd::control {

void ZeroIfNotFinite(kv::Archive& ar, float& value) {
  if (ar.IsLoading() && !ar.Failed() && !std::isfinite(value)) value = 0.0f;
}

bool ScriptListWithinCap(kv::Archive& ar, size_t items, const char* where) {
  // When saving, the count is not checked: only an earlier failure gives false.
  if (!ar.IsLoading() || ar.Failed()) return !ar.Failed();
  if (items <= static_cast<size_t>(BattleRules::m_nMaxScriptListItems)) return true;
  ar.MarkFailed(where, "more items than the cap");
  return false;
}

}  // namespace logic::cmd::control
