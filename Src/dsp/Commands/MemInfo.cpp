/*
 * Writes the heap report on each run, and the allocator report whenever a countdown of engine
 * frame time drops below zero.
 */
#include "dsp/Commands/MemInfo.h"

#include "app/Engine/EngineTimeControl.h"
#include "app/Hooks/Diagnostics.h"

namespace dsp::cmd {

bool MemInfo::Process(CmdDispatcherBase* /*dispatcher*/) {
  const app::EngineTimeControl* timer = app::EngineTimeControl::Installed();
  m_remaining -= timer != nullptr ? timer->GetFrameTime() : 0.0f;
  if (m_remaining < 0.0f) {
    m_remaining = m_interval;
    app::WriteAllocatorReport();
  }
  app::WriteHeapReport();
  // The negated test also finishes a command whose interval is NaN.
  return !(m_interval > 0.0f);
}

}  // namespace dsp::cmd
