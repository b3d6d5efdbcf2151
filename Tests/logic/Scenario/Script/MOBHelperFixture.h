/*
 * Runs mission helper functions from Lua and exposes what comes out: display commands wait in the
 * shared queue, which TakeDisplay empties into owned pointers, while control commands wait in the
 * client's outgoing list, which Sent reads without emptying. SetUp has to build the battle and its
 * side before a helper can be made current, and it then discards whatever the set-up queued, so a
 * test sees just its own display commands. Save and Load pass a helper through a binary archive in
 * memory.
 */
#pragma once
// What the tests of the mission helper share: a battle of two scripted sides whose first side's
// helper is the current one, the display queue taken off in order, and the helper's saved bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "tests/logic/Game/SidesFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace mob_test {

using Bytes = std::vector<uint8_t>;

inline constexpr const char* kSide =
    "<item id=\"0\" script=\"scripts/side.lua\"/><item id=\"1\" script=\"scripts/side.lua\"/>";

// Takes every queued display command off the queue, in order.
inline std::vector<std::unique_ptr<dsp::CmdBase>> TakeDisplay() {
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  queue->Lock();
  uint32_t count = 0;
  dsp::CmdBase* first = queue->TakeAll(count);
  queue->Unlock();
  std::vector<std::unique_ptr<dsp::CmdBase>> taken;
  while (first != nullptr) {
    // The successor is read before the links are cut; each command is then owned by the vector
    // alone and holds no pointer to a neighbour that may be destroyed first.
    dsp::CmdBase* next = first->m_pNext;
    first->m_pPrev = first->m_pNext = nullptr;
    taken.emplace_back(first);
    first = next;
  }
  return taken;
}

template <class T>
inline size_t CountOf(const std::vector<std::unique_ptr<dsp::CmdBase>>& commands) {
  size_t n = 0;
  // The cast also accepts classes derived from T, so a count for a base class includes them.
  for (const auto& command : commands) n += dynamic_cast<const T*>(command.get()) != nullptr;
  return n;
}

inline Bytes Save(logic::MOBHelper& helper) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, helper));
  return stream.ToBytes();
}

inline bool Load(const Bytes& bytes, logic::MOBHelper& helper) {
  // The stream works on a local copy, declared first so that it outlives the stream.
  Bytes copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  ArchiveHolder holder;
  return kv::LoadRoot(*holder.CreateBinary(), stream, helper);
}

class MOBHelperTest : public sides_test::SidesTest {
 protected:
  void SetUp() override {
    SidesTest::SetUp();
    Battle(kSide, "function LogicMain() end");
    m_side = static_cast<logic::AICombatant*>(Add(u"ai", 0));
    ASSERT_NE(m_side->GetScriptHelper(), nullptr);
    logic::SetCurrentScriptHelper(m_side->GetScriptHelper());
    TakeDisplay();
  }
  void TearDown() override {
    TakeDisplay();
    SidesTest::TearDown();
  }
  logic::MOBHelper& MOB() { return *m_side->GetScriptHelper()->GetMOB(); }
  void Run(const std::string& code) {
    // The prefix looks mob up anew on each run, so the code follows whichever helper is current. A
    // failed assertion leaves just Run; the test itself goes on.
    ASSERT_TRUE(Lua().ExecuteString("local mob = getScriptHelper().MOB\n" + code, false)) << code;
  }
  const std::vector<std::unique_ptr<logic::cmd::control::ControlBase>>& Sent() { return m_client->GetOutgoingControls(); }
  template <class T>
  const T& SentAt(size_t i) {
    EXPECT_LT(i, Sent().size());
    const T* command = dynamic_cast<const T*>(Sent().at(i).get());
    EXPECT_NE(command, nullptr) << "command " << i << " is of another class";
    // After a wrong class is recorded as a failure, the caller still gets a default object whose
    // fields can be read; an index past the end throws from at().
    static const T none{};
    return command ? *command : none;
  }

  logic::AICombatant* m_side = nullptr;
};

}  // namespace mob_test
