#pragma once
// app::LogicProcess: what the application asks of the logic process ("logic::MainProcess"),
// which lives in a layer above: its process, to set the logic thread's processor affinity. The
// logic process implements it and is found through SubsystemRegistry::Find<LogicProcess>.
// Rules: main thread only (the lookup); the process's own rules hold for what is done with it.

class hrxProcess;

namespace app {

class LogicProcess {
 public:
  // The registry name of the logic process.
  static constexpr const char* kTypeName = "logic::MainProcess";

  virtual ~LogicProcess() = default;
  // The process that runs the logic thread; it lives as long as the logic process.
  virtual hrxProcess& GetProcess() = 0;
};

}  // namespace app
