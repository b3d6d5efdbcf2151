#pragma once
// app::FancyBuzzingFactory: makes the camera movement object that plays one cinematic camera
// move, so that a script can learn where the camera will be when the move ends. The movements
// come with the cinematic camera; until then Create answers null and callers keep the camera pose
// they had.
// Rules: the caller owns what Create makes; any thread.
#include <cstdint>
#include <memory>

namespace app {

class FancyManeuver;

// What a move tracks: a unit by its logic id, or none.
struct TrackingTarget {
  int32_t unitId = -1;  // -1: none
};

class FancyBuzzing {
 public:
  virtual ~FancyBuzzing() = default;
  // Prepares the move of the maneuver on the target.
  virtual void Init(const FancyManeuver& maneuver, const TrackingTarget& target) = 0;
  // The camera pose at the end of the move: a 3 x 3 rotation row after row, and the position.
  virtual void GetEndTransform(float rotation[9], float position[3]) const = 0;
};

struct FancyBuzzingFactory {
  using Maker = std::unique_ptr<FancyBuzzing> (*)(int32_t trackingMode, bool appTime);

  // The movement for the tracking mode, on application time or game time; null for now, or what
  // the maker installed for tests makes.
  static std::unique_ptr<FancyBuzzing> Create(int32_t trackingMode, bool appTime);
  // Installs a maker of movements (null removes it), so that tests can follow the moves the
  // callers ask for. Not for the programs: the cinematic camera's movements replace it.
  static void SetMakerForTests(Maker maker);
};

}  // namespace app
