#pragma once
// gs::StatService: the client of the statistics web service. It logs a player in
// ("/action/auth"), keeps the armies table (365 days), players' profiles and extra statistics
// (600 s each) with at most one request in flight per record, raises "StatService.ArmiesUpdated",
// "StatService.ProfileUpdated" and "StatService.ExtraProfileUpdated", and keeps the combat report
// the logic fills (sends counted; the combat requests come next).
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
  void Think() override {}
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

  // A new, empty report in place of the current one.
  CombatReport& NewCombatReport() override;
  // Counts the send; the report stays as sent.
  void SendCombatReport() override { ++m_sent; }
  CombatReport& GetCombatReport() { return *m_report; }
  int32_t GetSentCount() const { return m_sent; }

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
  std::unique_ptr<CombatReport> m_report = std::make_unique<CombatReport>();
  int32_t m_sent = 0;
  kv::kvString m_host;
  bool m_hostSet = false;
  Clock m_clock;
};

}  // namespace gs
