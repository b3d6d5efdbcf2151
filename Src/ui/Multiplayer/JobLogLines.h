#pragma once
// The progress lines of the multiplayer screens' online jobs: "[<wall-clock seconds>] <job>: <what>"
// with the seconds as "%f". JobLogLines writes a job's three standard lines, each at most once per
// run of the job, however often the framework asks (an end action may be told twice).
// Rules: a job's lines are written by the thread that polls it; the log takes its own lock.
#include "app/Hooks/AppTime.h"
#include "zorez/Log/kvLog.h"

// One line "[%f] <job>: <what>" stamped with the wall clock.
inline void LogJobLine(const char16_t* job, const char16_t* what) {
  kv::kvLog::Message(u"[%f] %s: %s", static_cast<double>(GetTimeSeconds(true)), job, what);
}

class JobLogLines {
 public:
  // The job's name as the lines show it; a literal that outlives the job.
  explicit JobLogLines(const char16_t* job) : m_job(job) {}

  // "Started", "Done", "Finished(success)" or "Finished(fail)": each the first time only.
  void Started() { Once(m_started, u"Started"); }
  void Done() { Once(m_done, u"Done"); }
  void Finished(bool success) { Once(m_finished, success ? u"Finished(success)" : u"Finished(fail)"); }
  // Any other line, every time ("onNetSessionReceive").
  void Line(const char16_t* what) const { LogJobLine(m_job, what); }

 private:
  void Once(bool& written, const char16_t* what) {
    if (written) return;
    written = true;
    LogJobLine(m_job, what);
  }

  const char16_t* m_job;
  bool m_started = false;
  bool m_done = false;
  bool m_finished = false;
};
