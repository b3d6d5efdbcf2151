/*
 * Talks to the statistics server by POST requests: login, cached army and profile data, and one
 * combat at a time from its creation to the server's check of its report. A request method takes
 * m_lock, builds the request, passes it to Send with a reply handler and returns a status number;
 * the handler later parses the reply and moves that status on. Login runs 0 logged out, 1 pending,
 * 2 failed, 3 logged in. A combat runs 1 creating, 2 has an id, 3 entering, 4 entered, 5 report
 * sent, 6 report accepted, with 7 for failure at any step. The lock has to be recursive, since
 * these methods call one another while holding it.
 */
#include "online/Statistics/gsStatService.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Http/HttpClient.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "app/Profile/ServiceHostSettings.h"
#include "app/Version/AppVersion.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsNetLayerSteam.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace {

// The version of the online title configuration the login reports.
constexpr int32_t kTitleConfigVersion = 2;

kv::kvString Decimal(uint64_t value) { return kv::kvString::FromUtf8(std::to_string(value)); }
kv::kvString Decimal(int32_t value) { return kv::kvString::FromUtf8(std::to_string(value)); }

}  // namespace

StatService::StatService() {
  // The events are registered only once the eventer has its name; if naming fails, the three event
  // ids keep their initial values.
  if (SetName(this, kv::kvString(u"StatService"))) {
    m_armiesUpdated = RegisterEvent(kv::kvString(u"ArmiesUpdated"));
    m_profileUpdated = RegisterEvent(kv::kvString(u"ProfileUpdated"));
    m_extraProfileUpdated = RegisterEvent(kv::kvString(u"ExtraProfileUpdated"));
  }
  // The leaderboard borrows the service's host lookup and clock through these callbacks. Both are
  // evaluated at call time, so a later SetHost or SetClock also applies to it.
  m_leaderboard = std::make_unique<StatLeaderboard>([this](const char16_t* path) { return CreateRequest(path); },
                                                    [this] { return Now(); });
}

// Unregistering the eventer (the base's destructor) removes the bindings of replies in flight.
StatService::~StatService() = default;

bool StatService::HasError() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_loginState == 2;
}

// Setting a host, even an empty one, overrides the profile setting from then on, because Host
// tests m_hostSet and not the text. An empty host therefore makes CreateRequest fail with
// Unavailable.
void StatService::SetHost(const kv::kvString& host) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_host = host;
  m_hostSet = true;
}

// Takes no lock itself; the request methods that reach it through CreateRequest already hold
// m_lock. With no override and no profile the result is empty, which CreateRequest treats as no
// service.
kv::kvString StatService::Host() const {
  if (m_hostSet) return m_host;
  const app::Profile* profile = app::Profile::Instance();
  if (profile == nullptr) return kv::kvString();
  return profile->GetValue(kv::kvString(app::kStatisticsHostSetting), Variant::fromWString(u"")).toWString();
}

void StatService::SetClock(Clock clock) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_clock = std::move(clock);
}

// An injected clock wins over the application's time. Update times, the report time and the poll
// intervals all come from here, so they can be compared with one another.
double StatService::Now() const { return m_clock ? m_clock() : static_cast<double>(::GetTimeSeconds(true)); }


void StatService::Unavailable() { SetError(kUnavailable); }

// Returns -1 after setting the error when there is no host or no HTTP client. Any other id proves
// the client exists, which is why callers use HttpClient::Instance() without a null check once
// they have tested for -1.
int32_t StatService::CreateRequest(const char16_t* path) {
  app::HttpClient* http = app::HttpClient::Instance();
  const kv::kvString host = Host();
  if (host.empty() || http == nullptr) {
    Unavailable();
    return -1;
  }
  return http->CreateRequest(app::HttpClient::kPost, host, kv::kvString(path), true);
}

// Adds the session the login reply supplied; RequestLogin uses CreateRequest directly because it
// has none yet. The login state is not tested here, so a method that requires a login must check
// m_loginState first.
int32_t StatService::CreateSessionRequest(const char16_t* path) {
  const int32_t id = CreateRequest(path);
  if (id != -1) app::HttpClient::Instance()->AddRequestParam(id, kv::kvString(u"SessionID"), Variant::fromWString(m_sessionId));
  return id;
}

// Accepts -1 and returns false, so callers can pass the result of a failed creation straight in
// and handle one failure case. True means only that the request went out; the outcome arrives
// later in the handler.
template <class Handler>
bool StatService::Send(int32_t id, Handler handler) {
  if (id == -1) return false;
  app::HttpClient* http = app::HttpClient::Instance();
  if (http->SendRequest(id, GetEventerId(), this, handler, GetEventQueue(), kReplyTimeoutSeconds)) return true;
  // A request that was created but not sent has to be cancelled, as no reply will come to end it.
  http->CancelRequest(id);
  return false;
}

// Builds the localised message for the key and, below it, the server's detail cut at each '.' or
// ';', with every piece translated on its own. For the detail "ERR_A;Try later." the pieces are
// "ERR_A", "Try later" and an empty one, which is skipped.
void StatService::ReportError(const char* key, const kv::kvString& detail) {
  kv::kvString text = app::LocalizeNarrow(key);
  if (!detail.empty()) {
    text += u"\n";
    size_t start = 0;
    // The bound includes detail.size(), so a trailing separator yields one last empty piece. The
    // loop ends because the final piece sets end to the size and start to one past it.
    while (start <= detail.size()) {
      size_t end = detail.find_first_of(u".;", start);
      if (end == kv::kvString::npos) end = detail.size();
      const kv::kvString token(detail.substr(start, end - start));
      if (!token.empty()) {
        kv::kvString shown = app::LocalizeIfKey(token);
        // An unchanged text means the piece was no key by itself, so it is tried again with the
        // prefix. If that lookup also returns its own key, the server's raw text is shown.
        if (shown == token) {
          const kv::kvString known(kv::kvString(u"MSG_GAMESPY_") + token);
          const kv::kvString& localised = app::Localize(known, false);
          if (localised != known) shown = localised;
        }
        text += shown;
        text += u". ";
      }
      start = end + 1;
    }
  }
  SetError(text.c_str());
  // The screens show the online engine's error text, which logs the line; without an engine the
  // log is the only place it goes.
  if (Engine* engine = Engine::Instance()) {
    engine->ReportError(text);
  } else {
    kv::kvLog::Error(u"gs::StatService: %s", text.c_str());
  }
}

// Returns the login state after the call. A pending login is never repeated, even with force;
// force only matters in state 3, where it logs in again.
int32_t StatService::RequestLogin(const LoginInfo& account, bool force) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_loginState == 1) return 1;
  if (m_loginState == 3 && !force) return 3;
  const int32_t id = CreateRequest(u"/action/auth");
  if (id != -1) {
    app::HttpClient& http = *app::HttpClient::Instance();
    const auto add = [&](const char16_t* name, const kv::kvString& value) {
      http.AddRequestParam(id, kv::kvString(name), Variant::fromWString(value));
    };
    add(u"email", account.email);
    add(u"nick", account.nick);
    add(u"password", account.password);
    add(u"lang", app::LocalizeNarrow("APP_LANG"));
    add(u"app_version", ::GetAppVersionString());
    add(u"gs_version", Decimal(kTitleConfigVersion));
    const kv::kvCommandLine* commandLine = kv::kvCommandLine::Existing();
    add(u"file_version", commandLine != nullptr ? commandLine->GetBuild() : kv::kvString());
    const uint64_t steamId = GetLocalSteamId();
    add(u"steam_id", steamId != 0 ? Decimal(steamId) : kv::kvString());
    // State 1 is set only if the request really went out. Anything else falls to 2 below,
    // including a forced login that started from state 3.
    if (Send(id, &StatService::OnLoginResponse)) m_loginState = 1;
  }
  if (m_loginState != 1) m_loginState = 2;
  return m_loginState;
}

bool StatService::IsLoggedIn() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_loginState == 3;
}

// Setting the state to 0 also makes OnLoginResponse discard a reply still under way. Clearing the
// maps destroys the entries, so pointers handed out by the profile requests must not be used
// afterwards. The armies data and the combat are left alone.
void StatService::Logout() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_loginState = 0;
  m_sessionId.clear();
  m_nick.clear();
  m_profileId = 0;
  m_profiles.clear();
  m_extraProfiles.clear();
}

void StatService::OnLoginResponse() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_loginState != 1) return;  // logged out while the reply was on its way
  // Failure is assumed first, so an unparsable reply, a failed fill or an empty session all end in
  // state 2 without further handling. The reason stays empty unless the reply could be read.
  m_loginState = 2;
  kv::kvString reason;
  kv::kvDMNode* root = nullptr;
  const std::unique_ptr<kv::kvDMNode> tree = StatData::ParseStatReplyOfEvent(root);
  if (root != nullptr) {
    StatData::LoginResponse reply;
    if (kv::kvDataManager::FillObject(root, u"LoginResponse", &reply)) {
      reason = reply.Response;
      if (!reply.Session.empty()) {
        m_sessionId = reply.Session;
        m_nick = reply.Nick;
        m_profileId = reply.ProfileID;
        m_loginState = 3;
      }
    }
  }
  if (m_loginState == 2) ReportError("MSG_STAT_LOGIN_FAILED", reason);
}

// Returns 3 with *out set when the data is ready. Otherwise *out is null, and the caller should
// ask again after ArmiesUpdated. The pointer refers to the service's own copy, which the next
// reply loads anew.
int32_t StatService::RequestArmiesData(const StatData::ArmiesScopeData** out, bool force) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (out != nullptr) *out = nullptr;
  // A negative update time marks the data as out of date, so the validity test below leads to a
  // new request.
  if (force) m_armies.m_fUpdateTime = -1.0f;
  if (!m_armies.IsValid(Now())) {
    m_armies.m_nStatus = 2;
    if (Send(CreateSessionRequest(u"/action/get_armies_data"), &StatService::OnArmiesResponse)) m_armies.m_nStatus = 1;
  }
  if (m_armies.m_nStatus == 3 && out != nullptr) *out = &m_armies;
  return m_armies.m_nStatus;
}

void StatService::OnArmiesResponse() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_armies.m_nStatus = 2;
  kv::kvDMNode* root = nullptr;
  const std::unique_ptr<kv::kvDMNode> tree = StatData::ParseStatReplyOfEvent(root);
  if (root != nullptr) {
    kv::kvDMNodeCollection nodes(StatData::kMaxFoundNodes);
    root->FindNodes(u"//*", nodes);
    m_armies.LoadArmies(&nodes);
    m_armies.m_fUpdateTime = static_cast<float>(Now());
    m_armies.m_nStatus = 3;
  }
  if (m_armies.m_nStatus == 3) {
    // The event carries no data; listeners fetch the result with RequestArmiesData. It is posted
    // only on success, while a failure goes through ReportError.
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->PostEvent(m_armiesUpdated, GetEventerId(), nullptr, 0);
  } else {
    ReportError("MSG_STAT_ARMIES_DATA_INCORRECT", kv::kvString());
  }
}

namespace {

// Finds the entry or creates it with the profile lifetime; an existing entry keeps its data and
// status. std::map does not move its elements, so a reference stays good while other profiles are
// added, until its own entry is erased.
template <class Entry>
Entry& EntryOf(std::map<int32_t, Entry>& cache, int32_t profileId) {
  return cache.try_emplace(profileId, StatService::kProfileLifetime).first->second;
}

}  // namespace

// Each profile has its own cache entry with its own status and age. *out is set whenever the entry
// is valid, so read it together with the returned status. The pointer dies when the entry is
// erased, by Logout or by OnCombatChecked.
int32_t StatService::RequestProfileData(int32_t profileId, const StatData::ProfileData** out, bool force) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (out != nullptr) *out = nullptr;
  StatData::ProfileData& entry = EntryOf(m_profiles, profileId);
  if (force) entry.m_fUpdateTime = -1.0f;
  if (entry.IsValid(Now())) {
    if (out != nullptr) *out = &entry;
    return entry.m_nStatus;
  }
  const int32_t id = CreateSessionRequest(u"/action/get_profile_data");
  // The id is more than input for the server: the reply handler reads it back from the request to
  // learn which entry to fill.
  if (id != -1) app::HttpClient::Instance()->AddRequestParam(id, kv::kvString(u"playerid"), Variant::fromWString(Decimal(profileId)));
  entry.m_nStatus = Send(id, &StatService::OnProfileResponse) ? 1 : 2;
  return entry.m_nStatus;
}

// Works like RequestProfileData but on a separate cache, so awards and losses can be fetched and
// expire independently of the basic profile.
int32_t StatService::RequestProfileExtraData(int32_t profileId, const StatData::ProfileExtraData** out, bool force) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (out != nullptr) *out = nullptr;
  StatData::ProfileExtraData& entry = EntryOf(m_extraProfiles, profileId);
  if (force) entry.m_fUpdateTime = -1.0f;
  if (entry.IsValid(Now())) {
    if (out != nullptr) *out = &entry;
    return entry.m_nStatus;
  }
  const int32_t id = CreateSessionRequest(u"/action/get_overall_profile_stats");
  if (id != -1) app::HttpClient::Instance()->AddRequestParam(id, kv::kvString(u"playerid"), Variant::fromWString(Decimal(profileId)));
  entry.m_nStatus = Send(id, &StatService::OnProfileExtraResponse) ? 1 : 2;
  return entry.m_nStatus;
}

namespace {

// The "playerid" form value of the request being answered; false when it is unknown.
bool PlayerIdOf(int32_t requestId, int32_t& profileId) {
  // Requests for several profiles can be in flight at once and share one handler, so the id has to
  // come from the request itself and not from a member.
  app::HttpClient* http = app::HttpClient::Instance();
  Variant value;
  if (http == nullptr || !http->GetRequestParam(requestId, kv::kvString(u"playerid"), value)) return false;
  profileId = value.toInt();
  return true;
}

}  // namespace

void StatService::OnProfileResponse() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const int32_t requestId = StatData::CurrentReplyRequestId();
  int32_t profileId = 0;
  // Without the id there is no entry to mark as failed, so the error is reported and the cache
  // stays untouched.
  if (!PlayerIdOf(requestId, profileId)) {
    ReportError("MSG_STAT_PROFILE_DATA_INCORRECT", kv::kvString());
    return;
  }
  // EntryOf and not a plain lookup, because the entry may have been erased between the request and
  // its reply.
  StatData::ProfileData& entry = EntryOf(m_profiles, profileId);
  entry.m_nStatus = 2;
  kv::kvDMNode* root = nullptr;
  const std::unique_ptr<kv::kvDMNode> tree = StatData::ParseStatReply(requestId, root);
  if (root != nullptr) {
    if (kv::kvDataManager::FillObject(root, u"ProfileData", &entry)) {
      kv::kvDMNodeCollection nodes(StatData::kMaxFoundNodes);
      root->FindNodes(u"//armies/*", nodes);
      entry.LoadArmies(&nodes);
    }
    entry.m_fUpdateTime = static_cast<float>(Now());
    entry.m_nStatus = 3;
  }
  if (entry.m_nStatus == 3) {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->PostEvent(m_profileUpdated, GetEventerId(), nullptr, 0);
  } else {
    ReportError("MSG_STAT_PROFILE_DATA_INCORRECT", kv::kvString());
  }
}

void StatService::OnProfileExtraResponse() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const int32_t requestId = StatData::CurrentReplyRequestId();
  int32_t profileId = 0;
  if (!PlayerIdOf(requestId, profileId)) {
    ReportError("MSG_STAT_PROFILE_EXTRA_DATA_INCORRECT", kv::kvString());
    return;
  }
  StatData::ProfileExtraData& entry = EntryOf(m_extraProfiles, profileId);
  entry.m_nStatus = 2;
  kv::kvDMNode* root = nullptr;
  const std::unique_ptr<kv::kvDMNode> tree = StatData::ParseStatReply(requestId, root);
  if (root != nullptr) {
    kv::kvDMNodeCollection nodes(StatData::kMaxFoundNodes);
    root->FindNodes(u"//Awards/*", nodes);
    entry.LoadAwards(&nodes);
    // The collection is used for both searches; without clearing it, the award nodes could be read
    // again as killed and lost figures.
    nodes.Clear();
    root->FindNodes(u"//KilledLost/*", nodes);
    entry.LoadKilledLost(&nodes);
    entry.m_fUpdateTime = static_cast<float>(Now());
    entry.m_nStatus = 3;
  }
  if (entry.m_nStatus == 3) {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
      events->PostEvent(m_extraProfileUpdated, GetEventerId(), nullptr, 0);
    }
  } else {
    ReportError("MSG_STAT_PROFILE_EXTRA_DATA_INCORRECT", kv::kvString());
  }
}

// Combats.

void StatService::ResetCombat() {
  // Forgets the combat and its report. A reference from NewCombatReport is invalid after this, so
  // the report must be made after CreateCombat or SetCombatId, both of which reset first.
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_combatId.clear();
  m_report.reset();
  m_ranked = false;
  m_combatStatus = 0;
  m_checkStatus = 0;
  m_sendAttempts = 0;
}

int32_t StatService::CreateCombat(bool ranked, int32_t combatType, const kv::kvString& players) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // Refused before the reset, so a call without a login returns 7 but leaves the current combat
  // and its status as they were.
  if (m_loginState != 3) return 7;
  ResetCombat();
  m_players = players;
  m_ranked = ranked;
  m_combatType = combatType;
  const int32_t id = CreateSessionRequest(u"/action/create_combat");
  if (id != -1) {
    app::HttpClient& http = *app::HttpClient::Instance();
    http.AddRequestParam(id, kv::kvString(u"players"), Variant::fromWString(m_players));
    http.AddRequestParam(id, kv::kvString(u"ranked"), Variant::fromWString(Decimal(ranked ? 1 : 0)));
    http.AddRequestParam(id, kv::kvString(u"type"), Variant::fromWString(Decimal(combatType)));
  }
  m_combatStatus = Send(id, &StatService::OnCreateCombatResponse) ? 1 : 7;
  return m_combatStatus;
}

// Adopts a combat whose id is already known, going straight to status 2 without a request, as if
// the create reply had just arrived. EnterCombat is the next step.
void StatService::SetCombatId(const kv::kvString& combatId, bool ranked) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  ResetCombat();
  m_combatId = combatId;
  m_ranked = ranked;
  m_combatStatus = 2;
}

// Needs status 2. A call while entering returns 3 and sends nothing. A refusal returns 7 without
// storing it: a second call at status 4 reports an error, yet the combat stays entered and
// SendCombatReport still works.
int32_t StatService::EnterCombat() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_loginState != 3) return 7;
  if (m_combatStatus == 3) return 3;
  if (m_combatStatus != 2) {
    ReportError("MSG_STAT_COMBAT_CANNOT_ENTER", kv::kvString());
    return 7;
  }
  const int32_t id = CreateSessionRequest(u"/action/enter_combat");
  if (id != -1) app::HttpClient::Instance()->AddRequestParam(id, kv::kvString(u"CombatID"), Variant::fromWString(m_combatId));
  m_combatStatus = Send(id, &StatService::OnEnterCombatResponse) ? 3 : 7;
  return m_combatStatus;
}

// Replaces any earlier report and returns the new one for the caller to fill before
// SendCombatReport. The service keeps ownership, and the lock no longer protects the report once
// this returns.
CombatReport& StatService::NewCombatReport() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_report = std::make_unique<CombatReport>();
  return *m_report;
}

// The caller holds the lock and has checked the login. Shared by the first send and the retries,
// it writes the XML afresh each time from the report kept in m_report.
int32_t StatService::SendReportRequest() {
  if (!m_report) {
    ReportError("MSG_STAT_COMBAT_INCORRECT_REPORT", kv::kvString());
    return 7;
  }
  // Counted before the request is made, so an attempt that cannot be sent uses up one try too.
  ++m_sendAttempts;
  const int32_t id = CreateSessionRequest(u"/action/send_combat_report");
  if (id != -1) {
    app::HttpClient& http = *app::HttpClient::Instance();
    http.AddRequestParam(id, kv::kvString(u"CombatID"), Variant::fromWString(m_combatId));
    http.AddRequestParam(id, kv::kvString(u"report"), Variant::fromWString(m_report->WriteXml()));
  }
  m_combatStatus = Send(id, &StatService::OnSendReportResponse) ? 5 : 7;
  return m_combatStatus;
}

// Accepts only an entered combat (status 4) for the first send; retries bypass this check by
// calling SendReportRequest, since the status is 7 by then.
int32_t StatService::SendCombatReport() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_loginState != 3) return 7;
  if (m_combatStatus == 5) return 5;
  if (m_combatStatus != 4) {
    ReportError("MSG_STAT_COMBAT_CANNOT_SEND_REPORT", kv::kvString());
    return 7;
  }
  return SendReportRequest();
}

// Common part of the create, enter and report replies; the caller holds the lock. Status 7 is set
// first, so each early exit means failure, and the success value is stored only if the reply's
// Status is 1 and the optional reader agrees.
void StatService::HandleCombatResponse(int32_t success, const std::function<bool(kv::kvDMNode&)>& reader) {
  m_combatStatus = 7;
  kv::kvDMNode* root = nullptr;
  const std::unique_ptr<kv::kvDMNode> tree = StatData::ParseStatReplyOfEvent(root);
  if (root == nullptr) return;
  StatData::CommonCombatResponse reply;
  bool accepted = kv::kvDataManager::FillObject(root, u"CommonCombatResponse", &reply) && reply.Status == 1;
  if (accepted && reader) accepted = reader(*root);
  if (accepted) m_combatStatus = success;
}

void StatService::OnCreateCombatResponse() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // A reply with Status 1 but no combat id is still a failure, because entering and reporting both
  // send that id.
  HandleCombatResponse(2, [this](kv::kvDMNode& root) {
    StatData::CreateCombatResponse reply;
    if (!kv::kvDataManager::FillObject(&root, u"CreateCombatResponse", &reply) || reply.CombatID.empty()) return false;
    m_combatId = reply.CombatID;
    return true;
  });
  if (m_combatStatus == 7) ReportError("MSG_STAT_COMBAT_CREATE_ERROR", kv::kvString());
}

void StatService::OnEnterCombatResponse() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  HandleCombatResponse(4, nullptr);
  if (m_combatStatus == 7) ReportError("MSG_STAT_COMBAT_ENTER_ERROR", kv::kvString());
}

void StatService::OnSendReportResponse() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  HandleCombatResponse(6, nullptr);
  if (m_combatStatus == 6) {
    // Polling measures its age from this moment, so it is taken when the report is accepted and
    // not when it was sent.
    m_reportTime = Now();
    if (!m_ranked) m_checkStatus = 3;  // nothing to wait for
    return;
  }
  // Allows three sends in total. The first bad reply finds the count at 1 and resends, the second
  // finds 2 and resends, the third finds 3 and reports the error. After a logout nothing is resent
  // and no error is shown.
  if (m_sendAttempts < 3) {
    if (m_loginState == 3) SendReportRequest();
    return;
  }
  ReportError("MSG_STAT_COMBAT_SEND_REPORT_ERROR", kv::kvString());
}

// Has to be called regularly: the check requests are started from here alone, and no timer in this
// code does it.
void StatService::Think() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  CheckCombatState();
}

void StatService::CheckCombatState() {
  // Runs only after an accepted report. Check status 1 means a request is pending and 3 means
  // finished; 0 and 2 both go on, so a failed or undecided check is repeated.
  if (m_combatStatus != 6 || m_checkStatus == 1 || m_checkStatus == 3) return;
  const double now = Now();
  const double elapsed = now - m_reportTime;
  // Polls less often as the report ages: at 20 seconds the gap is 5 seconds, at 40 it is 10, at 80
  // it is 50.
  const float interval = elapsed > 70.0 ? 50.0f : elapsed > 30.0 ? 10.0f : 5.0f;
  const float current = static_cast<float>(now);
  // The first pass only starts the interval: m_lastPoll becomes the current time, the difference
  // is 0 and the method returns below.
  if (!m_polled) {
    m_polled = true;
    m_lastPoll = current;
  }
  if (current - m_lastPoll < interval) return;
  m_lastPoll = current;
  // The age limit is tested only when a poll is due, so giving up can come somewhat after 360
  // seconds. Giving up skips OnCombatChecked, and the cached profiles are kept.
  if (m_loginState == 3 && m_report && elapsed <= 360.0) {
    const int32_t id = CreateSessionRequest(u"/action/check_combat_state");
    if (id != -1) app::HttpClient::Instance()->AddRequestParam(id, kv::kvString(u"CombatID"), Variant::fromWString(m_combatId));
    m_checkStatus = Send(id, &StatService::OnCheckCombatResponse) ? 1 : 2;
  } else {
    m_checkStatus = 3;  // the poll gives up
  }
}

void StatService::OnCheckCombatResponse() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // Status 2 lets Think ask again after the next interval. It remains for an unreadable reply and
  // for any combat state other than 2 or 3.
  m_checkStatus = 2;
  kv::kvDMNode* root = nullptr;
  const std::unique_ptr<kv::kvDMNode> tree = StatData::ParseStatReplyOfEvent(root);
  StatData::CheckCombatResponse reply;
  if (root == nullptr || !kv::kvDataManager::FillObject(root, u"CheckCombatResponse", &reply)) return;
  if (reply.Status == 1 && (reply.CombatState == 2 || reply.CombatState == 3)) {
    m_checkStatus = 3;
    OnCombatChecked();
  }
}

// The combat may have changed the figures of those who played, so their cached entries are dropped
// and will be fetched when next asked for.
void StatService::OnCombatChecked() {
  if (m_report) {
    std::vector<uint32_t> ids;
    m_report->GetPlayerIds(ids);
    for (const uint32_t id : ids) {
      m_profiles.erase(static_cast<int32_t>(id));
      m_extraProfiles.erase(static_cast<int32_t>(id));
    }
  }
  // The player's own profile is fetched at once, with force because its entry survives above if
  // the report does not list that id. No pointer is needed; ProfileUpdated announces the result.
  RequestProfileData(static_cast<int32_t>(m_profileId), nullptr, true);
}

}  // namespace gs
