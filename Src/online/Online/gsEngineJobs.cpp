/*
 * Runs the engine's mode switch and its availability check as jobs. Every method fetches the
 * engine singleton afresh and holds its lock for the whole call, because the engine or its wrapper
 * can be gone between two polls.
 */
#include "online/Online/gsEngineJobs.h"

#include "online/Online/gsAvailabilityWrapper.h"
#include "online/Online/gsEngine.h"

namespace gs {

void JobInitEngine::Start() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) {
    m_failed = true;
    return;
  }
  LocableGuard hold(*engine);
  m_failed = !engine->SetMode(m_mode);
}

void JobAvailableCheck::Start() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) {
    // Marks a start that had no engine to work on: from here IsFinished stays false and IsFailed
    // stays true, so the next poll ends the job as failed. A wrapper start that returns 2 takes
    // the same path.
    m_status = 2;
    return;
  }
  LocableGuard hold(*engine);
  m_status = engine->GetAvailabilityWrapper()->Start(true);
}

bool JobAvailableCheck::IsFinished() {
  if (m_status == 2) return false;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return false;
  LocableGuard hold(*engine);
  AvailabilityWrapper* wrapper = engine->FindAvailabilityWrapper();
  return wrapper != nullptr && wrapper->IsAvailable();
}

bool JobAvailableCheck::IsFailed() {
  if (m_status == 2) return true;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return true;
  LocableGuard hold(*engine);
  AvailabilityWrapper* wrapper = engine->FindAvailabilityWrapper();
  return wrapper == nullptr || wrapper->HasError();
}

void JobAvailableCheck::OnFinish(bool) {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  if (AvailabilityWrapper* wrapper = engine->FindAvailabilityWrapper()) wrapper->Stop();
}

}  // namespace gs
