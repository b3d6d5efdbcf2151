#pragma once
// The engine's light message channel, beside the engine events: a small record (kind, value, three
// floats, a pointer) sent synchronously along a process-wide chain of handlers, or posted into a
// queue that is sent once per frame by the message provider (on engine event 4, before kind 5).
// Rules: handlers are registered, called and removed on the main thread (the one that started the
// engine's registrations, else the one that first used the channel); sending off it logs and sends
// nothing. Posting is allowed from any thread (the queue is locked); the main thread flushes it.
#include <cstdint>

#include "engine/Core/crvEventHandler.h"

namespace crv {

// Message kinds in use.
namespace EngineMessageKind {
inline constexpr int32_t kFrameTime = 5;         // data: the current frame time (float)
inline constexpr int32_t kSceneUpdate = 6;       // x, y: the scene update's two arguments
inline constexpr int32_t kScenePassesDone = 7;   // the renderer, after the scene passes
inline constexpr int32_t kDebugLines = 8;        // data: engine event 9's data
inline constexpr int32_t kLightTable = 1001;     // data: the renderer's light table (8 x 8 floats)
inline constexpr int32_t kRoamBuilt = 3001;      // value: worker handle; data: the finished builder
inline constexpr int32_t kRoamProgress = 3002;   // data: a wide text
inline constexpr int32_t kConsoleTest = 4000;    // the debug console's test subcommand
inline constexpr int32_t kParticles = 5000;      // value, data: for the particle handler
}  // namespace EngineMessageKind

struct EngineMessage {
  int32_t kind = 0;
  int32_t value = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  void* data = nullptr;
};

// The results of a send or post besides a handler's own.
inline constexpr int32_t kMessagePassedOn = 3;  // nobody consumed it (or nobody listens)
inline constexpr int32_t kMessageWhileBusy = 1; // the channel was in use on entry
inline constexpr int32_t kMessageConsumed = 0;  // a handler stopped it

class tSimplyMessageHandler {
 public:
  tSimplyMessageHandler() = default;
  tSimplyMessageHandler(const tSimplyMessageHandler&) = delete;
  tSimplyMessageHandler& operator=(const tSimplyMessageHandler&) = delete;
  // Takes every entry of this handler out of the chain.
  virtual ~tSimplyMessageHandler();

  // One message: 0 consumes it (later handlers do not hear it), anything else passes it on. The
  // record is this send's own copy, valid while the call lasts. The base answers 3; derived
  // handlers call it first.
  virtual int32_t handleMessage(int32_t kind, EngineMessage* message);

  // Appends the handler to the chain (twice registered, twice called); always true.
  static bool registerHandler(tSimplyMessageHandler* handler);
};

// Sends a copy of the record along the chain; the last handler's result, 3 with nobody listening
// (1 when called from inside a send).
int32_t sendEngineMessage(const EngineMessage& message);
int32_t crvInvokeEngineEvent(int32_t kind, int32_t value, void* data);
int32_t crvInvokeEngineEventPoint(int32_t kind, int32_t value, float x, float y, float z);

// Queues a copy for the next flush: 3, or 1 when the channel was in use.
int32_t postEngineMessage(const EngineMessage& message);
int32_t crvPostEngineEvent(int32_t kind, int32_t value, void* data);
// Sends the queued messages in order, including those posted while the flush runs.
void flushPostedMessages();
// The messages waiting for the next flush (tests and diagnostics).
size_t postedMessageCount();

// Empties the chain and the queue and deletes the provider; runs at exit, tests may call it.
void shutdownMessageRegistry();

// The engine event handler that pumps the queue: engine event 4 flushes, then sends kind 5 with the
// frame time; event 9 sends kind 8 with the event's data.
class tSmProvider : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
};

// Makes the provider if there is none listening (start-up registration; the next main object takes
// it over) and marks the calling thread as the channel's main thread.
void StartEngineMessages();

}  // namespace crv
