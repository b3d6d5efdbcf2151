#pragma once
// dsp::cmd::MOBSkipGraphic: shown while the game server fast-forwards a scripted scene. It is to
// hold the engine timer in its fixed-step mode until the step clock passes the deadline; the
// engine timer has no fixed step yet, so it finishes at its first run.
// Rules: created on the logic thread, pushed on the queue under its lock, processed on the main
// thread.
#include <cstdint>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class MOBSkipGraphic : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBSkipGraphic";

  MOBSkipGraphic() = default;
  MOBSkipGraphic(int32_t mode, float deadline) : m_mode(mode), m_deadline(deadline) {}

  // Finished at once (no fixed-step timer to hold yet).
  bool Process(CmdDispatcherBase*) override { return true; }
  CmdBase* Clone() const override { return new MOBSkipGraphic(m_mode, m_deadline); }

  int32_t m_mode = 0;
  float m_deadline = 0.0f;  // step-clock seconds
};

}  // namespace dsp::cmd
