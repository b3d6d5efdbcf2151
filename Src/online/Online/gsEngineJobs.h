#pragma once
// Jobs over the online engine itself and its availability check.
// - gs::JobInitEngine: switches the engine to a mode in Start and ends at its first poll, failed
//   when there is no engine or the switch was refused. A switch deletes the engine's own job
//   trees, so this job runs in a tree of the caller's (a screen's processor), never in one handed
//   to Engine::RunJob.
// - gs::JobAvailableCheck: starts the availability check (forced) and waits until the services
//   are reported available; fails when the start failed, the wrapper went (a mode change) or it
//   holds an error. Either end stops a check still running.
// Rules: polled by one thread; every operation takes the engine's lock. They log nothing.
#include <cstdint>

#include "online/Online/gsJob.h"

namespace gs {

class JobInitEngine : public Job {
 public:
  explicit JobInitEngine(int32_t mode) : m_mode(mode) {}

  void Start() override;
  bool IsFinished() override { return true; }
  bool IsFailed() override { return m_failed; }

 private:
  int32_t m_mode;
  bool m_failed = false;
};

class JobAvailableCheck : public Job {
 public:
  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;

 private:
  int32_t m_status = 0;
};

}  // namespace gs
