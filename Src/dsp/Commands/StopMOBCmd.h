#pragma once
// dsp::cmd::StopMOBCmd: the end of a scripted scene, a scene command due after its delay. Its
// first run gives the scene entity the stop time; when due (and the scene is not being skipped,
// which ends the scene itself) it closes every running step, ends the scene's pause (request 8)
// and queues the scene's MOBFinalize.
// Rules: created on the logic thread, pushed on the queue under its lock, processed on the main
// thread.
#include <cstdint>

#include "dsp/Commands/MOBCmdBase.h"

namespace dsp::cmd {

class StopMOBCmd : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::StopMOBCmd";

  StopMOBCmd() = default;
  StopMOBCmd(float delay, int32_t stopTime) : m_stopTime(stopTime) { SetDelay(delay); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  bool Execute(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override {
    auto* copy = new StopMOBCmd(m_fDelay, m_stopTime);
    copy->m_notApplied = m_notApplied;
    copy->SetAppTime(IsAppTime());
    return copy;
  }
  // "BaseClass<MOBCmdBase>(*this)" only.
  void Serialize(kv::Archive& ar) override;

  int32_t m_stopTime = 0;     // logic game time (ms) at which the scene stops
  bool m_notApplied = true;   // not run yet
};

}  // namespace dsp::cmd
