#include "app/Hooks/PauseRequests.h"

#include <atomic>

namespace app {
namespace {
std::atomic<PauseOverlay*> g_overlay{nullptr};
}  // namespace

void PauseRequests::RequestPause(uint32_t code, bool label) {
  if (PauseOverlay* overlay = g_overlay.load()) overlay->QueueRequest(label ? code | kLabelBit : code);
}

void PauseRequests::ClearRequests() {
  if (PauseOverlay* overlay = g_overlay.load()) overlay->QueueRequest(kClear);
}

bool PauseRequests::IsPaused() {
  const PauseOverlay* overlay = g_overlay.load();
  return overlay != nullptr && overlay->IsPaused();
}

void PauseRequests::SetOverlay(PauseOverlay* overlay) { g_overlay.store(overlay); }

}  // namespace app
