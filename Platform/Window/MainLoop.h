#pragma once
// The main window's message queue and the main message loop, headless: there is no display, so
// the only messages are the close and quit requests that the program (or a termination signal)
// posts, and the loop's work is stepping frames.
// Rules: the loop and the modal loops run on the main thread; PostWindowMessage may be called from
// any thread (and the signal handler) at any time.
#include <cstdint>
#include <functional>

namespace platform {

enum class WindowMessage : uint32_t {
  None = 0,
  // Asks the main window to close: it goes, and the loop is asked to end (a quit follows).
  Close = 0x0010,
  // Ends the message loop that removes it.
  Quit = 0x0012,
};

// One frame of the program: move the world and render it (headless: the frame step only).
using FrameStep = std::function<void()>;

// Queues a message for the main window. Any thread.
void PostWindowMessage(WindowMessage message);
// The oldest waiting message, removed when `remove` is set; None when the queue is empty.
WindowMessage PeekWindowMessage(bool remove);
// Handles a removed message as the main window's procedure does: Close queues Quit.
void DispatchWindowMessage(WindowMessage message);
// Empties the queue (tests and a new run).
void ClearWindowMessages();

// Installs the SIGINT, SIGTERM and SIGHUP (the terminal closed) handlers for the rest of the
// process: a signal received from then on, also while the program is still starting, is kept and posts Close when the message
// queue is next looked at (the main loop's first turn at the latest). The programs call it first
// thing; without it the handlers exist only while a main loop runs. Main thread.
void InstallTerminationHandlers();

// A function the termination handlers call as well, at once inside the signal handler (so it may
// only do what a signal handler may: the program's stops a running script with it). Null: none.
void SetTerminationNotice(void (*notice)());

// Runs frames until a Quit is removed from the queue, and returns 0. Whenever the queue is empty
// one frame is stepped; frames are paced to at most `maxFramesPerSecond` (0: unpaced), since no
// display's refresh paces them. SIGINT, SIGTERM and SIGHUP received while the loop runs (or, after
// InstallTerminationHandlers, before it) post Close, so an interrupted program shuts down as a
// closed window does.
int RunMainLoop(const FrameStep& frame, uint32_t maxFramesPerSecond = 60);

// Waits until the running main loop's next frame is due, as the loop itself does before each
// frame, so that nested loops stepping frames of their own (the modal loops of dialogs) keep its
// pace. Returns at once outside a main loop and in an unpaced one. Main thread.
void WaitForNextFrame();

}  // namespace platform
