#pragma once
// logic::CreateLocalTrajectoryBuilder: the builder a unit prototype's traj_builder text names.
// (Minimal form: every text gives an empty builder until the four kinds come with the movement code.)
#include <memory>
#include <string_view>

#include "logic/Movement/LocalTrajectoryBuilder.h"

namespace logic {

// An empty builder, standing in for the four kinds.
class EmptyTrajectoryBuilder final : public LocalTrajectoryBuilder {};

// A new builder for the text; the caller owns it.
inline std::unique_ptr<LocalTrajectoryBuilder> CreateLocalTrajectoryBuilder(std::u16string_view /*text*/) {
  return std::make_unique<EmptyTrajectoryBuilder>();
}

}  // namespace logic
