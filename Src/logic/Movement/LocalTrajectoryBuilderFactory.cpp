/*
 * Matches the text against three names in turn and hands the caller a new builder to own.
 */
#include "logic/Movement/LocalTrajectoryBuilderFactory.h"

#include "logic/Movement/GunsTrajectoryBuilder.h"
#include "logic/Movement/InfantryTrajectoryBuilder.h"
#include "logic/Movement/TracksTrajectoryBuilder.h"
#include "logic/Movement/WheelTrajectoryBuilder.h"

namespace logic {

std::unique_ptr<LocalTrajectoryBuilder> CreateLocalTrajectoryBuilder(const kv::kvString& text) {
  if (text == u"Wheel") return std::make_unique<WheelTrajectoryBuilder>();
  if (text == u"Feet") return std::make_unique<InfantryTrajectoryBuilder>();
  if (text == u"Towed") return std::make_unique<GunsTrajectoryBuilder>();
  // No error is raised for an unknown name: "wheel" in lower case also gets the tracks builder.
  return std::make_unique<TracksTrajectoryBuilder>();
}

}  // namespace logic
