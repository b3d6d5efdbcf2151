#pragma once
// The test thread as the logic thread: a logic process that adopts the calling thread and is the
// process-wide one, and the ready events of the loading and saving screens and of a battle's start set beforehand (no
// screen runs in tests to set them).
#include <memory>

#include "logic/Game/MainProcess.h"
#include "platform/System/NamedEvent.h"

namespace test {

class LogicThreadStandIn : public logic::MainProcess {
 public:
  LogicThreadStandIn() {
    SetInstance(this);
    AdoptCallingThread();
    for (auto& ready : m_ready) ready->Set();
  }
  ~LogicThreadStandIn() override { SetInstance(nullptr); }

 private:
  platform::EventHandle m_ready[3] = {platform::CreateNamedEvent(u"Local\\MainProcess_SaveGame"),
                                      platform::CreateNamedEvent(u"Local\\MainProcess_LoadGame"),
                                      platform::CreateNamedEvent(u"Local\\LGameBase_StartCombat")};
};

}  // namespace test
