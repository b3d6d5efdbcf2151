#pragma once
// The local trajectory builder a unit prototype's traj_builder text names.
// Rules: any thread; the builder is stateless.
#include <memory>

#include "logic/Movement/LocalTrajectoryBuilder.h"
#include "zorez/Text/kvString.h"

namespace logic {

// "Wheel": wheeled, "Feet": infantry, "Towed": towed guns, any other text: tracks (exact,
// case-sensitive comparison). Never null.
std::unique_ptr<LocalTrajectoryBuilder> CreateLocalTrajectoryBuilder(const kv::kvString& text);

}  // namespace logic
