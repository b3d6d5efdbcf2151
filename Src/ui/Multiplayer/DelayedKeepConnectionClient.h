#pragma once
// JobDelayedKeepConnectionClient: a staging-room client's keep-connection session, opened once it
// can be: the job polls the peer wrapper until the staging room's game record and the host's
// transport address are known, then runs a JobKeepConnectionClient to that host as its root.
// It ends
// - successfully at its first test after Finish (the session then closes with the job);
// - failed when the game record or the host's address cannot be had (result 2);
// - at once when the session to the host breaks: failed only when the peer wrapper is gone or
//   holds an error, else successfully (the host left; the staging page tells why).
// The online engine runs it under "KeepConnClient" and drops it when it ended.
// Rules: polled by the online engine's tick; takes the engine's lock, then the peer wrapper's.
#include <atomic>
#include <cstdint>

#include "online/Online/gsJob.h"

class JobDelayedKeepConnectionClient : public gs::JobProcessor {
 public:
  JobDelayedKeepConnectionClient();
  // Ends a session still held (OnFinish(false) of the client job).
  ~JobDelayedKeepConnectionClient() override;

  bool IsFinished() override;
  bool IsFailed() override;
  // The job ends successfully at its next test. Any thread.
  void Finish() { m_finish = true; }

 private:
  // Looks the host up; makes the session job once its address is known.
  void TryMakeSession();

  int32_t m_lastResult = 0;
  std::atomic<bool> m_finish{false};
  bool m_sessionMade = false;
};
