#pragma once
// A pause overlay for tests: records the pause requests it is given and never counts as paused,
// so a test sees what a scene or a video asked of the interface.
#include <cstdint>
#include <vector>

#include "app/Hooks/PauseRequests.h"

namespace test {

class RecordingPauseOverlay : public app::PauseOverlay {
 public:
  void QueueRequest(uint32_t request) override { requests.push_back(request); }
  bool IsPaused() const override { return false; }
  std::vector<uint32_t> requests;
};

}  // namespace test
