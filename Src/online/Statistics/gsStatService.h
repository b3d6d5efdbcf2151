#pragma once
// gs::StatService: the client of the statistics web service. It logs a player in
// ("/action/auth"), keeps the armies table (365 days), players' profiles and extra statistics
// (600 s each) with at most one request in flight per record, raises "StatService.ArmiesUpdated",
// "StatService.ProfileUpdated" and "StatService.ExtraProfileUpdated", holds the leaderboard
// (gs::StatLeaderboard), and registers every Internet battle as a combat.
// - Combat status: 0 none, 1 creating, 2 created, 3 entering, 4 entered, 5 sending the report,
//   6 report sent, 7 error. The host creates the combat, a client takes its id over, every player
//   enters it and sends the report the logic filled at the end. A refused report is sent again,
//   three requests at most. A result of 7 with the status left as it was means the call was
//   refused (not logged in, or the wrong status); only the result tells.
// - After an accepted ranked report the service polls "/action/check_combat_state" from Think:
//   every 5 s for the first 30 s, every 10 s until 70 s, then every 50 s, giving up after 360 s.
//   When the server has processed the combat the players' cached profiles are dropped and the
//   own one is asked for again ("StatService.ProfileUpdated").
// - The statistics host is a setting that is empty by default: every request then fails at once
//   with "$MSG_GAMESPY_GSIACUnavailable" as the service's error, and nothing leaves the machine.
//   Requests go only over HTTPS.
// - The session id, the password and the account are never logged.
// Rules: every operation under GetLock (after the online engine's lock); the three Request*Data
// operations hand out pointers into the caches, valid while the caller holds the lock. Reply
// handlers run on event queue 0 (the main thread) and take only this lock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "app/Transport/CombatReport.h"
#include "online/Online/gsBaseService.h"
#include "online/Services/gsAccount.h"
#include "online/Statistics/gsStatData.h"
#include "online/Statistics/gsStatLeaderboard.h"
#include "zorez/Text/kvString.h"

namespace gs {

class StatService : public BaseService, public app::CombatStatistics {
 public:
  // The one "not available" text of a service that cannot reach its server.
  static constexpr const char16_t* kUnavailable = u"$MSG_GAMESPY_GSIACUnavailable";
  static constexpr float kArmiesLifetime = 31536000.0f;
  static constexpr float kProfileLifetime = 600.0f;
  static constexpr float kReplyTimeoutSeconds = 60.0f;

  // Wall-clock seconds; the default reads the application's total running time.
  using Clock = std::function<double()>;

  StatService();
  ~StatService() override;

  std::recursive_mutex& GetLock() override { return m_lock; }
  // Polls the state of a ranked combat whose report was accepted.
  void Think() override;
  bool HasError() const override;

  // The statistics server's host name is the user's setting (app::kStatisticsHostSetting), read at
  // every request; empty (the default) makes every request fail at once. SetHost puts a host of its
  // own in its place (tests).
  void SetHost(const kv::kvString& host);
  void SetClock(Clock clock);

  // Results: 1 pending, 2 failed, 3 done.
  int32_t RequestLogin(const LoginInfo& account, bool force);
  bool IsLoggedIn() const;
  // Drops the session, the own player and the cached profiles; a login reply still on its way is
  // then ignored.
  void Logout();
  int32_t GetLoginState() const { return m_loginState; }
  int32_t RequestArmiesData(const StatData::ArmiesScopeData** out, bool force);
  int32_t RequestProfileData(int32_t profileId, const StatData::ProfileData** out, bool force);
  int32_t RequestProfileExtraData(int32_t profileId, const StatData::ProfileExtraData** out, bool force);

  // Read under the lock.
  const kv::kvString& GetSessionId() const { return m_sessionId; }
  uint32_t GetOwnProfileId() const { return m_profileId; }
  const kv::kvString& GetOwnNick() const { return m_nick; }

  // The ranking list; used under this lock, then its own.
  StatLeaderboard& GetLeaderboard() { return *m_leaderboard; }

  // Combats (statuses above). Host: the players are their profile ids joined by commas.
  int32_t CreateCombat(bool ranked, int32_t combatType, const kv::kvString& players);
  // Client: the id the host sent; status 2.
  void SetCombatId(const kv::kvString& combatId, bool ranked);
  int32_t EnterCombat();
  // A new, empty report in place of the current one.
  CombatReport& NewCombatReport() override;
  // Sends the current report: 5, or 7.
  int32_t SendCombatReport() override;
  void ResetCombat();
  int32_t GetCombatStatus() const { return m_combatStatus; }
  // 0 not checked, 1 poll pending, 2 last poll failed, 3 finished.
  int32_t GetCheckStatus() const { return m_checkStatus; }
  const kv::kvString& GetCombatId() const { return m_combatId; }
  // Whether the current combat is ranked (as created or as the host sent it).
  bool IsRanked() const { return m_ranked; }
  // The current report, or null after a reset.
  CombatReport* GetCombatReport() { return m_report.get(); }

  // The error text of a failure: the localised key, then, for a detail, a line break and each
  // '.'/';' token localised ("$KEY", or "MSG_GAMESPY_<token>" when that key is known) followed by
  // ". ". Replaces the service's error and logs it.
  void ReportError(const char* key, const kv::kvString& detail);

 private:
  double Now() const;
  // A POST request for the path, -1 when none can be made (no host, no HTTP client).
  kv::kvString Host() const;
  int32_t CreateRequest(const char16_t* path);
  int32_t CreateSessionRequest(const char16_t* path);
  template <class Handler>
  bool Send(int32_t id, Handler handler);
  void Unavailable();

  void OnLoginResponse();
  void OnArmiesResponse();
  void OnProfileResponse();
  void OnProfileExtraResponse();

  // Status 4 with a report: counts the attempt and sends it; 5, or 7 (and the status 7).
  int32_t SendReportRequest();
  // Sets the status to `success` when the reply is accepted (Status 1, and the reader agrees),
  // else to 7.
  void HandleCombatResponse(int32_t success, const std::function<bool(kv::kvDMNode&)>& reader);
  void OnCreateCombatResponse();
  void OnEnterCombatResponse();
  void OnSendReportResponse();
  void CheckCombatState();
  void OnCheckCombatResponse();
  void OnCombatChecked();

  mutable std::recursive_mutex m_lock;
  int32_t m_armiesUpdated = -1;
  int32_t m_profileUpdated = -1;
  int32_t m_extraProfileUpdated = -1;
  int32_t m_loginState = 0;
  kv::kvString m_sessionId;
  uint32_t m_profileId = 0;
  kv::kvString m_nick;
  StatData::ArmiesScopeData m_armies{kArmiesLifetime};
  std::map<int32_t, StatData::ProfileData> m_profiles;
  std::map<int32_t, StatData::ProfileExtraData> m_extraProfiles;
  std::unique_ptr<CombatReport> m_report;
  int32_t m_combatStatus = 0;
  kv::kvString m_combatId;
  int32_t m_checkStatus = 0;
  int32_t m_sendAttempts = 0;
  double m_reportTime = 0.0;
  kv::kvString m_players;
  bool m_ranked = false;
  int32_t m_combatType = 0;
  // The last poll's time, shared by every combat of the service's life; none before the first.
  float m_lastPoll = 0.0f;
  bool m_polled = false;
  kv::kvString m_host;
  bool m_hostSet = false;
  Clock m_clock;
  std::unique_ptr<StatLeaderboard> m_leaderboard;
};

}  // namespace gs
