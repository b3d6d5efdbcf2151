#pragma once
// What the movie screen's tests put around it: a logic process whose posted commands wait until
// the test runs them (Tick on the test's thread), and a current game mode that counts its stops.
#include "app/Process/LogicProcess.h"
#include "app/Process/hrxProcess.h"
#include "logic/Game/LGameBase.h"
#include "zorez/Subsystem/Subsystem.h"

namespace test {

class QueuedLogicProcess : public kv::SubsystemImpl<QueuedLogicProcess>, public app::LogicProcess {
 public:
  static constexpr const char* kTypeName = app::LogicProcess::kTypeName;
  hrxProcess& GetProcess() override { return process; }
  // Runs the commands posted so far.
  void RunPosted() { process.Tick(); }
  hrxProcess process;
};

// Current from its construction (the base's rule) until destroyed.
class CountingStopGame : public logic::LGameBase {
 public:
  CountingStopGame() : LGameBase(nullptr, u"CountingStopGame") { m_params.scenario = u"sample_mission"; }
  bool FillSaveInfo(logic::GAME_INFO& /*info*/) override { return false; }
  bool StopGame() override {
    ++stops;
    return true;
  }
  int stops = 0;
};

}  // namespace test
