// The data-file state is a sandbox: the ways out of the shared table fail in a data script that
// the Lua data loader runs, as an element with loader="LUA" runs its file at start-up.
#include <gtest/gtest.h>

#include "tests/Support/LuaSandboxTable.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLUALoader.h"
#include "zorez/Script/kvLuaMachine.h"

namespace {

using DataFileSandbox = test::LuaSandboxTest;

// Runs the script file as a data file: a node whose Lua loader reads the file's table "t".
void LoadAsDataFile(const std::string& path) {
  kv::kvDMNode node(u"data");
  node.SetAttribute(u"loader", u"LUA");
  node.SetAttribute(u"loader_data", kv::kvString::FromUtf8(path + ":t").c_str());
  kv::kvDMNodeLUALoader loader;
  loader.Load(node);
}

TEST_F(DataFileSandbox, EveryWayOutFailsOnTheLogAndAPlainScriptStillRuns) {
  kv::kvLuaMachine machine;
  kv::kvLuaMachine::SetCurrent(&machine);
  ExpectSandboxed({&LoadAsDataFile,
                   [&] { return machine.GetState(); }});
  kv::kvLuaMachine::SetCurrent(nullptr);
}

TEST_F(DataFileSandbox, EveryHostileScriptEndsWithinItsBoundAndTheStateRunsOn) {
  kv::kvLuaMachine machine;
  kv::kvLuaMachine::SetCurrent(&machine);
  ExpectBounded({&LoadAsDataFile,
                 [&] { return machine.GetState(); }});
  kv::kvLuaMachine::SetCurrent(nullptr);
}

}  // namespace
