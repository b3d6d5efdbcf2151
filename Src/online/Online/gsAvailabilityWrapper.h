#pragma once
// gs::AvailabilityWrapper: asks the online kit whether online play for this title is available,
// before the Internet screens log in. A negative or unknown answer becomes the wrapper's error and
// is reported to the engine; the outcome stays until a forced Start or the wrapper goes.
// States: 0 idle (nothing started, or stopped), 1 running, 2 available, 3 failed.
// Rules: every operation under the wrapper's lock, called with the engine's lock held (the
// engine's tick, its jobs and its teardown); Stop takes the engine's lock again, which is a
// re-entrant take on the same thread. No eventer, no events.
#include <cstdint>

#include "app/Process/gsLocable.h"
#include "online/Online/gsBaseService.h"

namespace gs {

class AvailabilityWrapper : public BaseService, public Locable {
 public:
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kRunning = 1;
  static constexpr int32_t kAvailable = 2;
  static constexpr int32_t kFailed = 3;

  AvailabilityWrapper() = default;
  // Stops a running check.
  ~AvailabilityWrapper() override;

  // 3 when available; 2 after a failure unless forced; otherwise the error is cleared, the check
  // is started unless it runs, and 1.
  int32_t Start(bool force);
  // Polls the kit's check while it runs.
  void Think() override;
  // While running: the error cleared, the check released, idle. Keeps an outcome.
  void Stop();
  bool IsAvailable();
  bool HasError() const override { return m_state == kFailed; }
  int32_t GetState() const { return m_state; }

 private:
  void Fail(const kv::kvString& text);

  int32_t m_state = kIdle;
};

}  // namespace gs
