// Entry point of both programs. It only wires services; everything it starts lives in the
// libraries that the tests link too.
#include <cstdio>
#include <string>

#include "zorez/CommandLine/kvCommandLine.h"
#include "app/Hooks/AppMemory.h"
#include "app/Hooks/Diagnostics.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/LogicStartUpNames.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Memory/mmAllocator.h"
#include "zorez/Script/kvLuaMachine.h"
#include "main/StartUp.h"
#include "platform/System/Clock.h"
#include "platform/Window/MainLoop.h"
#include "ui/InGame/UIOperationStatusLogModule.h"

int main() {
  // A Ctrl-C or SIGTERM during start-up is kept and closes the program once its loop runs.
  platform::InstallTerminationHandlers();
  // The main thread takes its allocator slot before anything else runs on it.
  kv::mmSetThreadControllerIndex(kv::mmNextThreadSlot());
  const platform::LocalTime now = platform::GetClock().Now();
  kv::kvLog::Message(u"Started: %d-%02d-%02d %02d:%02d, Build: %s", now.year, now.month, now.day, now.hour,
                     now.minute, kv::kvCommandLine::Instance().GetBuild().c_str());
  // No console window yet: what the console says reaches the log and, on a terminal, the user.
  if (kv::kvLog* log = kv::kvLog::Get()) log->ShowConsoleChannelHeadless();
  app::RegisterDiagnosticCommands();
  // The logic's named constants and console variables and the display tweakables exist before any
  // data file or console script reads them.
  logic::RegisterLogicStartUpNames();
  dsp::GetGameTweakables();
  // The loading screen's log module: threads waiting for the screen go on once it would show.
  if (kv::kvLog* log = kv::kvLog::Get()) log->AddModule(new UIOperationStatusLogModule());
  // Every Lua state of the program (the application's script machine for data files and console
  // scripts, the engine's) takes its memory from the program's allocator.
  kv::kvLuaMachine::SetDefaultAllocator(AppLuaAlloc);
  kv::kvLuaMachine scripts;
  kv::kvLuaMachine::SetCurrent(&scripts);
  const int result = startup::RunProgram();
  if (result != 0) {
    // Message boxes already went to the log and stderr; one line tells where to read why.
    const kv::kvLog* log = kv::kvLog::Get();
    const std::string path = log ? log->FilePath() : std::string();
    std::fprintf(stderr, "%s: start-up failed; the log %s says why\n", FIELDRUN_PROGRAM_NAME,
                 path.empty() ? "(none)" : path.c_str());
  }
  return result;
}
