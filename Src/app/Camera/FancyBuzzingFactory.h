#pragma once
// app::FancyBuzzingFactory: makes the camera algorithm (app/Camera/FancyBuzzing.h) of an algorithm
// id (0 off, 1 along a trajectory, 2 closing up, 3 over the forces, 4 horizontal), on the wall
// clock or on game time. The interface registers the five algorithms at start-up
// (ui::RegisterInterfaceEntries); an id without a creator makes nothing, and a scripted camera
// maneuver then keeps the camera pose it had.
// Rules: Register at start-up (or in a test, which puts back what it replaced); Create on any
// thread; the caller owns what Create makes.
#include <cstdint>
#include <memory>

#include "app/Camera/FancyBuzzing.h"

namespace app {

struct FancyBuzzingFactory {
  using Creator = std::unique_ptr<FancyBuzzing> (*)();
  static constexpr int32_t kIds = 5;

  // Puts the creator under the id (null removes it) and answers the one it replaced; nothing
  // (null) for an id outside 0-4.
  static Creator Register(int32_t id, Creator creator);
  // The algorithm of the id with its clock chosen; null for an id without a creator.
  static std::unique_ptr<FancyBuzzing> Create(int32_t id, bool wallClock);
};

}  // namespace app
