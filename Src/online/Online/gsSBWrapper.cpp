/*
 * Drives the game-service kit's server browser and turns its raw answers into a table of listings
 * keyed by unique id. Think is the engine of it: it lets the kit deliver its events, which reach
 * FillEntry, RemoveServer and FinishUpdate through OnBrowserEvent, and then may begin a new
 * update. Two flag bits carry the state between these calls: one marks an update in progress, the
 * other collects changes until FinishUpdate announces them in a single event. m_seen holds the ids
 * that answered during the current update, so that FinishUpdate can count misses for the rest.
 */
#include "online/Online/gsSBWrapper.h"

#include <string>

#include "app/Hooks/AppTime.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "platform/GameSpy/GameSpy.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace kit = platform::gamespy;

namespace {

// The browser the kit is asked for: its version, concurrent updates and query version.
constexpr int32_t kBrowserVersion = 2;
constexpr int32_t kMaxConcurrentUpdates = 15;
constexpr int32_t kQueryVersion = 1;
// Seconds between the end of one update and the start of the next, at least.
constexpr double kUpdatePause = 1.0;

constexpr const char16_t* kUnnamed = u"unnamed";

// A key without a value comes back as "", which is why FillEntry tests its required texts with
// empty().
kv::kvString ReadText(kit::SbServer* server, int32_t row) {
  return kv::kvString::FromUtf8(kit::SbGetString(server, GetQRKeyName(row).ToUtf8(), ""));
}

int32_t ReadInt(kit::SbServer* server, int32_t row) { return kit::SbGetInt(server, GetQRKeyName(row).ToUtf8(), 0); }

}  // namespace

// FillEntry uses this to decide whether an answer is news: players going from 3 to 4 gives false
// and marks the list changed. A new field that should trigger the event has to be compared here
// too.
bool SBServerInfo::SameListing(const SBServerInfo& other) const {
  return nick == other.nick && status == other.status && address == other.address && ip == other.ip &&
         port == other.port && hostId == other.hostId && maxPlayers == other.maxPlayers &&
         players == other.players && mapName == other.mapName && version == other.version;
}

SBWrapper::BrowseRange SBWrapper::TitleBrowseRange() {
  const int32_t first = GetTitleConfiguration().baseUdpPort;
  return BrowseRange{first, first + kBrowsePortsAbove};
}

SBWrapper::SBWrapper() : SBWrapper(TitleBrowseRange()) {}

SBWrapper::SBWrapper(const BrowseRange& range) : m_range(range) {
  // Without the name no event is registered, and m_listUpdatedEvent keeps its -1.
  if (SetName(this, kv::kvString(u"SBWrapper"))) m_listUpdatedEvent = RegisterEvent(kv::kvString(u"ListUpdated"));
}

SBWrapper::~SBWrapper() {
  LocableGuard hold(*this);
  if (m_browser != nullptr) kit::SbFree(m_browser);
  m_browser = nullptr;
  m_entries.clear();
  m_seen.clear();
  m_flags = 0;
  m_lastUpdateEnd = 0.0;
}

// Repeated calls return the existing browser. The kit keeps this as its callback context, so the
// object must stay at its address until the browser is freed.
bool SBWrapper::Create() {
  if (m_browser != nullptr) return true;
  const TitleConfiguration& title = GetTitleConfiguration();
  const std::string game = title.gameName.ToUtf8();
  m_browser = kit::SbCreate(game, game, title.secretKey.ToUtf8(), kBrowserVersion, kMaxConcurrentUpdates,
                            kQueryVersion, true, &SBWrapper::OnBrowserEvent, this);
  return m_browser != nullptr;
}

bool SBWrapper::Start() {
  LocableGuard hold(*this);
  return Create();
}

void SBWrapper::SetClock(Clock clock) {
  LocableGuard hold(*this);
  m_clock = std::move(clock);
}

double SBWrapper::Now() const { return m_clock ? m_clock() : static_cast<double>(::GetTimeSeconds(true)); }

void SBWrapper::Think() {
  LocableGuard hold(*this);
  if (m_browser == nullptr) return;
  kit::SbThink(m_browser);
  // Read after SbThink, so an update that completed in this very tick already counts its pause.
  // The test is strict: after an end at 100.0, a tick at 101.0 waits and one at 101.1 starts.
  // While an update runs the test may still pass; the updating flag then turns StartUpdate back.
  if (Now() - m_lastUpdateEnd > kUpdatePause) StartUpdate();
}

void SBWrapper::StartUpdate() {
  if ((m_flags & kFlagUpdating) != 0 || !Create()) return;
  // Set before the kit is called, because FinishUpdate ignores a completion that arrives while the
  // flag is clear.
  m_flags |= kFlagUpdating;
  // A deletion noted since the last update is not announced on its own.
  m_flags &= ~kFlagListChanged;
  m_seen.clear();
  kit::SbClearServers(m_browser);
  // The kit's records are gone; an entry holds a record again once its server answers.
  for (auto& [id, entry] : m_entries) entry.server = nullptr;
  // Both ends are narrowed to 16 bits, so the range must lie within 0..65535.
  const kit::Result result =
      kit::SbLanUpdate(m_browser, static_cast<uint16_t>(m_range.first), static_cast<uint16_t>(m_range.last));
  if (result != kit::Result::kSuccess && !kit::SbIsUpdating(m_browser)) {
    // The kit refused the update outright: no completion follows, so the next one is tried a
    // pause from now.
    kv::kvLog::Error(u"gs::SBWrapper: the LAN update over %d..%d did not start", m_range.first, m_range.last);
    // Left set, this flag would make StartUpdate return early on every later tick.
    m_flags &= ~kFlagUpdating;
    m_lastUpdateEnd = Now();
  }
}

void SBWrapper::OnBrowserEvent(kit::ServerBrowser* /*browser*/, kit::SbReason reason, kit::SbServer* server,
                               void* context) {
  SBWrapper& self = *static_cast<SBWrapper*>(context);
  // Think already holds this lock on the same thread when the kit calls back, so the lock has to
  // be re-entrant.
  LocableGuard hold(self);
  switch (reason) {
    case kit::SbReason::kServerUpdated:
      self.FillEntry(server);
      break;
    case kit::SbReason::kServerDeleted:
      self.RemoveServer(server);
      break;
    case kit::SbReason::kUpdateComplete:
      self.FinishUpdate();
      break;
    case kit::SbReason::kQueryError:
      // The update runs on; the listing refreshes when it completes.
      break;
  }
}

void SBWrapper::FillEntry(kit::SbServer* server) {
  if (server == nullptr) return;
  const kv::kvString uniqueId = ReadText(server, kQRRowUniqueId);
  const kv::kvString statusText = ReadText(server, kQRRowStatus);
  // An ignored answer touches neither m_entries nor m_seen, so an entry already listed under that
  // id counts a miss unless another answer arrives in time.
  if (uniqueId.empty() || statusText.empty()) return;
  const int32_t status = GetHostStatusIndex(statusText.c_str());
  const kv::kvString mapName = ReadText(server, kQRRowMap);
  if ((status == 1 || status == 3) && mapName.empty()) return;

  SBServerInfo info;
  info.uniqueId = uniqueId;
  info.server = server;
  info.ping = kit::SbGetPing(server);
  info.nick = ReadText(server, kQRRowNick);
  if (info.nick.empty()) info.nick = kv::kvString(kUnnamed);
  info.status = status;
  info.ip = kv::kvString::FromUtf8(kit::SbGetPublicAddress(server));
  info.port = kit::SbGetPublicPort(server);
  info.address = kv::kvString::Format(u"%s:%d", info.ip.c_str(), info.port);
  info.hostId = ReadText(server, kQRRowHostId);
  info.maxPlayers = ReadInt(server, kQRRowMaxPlayers);
  info.players = ReadInt(server, kQRRowPlayers);
  info.mapName = mapName;
  info.version = ReadText(server, kQRRowVersion);

  // What the same source listed under another id is its past: a copy answers for one player.
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->first != uniqueId && it->second.address == info.address) {
      it = m_entries.erase(it);
      m_flags |= kFlagListChanged;
    } else {
      ++it;
    }
  }
  const auto found = m_entries.find(uniqueId);
  // Compared before info is moved from. The entry is replaced even when nothing visible changed,
  // which refreshes its ping and record and resets its missed updates to 0.
  if (found == m_entries.end() || !found->second.SameListing(info)) m_flags |= kFlagListChanged;
  m_entries[uniqueId] = std::move(info);
  m_seen.insert(uniqueId);
}

void SBWrapper::RemoveServer(kit::SbServer* server) {
  // StartUpdate sets the record of every entry to null, so a null argument would match and erase
  // all those that have not answered yet.
  if (server == nullptr) return;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->second.server == server) {
      // Must precede the table's erase, which destroys the key that it->first refers to.
      m_seen.erase(it->first);
      it = m_entries.erase(it);
      m_flags |= kFlagListChanged;
    } else {
      ++it;
    }
  }
}

void SBWrapper::FinishUpdate() {
  if ((m_flags & kFlagUpdating) == 0) return;
  m_flags &= ~kFlagUpdating;
  m_lastUpdateEnd = Now();
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    // An entry that answered was stored anew, with no missed updates.
    if (m_seen.count(it->first) == 0 && ++it->second.missedUpdates > kMissedUpdatesKept) {
      it = m_entries.erase(it);
      m_flags |= kFlagListChanged;
    } else {
      ++it;
    }
  }
  m_seen.clear();
  if ((m_flags & kFlagListChanged) == 0) return;
  m_flags &= ~kFlagListChanged;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->PostEvent(m_listUpdatedEvent, GetEventerId(), nullptr, 0);
  }
}

int32_t SBWrapper::GetServerList(const ServerTable** out) {
  // The lock is checked rather than taken: a guard taken here would be released on return, before
  // the caller could read through the pointer. On 2, *out is left as it was.
  if (out == nullptr || !IsLockedByCaller()) return 2;
  *out = &m_entries;
  return 3;
}

int32_t SBWrapper::FindServer(const kv::kvString& uniqueId, const SBServerInfo** out) {
  if (out == nullptr || !IsLockedByCaller()) return 2;
  const auto found = m_entries.find(uniqueId);
  if (found == m_entries.end()) return 2;
  *out = &found->second;
  return 3;
}

kv::kvString SBWrapper::GetServerURI(const SBServerInfo& entry, const kv::kvString& service,
                                     const char16_t* parameters) {
  LocableGuard hold(*this);
  if (m_browser == nullptr) return kv::kvString();
  kv::kvString uri = kv::kvString::Format(u"udp://%s@%s", service.c_str(), entry.address.c_str());
  if (parameters != nullptr && parameters[0] != u'\0') uri = kv::kvString::Format(u"%s?%s", uri.c_str(), parameters);
  return uri;
}

}  // namespace gs
