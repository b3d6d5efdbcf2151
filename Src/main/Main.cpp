// Entry point of both programs. It only wires services; everything it starts lives in the
// libraries that the tests link too.
#include "zorez/CommandLine/kvCommandLine.h"
#include "app/Hooks/AppMemory.h"
#include "app/Hooks/Diagnostics.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Memory/mmAllocator.h"
#include "zorez/Script/kvLuaMachine.h"
#include "main/StartUp.h"
#include "platform/System/Clock.h"

int main() {
  // The main thread takes its allocator slot before anything else runs on it.
  kv::mmSetThreadControllerIndex(kv::mmNextThreadSlot());
  const platform::LocalTime now = platform::GetClock().Now();
  kv::kvLog::Message(u"Started: %d-%02d-%02d %02d:%02d, Build: %s", now.year, now.month, now.day, now.hour,
                     now.minute, kv::kvCommandLine::Instance().GetBuild().c_str());
  app::RegisterDiagnosticCommands();
  // Every Lua state of the program (the application's script machine for data files and console
  // scripts, the engine's) takes its memory from the program's allocator.
  kv::kvLuaMachine::SetDefaultAllocator(AppLuaAlloc);
  kv::kvLuaMachine scripts;
  kv::kvLuaMachine::SetCurrent(&scripts);
  return startup::RunProgram();
}
