#pragma once
// The sample framework's process-wide frame: the callbacks the engine installs for the frame move,
// the frame render and the device reset, the one frame step the main and modal loops call
// (RenderOneFrame), the device-loss, pause and window-active state, the back-buffer description,
// and the mouse callback fed by the window layer's mouse (platform/Window/Mouse.h).
// Headless there is no device: the state is what the renderer and the window layer report, and
// tests set it.
// Rules: main thread for the callbacks and the frame; the state is read and written under the
// framework's lock (a recursive mutex: a callback may re-enter the framework), so any thread may
// query it.
#include <cstdint>
#include <functional>

#include "platform/D3D9/D3D9Types.h"
#include "platform/Window/Mouse.h"

namespace platform::d3d9 {

// The frame callbacks, with the framework's current time and the frame's elapsed seconds.
using FrameCallback = std::function<void(double time, float elapsed)>;
// Restores what depends on the device after a reset; its result is the reset's result.
using DeviceResetCallback = std::function<Result()>;

// The framework hands on the window layer's notification as it came.
using FrameworkMouse = MouseNotification;
using FrameworkMouseCallback = void (*)(const FrameworkMouse& mouse);

void SetCallbackFrameMove(FrameCallback callback);
void SetCallbackFrameRender(FrameCallback callback);
void SetCallbackDeviceReset(DeviceResetCallback callback);
// Registers the one mouse callback (null removes it) and takes the window layer's mouse over.
// Without `includeMouseMove` a message that changes neither a button nor the wheel is not passed on.
void SetCallbackMouse(FrameworkMouseCallback callback, bool includeMouseMove);

// One frame: the frame time step (the global timer's values become the frame times,
// FrameworkTimes.h), the frame move, then the frame render unless the device is lost or rendering
// is paused. Time does not run while time is paused (the frame's elapsed time is 0).
void RenderOneFrame();

// Resets the device: the reset callback's result, Ok without one (headless there is no device to
// lose its objects).
Result ResetDevice();

// The device's loss, as the renderer reports it.
void SetDeviceLost(bool lost);
bool IsDeviceLost();
// Pauses nest: every pause needs its resume.
void Pause(bool pauseTime, bool pauseRendering);
bool IsTimePaused();
bool IsRenderingPaused();
// Whether the application window is the active window (headless: true until the window layer or a
// test says otherwise).
void SetWindowActive(bool active);
// True when the device is lost, a pause is counted or the window is not the active window; false
// while the application runs normally.
bool IsDeviceWindowActive();

// The back buffer's description as the renderer made it (zeroed before).
void SetBackBufferSurfaceDesc(const SurfaceDesc& desc);
const SurfaceDesc* GetBackBufferSurfaceDesc();

// The device itself: there is none headless, so null (the callers check).
void* GetD3D9Device();

// Back to a fresh process: no callbacks, nothing lost or paused, the window active (tests).
void ResetFramework();

}  // namespace platform::d3d9
