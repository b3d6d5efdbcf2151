#pragma once
// The two statistics jobs of a match start, over the online engine's statistics service:
// - JobStatCreateCombat (host): clears the service's combat and asks it to create one for the
//   match players list (ranked flag and combat type unchanged); finished once the combat is
//   created, failed on the combat's error or without an engine; a failed end clears the combat.
//   Outside the multiplayer mode it asks nothing and clears nothing.
// - JobEnterCombat (everybody): asks the service to enter the combat; finished once entered,
//   failed on the combat's error or without an engine.
// Neither looks at the service's answer: a request the service declines without changing the
// combat status (not logged in) leaves the job waiting until its tree ends otherwise.
// Each writes "[%f] <class>: Started", "Done" and "Finished(success|fail)", once per run.
// Rules: polled by one thread; the match players list is read before the engine's lock is taken
// (the logic holds the current-game lock while it takes the engine's), then the engine's lock,
// then the service's.
#include <cstdint>

#include "online/Online/gsJob.h"
#include "ui/Multiplayer/JobLogLines.h"

// The base of the two: finished on its combat status, failed on the combat's error or without an
// engine; "Done" the first time it is seen finished.
class CombatStatusJob : public gs::Job {
 public:
  bool IsFinished() override;
  bool IsFailed() override;

 protected:
  CombatStatusJob(const char16_t* name, int32_t finishedStatus) : m_log(name), m_finishedStatus(finishedStatus) {}

  JobLogLines m_log;

 private:
  int32_t m_finishedStatus;
};

class JobStatCreateCombat : public CombatStatusJob {
 public:
  JobStatCreateCombat(bool ranked, int32_t combatType);

  void Start() override;
  void OnFinish(bool success) override;

 private:
  bool m_ranked;
  int32_t m_combatType;
};

class JobEnterCombat : public CombatStatusJob {
 public:
  JobEnterCombat();

  void Start() override;
  void OnFinish(bool success) override;
};
