#pragma once
// gs::SBWrapper: the server-browser service of the online engine, which lists the copies of the
// game on the local network that report themselves (gs::QRWrapper): one gs::SBServerInfo per
// reporting player, keyed by the player's unique id. Entries with status 1 ("openwaiting") or 3
// ("closedplaying") are hosted stages, the others players who browse or sit in a stage.
// - Once started it runs a LAN update (the kit's query to every port of the browse range at each
//   browse target, platform/GameSpy/LanQuery.h) at the first tick more than a second after the
//   previous update ended, never two at a time. The range is the title's LAN start port and the
//   hundred ports above it (44497..44597), where the copies' GT2 sockets listen.
// - An answer without a unique id or status, or a hosted stage without a map, is ignored. A
//   nickname that is missing or empty lists as "unnamed"; a status text that is none of the five
//   host status names counts as 0 ("browse").
// - An entry's address and port are the answer's source as the kit saw it, never a value of the
//   answer's text, so a copy cannot list a game at someone else's address. One source holds one
//   entry: an answer under a new unique id replaces what its source listed before.
// - An entry missed by four completed updates in a row goes.
// - "SBWrapper.ListUpdated" (no payload) is posted at the end of an update that changed the
//   listing: an entry came or went, or one of its nickname, status, address, host id, player
//   counts, map or version changed. A changed ping alone is no change.
// Rules:
// - Made and owned by gs::Engine (online/Online/gsEngine.h), which ticks it on the transport
//   thread under the engine's lock; the kit's callbacks run inside Think.
// - Lock order: the engine's lock, then the wrapper's. GetServerList and FindServer hand out
//   pointers into the table and answer only while the calling thread holds the wrapper's lock;
//   the pointers stay valid while it holds it.
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "app/Process/gsLocable.h"
#include "online/Online/gsBaseService.h"
#include "platform/GameSpy/LanQuery.h"
#include "zorez/Text/kvString.h"

namespace gs {

struct SBServerInfo {
  kv::kvString uniqueId;
  // The kit's record of the server as of its last answer in the running update; null once the
  // kit's list was cleared for the next update (only ever compared, never read).
  platform::gamespy::SbServer* server = nullptr;
  // Milliseconds between the query and the answer.
  int32_t ping = -1;
  kv::kvString nick;
  int32_t status = 0;
  // "a.b.c.d:port" of the answer's source, its dotted address and its port.
  kv::kvString address;
  kv::kvString ip;
  int32_t port = -1;
  kv::kvString hostId;
  int32_t maxPlayers = 0;
  int32_t players = 0;
  kv::kvString mapName;
  kv::kvString version;
  // Completed updates in a row without an answer.
  int32_t missedUpdates = 0;

  // Equal in everything a listing shows (all but the unique id, the kit's record, the ping and
  // the missed updates).
  bool SameListing(const SBServerInfo& other) const;
};

class SBWrapper : public BaseService, public Locable {
 public:
  using ServerTable = std::map<kv::kvString, SBServerInfo>;
  // Wall-clock seconds.
  using Clock = std::function<double()>;

  static constexpr uint32_t kFlagListChanged = 1;
  static constexpr uint32_t kFlagUpdating = 4;
  static constexpr int32_t kBrowsePortsAbove = 100;
  // Completed updates an entry may miss; the next one drops it.
  static constexpr int32_t kMissedUpdatesKept = 3;

  // The ports an update queries.
  struct BrowseRange {
    int32_t first = 0;
    int32_t last = 0;
  };
  // The title's LAN start port and the hundred ports above it.
  static BrowseRange TitleBrowseRange();

  // Registers the eventer "SBWrapper" and its event "SBWrapper.ListUpdated".
  SBWrapper();
  explicit SBWrapper(const BrowseRange& range);
  // Frees the kit's browser.
  ~SBWrapper() override;

  // The kit's browser, made once (the caller holds the lock); false when it cannot be made.
  bool Create();
  // Takes the lock and creates the browser: browsing runs from the next tick.
  virtual bool Start();
  bool IsStarted() const { return m_browser != nullptr; }

  // Processes the kit's answers, then starts an update when it is time.
  void Think() override;

  // 3 with the table when the calling thread holds the lock, else 2.
  int32_t GetServerList(const ServerTable** out);
  // 3 with the entry when the calling thread holds the lock and the id is listed, else 2.
  int32_t FindServer(const kv::kvString& uniqueId, const SBServerInfo** out);
  // "udp://<service>@<address>", with "?" and the parameters when there are any; "" while the
  // browser does not exist.
  kv::kvString GetServerURI(const SBServerInfo& entry, const kv::kvString& service, const char16_t* parameters);

  int32_t GetListUpdatedEventId() const { return m_listUpdatedEvent; }
  uint32_t GetFlags() const { return m_flags; }
  // The kit's browser (null before the start), for its statistics.
  platform::gamespy::ServerBrowser* GetBrowserHandle() const { return m_browser; }
  // The wall clock (the application's unless set; tests drive their own).
  void SetClock(Clock clock);

 private:
  static void OnBrowserEvent(platform::gamespy::ServerBrowser* browser, platform::gamespy::SbReason reason,
                             platform::gamespy::SbServer* server, void* context);
  void StartUpdate();
  void FillEntry(platform::gamespy::SbServer* server);
  void RemoveServer(platform::gamespy::SbServer* server);
  void FinishUpdate();
  double Now() const;

  BrowseRange m_range;
  platform::gamespy::ServerBrowser* m_browser = nullptr;
  uint32_t m_flags = 0;
  double m_lastUpdateEnd = 0.0;
  int32_t m_listUpdatedEvent = -1;
  ServerTable m_entries;
  std::set<kv::kvString> m_seen;
  Clock m_clock;
};

}  // namespace gs
