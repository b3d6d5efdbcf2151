#pragma once
// A battle's state with helpers that add combatants, companies and units, and read what the state
// queued for the display and raised as logic messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Orders/Group.h"
#include "logic/Units/Unit.h"

namespace combat_test {

// Records the names of the messages it is subscribed to when they arrive.
class MessageLog : public logic::MessageSubscriber {
 public:
  explicit MessageLog(std::vector<std::u16string> names) : m_names(std::move(names)) {
    for (const auto& name : m_names) Subscribe(logic::RegisterLogicMessageName(name.c_str()), GetSubscriberIndex());
  }
  void OnMessage(int32_t id) override {
    for (const auto& name : m_names)
      if (logic::RegisterLogicMessageName(name.c_str()) == id) received.insert(name);
  }
  std::set<std::u16string> received;

 private:
  std::vector<std::u16string> m_names;
};

// The commands queued for the display of class T, taken off the queue in queue order; the others
// taken off are deleted.
template <class T>
std::vector<std::unique_ptr<T>> TakeQueued() {
  uint32_t count = 0;
  std::vector<std::unique_ptr<T>> out;
  for (dsp::CmdBase* c = dsp::CmdQueue::getInstance()->TakeAll(count); c != nullptr;) {
    dsp::CmdBase* next = c->m_pNext;
    c->m_pPrev = c->m_pNext = nullptr;
    if (auto* typed = dynamic_cast<T*>(c))
      out.emplace_back(typed);
    else
      delete c;
    c = next;
  }
  return out;
}

class CombatStateTest : public testing::Test {
 protected:
  CombatStateTest() {
    dsp::CmdQueue::getInstance()->Clear();
    logic::DispatchLogicMessages();  // nothing of earlier tests is pending
  }
  ~CombatStateTest() override { dsp::CmdQueue::getInstance()->Clear(); }

  int32_t AddCombatant(int32_t state = 0) { return cs.AddCombatant(std::make_unique<logic::Combatant>(state)); }
  int32_t AddCompany(int32_t combatantID, int32_t requestedID = -1) {
    return cs.AddCompany(std::make_unique<logic::Company>(), combatantID, requestedID);
  }
  int32_t AddUnit(int32_t companyID, float x = 0.0f, float y = 0.0f, float heading = 0.0f) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position = {x, y, heading};
    return cs.AddUnit(std::move(unit), companyID);
  }
  int32_t AddGroup(int32_t requestedID = -1) { return cs.AddGroup(std::make_unique<logic::Group>(), requestedID); }

  // The commands queued for the display of class T, taken off the queue in queue order.
  template <class T>
  std::vector<std::unique_ptr<T>> Take() {
    return TakeQueued<T>();
  }

  logic::CombatState cs;
};

}  // namespace combat_test
