#pragma once
// The online kit's small services: the availability check, the shared core and the HTTP module.
// Rules:
// - Process-wide, one thread at a time (the online engine's transport thread).
// - The HTTP module's callbacks run inside HttpThink only; a cancelled request calls nothing more.
// - Without an installed service hub (platform/GameSpy/ServiceHub.h) online play is answered
//   "not available"; the HTTP module needs no hub (it goes through platform/Http).
#include <cstdint>
#include <string_view>

namespace platform::gamespy {

// Availability --------------------------------------------------------------------------------

enum AvailabilityResult : int32_t {
  kAvailabilityWaiting = 0,
  kAvailabilityAvailable = 1,
  kAvailabilityUnavailable = 2,
  kAvailabilityTemporarilyUnavailable = 3,
};
// Starts (or restarts) the check for a game name.
void StartAvailabilityCheck(std::string_view gameName);
// The check's answer: 0 while waiting, then 1, 2 or 3 (a hub's script may answer any number).
// Without a hub 2 at the first poll; without a started check 2 as well.
int32_t PollAvailabilityCheck();
void ReleaseAvailabilityCheck();

// The shared core -----------------------------------------------------------------------------

void CoreInitialize();
// One tick; a shutdown asked for completes at the next tick.
void CoreThink(uint32_t budgetMs);
void CoreShutdown();
bool CoreIsShutdownPending();
bool CoreIsInitialized();

// The HTTP module -----------------------------------------------------------------------------

// Transfer states of the progress callback; from kHttpReceivingBody on, a chunk of the body
// comes with each call.
enum HttpState : int32_t {
  kHttpConnecting = 2,
  kHttpWaiting = 4,
  kHttpReceivingHeaders = 6,
  kHttpReceivingBody = 10,
};
// Completion codes: 0 success; an HTTP status of 400 or more is itself the code.
enum HttpResult : int32_t {
  kHttpSuccess = 0,
  kHttpInvalidUrl = 1,
  kHttpConnectFailed = 2,
  kHttpTransferFailed = 3,
  kHttpBodyTooLarge = 4,
  kHttpNotStarted = 5,
};

using HttpProgressCallback = void (*)(int32_t request, int32_t state, const char* chunk, int32_t chunkLength,
                                      int64_t bytesReceived, int64_t totalSize, void* context);
// The whole body (up to the settings' cap) with the outcome; the return value is not used.
using HttpCompletedCallback = bool (*)(int32_t request, int32_t result, const char* buffer, int32_t length,
                                       void* context);

// Starts the module (false when the transfer library cannot be started); again does nothing.
bool HttpStartup();
// Cancels every request and stops the module.
void HttpCleanup();
// Starts fetching an "http://" or "https://" URL; the request id, or -1 for a refused address or
// a module that is not started.
int32_t HttpGet(std::string_view url, HttpProgressCallback progress, HttpCompletedCallback completed, void* context);
// Moves the transfers on and runs the callbacks.
void HttpThink();
void HttpCancel(int32_t request);
int32_t HttpActiveRequests();

}  // namespace platform::gamespy
