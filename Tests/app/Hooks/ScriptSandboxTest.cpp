// The engine's script engine is a sandbox: the ways out of the shared table fail in a script file
// that the application's script hook runs there.
#include <gtest/gtest.h>

#include "app/Engine/EngineLogRouting.h"
#include "app/Engine/EngineResourceFiles.h"
#include "app/Hooks/AppHooks.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "tests/Support/LuaSandboxTable.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Script/kvLuaMachine.h"

namespace {

using EngineScriptSandbox = test::LuaSandboxTest;

// A fresh engine that reads script files through the application's resource manager, as its start
// sets up, and whose script errors reach the log through its routed main output, as message records.
bool StartEngine() {
  test::ResetEngineFacade();
  corvidEngCreateMain();
  crvEngineInitParams params;
  params.getFileCallback = &ReadResourceFile;
  if (!corvidEngInit(params)) return false;
  crv::RouteEngineLogOutputs();
  return true;
}

TEST_F(EngineScriptSandbox, EveryWayOutFailsOnTheLogAndAPlainScriptStillRuns) {
  ASSERT_TRUE(StartEngine());
  ExpectSandboxed({[](const std::string& path) { AppExecScriptFile(kv::kvString::FromUtf8(path)); },
                   [] { return test::EngineScriptMachine()->GetState(); }, u""});
  test::ResetEngineFacade();
}

TEST_F(EngineScriptSandbox, EveryHostileSceneScriptEndsWithinItsBoundAndTheEngineRunsOn) {
  ASSERT_TRUE(StartEngine());
  ExpectBounded({[](const std::string& path) { AppExecScriptFile(kv::kvString::FromUtf8(path)); },
                 [] { return test::EngineScriptMachine()->GetState(); }, u""});
  test::ResetEngineFacade();
}

}  // namespace
