#pragma once
// The programs' start-up and shutdown: every long-lived service is created in four fixed steps and
// registered at once, all are activated, the application main process runs the program, and all
// are shut down. Main thread only.

namespace startup {

// Step a: the data manager, the resource manager (booted at once with its configuration file: the
// switch "rm" or "game/rm_data.xml") and the event manager (booted at once).
void CreateFrameworkSubsystems();
// Step b: the interface toolkit's script registration (installed before the engine makes its
// script state), the engine and the particle system.
void CreateEngineSubsystems();
// Step c: profile, transport, main process, camera, key bindings, interface, online engine,
// display back end, HTTP client, lights and sound.
void CreateAppSubsystems();
// Step d: the logic process, the display command dispatcher, the replay manager and the
// interface's screen factory, through which the logic makes the screens it shows.
void CreateLogicSubsystems();

// Exit code of a run whose start-up script had a failed line (the run itself shut down cleanly).
constexpr int kScriptLineFailed = 1;

// The whole run after the first log record: create, activate, run, shut down. 0 after a run;
// kScriptLineFailed after a run whose start-up script had a failed line (one record and one line
// on stderr name the line and why); -1 when activation fails (then nothing is shut down).
int RunProgram();

}  // namespace startup
