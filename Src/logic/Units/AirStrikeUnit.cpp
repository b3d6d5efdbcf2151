#include "logic/Units/AirStrikeUnit.h"

#include "zorez/Log/kvLog.h"

namespace logic {

void AirStrikeUnit::Serialize(kv::Archive& ar) { ar.BaseClass<Unit>(*this); }

bool AirStrikeUnit::ApplyDamage(int32_t damage, const DamageData* shot, bool force) {
  kv::kvLog::ErrorA("AirStrikeUnit::ApplyDamage: not built yet");
  return Unit::ApplyDamage(damage, shot, force);
}

float AirStrikeUnit::speedOfOrigin(float, float) const {
  kv::kvLog::ErrorA("AirStrikeUnit: speed of origin not built yet");
  return 0.0f;
}
float AirStrikeUnit::getForwardSpeedOfOrigin() const { return speedOfOrigin(0.0f, 0.0f); }
float AirStrikeUnit::getBackwardSpeedOfOrigin() const { return speedOfOrigin(0.0f, 0.0f); }
float AirStrikeUnit::getSidewaysSpeedOfOrigin() const { return speedOfOrigin(0.0f, 0.0f); }

bool AirStrikeUnit::isPursuer() const {
  kv::kvLog::ErrorA("AirStrikeUnit::isPursuer: not built yet");
  return false;
}

}  // namespace logic
