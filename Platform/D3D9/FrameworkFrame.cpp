/*
 * Drives one frame at a time: the global timer is stepped, the move callback runs, and the render
 * callback follows if the loss and pause state still allows it. That state, the callbacks and the
 * back-buffer description sit in one object made on first use and guarded by a recursive lock.
 * Callbacks are copied out under the lock and called after it is released, so other threads can
 * query the state during a long callback. Window focus and mouse input come in through functions
 * hooked into the window layer.
 */
#include "platform/D3D9/FrameworkFrame.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/D3D9/FrameworkTimes.h"
#include "platform/Window/Mouse.h"
#include "platform/Window/SdlInput.h"

namespace platform::d3d9 {
namespace {

struct FrameState {
  std::recursive_mutex lock;
  FrameCallback frameMove;
  FrameCallback frameRender;
  DeviceResetCallback deviceReset;
  FrameworkMouseCallback mouse = nullptr;
  bool includeMouseMove = false;
  FrameworkMouse lastMouse;  // what the previous window message said (for the moves left out)
  bool deviceLost = false;
  // A depth rather than a flag: Pause keeps it at zero or above, and anything above zero means
  // paused.
  int timePaused = 0;
  int renderingPaused = 0;
  bool windowActive = true;
  SurfaceDesc backBuffer;
};

void OnWindowActivation(bool active);

FrameState& State() {
  static FrameState state;
  // The window's focus is the application window's activity: the window layer tells it from the
  // first use of the frame state on.
  static const bool hooked = (SetWindowActivationCallback(&OnWindowActivation), true);
  (void)hooked;
  return state;
}

using Hold = std::lock_guard<std::recursive_mutex>;

// The window layer's mouse, handed on unless it is a move the callback did not ask for.
void OnWindowMouse(const MouseNotification& mouse) {
  FrameState& state = State();
  FrameworkMouseCallback callback = nullptr;
  {
    Hold hold(state.lock);
    const FrameworkMouse& last = state.lastMouse;
    // Compares with the previous message, so dragging with a button held still counts as a move;
    // only the press and the release differ. It must be worked out before the next line, because
    // `last` refers to the record overwritten there.
    const bool moveOnly = mouse.wheelDelta == 0 && mouse.left == last.left && mouse.right == last.right &&
                          mouse.middle == last.middle && mouse.side1 == last.side1 && mouse.side2 == last.side2;
    // Stored even when the message is dropped, so the next comparison is with the latest message.
    state.lastMouse = mouse;
    if (!moveOnly || state.includeMouseMove) callback = state.mouse;
  }
  if (callback != nullptr) callback(mouse);
}

void OnWindowActivation(bool active) { SetWindowActive(active); }

}  // namespace

void SetCallbackFrameMove(FrameCallback callback) {
  Hold hold(State().lock);
  State().frameMove = std::move(callback);
}

void SetCallbackFrameRender(FrameCallback callback) {
  Hold hold(State().lock);
  State().frameRender = std::move(callback);
}

void SetCallbackDeviceReset(DeviceResetCallback callback) {
  Hold hold(State().lock);
  State().deviceReset = std::move(callback);
}

void SetCallbackMouse(FrameworkMouseCallback callback, bool includeMouseMove) {
  {
    Hold hold(State().lock);
    State().mouse = callback;
    State().includeMouseMove = includeMouseMove;
  }
  if (callback != nullptr) {
    // The window layer gets the filter above, not the caller's function, which is reached only
    // through the state.
    SetMouseCallback(&OnWindowMouse);
  } else if (GetMouseCallback() == &OnWindowMouse) {
    // Reached only while the filter is still the installed callback, so a callback that other code
    // put in its place stays.
    SetMouseCallback(nullptr);
  }
}

void RenderOneFrame() {
  FrameState& state = State();
  StepFrameworkTimes();
  FrameworkTimeValues times = GetFrameworkTimes();
  FrameCallback move;
  {
    Hold hold(state.lock);
    // Changes this frame's copy only: the stored frame times keep the timer's own step, and the
    // time value is passed on as it was read.
    if (state.timePaused > 0) times.elapsedTime = 0.0f;
    move = state.frameMove;
  }
  // Copies: a callback may install other callbacks (or none) while it runs.
  if (move) move(times.time, times.elapsedTime);
  FrameCallback render;
  {
    Hold hold(state.lock);
    // Tested after the move callback has run, so a loss or pause that it sets already skips this
    // frame's render.
    if (state.deviceLost || state.renderingPaused > 0) return;
    render = state.frameRender;
  }
  if (render) render(times.time, times.elapsedTime);
}

Result ResetDevice() {
  DeviceResetCallback reset;
  {
    Hold hold(State().lock);
    reset = State().deviceReset;
  }
  return reset ? reset() : Result::Ok;
}

void SetDeviceLost(bool lost) {
  Hold hold(State().lock);
  State().deviceLost = lost;
}

bool IsDeviceLost() {
  Hold hold(State().lock);
  return State().deviceLost;
}

void Pause(bool pauseTime, bool pauseRendering) {
  Hold hold(State().lock);
  FrameState& state = State();
  // False lowers the count, so each call changes both counts: from 1 and 1, Pause(true, false)
  // gives time 2 and rendering 0. A resume at 0 stays at 0 and does not cancel a later pause.
  state.timePaused = std::max(0, state.timePaused + (pauseTime ? 1 : -1));
  state.renderingPaused = std::max(0, state.renderingPaused + (pauseRendering ? 1 : -1));
}

bool IsTimePaused() {
  Hold hold(State().lock);
  return State().timePaused > 0;
}

bool IsRenderingPaused() {
  Hold hold(State().lock);
  return State().renderingPaused > 0;
}

void SetWindowActive(bool active) {
  Hold hold(State().lock);
  State().windowActive = active;
}

bool IsDeviceWindowActive() {
  Hold hold(State().lock);
  const FrameState& state = State();
  return state.deviceLost || state.timePaused > 0 || state.renderingPaused > 0 || !state.windowActive;
}

void SetBackBufferSurfaceDesc(const SurfaceDesc& desc) {
  Hold hold(State().lock);
  State().backBuffer = desc;
}

const SurfaceDesc* GetBackBufferSurfaceDesc() {
  Hold hold(State().lock);
  // Points into the shared state, which lives as long as the process: the caller owns nothing, and
  // a later description shows through the same pointer.
  return &State().backBuffer;
}

void* GetD3D9Device() { return nullptr; }

void ResetFramework() {
  // Goes through the setter rather than clearing the field, so that the window layer's hook is
  // released too.
  SetCallbackMouse(nullptr, false);
  Hold hold(State().lock);
  FrameState& state = State();
  state.frameMove = nullptr;
  state.frameRender = nullptr;
  state.deviceReset = nullptr;
  state.lastMouse = {};
  state.deviceLost = false;
  state.timePaused = 0;
  state.renderingPaused = 0;
  state.windowActive = true;
  state.backBuffer = {};
}

}  // namespace platform::d3d9
