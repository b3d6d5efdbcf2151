#pragma once
// app::FancyBuzzingFactory: makes the camera algorithm (app/Camera/FancyBuzzing.h) of an algorithm
// id (0 off, 1 along a trajectory, 2 closing up, 3 over the forces, 4 horizontal), on the wall
// clock or on game time. The algorithms come with the cinematic camera; until then Create answers
// null, and scripted camera maneuvers keep the camera pose they had.
// Rules: the caller owns what Create makes; any thread.
#include <cstdint>
#include <memory>

#include "app/Camera/FancyBuzzing.h"

namespace app {

struct FancyBuzzingFactory {
  using Maker = std::unique_ptr<FancyBuzzing> (*)(int32_t algorithm, bool wallClock);

  // The algorithm of the id with its clock chosen; null for an id without one (for now every id),
  // or what the maker installed for tests makes.
  static std::unique_ptr<FancyBuzzing> Create(int32_t algorithm, bool wallClock);
  // Installs a maker of algorithms (null removes it), so that tests can fly the maneuvers the
  // callers ask for. Not for the programs: the cinematic camera's algorithms replace it.
  static void SetMakerForTests(Maker maker);
};

}  // namespace app
