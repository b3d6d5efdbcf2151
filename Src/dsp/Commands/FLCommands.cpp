#include "dsp/Commands/FLCommands.h"

#include <atomic>

namespace dsp::cmd {

namespace {

std::atomic<FLClockQuery> g_clock{nullptr};

}  // namespace

void SetFLClockQuery(FLClockQuery query) { g_clock.store(query); }

int32_t FLStartTimeNow() {
  const FLClockQuery query = g_clock.load();
  return query != nullptr ? query() : 0;
}

}  // namespace dsp::cmd
