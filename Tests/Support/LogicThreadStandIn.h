#pragma once
// Stand-ins for tests of what reaches the logic thread: test::LogicThread makes the test thread
// the logic process's thread (its Tick runs the process's posted commands only, no logic tree),
// and test::EndedMode is a current game mode that notes when it is destroyed. Header-only.
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/MainProcess.h"

namespace test {

class LogicThread : public logic::MainProcess {
 public:
  LogicThread() {
    SetInstance(this);
    AdoptCallingThread();
  }
  ~LogicThread() override { SetInstance(nullptr); }
  void Tick() override { hrxProcess::Tick(); }
};

class EndedMode : public logic::LGameBase {
 public:
  explicit EndedMode(bool* ended) : logic::LGameBase(nullptr, u"ended"), m_ended(ended) {}
  bool FillSaveInfo(logic::GAME_INFO& /*info*/) override { return false; }

 protected:
  ~EndedMode() override { *m_ended = true; }

 private:
  bool* m_ended;
};

}  // namespace test
