/*
 * Each job turns the statistics service's state into the finished and failed answers a poller asks
 * for. The login job sends one request in Start and then reads the service's flags, the data jobs
 * repeat their request from IsFinished until it answers 3, and the two check jobs keep no status
 * and read the service afresh on each call. The engine pointer is fetched anew in every call,
 * since the engine may be gone by the next poll.
 */
#include "online/Online/gsStatJobs.h"

#include <mutex>

#include "online/Online/gsEngine.h"

namespace gs {

void JobStatLogin::Start() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) {
    m_status = 2;
    return;
  }
  LocableGuard hold(*engine);
  m_status = engine->GetStatService().RequestLogin(m_account, true);
}

bool JobStatLogin::IsFinished() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return false;
  LocableGuard hold(*engine);
  return engine->GetStatService().IsLoggedIn();
}

bool JobStatLogin::IsFailed() {
  // A refused request is remembered here, so the job stays failed whatever the service reports
  // later.
  if (m_status == 2) return true;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return true;
  LocableGuard hold(*engine);
  return engine->GetStatService().HasError();
}

void JobStatLogin::OnFinish(bool success) {
  if (success) return;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  engine->GetStatService().Logout();
}

// A missing engine is stored as 2, the failed answer. Request overrides may use the engine without
// a check because this method has made it, and they run with both locks held.
void JobStatRequest::Ask() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) {
    m_status = 2;
    return;
  }
  LocableGuard hold(*engine);
  std::lock_guard<std::recursive_mutex> service(engine->GetStatService().GetLock());
  m_status = Request();
}

bool JobStatRequest::IsFinished() {
  if (m_status == 2) return false;
  // An answer of 1 from Start leads to a new request here, and if that answers 3 the same call
  // already returns true. After 2 or 3 nothing more is asked.
  if (m_status != 3) Ask();
  return m_status == 3;
}

bool JobStatRequest::IsFailed() {
  if (m_status == 2) return true;
  if (!m_failOnServiceError) return false;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return true;
  LocableGuard hold(*engine);
  return engine->GetStatService().HasError();
}

int32_t JobStatGetArmies::Request() {
  // The pointer is only needed for the call; the job keeps the answer, not the table.
  const StatData::ArmiesScopeData* armies = nullptr;
  return Engine::Instance()->GetStatService().RequestArmiesData(&armies, false);
}

int32_t pvtWaitOwnProfile::Request() {
  StatService& service = Engine::Instance()->GetStatService();
  const StatData::ProfileData* profile = nullptr;
  return service.RequestProfileData(static_cast<int32_t>(service.GetOwnProfileId()), &profile, false);
}

namespace {

// The leaderboard's state, and whether its current page is filled, under the three locks.
int32_t LeaderboardState(bool* pageFilled) {
  Engine* engine = Engine::Instance();
  // pageFilled is left untouched on this path, so callers must start it at false.
  if (engine == nullptr) return 2;
  LocableGuard hold(*engine);
  StatService& service = engine->GetStatService();
  std::lock_guard<std::recursive_mutex> own(service.GetLock());
  StatLeaderboard& board = service.GetLeaderboard();
  LocableGuard pages(board);
  const StatLeaderboard::LeaderboardPage* page = board.FindCurrentPage();
  *pageFilled = page != nullptr && page->state == 3;
  return board.GetState();
}

int32_t CombatStatus() {
  Engine* engine = Engine::Instance();
  // Without an engine the combat error is returned, which makes IsFailed true and IsFinished
  // false.
  if (engine == nullptr) return JobStatCheckReport::kCombatError;
  LocableGuard hold(*engine);
  StatService& service = engine->GetStatService();
  std::lock_guard<std::recursive_mutex> own(service.GetLock());
  return service.GetCombatStatus();
}

}  // namespace

void JobStatCheckLeaderboardData::Start() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  engine->GetStatService();
}

bool JobStatCheckLeaderboardData::IsFinished() {
  bool filled = false;
  return LeaderboardState(&filled) != 2 && filled;
}

bool JobStatCheckLeaderboardData::IsFailed() {
  bool filled = false;
  return LeaderboardState(&filled) == 2;
}

bool JobStatCheckReport::IsFinished() { return CombatStatus() == kReportSent; }

bool JobStatCheckReport::IsFailed() { return CombatStatus() == kCombatError; }

}  // namespace gs
