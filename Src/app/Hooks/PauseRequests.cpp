#include "app/Hooks/PauseRequests.h"

#include <mutex>

namespace app {
namespace {
// Held around every use of the overlay, so that an overlay removed on the main thread is never
// called on another thread after its removal returned. The overlay takes its own lock inside.
std::mutex& DoorLock() {
  static std::mutex lock;
  return lock;
}
PauseOverlay* g_overlay = nullptr;
}  // namespace

void PauseRequests::RequestPause(uint32_t code, bool label) {
  const std::lock_guard<std::mutex> hold(DoorLock());
  if (g_overlay != nullptr) g_overlay->QueueRequest(label ? code | kLabelBit : code);
}

void PauseRequests::ClearRequests() {
  const std::lock_guard<std::mutex> hold(DoorLock());
  if (g_overlay != nullptr) g_overlay->QueueRequest(kClear);
}

bool PauseRequests::IsPaused() {
  const std::lock_guard<std::mutex> hold(DoorLock());
  return g_overlay != nullptr && g_overlay->IsPaused();
}

void PauseRequests::SetOverlay(PauseOverlay* overlay) {
  const std::lock_guard<std::mutex> hold(DoorLock());
  g_overlay = overlay;
}

}  // namespace app
