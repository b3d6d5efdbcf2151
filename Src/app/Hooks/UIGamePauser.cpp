/*
 * Forwards pause requests to whichever overlay is installed, through one atomic pointer.
 */
#include "app/Hooks/UIGamePauser.h"

#include <atomic>

namespace {
std::atomic<app::PauseOverlay*> g_overlay{nullptr};
}  // namespace

void UIGamePauser::RequestPause(uint32_t kind, bool pause) {
  // The pointer is loaded once, so the null check and the call see the same value. Kind 6 with
  // pause set is queued as 0x10006.
  if (app::PauseOverlay* overlay = g_overlay.load()) overlay->QueuePauseRequest(pause ? kind | kPauseBit : kind);
}

bool UIGamePauser::IsPaused() {
  const app::PauseOverlay* overlay = g_overlay.load();
  return overlay != nullptr && overlay->HasPauseRequests();
}

void UIGamePauser::ClearPauses() {
  if (app::PauseOverlay* overlay = g_overlay.load()) overlay->QueuePauseRequest(kClearAll);
}

void UIGamePauser::SetOverlay(app::PauseOverlay* overlay) { g_overlay.store(overlay); }
