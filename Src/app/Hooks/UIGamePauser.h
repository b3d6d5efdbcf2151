#pragma once
// UIGamePauser: the pause requests of the game as the logic makes them, for the interface's pause
// overlay, which lives in a layer above. The overlay implements app::PauseOverlay and installs
// itself while it exists; without it a request does nothing and the game never counts as paused.
// Rules: the overlay's queue is guarded by the interface lock, which the overlay takes itself.
#include <cstdint>

namespace app {

// What the pause overlay offers the logic.
class PauseOverlay {
 public:
  virtual ~PauseOverlay() = default;
  // Queues one pause request (the kind, with bit 0x10000 set for a pause, clear for a resume).
  virtual void QueuePauseRequest(uint32_t request) = 0;
  // True while the overlay's request queue holds requests.
  virtual bool HasPauseRequests() const = 0;
};

}  // namespace app

class UIGamePauser {
 public:
  // The bit a request carries when it pauses.
  static constexpr uint32_t kPauseBit = 0x10000;
  // The request that drops every pause the overlay holds.
  static constexpr uint32_t kClearAll = 4;

  // Queues the kind for the overlay, with kPauseBit when pause is true; nothing without overlay.
  static void RequestPause(uint32_t kind, bool pause);
  // True while the overlay holds requests; false without overlay.
  static bool IsPaused();
  // Asks the overlay to drop every pause (request kClearAll); nothing without overlay.
  static void ClearPauses();
  // Installs the overlay (null removes it); the caller keeps it alive while installed.
  static void SetOverlay(app::PauseOverlay* overlay);
};
