#pragma once
// crvEventHandler: the engine's event interface. Constructing one registers it, destroying it
// removes it; handleEvent hears every engine event raised through corvidEngInvokeEvent
// (engine/Facade/corvidEng.h), in registration order.
// Where a handler waits: while an engine main object exists, in the main object's list; before
// that, in the facade's pending list, which the next main object takes over in its order (so the
// pending handlers hear events before every handler made after the main object). Handlers made
// before the engine hear nothing until it exists; a handler in the list of a main object that goes
// away hears nothing more.
// Rules: main thread only. A handler may destroy itself or others, or make new ones, inside
// handleEvent: a removed one is not called again, a new one hears the next event.
#include <cstdint>
#include <memory>

// Engine event kinds the application handles.
namespace crv::EngineEvent {
inline constexpr int32_t kDeviceCreated = 0;
inline constexpr int32_t kDeviceReset = 1;
inline constexpr int32_t kDeviceLost = 2;
inline constexpr int32_t kDeviceDestroyed = 3;
inline constexpr int32_t kFrameMove = 4;
inline constexpr int32_t kFrameMoveSceneUpdated = 5;
inline constexpr int32_t kShadowMapDrawn = 6;
inline constexpr int32_t kWaterHazeDrawn = 7;
inline constexpr int32_t kWaterReflectionDrawn = 8;
inline constexpr int32_t kScenePassesDone = 9;
inline constexpr int32_t kMouse = 15;
inline constexpr int32_t kKeyboard = 16;
inline constexpr int32_t kLuaStateCreated = 17;
inline constexpr int32_t kResourcesRecreated = 19;
inline constexpr int32_t kDrawInterface = 20;
inline constexpr int32_t kFrameMoveDeviceLost = 25;
}  // namespace crv::EngineEvent

namespace platform::d3d9 {
struct SurfaceDesc;
}  // namespace platform::d3d9

namespace crv {
class EventHandlerList;
struct EffectDevice;

// The user data of the device events: the device (null headless) and the back buffer's
// description (created, reset), and what the back end hands to the parts that draw with their
// own effects (engine/Renderer/EffectDevice.h; after a loss an empty record). A back end without
// effects leaves it null.
struct DeviceEventData {
  void* device = nullptr;
  const platform::d3d9::SurfaceDesc* backBuffer = nullptr;
  const EffectDevice* effects = nullptr;
};
}  // namespace crv

class crvEventHandler {
 public:
  crvEventHandler();
  virtual ~crvEventHandler();
  crvEventHandler(const crvEventHandler&) = delete;
  crvEventHandler& operator=(const crvEventHandler&) = delete;

  // One engine event: its code, a code-specific sub-command and user data.
  virtual void handleEvent(int32_t kind, int32_t subCommand, void* userData) = 0;
};

namespace crv {

// The engine side of the facade: installs the handler list of a new engine main object, which
// first takes the pending handlers in their order; null drops the current main object's list (its
// handlers hear nothing more; a delivery under way stops).
void SetMainEventHandlers(std::shared_ptr<EventHandlerList> list);
// The main object's list, or null while there is none (the caller holds it over a delivery).
std::shared_ptr<EventHandlerList> MainEventHandlers();
// The handlers waiting for a main object (tests and diagnostics).
size_t PendingEventHandlerCount();
// True while the handler stands in the main object's list or the pending one (it will hear events).
bool IsEventHandlerListening(const crvEventHandler* handler);

}  // namespace crv
