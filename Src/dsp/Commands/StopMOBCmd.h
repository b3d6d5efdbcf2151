#pragma once
// dsp::cmd::StopMOBCmd: the end of a scripted scene, a scene command due after its delay: it
// closes the scene's remaining steps. Only its data is here yet: the scene player comes with the
// scripted scenes, so for now it finishes at once and has no saved form.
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
  bool Process(CmdDispatcherBase*) override { return true; }
  CmdBase* Clone() const override {
    auto* copy = new StopMOBCmd(m_fDelay, m_stopTime);
    copy->m_notApplied = m_notApplied;
    copy->SetAppTime(IsAppTime());
    return copy;
  }
  void Serialize(kv::Archive&) override {}

  int32_t m_stopTime = 0;     // logic game time (ms) at which the scene stops
  bool m_notApplied = true;   // not run yet
};

}  // namespace dsp::cmd
