#pragma once
// The engine's two clocks as the application gives them to every thread, without the engine's
// headers (the display commands below the engine read them).
// Rules: GetTimeSeconds and GetStepSeconds on any thread; PublishFrameClocks and AppUseEngineTimer on the main thread.

// Seconds of the engine timer (the facade's): with `total` the total unscaled running time, else
// the accumulated game time. Without an engine both are the seconds since the program started.
// The engine timer belongs to the main thread: other threads (the logic, which stamps scene
// commands when it makes them) get the readings the main thread published for the current frame,
// and the seconds since the start until the first frame publishes any.
float GetTimeSeconds(bool total);
// Seconds of the battle's step clock: the game-time steps of the frames published so far, summed
// in double (the engine's float total rounds every sum), so that frames of equal steps give equal
// milliseconds however many came before; the seconds since the start until the first frame
// publishes. Any thread.
double GetStepSeconds();
// Main thread, once per frame after the engine timer moved: publishes both readings for the
// other threads.
void PublishFrameClocks();
// Reads the engine timer even while no engine runs (tests and tools that step the timer
// themselves); off by default.
void AppUseEngineTimer(bool use);
