/*
 * Plays the online services inside the process: it matches NAT negotiations by cookie, plays back
 * scripted availability answers and answers statistics requests with XML. Setters fill the state
 * first; a client then finds the hub through InstalledServiceHub and calls it. Statistics requests
 * enter at AnswerStatistics, which decodes the form, records it, checks the session where one is
 * needed and builds the answer. A single non-recursive mutex guards the state, so the private
 * helpers that do not lock (Partners, StatAccountOf, TakeRefusal, AnswerLeaderboard, AnswerCombat)
 * must run with it held.
 */
#include "platform/GameSpy/ServiceHub.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <iterator>

#include "platform/GameSpy/StatLeaderboardSeed.h"

namespace platform::gamespy {
namespace detail {
void ForgetServiceSaid();
}

namespace {
// Points to the installed hub without owning it; whoever installs a hub must keep it alive while
// others may use it.
std::atomic<ServiceHub*> g_hub{nullptr};
}

ServiceHub::~ServiceHub() {
  ServiceHub* self = this;
  // Clears the pointer only if it still names this hub: when B was installed after A, destroying A
  // leaves B in place. The local copy is needed because a failed exchange writes the value it
  // found into its first argument.
  g_hub.compare_exchange_strong(self, nullptr);
}

void ServiceHub::PairCookies(int32_t a, int32_t b) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pairs.emplace_back(a, b);
}

// Counts additions since the hub was made and does not fall when a negotiation is removed, unlike
// NegotiationsWaiting.
int32_t ServiceHub::NegotiationsStarted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_started;
}

int32_t ServiceHub::NegotiationsWaiting() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int32_t>(m_entries.size());
}

void ServiceHub::AddNegotiation(int32_t cookie, int systemSocket, uint16_t port) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.push_back({cookie, systemSocket, port});
  ++m_started;
}

// Matches cookie and socket together, since both sides of a negotiation may use the same cookie.
// It erases one entry per call and ignores an unknown one.
void ServiceHub::RemoveNegotiation(int32_t cookie, int systemSocket) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
    return e.cookie == cookie && e.systemSocket == systemSocket;
  });
  if (it != m_entries.end()) m_entries.erase(it);
}

// The caller holds m_mutex. Equal cookies are partners without being paired; otherwise order does
// not matter, so the pair (5, 9) also matches Partners(9, 5).
bool ServiceHub::Partners(int32_t a, int32_t b) const {
  if (a == b) return true;
  return std::any_of(m_pairs.begin(), m_pairs.end(), [&](const auto& p) {
    return (p.first == a && p.second == b) || (p.first == b && p.second == a);
  });
}

bool ServiceHub::ArePartners(int32_t a, int32_t b) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return Partners(a, b);
}

bool ServiceHub::FindPartner(int32_t cookie, int systemSocket, uint16_t* port) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Entry& e : m_entries) {
    // The caller's own entry has the same cookie and would match itself, so entries on its socket
    // are passed over. Among several partners the earliest added wins.
    if (e.systemSocket != systemSocket && Partners(cookie, e.cookie)) {
      if (port) *port = e.port;
      return true;
    }
  }
  return false;
}

// Replaces an earlier script for the same game and starts it from the first answer.
void ServiceHub::ScriptAvailability(std::string_view gameName, std::vector<int32_t> answers) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_availability[std::string(gameName)] = {std::move(answers), 0};
}

int32_t ServiceHub::AvailabilityChecksStarted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_availabilityChecks;
}

// Begins a new check, so the game's script is played from its first answer again.
void ServiceHub::StartAvailability(std::string_view gameName) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_availabilityChecks;
  const auto it = m_availability.find(gameName);
  if (it != m_availability.end()) it->second.next = 0;
}

int32_t ServiceHub::NextAvailability(std::string_view gameName) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_availability.find(gameName);
  // A game without a script, or with an empty one, gets 1. The empty case must leave here because
  // size() - 1 below would wrap.
  if (it == m_availability.end() || it->second.answers.empty()) return 1;
  Script& script = it->second;
  // The last answer repeats for good: the script {0, 0, 2} gives 0, 0, 2, 2 and so on. `next`
  // stops at 3, and the minimum turns that into index 2.
  const int32_t answer = script.answers[std::min(script.next, script.answers.size() - 1)];
  if (script.next < script.answers.size()) ++script.next;
  return answer;
}

// Passing null takes the current hub out.
void InstallServiceHub(ServiceHub* hub) {
  g_hub.store(hub);
  detail::ForgetServiceSaid();
}

ServiceHub* InstalledServiceHub() { return g_hub.load(); }

}  // namespace platform::gamespy

// The statistics face.
namespace platform::gamespy {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FormDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits at '&' and '=' before decoding, so an escaped "%26" or "%3D" inside a value does not
// split it. A part without '=' is dropped, and of a repeated name the first value stays.
std::map<std::string, std::string> FormValues(std::string_view body) {
  std::map<std::string, std::string> values;
  while (!body.empty()) {
    const size_t end = std::min(body.find('&'), body.size());
    const std::string_view pair = body.substr(0, end);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos) {
      values.emplace(FormDecode(pair.substr(0, equals)), FormDecode(pair.substr(equals + 1)));
    }
    // The last pair has no '&' after it, so the step is held to what is left.
    body.remove_prefix(std::min(end + 1, body.size()));
  }
  return values;
}

// Quotes are left alone because the result is placed between tags, not inside attributes.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// Only the text is escaped; the name is written as given and must already be a valid tag.
std::string Element(std::string_view name, std::string_view text) {
  return "<" + std::string(name) + ">" + Escaped(text) + "</" + std::string(name) + ">";
}

std::string Element(std::string_view name, int64_t value) { return Element(name, std::to_string(value)); }

// Refusals also go out with code 200; the client has to read the Status or Response element to
// notice them.
ServiceHub::StatAnswer Xml(const std::string& inner) { return {200, "text/xml", "<root>" + inner + "</root>"}; }

}  // namespace

// The caller holds m_mutex, and the pointer is good only until an account is added. With a
// repeated profile id the first account is found.
ServiceHub::StatAccount* ServiceHub::StatAccountOf(int32_t profileId) {
  for (StatAccount& account : m_statAccounts) {
    if (account.profileId == profileId) return &account;
  }
  return nullptr;
}

void ServiceHub::AddStatAccount(std::string_view email, std::string_view password, std::string_view nick,
                                int32_t profileId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  StatAccount account;
  account.email = email;
  account.password = password;
  account.nick = nick;
  account.profileId = profileId;
  m_statAccounts.push_back(std::move(account));
}

// The account must have been added before; an unknown profile id is ignored without notice.
void ServiceHub::SetStatArmy(int32_t profileId, std::string_view armyCode, const StatArmy& army) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (StatAccount* account = StatAccountOf(profileId)) account->armies[std::string(armyCode)] = army;
}

void ServiceHub::SetStatSkill(int32_t profileId, float skill) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (StatAccount* account = StatAccountOf(profileId)) account->skill = skill;
}

void ServiceHub::SetStatRanks(std::string_view armyCode, int32_t firstGeneralRank, std::vector<StatRank> ranks) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statArmies[std::string(armyCode)] = {firstGeneralRank, std::move(ranks)};
}

// Replaces both lists of the account rather than adding to them.
void ServiceHub::SetStatExtra(int32_t profileId, std::vector<StatAward> awards,
                              std::map<int32_t, std::pair<uint32_t, uint32_t>> killedLost) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (StatAccount* account = StatAccountOf(profileId)) {
    account->awards = std::move(awards);
    account->killedLost = std::move(killedLost);
  }
}

// Includes requests that were refused or had no session, since AnswerStatistics counts before it
// checks.
int32_t ServiceHub::StatRequests(std::string_view path) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_statRequests.find(path);
  return found != m_statRequests.end() ? found->second : 0;
}

void ServiceHub::SetStatLeaderboard(std::vector<StatLeaderRow> rows) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statLeaderboard = std::move(rows);
}

// Takes no lock itself, because SetStatLeaderboard does and the mutex cannot be locked twice by
// one thread.
void ServiceHub::SeedStatLeaderboard(int32_t count) { SetStatLeaderboard(SeededStatLeaderboard(count)); }

// Sets the number of coming refusals instead of adding to it; zero ends them. It takes effect for
// the leaderboard and the four combat actions, the paths that ask TakeRefusal.
void ServiceHub::RefuseStatRequests(std::string_view path, int32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statRefusals[std::string(path)] = count;
}

// When set, create_combat still registers the combat and answers Status 1, but sends an empty
// CombatID.
void ServiceHub::SetStatCombatWithoutId(bool withoutId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statCombatWithoutId = withoutId;
}

void ServiceHub::SetStatCombatState(int32_t state) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statCombatState = state;
}

std::vector<std::string> ServiceHub::StatReports() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_statReports;
}

// Returns a copy, so it stays valid after later requests; a path not yet asked for gives an empty
// map.
std::map<std::string, std::string> ServiceHub::LastStatForm(std::string_view path) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_statLastForms.find(path);
  return found != m_statLastForms.end() ? found->second : std::map<std::string, std::string>();
}

namespace {

// The order is the index into a leaderboard row's `ranks`, so ranks[1] is "ger". The codes are
// also the sort keys and the tag names in the answers.
const char* const kStatArmyCodes[3] = {"usa", "ger", "rus"};

// A missing field and an empty one look the same to callers.
std::string FormValue(const std::map<std::string, std::string>& form, const char* name) {
  const auto found = form.find(name);
  return found != form.end() ? found->second : std::string();
}

// Written without the locale: a server writes "1.5" whatever the client's language.
std::string FloatText(float value) {
  char text[32];
  // Writes the shortest text that reads back as the same float, which fits well within 32
  // characters, so the error code is not looked at.
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

}  // namespace

namespace {

std::string Lowered(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The rows a leaderboard request sees: those whose nick holds the filter (without case), by the
// sort key: "skill" keeps the ranking order, "name" goes by nick without case, an army code by
// that army's rank, highest first; ties keep the ranking order. "invert" reverses the whole.
std::vector<const ServiceHub::StatLeaderRow*> LeaderOrder(const std::vector<ServiceHub::StatLeaderRow>& rows,
                                                          const std::map<std::string, std::string>& form) {
  const std::string filter = Lowered(FormValue(form, "filter"));
  // The pointers refer into `rows`, so the order is usable only while the leaderboard is
  // unchanged; the lock held by AnswerStatistics ensures that.
  std::vector<const ServiceHub::StatLeaderRow*> order;
  for (const ServiceHub::StatLeaderRow& row : rows)
    if (filter.empty() || Lowered(row.nick).find(filter) != std::string::npos) order.push_back(&row);
  const std::string sortBy = FormValue(form, "sortby");
  const auto army = std::find(std::begin(kStatArmyCodes), std::end(kStatArmyCodes), sortBy);
  // Any other key, "skill" included, leaves the rows in the order in which they were set.
  if (army != std::end(kStatArmyCodes)) {
    const size_t index = static_cast<size_t>(army - std::begin(kStatArmyCodes));
    std::stable_sort(order.begin(), order.end(), [index](const auto* a, const auto* b) { return a->ranks[index] > b->ranks[index]; });
  } else if (sortBy == "name") {
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return Lowered(a->nick) < Lowered(b->nick); });
  }
  if (FormValue(form, "invert") == "1") std::reverse(order.begin(), order.end());
  return order;
}

}  // namespace

ServiceHub::StatAnswer ServiceHub::AnswerLeaderboard(const std::map<std::string, std::string>& form) const {
  const std::vector<const StatLeaderRow*> order = LeaderOrder(m_statLeaderboard, form);
  // A missing or unreadable number becomes 0 and is raised to 1, so the divisions by pageSize
  // below cannot be by zero; 500 is lowered to 100.
  const int64_t pageSize = std::clamp<int64_t>(std::atoll(FormValue(form, "page_size").c_str()), 1, 100);
  // With 0 pages the answer still carries the player's position and the total.
  const int64_t count = std::clamp<int64_t>(std::atoll(FormValue(form, "page_count").c_str()), 0, 10);
  const int64_t total = static_cast<int64_t>(order.size());
  const std::string nick = FormValue(form, "nick");
  int64_t place = -1;
  for (size_t i = 0; i < order.size() && !nick.empty(); ++i) {
    // The nick must match exactly, with case, unlike the filter; a player whom the filter removed
    // is not found.
    if (order[i]->nick == nick) {
      place = static_cast<int64_t>(i);
      break;
    }
  }
  // A player found is served with the page before the player's (when there is one) and on.
  const int64_t start = place >= 0 ? std::max<int64_t>(place / pageSize - 1, 0)
                                   : std::max<int64_t>(std::atoll(FormValue(form, "start_page").c_str()), 0);
  std::string pages;
  bool last = false;
  // Taking at least 1 for the total makes an empty leaderboard still give page 0, without rows and
  // marked as last. With 25 rows of 10 a page, page 2 holds 5 rows and is last, because 30 >= 25;
  // page 3 is not written.
  for (int64_t page = start; page < start + count && page * pageSize < std::max<int64_t>(total, 1); ++page) {
    std::string rows;
    for (int64_t i = 0; i < pageSize && page * pageSize + i < total; ++i) {
      const StatLeaderRow& row = *order[static_cast<size_t>(page * pageSize + i)];
      std::string armies;
      for (int32_t army = 0; army < 3; ++army) armies += Element(kStatArmyCodes[army], row.ranks[army]);
      // Row numbers start again at 0 on each page, while page tags carry the number within the
      // whole list.
      const std::string name = "row" + std::to_string(i);
      rows += "<" + name + ">" + Element("ProfileID", row.profileId) + Element("Nick", row.nick) +
              Element("Skill", FloatText(row.skill)) + armies + "</" + name + ">";
    }
    pages += "<page" + std::to_string(page) + ">" + rows + "</page" + std::to_string(page) + ">";
    last = (page + 1) * pageSize >= total;
  }
  // PlayerPage and PlayerPos count from 0 and are also 0 when nobody was found, so they mean
  // something only when PlayerFound is 1. LastPos is the number of rows after filtering.
  return Xml(Element("LastPage", last ? 1 : 0) + Element("PlayerFound", place >= 0 ? 1 : 0) +
             Element("PlayerPage", place >= 0 ? place / pageSize : 0) + Element("PlayerPos", std::max<int64_t>(place, 0)) +
             Element("LastPos", total) + "<Pages>" + pages + "</Pages>");
}

// Uses up one refusal: a count of 2 gives true twice, then false. The caller holds m_mutex.
bool ServiceHub::TakeRefusal(std::string_view path) {
  const auto refused = m_statRefusals.find(path);
  if (refused == m_statRefusals.end() || refused->second <= 0) return false;
  --refused->second;
  return true;
}

ServiceHub::StatAnswer ServiceHub::AnswerCombat(std::string_view path, const std::map<std::string, std::string>& form) {
  // Comes before any effect, so a refused create_combat uses no number and a refused report is not
  // stored.
  if (TakeRefusal(path)) return Xml(Element("Status", 0));
  if (path == "/action/create_combat") {
    const std::string id = "C" + std::to_string(m_nextCombat++);
    m_statCombats.push_back(id);
    return Xml(Element("Status", 1) + Element("CombatID", m_statCombatWithoutId ? std::string() : id));
  }
  const std::string id = FormValue(form, "CombatID");
  // The combat must have come from create_combat; an empty or unknown id gets Status 0.
  if (std::find(m_statCombats.begin(), m_statCombats.end(), id) == m_statCombats.end()) return Xml(Element("Status", 0));
  // The report is stored and the request then falls through to the plain Status 1 at the end.
  if (path == "/action/send_combat_report") m_statReports.push_back(FormValue(form, "report"));
  if (path == "/action/check_combat_state") return Xml(Element("Status", 1) + Element("CombatState", m_statCombatState));
  return Xml(Element("Status", 1));
}

ServiceHub::StatAnswer ServiceHub::AnswerStatistics(std::string_view path, std::string_view formBody) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Count and form are recorded before any check, so StatRequests and LastStatForm also show
  // requests that fail.
  ++m_statRequests[std::string(path)];
  const std::map<std::string, std::string> form = FormValues(formBody);
  m_statLastForms[std::string(path)] = form;
  const auto value = [&form](const char* name) { return FormValue(form, name); };
  // Answered ahead of the session check, so the leaderboard can be read without logging in.
  if (path == "/action/get_leaderboard2") return TakeRefusal(path) ? Xml(Element("Status", 0)) : AnswerLeaderboard(form);
  if (path == "/action/auth") {
    for (const StatAccount& account : m_statAccounts) {
      if (account.email == value("email") && account.password == value("password")) {
        // Each login opens a session of its own and the earlier ones stay valid. An unknown email
        // and a wrong password get the same answer.
        const std::string session = "S" + std::to_string(m_nextSession++);
        m_statSessions[session] = account.profileId;
        return Xml(Element("Session", session) + Element("Response", "OK") + Element("Nick", account.nick) +
                   Element("ProfileID", account.profileId));
      }
    }
    return Xml(Element("Session", "") + Element("Response", "BadLogin;WrongPassword"));
  }
  // Everything below needs a SessionID handed out by auth; a missing field reads as empty and
  // matches no session.
  if (m_statSessions.count(value("SessionID")) == 0) return Xml(Element("Response", "NoSession"));
  if (path == "/action/create_combat" || path == "/action/enter_combat" || path == "/action/send_combat_report" ||
      path == "/action/check_combat_state")
    return AnswerCombat(path, form);
  // Stands before the player lookup because the rank tables are common to all players and need no
  // playerid.
  if (path == "/action/get_armies_data") {
    std::string inner;
    for (const auto& [code, table] : m_statArmies) {
      std::string ranks;
      for (size_t i = 0; i < table.ranks.size(); ++i) {
        const StatRank& rank = table.ranks[i];
        ranks += "<rank" + std::to_string(i) + ">" +
                 Element("RankExp", rank.experience) + Element("RankName", rank.name) +
                 Element("SmallImage", rank.smallImage) + Element("LargeImage", rank.largeImage) + "</rank" +
                 std::to_string(i) + ">";
      }
      inner += "<" + code + ">" + Element("ArmyName", code) + Element("FirstGeneralRank", table.firstGeneralRank) +
               "<Ranks>" + ranks + "</Ranks></" + code + ">";
    }
    return Xml(inner);
  }
  // The player comes from the form, not from the session, so one player's data can be shown to
  // another. Text that is not a number gives 0.
  const int32_t profileId = std::atoi(value("playerid").c_str());
  StatAccount* account = StatAccountOf(profileId);
  // The lookup precedes the action check, so an unknown action with an unknown player gets this
  // answer and not the last one.
  if (account == nullptr) return {404, "text/html", "<html>no such player</html>"};
  if (path == "/action/get_profile_data") {
    std::string armies;
    for (const auto& [code, army] : account->armies) {
      armies += "<" + code + ">" + Element("Experience", army.experience) + Element("RankPos", army.rankPos) +
                Element("URankDate", army.rankDate) + Element("Win", army.win) + Element("Loss", army.loss) + "</" +
                code + ">";
    }
    return Xml(Element("ProfileID", account->profileId) + Element("Nick", account->nick) +
               Element("Skill", FloatText(account->skill)) +
               "<armies>" + armies + "</armies>");
  }
  if (path == "/action/get_overall_profile_stats") {
    std::string awards;
    for (size_t i = 0; i < account->awards.size(); ++i) {
      const StatAward& award = account->awards[i];
      const std::string name = "award" + std::to_string(i);
      awards += "<" + name + ">" + Element("UAwarded", award.awarded) + Element("ImageID", award.imageId) +
                Element("Name", award.name) + Element("Description", award.description) + "</" + name + ">";
    }
    std::string killedLost;
    for (const auto& [unitClass, counts] : account->killedLost) {
      // Named by the unit class itself, so the numbers may have gaps, while awards are numbered
      // from 0 without any.
      const std::string name = "UnitClass" + std::to_string(unitClass);
      killedLost += "<" + name + ">" + Element("Killed", counts.first) + Element("Lost", counts.second) + "</" + name + ">";
    }
    return Xml("<Awards>" + awards + "</Awards><KilledLost>" + killedLost + "</KilledLost>");
  }
  return {404, "text/html", "<html>unknown action</html>"};
}

}  // namespace platform::gamespy
