// The mission-script state is a sandbox: the ways out of the shared table fail there.
#include <gtest/gtest.h>

#include "logic/Scenario/LuaState.h"
#include "tests/Support/LuaSandboxTable.h"

namespace {

using MissionScriptSandbox = test::LuaSandboxTest;

TEST_F(MissionScriptSandbox, EveryWayOutFailsOnTheLogAndAPlainScriptStillRuns) {
  LuaState mission;
  ExpectSandboxed({[&](const std::string& path) {
                     mission.SetEnabled(true);  // a failed file switches the state off
                     mission.ExecuteFileW(kv::kvString::FromUtf8(path));
                   },
                   [&] { return mission.GetState(); }});
}

}  // namespace
