#pragma once
// dsp::cmd::MemInfo: the console's "meminfo" run by the display side. Every frame it writes the
// heap report; the allocator report it writes at its first frame and then every `interval`
// seconds of frame time (the engine timer's). With an interval not above 0 it is one report.
// Rules: created on the console's thread, pushed on the queue, processed on the main thread.
#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class MemInfo : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MemInfo";

  MemInfo() = default;
  explicit MemInfo(float intervalSeconds) : m_interval(intervalSeconds) {}

  // One frame's reports; finished when the interval is not above 0.
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new MemInfo(m_interval); }

  float m_interval = 0.0f;    // seconds between allocator reports
  float m_remaining = -1.0f;  // seconds until the next one
};

}  // namespace dsp::cmd
