#pragma once
// crvEventHandler: the engine's event interface. Constructing one registers it with the engine,
// destroying it removes it; handleEvent is called for every engine event, in registration order.
// Rules: main thread only. A handler may be destroyed inside another handler's handleEvent.
#include <cstdint>

// Engine event kinds the application handles.
namespace crv::EngineEvent {
inline constexpr int32_t kDeviceReset = 1;
inline constexpr int32_t kFrameMove = 4;
inline constexpr int32_t kMouse = 15;
inline constexpr int32_t kKeyboard = 16;
inline constexpr int32_t kLuaStateCreated = 17;
inline constexpr int32_t kResourcesRecreated = 19;
inline constexpr int32_t kDrawInterface = 20;
inline constexpr int32_t kFrameMoveDeviceLost = 25;
}  // namespace crv::EngineEvent

class crvEventHandler {
 public:
  crvEventHandler();
  virtual ~crvEventHandler();
  crvEventHandler(const crvEventHandler&) = delete;
  crvEventHandler& operator=(const crvEventHandler&) = delete;

  // One engine event: its kind, a kind-specific sub-command and user data.
  virtual void handleEvent(int32_t kind, int32_t subCommand, void* userData) = 0;

  // Raises an event to every registered handler (the engine's own use, and tests).
  static void RaiseEvent(int32_t kind, int32_t subCommand, void* userData);
};
