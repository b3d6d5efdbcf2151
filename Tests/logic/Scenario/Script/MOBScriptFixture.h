#pragma once
// A scripted side's mission helper in a started battle, for the tests of its script functions:
// Run executes script code with the local "mob" bound to the helper, Queued takes what reached
// this client's display queue, Sent shows what went to the game client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdBase.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "tests/logic/Game/SidesFixture.h"

namespace mob_test {

using Queue = std::vector<std::unique_ptr<dsp::CmdBase>>;

class MOBScriptTest : public sides_test::SidesTest {
 protected:
  void SetUp() override {
    SidesTest::SetUp();
    Battle("<item id=\"0\" script=\"scripts/side.lua\"/><item id=\"1\" script=\"scripts/side.lua\"/>",
           "function LogicMain() end");
    m_side = static_cast<logic::AICombatant*>(Add(u"ai", 0));
    ASSERT_NE(m_side->GetScriptHelper(), nullptr);
    logic::SetCurrentScriptHelper(m_side->GetScriptHelper());
    Queued();
  }
  void TearDown() override {
    Queued();
    SidesTest::TearDown();
  }
  logic::MOBHelper& MOB() { return *m_side->GetScriptHelper()->GetMOB(); }
  void Run(const std::string& code) {
    ASSERT_TRUE(Lua().ExecuteString("local mob = getScriptHelper().MOB\n" + code, false)) << code;
  }
  // Every display command queued since the last call, in order; the caller owns them.
  static Queue Queued() {
    Queue queue;
    for (dsp::CmdBase* command : TakeCommands()) queue.emplace_back(command);
    return queue;
  }
  // The one command queued since the last call, as T; a test failure when there is not exactly one
  // of that class.
  template <class T>
  static std::unique_ptr<T> QueuedOne() {
    Queue queue = Queued();
    EXPECT_EQ(queue.size(), 1u);
    if (queue.size() != 1 || dynamic_cast<T*>(queue[0].get()) == nullptr) {
      ADD_FAILURE() << "not one command of the class expected";
      return std::make_unique<T>();
    }
    return std::unique_ptr<T>(static_cast<T*>(queue[0].release()));
  }
  const std::vector<std::unique_ptr<logic::cmd::control::ControlBase>>& Sent() { return m_client->GetOutgoingControls(); }

  logic::AICombatant* m_side = nullptr;
};

}  // namespace mob_test
