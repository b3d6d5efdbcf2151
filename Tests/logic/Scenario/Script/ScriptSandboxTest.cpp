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

class MissionScriptSandbox : public test::LuaSandboxTest {
 protected:
  // The mission's entry file is the script; a failed entry file stops a battle's scripts for good,
  // so each run has a fresh state.
  test::ContentState Mission() {
    std::filesystem::create_directories(InHome("game/Scenarios"));
    return {[this](const std::string& path) {
              std::ifstream in(InHome(path), std::ios::binary);
              Write("Scenarios/LogicMain.lua", std::string(std::istreambuf_iterator<char>(in), {}));
              m_mission = std::make_unique<logic::LogicLuaState>();
              m_mission->Prepare(&m_scenario);
            },
            [this] { return m_mission->GetState(); }};
  }

 private:
  kv::kvDMNode m_scenario{u"scenario"};
  std::unique_ptr<logic::LogicLuaState> m_mission;
};

TEST_F(MissionScriptSandbox, EveryWayOutFailsOnTheLogAndAPlainScriptStillRuns) { ExpectSandboxed(Mission()); }

TEST_F(MissionScriptSandbox, EveryHostileScriptEndsWithinItsBound) { ExpectBounded(Mission()); }

TEST_F(MissionScriptSandbox, NothingThatDiffersBetweenMachinesReachesTheScripts) { ExpectDeterministic(Mission()); }

}  // namespace
