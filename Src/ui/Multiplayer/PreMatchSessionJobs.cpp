/*
 * Exchanges the player records and the combat id of a match start between the host and the
 * players. Receive handlers run on the event queue and store what arrived under a lock; the polled
 * IsFinished methods then do the work that needs other locks or connected sessions: sending,
 * filling the match players list, storing the combat id. Flags make each of these steps happen
 * once, however often the job is polled. Failures noticed on the way are kept in flags too and
 * surface through IsFailed.
 */
#include "ui/Multiplayer/PreMatchSessionJobs.h"

#include "online/Online/gsEngine.h"
#include "ui/Multiplayer/SessionMessages.h"

namespace {

constexpr const char16_t* kProfileIdKey = u"ProfileID";
constexpr const char16_t* kUniqueIdKey = u"UniqueId";
constexpr const char16_t* kClientsNumKey = u"ClientsNum";
constexpr const char16_t* kCombatIdKey = u"CombatID";
constexpr const char16_t* kRankedKey = u"isRanked";
constexpr const char16_t* kReceiveLine = u"onNetSessionReceive";

}  // namespace

// ----- JobGetSendPlayerInfo ----------------------------------------------------------------------

JobGetSendPlayerInfo::JobGetSendPlayerInfo(int32_t eventQueue) : gs::JobHost(prematch::kPlayerInfoService, eventQueue) {}

void JobGetSendPlayerInfo::Start() { m_log.Started(); }

void JobGetSendPlayerInfo::OnReceive() {
  m_log.Line(kReceiveLine);
  int32_t session = -1;
  kv::kvDataStorage record;
  if (!ReadSessionMessage(GetEventQueue(), session, record)) return;
  // Only a session the job admitted counts, and the record goes on under the unique id admitted
  // for it: the sender's own "UniqueId" is not believed.
  kv::kvString admitted;
  if (!FindClientOfSession(session, &admitted)) return;
  if (record.ByteSize() > prematch::kMaxRecordBytes) {
    kv::kvLog::Warning(u"JobGetSendPlayerInfo::OnReceive: record of %u bytes dropped", record.ByteSize());
    return;
  }
  record.Set(kUniqueIdKey, admitted.c_str());
  // Every relayed record carries the expected count, so a receiver can tell from whichever record
  // comes last that its list is full.
  record.SetInt(kClientsNumKey, static_cast<int32_t>(ExpectedCount()));
  std::lock_guard<std::mutex> hold(m_recordsLock);
  // Keyed by session, so a repeated record replaces the earlier one and the map's size stays the
  // number of sessions heard from.
  m_records[static_cast<uint32_t>(session)] = record;
}

bool JobGetSendPlayerInfo::IsFinished() {
  if (m_relayed) return true;
  if (!AllClientsConnected()) return false;
  std::lock_guard<std::mutex> hold(m_recordsLock);
  // With three sessions connected and two records stored the job keeps waiting; the third record
  // lets the relay start.
  if (m_records.size() != GetConnectedCount()) return false;
  for (const auto& [session, record] : m_records) {
    // A failed send does not stop the loop: the other records still go out, and the flag fails the
    // job through IsFailed.
    if (!SendToAll(reinterpret_cast<const uint8_t*>(record.Data()), record.ByteSize())) m_relayFailed = true;
  }
  m_relayed = true;
  m_log.Done();
  return true;
}

bool JobGetSendPlayerInfo::IsFailed() { return m_relayFailed || gs::JobHost::IsFailed(); }

void JobGetSendPlayerInfo::OnFinish(bool success) {
  m_log.Finished(success);
  gs::JobHost::OnFinish(success);
}

// ----- JobSendRetrieveInfo -----------------------------------------------------------------------

JobSendRetrieveInfo::JobSendRetrieveInfo(const TransportURI& host, int32_t eventQueue)
    : gs::JobClient(host, prematch::kPlayerInfoService, eventQueue) {}

void JobSendRetrieveInfo::Start() {
  m_log.Started();
  gs::JobClient::Start();
}

bool JobSendRetrieveInfo::IsFinished() {
  // The own record goes out from the poll, not from Start, because the session has to be connected
  // first. Either outcome sets m_sent or m_failed, so this is tried once.
  if (IsConnected() && !m_sent && !m_failed) {
    gs::Engine* engine = gs::Engine::Instance();
    uint32_t profileId = 0;
    if (engine != nullptr) {
      gs::LocableGuard hold(*engine);
      gs::StatService& service = engine->GetStatService();
      std::lock_guard<std::recursive_mutex> serviceLock(service.GetLock());
      profileId = service.GetOwnProfileId();
    }
    // The record stores the id as a signed 32-bit value, and the receiver rejects 0, so an id of 0
    // or above INT32_MAX fails here before anything is sent.
    if (profileId == 0 || profileId > static_cast<uint32_t>(INT32_MAX)) {
      m_failed = true;
    } else {
      m_record.Clear();
      m_record.SetInt(kProfileIdKey, static_cast<int32_t>(profileId));
      m_record.Set(kUniqueIdKey, engine->GetUniqueId().c_str());
      m_sent = SendSessionMessage(GetSession(), m_record);
      m_failed = !m_sent;
    }
  }
  if (!m_sent) return false;
  HandOverPlayers();
  if (m_allReceived) m_log.Done();
  return m_allReceived;
}

void JobSendRetrieveInfo::HandOverPlayers() {
  std::vector<MatchPlayers::Player> complete;
  {
    std::lock_guard<std::mutex> hold(m_receivedLock);
    if (!m_complete || m_allReceived || m_failed) return;
    // Copied so that m_receivedLock is released before Set, which needs the current-game lock;
    // OnReceive is then not held up by the game.
    complete = m_received;
  }
  if (MatchPlayers::Current().Set(complete)) {
    m_allReceived = true;
  } else {
    m_failed = true;
  }
}

void JobSendRetrieveInfo::OnReceive() {
  m_log.Line(kReceiveLine);
  int32_t session = -1;
  kv::kvDataStorage record;
  if (!ReadSessionMessage(GetEventQueue(), session, record)) return;
  MatchPlayers::Player player;
  player.UniqueId = record.Get(kUniqueIdKey, u"");
  player.ProfileID = record.GetInt(kProfileIdKey, 0);
  // Absent keys read as 0 and an empty text, so an incomplete record fails the whole job rather
  // than leaving a gap in the list.
  if (player.ProfileID == 0 || player.UniqueId.empty()) {
    m_failed = true;
    return;
  }
  std::lock_guard<std::mutex> hold(m_receivedLock);
  if (m_complete) return;
  if (m_received.size() >= prematch::kMaxPlayers) {
    m_failed = true;
    return;
  }
  m_received.push_back(player);
  // With "ClientsNum" 3 the third record completes the list. An absent count reads as -1, which no
  // size equals, so such a record cannot complete it.
  m_complete = static_cast<int64_t>(m_received.size()) == record.GetInt(kClientsNumKey, -1);
}

bool JobSendRetrieveInfo::IsFailed() {
  // Once the own record is sent and the list handed over, the client's base failure no longer
  // counts, so a connection ending after that does not undo the job.
  return m_failed || (gs::JobClient::IsFailed() && (!m_sent || !m_allReceived));
}

void JobSendRetrieveInfo::OnFinish(bool success) {
  m_log.Finished(success);
  gs::JobClient::OnFinish(success);
  // A failed run leaves no players behind for a later reader of the list, even when the list had
  // already been handed over.
  if (!success) MatchPlayers::Current().Clear();
}

// ----- JobSendCombatID ---------------------------------------------------------------------------

JobSendCombatID::JobSendCombatID(int32_t eventQueue) : gs::JobHost(prematch::kCombatIdService, eventQueue) {}

void JobSendCombatID::Start() {
  m_log.Started();
  m_started = true;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  gs::StatService& service = engine->GetStatService();
  std::lock_guard<std::recursive_mutex> serviceLock(service.GetLock());
  // Read at Start, not in the constructor: the job is built together with its queue, before the
  // combat whose id it sends has been created.
  m_combatId = service.GetCombatId();
  m_ranked = service.IsRanked();
}

// The host runs no JobGetCombatID of its own, hence the one added: 4 expected players are complete
// with 3 connected.
bool JobSendCombatID::AllClientsConnected() { return ExpectedCount() == GetConnectedCount() + 1; }

bool JobSendCombatID::IsFinished() {
  if (m_sent) return true;
  if (!m_started || !AllClientsConnected()) return false;
  kv::kvDataStorage message;
  message.Set(kCombatIdKey, m_combatId.c_str());
  message.SetInt(kRankedKey, m_ranked ? 1 : 0);
  m_sendFailed = !SendToAll(reinterpret_cast<const uint8_t*>(message.Data()), message.ByteSize());
  // Set even when the send failed, so the message is not repeated on the next poll; m_sendFailed
  // carries the failure to IsFailed.
  m_sent = true;
  m_log.Done();
  return true;
}

bool JobSendCombatID::IsFailed() { return m_sendFailed || gs::JobHost::IsFailed(); }

void JobSendCombatID::OnFinish(bool success) {
  m_log.Finished(success);
  gs::JobHost::OnFinish(success);
}

// ----- JobGetCombatID ----------------------------------------------------------------------------

JobGetCombatID::JobGetCombatID(const TransportURI& host, int32_t eventQueue)
    : gs::JobClient(host, prematch::kCombatIdService, eventQueue) {}

void JobGetCombatID::Start() {
  m_log.Started();
  gs::JobClient::Start();
}

void JobGetCombatID::OnReceive() {
  m_log.Line(kReceiveLine);
  int32_t session = -1;
  kv::kvDataStorage message;
  if (!ReadSessionMessage(GetEventQueue(), session, message)) return;
  std::lock_guard<std::mutex> hold(m_lock);
  // The first non-empty id wins; later messages change neither it nor the ranked flag.
  if (!m_combatId.empty()) return;
  const kv::kvString id = message.Get(kCombatIdKey, u"");
  // An id of 256 units is taken, one of 257 is ignored and the job goes on waiting.
  if (id.size() > prematch::kMaxCombatIdLength) return;
  m_combatId = id;
  m_ranked = message.GetInt(kRankedKey, 0) != 0;
}

bool JobGetCombatID::IsFinished() {
  kv::kvString id;
  bool ranked = false;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stored) return true;
    id = m_combatId;
    ranked = m_ranked;
  }
  // Works on the copies, with m_lock released, so the engine's lock is not requested while the
  // receive handler is shut out. Without an id or an engine nothing is marked and the next poll
  // tries again.
  if (id.empty()) return false;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  {
    gs::LocableGuard hold(*engine);
    engine->GetStatService().SetCombatId(id, ranked);
  }
  std::lock_guard<std::mutex> hold(m_lock);
  m_stored = true;
  m_log.Done();
  return true;
}

bool JobGetCombatID::IsFailed() {
  std::lock_guard<std::mutex> hold(m_lock);
  // A client failure matters only until an id has arrived; after that the poll can still store it.
  return gs::JobClient::IsFailed() && m_combatId.empty();
}

void JobGetCombatID::OnFinish(bool success) {
  m_log.Finished(success);
  gs::JobClient::OnFinish(success);
}
