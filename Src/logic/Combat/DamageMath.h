#pragma once
// The map-entity flag bits the damage rules read, and the conversions of those rules: a float to an integer truncated toward zero, as every client
// does, kept defined for values no data should give (not a number counts 0, beyond the int range
// the nearest end), and the distance between two map points in single precision.
// Rules: pure functions, any thread.
#include <cstdint>

#include "engine/Math/FloatMath.h"

namespace logic {

// Bits of a map entity's entityProperties.
inline constexpr uint32_t kDestroyedByHeavyVehicle = 0x1;
inline constexpr uint32_t kFallingTree = 0x2;
inline constexpr uint32_t kHasDeadBody = 0x20;
inline constexpr uint32_t kSelfDestructive = 0x40;
inline constexpr uint32_t kDeadBody = 0x80;
inline constexpr uint32_t kMapEntityDeadBody = 0x100;
inline constexpr uint32_t kDontRemoveMapEntity = 0x200;
inline constexpr uint32_t kDestroyedByLightVehicle = 0x400;
inline constexpr uint32_t kIncreaseDamagePower = 0x800;
// Bits of a map entity's mapProperties.
inline constexpr uint32_t kFortificationEntity = 0x400000;
inline constexpr uint32_t kInfantryJump = 0x2000000;

// The damage rules' name for the logic's checked truncation (engine/Math/FloatMath.h).
inline int32_t TruncDamage(float value) { return TruncToInt32(value); }

// a - b kept within the int range.
inline int32_t SaturatingSub(int32_t a, int32_t b) {
  const int64_t r = static_cast<int64_t>(a) - static_cast<int64_t>(b);
  return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : static_cast<int32_t>(r);
}

// a + b kept within the int range.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t r = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : static_cast<int32_t>(r);
}

inline float PointDistance(float ax, float ay, float bx, float by) { return FloatLength(ax - bx, ay - by); }

}  // namespace logic
