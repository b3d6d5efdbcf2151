#pragma once
// Jobs over the statistics service (the engine's own, which lives as long as the engine).
// - gs::JobStatLogin: logs the account in and waits for the logged-in state; fails when the
//   request failed or the service holds an error, and then logs the service out again.
// - gs::JobStatGetArmies: asks for the armies table and asks again on every poll until it is
//   there (a cached, still valid table answers at once).
// - gs::pvtWaitOwnProfile: the same for the profile of the player the service logged in.
// - gs::JobStatCheckLeaderboardData: waits until the leaderboard's current page is filled; fails
//   once the leaderboard's request failed.
// - gs::JobStatCheckReport: waits until the combat report was sent; fails on the combat's error.
// A job without an engine counts as failed. Rules: polled by one thread; every operation takes
// the engine's lock, then the service's. They log nothing.
#include <cstdint>

#include "online/Online/gsJob.h"
#include "online/Services/gsAccount.h"

namespace gs {

class JobStatLogin : public Job {
 public:
  explicit JobStatLogin(const LoginInfo& account) : m_account(account) {}

  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;

 private:
  LoginInfo m_account;
  int32_t m_status = 0;
};

// The base of the two data jobs: Request is asked in Start and on every poll until it answers 3.
// Failed when it answered 2, or, with failOnServiceError, while the service holds an error.
class JobStatRequest : public Job {
 public:
  explicit JobStatRequest(bool failOnServiceError) : m_failOnServiceError(failOnServiceError) {}
  void Start() override { Ask(); }
  bool IsFinished() override;
  bool IsFailed() override;

 protected:
  // The service's answer (1 pending, 2 failed, 3 done), under the service's lock.
  virtual int32_t Request() = 0;

 private:
  void Ask();
  bool m_failOnServiceError;
  int32_t m_status = 0;
};

class JobStatGetArmies : public JobStatRequest {
 public:
  JobStatGetArmies() : JobStatRequest(true) {}

 protected:
  int32_t Request() override;
};

class pvtWaitOwnProfile : public JobStatRequest {
 public:
  // With failOnServiceError the wait also fails while the service holds an error.
  explicit pvtWaitOwnProfile(bool failOnServiceError = false) : JobStatRequest(failOnServiceError) {}

 protected:
  int32_t Request() override;
};

class JobStatCheckLeaderboardData : public Job {
 public:
  // Makes the service when missing.
  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;
};

class JobStatCheckReport : public Job {
 public:
  static constexpr int32_t kReportSent = 6;
  static constexpr int32_t kCombatError = 7;

  bool IsFinished() override;
  bool IsFailed() override;
};

}  // namespace gs
