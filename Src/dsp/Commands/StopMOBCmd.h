#pragma once
// dsp::cmd::StopMOBCmd: the end of a scripted scene, due after its delay: it closes the scene's
// remaining steps. Only its data is here yet: the scene player comes with the scripted scenes, so
// for now it finishes at once and has no saved form.
// Rules: created on the logic thread, pushed on the queue under its lock, processed on the main
// thread.
#include <cstdint>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class StopMOBCmd : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::StopMOBCmd";

  StopMOBCmd() = default;
  StopMOBCmd(float delay, int32_t stopTime) : m_fDelay(delay), m_stopTime(stopTime) {}
  bool Process(CmdDispatcherBase*) override { return true; }
  CmdBase* Clone() const override {
    auto* copy = new StopMOBCmd(m_fDelay, m_stopTime);
    copy->m_notApplied = m_notApplied;
    return copy;
  }
  void Serialize(kv::Archive&) override {}

  float m_fDelay = 0.0f;      // seconds on the scene's clock before it runs
  int32_t m_stopTime = 0;     // logic game time (ms) at which the scene stops
  bool m_notApplied = true;   // not run yet
};

}  // namespace dsp::cmd
