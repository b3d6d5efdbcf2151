// The battle's Lua state is a sandbox: the ways out of the shared table fail in the mission
// scripts' entry file, run as the game client prepares the state for a battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "logic/Lockstep/LogicLuaState.h"
#include "tests/Support/LuaSandboxTable.h"
#include "zorez/Data/kvDMNode.h"

namespace {

using MissionScriptSandbox = test::LuaSandboxTest;

TEST_F(MissionScriptSandbox, EveryWayOutFailsOnTheLogAndAPlainScriptStillRuns) {
  std::filesystem::create_directories(InHome("game/Scenarios"));
  kv::kvDMNode scenario(u"scenario");
  std::unique_ptr<logic::LogicLuaState> mission;
  ExpectSandboxed({[&](const std::string& path) {
                     std::ifstream in(InHome(path), std::ios::binary);
                     Write("Scenarios/LogicMain.lua", std::string(std::istreambuf_iterator<char>(in), {}));
                     // A failed entry file stops a battle's scripts for good: a fresh state each time.
                     mission = std::make_unique<logic::LogicLuaState>();
                     mission->Prepare(&scenario);
                   },
                   [&] { return mission->GetState(); }});
}

}  // namespace
