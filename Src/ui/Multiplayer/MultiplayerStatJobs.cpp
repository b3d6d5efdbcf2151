/*
 * Asks the statistics service to create or enter a combat and follows the outcome by polling its
 * combat status. Start only sends the request; the shared base then compares the service's current
 * status with the one its job waits for, taking the engine's lock anew for each look. The creating
 * job needs the match players list filled beforehand, because it passes the joined profile ids
 * along, and it resets the service's combat both before its request and after a failed end.
 */
#include "ui/Multiplayer/MultiplayerStatJobs.h"

#include <mutex>
#include <optional>

#include "online/Online/gsEngine.h"
#include "ui/Multiplayer/MatchPlayers.h"

namespace {

// Combat statuses of the statistics service.
constexpr int32_t kCombatCreated = 2;
constexpr int32_t kCombatEntered = 4;
constexpr int32_t kCombatError = 7;

// The combat status, nothing without an engine.
std::optional<int32_t> CombatStatus() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return std::nullopt;
  gs::LocableGuard hold(*engine);
  return engine->GetStatService().GetCombatStatus();
}

}  // namespace

bool CombatStatusJob::IsFinished() {
  // An empty optional equals no number, so without an engine the job is not finished; IsFailed
  // ends it instead.
  if (CombatStatus() != m_finishedStatus) return false;
  m_log.Done();
  return true;
}

bool CombatStatusJob::IsFailed() {
  const std::optional<int32_t> status = CombatStatus();
  return !status || *status == kCombatError;
}

// ----- JobStatCreateCombat -----------------------------------------------------------------------

JobStatCreateCombat::JobStatCreateCombat(bool ranked, int32_t combatType)
    : CombatStatusJob(u"JobStatCreateCombat", kCombatCreated), m_ranked(ranked), m_combatType(combatType) {}

void JobStatCreateCombat::Start() {
  m_log.Started();
  const std::optional<kv::kvString> players = MatchPlayers::Current().ProfileIds();
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr || !players) return;
  gs::LocableGuard hold(*engine);
  gs::StatService& service = engine->GetStatService();
  std::lock_guard<std::recursive_mutex> serviceLock(service.GetLock());
  // Reset and request share one hold of the service's lock, so no other holder of it can act
  // between the two.
  service.ResetCombat();
  service.CreateCombat(m_ranked, m_combatType, *players);
}

void JobStatCreateCombat::OnFinish(bool success) {
  m_log.Finished(success);
  if (success) return;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  gs::StatService& service = engine->GetStatService();
  std::lock_guard<std::recursive_mutex> serviceLock(service.GetLock());
  service.ResetCombat();
}

// ----- JobEnterCombat ----------------------------------------------------------------------------

JobEnterCombat::JobEnterCombat() : CombatStatusJob(u"JobEnterCombat", kCombatEntered) {}

void JobEnterCombat::Start() {
  m_log.Started();
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  engine->GetStatService().EnterCombat();
}

void JobEnterCombat::OnFinish(bool success) { m_log.Finished(success); }
