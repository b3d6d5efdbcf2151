#pragma once
// app::PauseRequests: the pause requests of the game from any thread (the game client, the network
// protocol, the scripted scenes, the console), for the interface's pause overlay, which lives in
// a layer above. The overlay implements app::PauseOverlay and installs itself while it exists;
// without it a request is dropped and the game never counts as paused.
// A request is a code in the low 16 bits (1 push, 2 pop, 3 toggle, 4 clear, 5 pause once,
// 6 force pause, 7 force run, 8 end forcing) with kLabelBit when it asks for the "paused" label.
// Rules: any thread. The door holds its own lock around every call of the overlay (so an overlay
// is never called after SetOverlay removed it), and the overlay guards its queue with the
// interface lock inside: an overlay must not hold that lock while it installs or removes itself.
#include <cstdint>

namespace app {

// What the pause overlay offers the rest of the program.
class PauseOverlay {
 public:
  virtual ~PauseOverlay() = default;
  // Queues one request for the overlay's next frame.
  virtual void QueueRequest(uint32_t request) = 0;
  // Whether the game would be paused once the queued requests are applied (they stay queued).
  virtual bool IsPaused() const = 0;
};

class PauseRequests {
 public:
  // The bit of a request that asks for the label.
  static constexpr uint32_t kLabelBit = 0x10000;
  // The request that drops every active pause.
  static constexpr uint32_t kClear = 4;

  // Queues the code, with kLabelBit when label is true; dropped without an overlay.
  static void RequestPause(uint32_t code, bool label);
  // Queues kClear; dropped without an overlay.
  static void ClearRequests();
  // False without an overlay; else what the overlay answers.
  static bool IsPaused();
  // Installs the overlay (null removes it); the caller keeps it alive while installed.
  static void SetOverlay(PauseOverlay* overlay);
};

}  // namespace app
