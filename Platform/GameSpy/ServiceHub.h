#pragma once
// platform::gamespy::ServiceHub: the in-process stand-in for the online kit's Internet services,
// which no longer exist. Tests install one hub; the Internet services join it as they are built.
// Without an installed hub the programs answer those services as "not available".
// NAT negotiation: two negotiations of two different local sockets pair when they hold the same
// cookie (or two cookies made partners with PairCookies); each is then handed the other's
// 127.0.0.1 address and port by NatThink (platform/GameSpy/GameSpy.h).
// Availability: the answers a test scripts for a game name are given one per poll, the last one
// again and again; a game without a script is available (1).
// Statistics: accounts, profiles with their armies, the armies table with its ranks and the extra
// statistics (awards, killed/lost counts); AnswerStatistics answers the statistics client's
// "/action/" requests with its XML replies (tests reach it through an in-process HTTP route, see
// platform/Http/InProcessRoute.h). A login gives a session; every other request needs one (but
// the leaderboard's, which is public). Leaderboard: the rows in ranking order, those holding the
// "filter" text in their nick, sorted by "sortby" ("invert" reverses it), answered page by page
// with the totals and the place of a nick looked for (served from the page before the player's). Combats: create
// gives an id "C<n>", enter and report need a known id, the reports are kept as sent, a state check
// answers the scripted combat state; refusals (Status 0) can be scripted per path (the combats'
// and the leaderboard's).
// Peer chat: the hub's peer face (Peer(), platform/GameSpy/PeerHub.h). Presence, buddies and the
// web-services login: the presence face (Presence(), platform/GameSpy/PresenceHub.h), whose
// accounts it enters in the peer face too.
// The hub opens no socket of its own; the programs never install one.
// Rules: thread-safe; install and remove the hub while no socket thinks on another thread; the
// hub must outlive its installation.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameSpy/PeerHub.h"
#include "platform/GameSpy/PresenceHub.h"

namespace platform::gamespy {

class ServiceHub {
 public:
  ServiceHub() = default;
  // Removes itself when it is the installed hub.
  ~ServiceHub();
  ServiceHub(const ServiceHub&) = delete;
  ServiceHub& operator=(const ServiceHub&) = delete;

  // Negotiations with cookie `a` pair with those with cookie `b` (as well as with their own).
  void PairCookies(int32_t a, int32_t b);
  bool ArePartners(int32_t a, int32_t b) const;
  // Negotiations registered so far, and those still registered.
  int32_t NegotiationsStarted() const;
  int32_t NegotiationsWaiting() const;

  // Called by the kit's NAT negotiation.
  void AddNegotiation(int32_t cookie, int systemSocket, uint16_t port);
  void RemoveNegotiation(int32_t cookie, int systemSocket);
  // The port of a registered negotiation of another socket that partners `cookie`.
  bool FindPartner(int32_t cookie, int systemSocket, uint16_t* port) const;

  // Availability answers of a game name, and the checks started so far.
  void ScriptAvailability(std::string_view gameName, std::vector<int32_t> answers);
  int32_t AvailabilityChecksStarted() const;
  // Called by the kit's availability check.
  void StartAvailability(std::string_view gameName);
  int32_t NextAvailability(std::string_view gameName);

  // The statistics face. Texts are UTF-8.
  struct StatArmy {
    int32_t experience = 0;
    int32_t rankPos = 0;
    int64_t rankDate = 0;  // seconds since 1970
    int32_t win = 0;
    int32_t loss = 0;
  };
  struct StatRank {
    int32_t experience = 0;
    std::string name;
    std::string smallImage;
    std::string largeImage;
  };
  struct StatAward {
    int64_t awarded = 0;
    std::string imageId;
    std::string name;
    std::string description;
  };
  struct StatAnswer {
    int32_t status = 200;
    std::string contentType;
    std::string body;
  };
  void AddStatAccount(std::string_view email, std::string_view password, std::string_view nick, int32_t profileId);
  void SetStatArmy(int32_t profileId, std::string_view armyCode, const StatArmy& army);
  void SetStatSkill(int32_t profileId, float skill);
  void SetStatRanks(std::string_view armyCode, int32_t firstGeneralRank, std::vector<StatRank> ranks);
  void SetStatExtra(int32_t profileId, std::vector<StatAward> awards, std::map<int32_t, std::pair<uint32_t, uint32_t>> killedLost);
  struct StatLeaderRow {
    int32_t profileId = 0;
    std::string nick;
    float skill = 0.0f;
    int32_t ranks[3] = {0, 0, 0};  // usa, ger, rus
  };
  // The rows in ranking order (by skill, best first).
  void SetStatLeaderboard(std::vector<StatLeaderRow> rows);
  // A leaderboard of `count` made-up players (StatLeaderboardSeed.h), best first.
  void SeedStatLeaderboard(int32_t count);
  // The next `count` requests of the path are refused (Status 0).
  void RefuseStatRequests(std::string_view path, int32_t count);
  // A created combat comes without an id (Status 1, empty CombatID) while set.
  void SetStatCombatWithoutId(bool withoutId);
  // The CombatState a check answers (1 at first: not processed yet).
  void SetStatCombatState(int32_t state);
  // The "report" values of the accepted reports, in arrival order.
  std::vector<std::string> StatReports() const;
  // The decoded form values of the last request of a path (empty when none came).
  std::map<std::string, std::string> LastStatForm(std::string_view path) const;
  // The reply to a POST of `path` with the URL-encoded form body.
  StatAnswer AnswerStatistics(std::string_view path, std::string_view formBody);
  // Requests answered so far, by path.
  int32_t StatRequests(std::string_view path) const;

  // The peer chat face; thread-safe on its own.
  PeerHub& Peer() { return m_peer; }
  // The presence and web-services face; thread-safe on its own.
  PresenceHub& Presence() { return m_presence; }

 private:
  struct Entry {
    int32_t cookie;
    int systemSocket;
    uint16_t port;
  };
  bool Partners(int32_t a, int32_t b) const;

  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  std::vector<std::pair<int32_t, int32_t>> m_pairs;
  int32_t m_started = 0;
  struct Script {
    std::vector<int32_t> answers;
    size_t next = 0;
  };
  std::map<std::string, Script, std::less<>> m_availability;
  int32_t m_availabilityChecks = 0;

  struct StatAccount {
    std::string email;
    std::string password;
    std::string nick;
    int32_t profileId = 0;
    float skill = 0.0f;
    std::map<std::string, StatArmy> armies;
    std::vector<StatAward> awards;
    std::map<int32_t, std::pair<uint32_t, uint32_t>> killedLost;
  };
  struct StatArmyTable {
    int32_t firstGeneralRank = 0;
    std::vector<StatRank> ranks;
  };
  StatAccount* StatAccountOf(int32_t profileId);
  std::vector<StatAccount> m_statAccounts;
  std::map<std::string, StatArmyTable> m_statArmies;
  std::map<std::string, int32_t> m_statSessions;  // session -> profile id
  std::map<std::string, int32_t, std::less<>> m_statRequests;
  std::map<std::string, std::map<std::string, std::string>, std::less<>> m_statLastForms;
  std::map<std::string, int32_t, std::less<>> m_statRefusals;
  std::vector<StatLeaderRow> m_statLeaderboard;
  bool m_statCombatWithoutId = false;
  int32_t m_statCombatState = 1;
  int32_t m_nextCombat = 1;
  std::vector<std::string> m_statCombats;
  std::vector<std::string> m_statReports;
  StatAnswer AnswerLeaderboard(const std::map<std::string, std::string>& form) const;
  StatAnswer AnswerCombat(std::string_view path, const std::map<std::string, std::string>& form);
  // Whether a refusal of the path is scripted; takes it.
  bool TakeRefusal(std::string_view path);
  int32_t m_nextSession = 1;
  PeerHub m_peer;
  PresenceHub m_presence{m_peer};
};

// Installs the hub (null removes it). Each call also lets the kit say once more that a service is
// missing.
void InstallServiceHub(ServiceHub* hub);
ServiceHub* InstalledServiceHub();

}  // namespace platform::gamespy
