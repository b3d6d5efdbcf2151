// Entry point of both programs. It only wires services; everything it starts lives in the
// libraries that the tests link too.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Engine/MarkCommands.h"
#include "app/Hooks/AppMemory.h"
#include "app/Hooks/Diagnostics.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Console/EngineConsoleCommands.h"
#include "dsp/Controllers/ControllerRegistrations.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "zorez/CommandLine/kvCommandLine.h"
#if defined(FIELDRUN_BACKEND_DX9)
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#else
#include "engine/dx10/BackEndDX10.h"
#endif
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Registrations/LogicStartUpNames.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "ui/Registrations/InterfaceRegistrations.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Memory/mmAllocator.h"
#include "zorez/Script/kvLuaMachine.h"
#include "main/StartUp.h"
#include "main/Switches.h"
#include "platform/System/Clock.h"
#include "platform/System/Files.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/System/Terminal.h"
#include "platform/Window/MainLoop.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build's leak checker stays off __tls_get_addr: its hook recorded a bogus block of
// the graphics driver's dynamic thread-local storage now and then, and its tracer crashed scanning
// it at exit (the test main sets the same; ASAN_OPTIONS still win).
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace {

// Exit code of a start-up the user's command line or machine refuses before any service starts.
constexpr int kStartUpRefused = 2;

#if defined(FIELDRUN_BACKEND_DX9)
constexpr const char* kDeviceName = "Direct3D 9";
#else
constexpr const char* kDeviceName = "Direct3D 10";
#endif

// The program's device (Direct3D 9, or the Direct3D 10 shape over the same device model) draws
// through OpenGL: in a window when there is a display, else offscreen; where no context can be
// made, or -recorder=1 asks for it, its calls are only recorded (the executor choice says why in
// one record).
void InstallDrawBackEnd(const kv::kvCommandLine& commandLine) {
  namespace d3d = platform::d3d9;
  if (commandLine.HasOption("recorder") && commandLine.GetOption("recorder").AsInt() != 0) {
    kv::kvLog::MessageA("main: -recorder=1: the %s device records its calls and draws nothing", kDeviceName);
    return;
  }
  d3d::SetDrawExecutorSource([](const d3d::PresentParameters& present) {
    auto executor = d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, FIELDRUN_PROGRAM_NAME,
                                          present.backBufferWidth, present.backBufferHeight, !present.windowed);
    if (const auto* opengl = dynamic_cast<const d3d::gl::GlExecutor*>(executor.get())) {
      kv::kvLog::MessageA("main: the %s device draws through %s", kDeviceName, opengl->Description().c_str());
    }
    return executor;
  });
}

}  // namespace

int main() {
  // A Ctrl-C, SIGTERM or hang-up during start-up is kept and closes the program once its loop runs.
  platform::InstallTerminationHandlers();
  // ... and ends any script running then, so that no script keeps the program from stopping.
  platform::SetTerminationNotice(&kv::kvLuaMachine::RequestStop);
  // The main thread takes its allocator slot before anything else runs on it.
  kv::mmSetThreadControllerIndex(kv::mmNextThreadSlot());
  // Without a log nothing could say later why the program stopped or what it did.
  kv::kvLog* programLog = kv::kvLog::Get();
  if (programLog == nullptr || !programLog->WritesFile()) {
    std::fprintf(stderr, "%s: cannot write the log %s: neither the executable's folder %s nor the state folder "
                 "is writable; not starting\n", FIELDRUN_PROGRAM_NAME,
                 programLog ? programLog->FilePath().c_str() : "(none)", platform::ExecutableDirectory().c_str());
    return kStartUpRefused;
  }
  const platform::LocalTime now = platform::GetClock().Now();
  kv::kvLog::Message(u"Started: %d-%02d-%02d %02d:%02d, Build: %s", now.year, now.month, now.day, now.hour,
                     now.minute, kv::kvCommandLine::Instance().GetBuild().c_str());
  // No console window yet: what the console says reaches the log and, on a terminal, the user.
  if (kv::kvLog* log = kv::kvLog::Get()) log->ShowConsoleChannelHeadless();
  app::RegisterDiagnosticCommands();
  app::RegisterMarkCommands();
  // "scene", "lua", "spt" and "physx": registered once, for the life of the program.
  dsp::console::RegisterEngineConsoleCommands();
  // The logic's and the engine's classes, named constants and console variables and the display
  // tweakables exist before any archive, data file or console script reads them.
  if (!logic::RegisterLogicClasses()) {
    kv::kvLog::ErrorA("main: the logic classes did not register");
    return kStartUpRefused;
  }
  logic::RegisterLogicStartUpNames();
  // The lobby's messages name their classes: registered before the first one arrives.
  if (!gs::RegisterOnlineClasses()) {
    kv::kvLog::ErrorA("main: the online classes did not register");
    return kStartUpRefused;
  }
  if (!crv::RegisterEngineStartUpNames()) {
    kv::kvLog::ErrorA("main: the engine classes did not register");
    return kStartUpRefused;
  }
  dsp::GetGameTweakables();
  // The interface's console variables, the cinematic camera's command, records, constants and
  // flight algorithms.
  ui::RegisterInterfaceEntries();
  if (!dsp::RegisterDisplayControllers()) {
    kv::kvLog::ErrorA("main: the display controllers did not register");
    return kStartUpRefused;
  }
  // The stand-in is linked into every program: a scene saved through its renderer names its classes.
  if (!crv::RegisterStandInClasses()) {
    kv::kvLog::ErrorA("main: the stand-in back end's classes did not register");
    return kStartUpRefused;
  }
#if defined(FIELDRUN_BACKEND_DX9)
  // This program draws through the Direct3D 9 back end; the stand-in's renderer is not used.
  crv::EngineBackEnd::install(&crv::BackEndDX9());
  if (!crv::RegisterDX9Classes()) {
    kv::kvLog::ErrorA("main: the Direct3D 9 classes did not register");
    return kStartUpRefused;
  }
#else
  // This program draws through the Direct3D 10 back end.
  crv::EngineBackEnd::install(&crv::BackEndDX10());
  if (!crv::RegisterDX10Classes()) {
    kv::kvLog::ErrorA("main: the Direct3D 10 classes did not register");
    return kStartUpRefused;
  }
#endif
  // Every console variable is a switch now: the command line can be checked.
  const startup::SwitchCheck switches = startup::CheckSwitches(kv::kvCommandLine::Instance());
  if (switches.outcome == startup::SwitchCheck::Outcome::ShowHelp) {
    std::fputs(startup::SwitchHelp(FIELDRUN_PROGRAM_NAME).c_str(), stdout);
    return 0;
  }
  if (switches.outcome == startup::SwitchCheck::Outcome::Refuse) {
    kv::kvLog::ErrorA("main: %s", switches.reason.c_str());
    std::fprintf(stderr, "%s: %s\n", FIELDRUN_PROGRAM_NAME, switches.reason.c_str());
    return kStartUpRefused;
  }
  for (const std::string& ignored : switches.ignored) std::fprintf(stderr, "%s: %s\n", FIELDRUN_PROGRAM_NAME, ignored.c_str());
  if (platform::StandardOutputIsTerminal()) platform::WriteStandardOutput("log: " + programLog->FilePath() + "\n");
  // The Direct3D 9 layer sits below the log: its records reach the log through this sink, as
  // warnings, since the engine above reports the failures that matter to it in its own words (a
  // missing effect file is the renderer's "Can't load shader" and the layer's unreadable file).
  platform::d3d9::SetLogSink([](std::string_view record) { kv::kvLog::WarningA("%s", std::string(record).c_str()); });
  InstallDrawBackEnd(kv::kvCommandLine::Instance());
  // Every Lua state of the program (the application's script machine for data files and console
  // scripts, the engine's) takes its memory from the program's allocator.
  kv::kvLuaMachine::SetDefaultAllocator(AppLuaAlloc);
  kv::kvLuaMachine scripts;
  kv::kvLuaMachine::SetCurrent(&scripts);
  const int result = startup::RunProgram();
  // A run whose script line failed has said so on stderr itself.
  if (result != 0 && result != startup::kScriptLineFailed) {
    // Message boxes already went to the log and stderr; one line tells where to read why.
    const kv::kvLog* log = kv::kvLog::Get();
    const std::string path = log ? log->FilePath() : std::string();
    std::fprintf(stderr, "%s: start-up failed; the log %s says why\n", FIELDRUN_PROGRAM_NAME,
                 path.empty() ? "(none)" : path.c_str());
  }
  return result;
}
