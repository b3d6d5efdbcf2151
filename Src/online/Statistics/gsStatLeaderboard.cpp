/*
 * Keeps leaderboard pages in a map and loads missing ones over HTTP. Request starts a new query,
 * while the page moves change the current page and let Refresh ask for what it or its neighbours
 * lack. Both paths stamp the request with the time and go through SendRequest;
 * OnLeaderboardResponse ignores a reply whose stamp is not the latest and hands the others to
 * ReadReply. The state is 1 while a request is out, 2 after a failure and 3 once pages are read.
 * Helpers such as Refresh and SendRequest expect the object's lock to be held.
 */
#include "online/Statistics/gsStatLeaderboard.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>

#include "app/Http/HttpClient.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"

namespace gs {

namespace {

constexpr float kReplyTimeoutSeconds = 60.0f;
// A page node is named by 4 characters and its number, a row node by 3 and its index.
constexpr size_t kPagePrefix = 4;
constexpr size_t kRowPrefix = 3;

// "%f" of the stamp, written without the locale (the reply reads it back the same way).
kv::kvString StampText(float stamp) {
  // Large enough for a finite float: at most 39 digits before the point, plus sign, point and six
  // decimals, make 47 characters.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, static_cast<double>(stamp), std::chars_format::fixed, 6);
  return kv::kvString::FromUtf8(std::string(text, written.ptr));
}

// A stamp's text read back, 0 when it cannot be read.
float StampOfText(const std::string& text) {
  float stamp = 0.0f;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), stamp);
  return read.ec == std::errc() ? stamp : 0.0f;
}

// The stamp a request carried.
float StampOfRequest(int32_t requestId) {
  app::HttpClient* http = app::HttpClient::Instance();
  Variant value;
  if (http == nullptr || !http->GetRequestParam(requestId, kv::kvString(u"ts"), value)) return 0.0f;
  return StampOfText(value.toWString().ToUtf8());
}

// The stamp of a request sent now: the time as its six-decimal text reads back, so that the
// reply's stamp compares equal also below 16 s, where a float holds more than six decimals.
float StampOfNow(double now) { return StampOfText(StampText(static_cast<float>(now)).ToUtf8()); }

kv::kvString Decimal(int32_t value) { return kv::kvString::FromUtf8(std::to_string(value)); }

}  // namespace

const StatData::LeaderboardRecord* StatLeaderboard::LeaderboardPage::GetRow(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < rows.size() ? &rows[static_cast<size_t>(index)] : nullptr;
}

StatLeaderboard::StatLeaderboard(RequestMaker makeRequest, Clock clock)
    : m_makeRequest(std::move(makeRequest)), m_clock(std::move(clock)) {
  // The event is registered after the naming and skipped when the name is refused.
  if (SetName(this, kv::kvString(u"StatLeaderboard"))) m_updatedEvent = RegisterEvent(kv::kvString(u"LeaderboardUpdated"));
}

// Unregistering the eventer (the base's destructor) removes the bindings of replies in flight.
StatLeaderboard::~StatLeaderboard() {
  LocableGuard hold(*this);
  m_pages.clear();
}

// Column 3 and unknown numbers fall back to the skill order.
kv::kvString StatLeaderboard::SortKey(int32_t sortColumn) {
  if (sortColumn >= 0 && sortColumn < 3) return StatData::GetArmyName(sortColumn);
  return kv::kvString(sortColumn == 4 ? u"name" : u"skill");
}

bool StatLeaderboard::SendRequest() {
  // Failure is assumed first, so the early returns leave 2 behind; 1 is set once the request is
  // out.
  m_state = 2;
  const int32_t id = m_makeRequest(u"/action/get_leaderboard2");
  if (id == -1) return false;
  app::HttpClient& http = *app::HttpClient::Instance();
  const auto add = [&](const char16_t* name, const kv::kvString& value) {
    http.AddRequestParam(id, kv::kvString(name), Variant::fromWString(value));
  };
  add(u"ts", StampText(m_stamp));
  add(u"start_page", Decimal(static_cast<int32_t>(m_query.startPage)));
  add(u"page_count", Decimal(m_query.pageCount));
  add(u"page_size", Decimal(m_query.pageSize));
  add(u"sortby", SortKey(m_query.sortColumn));
  // An empty filter or nick is left out of the request instead of being sent as an empty value.
  if (!m_query.filter.empty()) add(u"filter", m_query.filter);
  add(u"invert", Decimal(m_query.invert ? 1 : 0));
  if (!m_query.nick.empty()) add(u"nick", m_query.nick);
  if (!http.SendRequest(id, GetEventerId(), this, &StatLeaderboard::OnLeaderboardResponse, GetEventQueue(),
                        kReplyTimeoutSeconds)) {
    http.CancelRequest(id);
    return false;
  }
  m_state = 1;
  return true;
}

bool StatLeaderboard::Request(const LeaderboardQuery& query) {
  LocableGuard hold(*this);
  // Page numbers of the earlier query mean nothing under another order or filter, so its pages go
  // before the reply arrives.
  m_pages.clear();
  m_currentPage = 0;
  m_query = query;
  // Rounded through text: 10.1234567 is kept as 10.123457, which is what the request's "ts" reads
  // back as, so the exact comparison in OnLeaderboardResponse holds.
  m_stamp = StampOfNow(m_clock());
  return SendRequest();
}

// Exact comparison works because page stamps are copies of m_stamp. A ready page from another
// request counts as missing.
bool StatLeaderboard::IsPresent(int32_t page, float stamp) const {
  const auto found = m_pages.find(page);
  return found != m_pages.end() && found->second.state == 3 && found->second.stamp == stamp;
}

// Works out one run of pages to load. With current page 5 missing it asks for 4 to 6, and with
// page 0 missing for 0 and 1. With 5 present it asks for 4 or 6 alone, or for nothing when both
// share its stamp. Page size, sort column and direction stay as Request set them.
void StatLeaderboard::Refresh() {
  m_query.pageCount = 0;
  m_query.nick.clear();
  m_query.filter.clear();
  const int32_t current = static_cast<int32_t>(m_currentPage);
  const auto found = m_pages.find(current);
  if (found == m_pages.end()) {
    m_query.pageCount = 2;
    m_query.startPage = 0;
    if (current > 0) {
      m_query.startPage = m_currentPage - 1;
      m_query.pageCount = 3;
    }
  } else {
    const float stamp = found->second.stamp;
    if (current > 0 && !IsPresent(current - 1, stamp)) {
      m_query.pageCount = 1;
      m_query.startPage = m_currentPage - 1;
    }
    if (!IsPresent(current + 1, stamp)) {
      if (m_query.pageCount == 0) {
        m_query.pageCount = 1;
        m_query.startPage = m_currentPage + 1;
      } else {
        // The run already starts at the page before, so three pages cover both gaps and reload the
        // current page under the same stamp.
        m_query.pageCount = 3;
      }
    }
  }
  if (m_query.pageCount > 0) {
    // The new stamp also makes replies to earlier requests count as outdated.
    m_stamp = StampOfNow(m_clock());
    SendRequest();
  }
}

void StatLeaderboard::ClearHighlight() {
  const auto found = m_pages.find(static_cast<int32_t>(m_currentPage));
  if (found != m_pages.end()) found->second.highlightedRow = kNoRow;
}

void StatLeaderboard::NextPage() {
  LocableGuard hold(*this);
  // Comes before the page number changes, because ClearHighlight works on the current page.
  ClearHighlight();
  ++m_currentPage;
  Refresh();
}

void StatLeaderboard::PreviousPage() {
  LocableGuard hold(*this);
  if (m_currentPage == 0) return;  // nothing comes before the first page
  ClearHighlight();
  --m_currentPage;
  Refresh();
}

void StatLeaderboard::FirstPage() {
  LocableGuard hold(*this);
  if (m_currentPage == 0) return;
  ClearHighlight();
  m_currentPage = 0;
  Refresh();
}

void StatLeaderboard::LastPage() {
  LocableGuard hold(*this);
  // Rounds up, in 64 bits so that the addition cannot wrap. If kPageSize were 10, 41 positions
  // would make 5 pages and the last index 4.
  const uint64_t pages = (static_cast<uint64_t>(m_totalPositions) + kPageSize - 1) / kPageSize;
  const uint32_t last = pages == 0 ? 0 : static_cast<uint32_t>(pages - 1);
  if (last == m_currentPage) return;
  ClearHighlight();
  m_currentPage = last;
  Refresh();
}

bool StatLeaderboard::HasNextPage() {
  LocableGuard hold(*this);
  const LeaderboardPage* page = FindCurrentPage();
  // Answers false while the current page is not loaded.
  return page != nullptr && !page->last;
}

bool StatLeaderboard::HasPreviousPage() {
  LocableGuard hold(*this);
  return m_currentPage > 0;
}

const StatLeaderboard::LeaderboardPage* StatLeaderboard::FindCurrentPage() const {
  const auto found = m_pages.find(static_cast<int32_t>(m_currentPage));
  return found != m_pages.end() ? &found->second : nullptr;
}

// Counts the rows first and then places them by the index in their names, so their order is free
// and an index without an element keeps a default record. A page without rows still ends as ready.
void StatLeaderboard::FillPage(LeaderboardPage& page, kv::kvDMNode* firstRow, int32_t pageNumber, float stamp) {
  page.rows.clear();
  page.state = 2;
  size_t count = 0;
  for (kv::kvDMNode* row = firstRow; row != nullptr; row = row->GetNextSibling()) ++count;
  page.rows.resize(count);
  page.pageNumber = pageNumber;
  for (kv::kvDMNode* row = firstRow; row != nullptr; row = row->GetNextSibling()) {
    int32_t index = 0;
    if (!StatData::KeyOfName(*row, kRowPrefix, index) || index < 0 || static_cast<size_t>(index) >= count) continue;
    StatData::LeaderboardRecord& record = page.rows[static_cast<size_t>(index)];
    kv::kvDataManager::FillObject(row, u"LeaderboardRecord", &record);
    for (int32_t& value : record.ArmyValues) value = 0;
    for (kv::kvDMNode* child = row->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
      const int32_t army = StatData::GetArmyIndex(kv::kvString(child->GetName()));
      // kNoArmy equals the array's length, so this test also keeps the write inside ArmyValues.
      // Children that are not army codes are passed over.
      if (army != StatData::kNoArmy) record.ArmyValues[army] = child->getValue().toInt();
    }
  }
  page.state = 3;
  page.stamp = stamp;
}

// Keeps pages as new as the current one or newer; without a current page there is no stamp to
// compare with, and nothing is dropped.
void StatLeaderboard::DropStalePages() {
  const LeaderboardPage* current = FindCurrentPage();
  if (current == nullptr) return;
  const float stamp = current->stamp;
  std::erase_if(m_pages, [stamp](const auto& entry) { return entry.second.stamp < stamp; });
}

void StatLeaderboard::OnLeaderboardResponse() {
  LocableGuard hold(*this);
  const int32_t requestId = StatData::CurrentReplyRequestId();
  // Only the newest request's reply counts.
  if (StampOfRequest(requestId) != m_stamp) return;
  // Set before parsing, so a reply that cannot be read ends as failed.
  m_state = 2;
  kv::kvDMNode* root = nullptr;
  // Has to outlive ReadReply, because root points into this tree.
  const std::unique_ptr<kv::kvDMNode> tree = StatData::ParseStatReply(requestId, root);
  if (root != nullptr) ReadReply(*root);
}

void StatLeaderboard::ReadReply(kv::kvDMNode& replyRoot) {
  // Taken a second time when OnLeaderboardResponse calls, so the lock must allow re-entry by its
  // own thread.
  LocableGuard hold(*this);
  kv::kvDMNode* root = &replyRoot;
  m_state = 2;
  StatData::LeaderboardResponseData data;
  kv::kvDataManager::FillObject(root, u"LeaderboardResponseData", &data);
  // LastPage computes the last page number from this total.
  m_totalPositions = data.LastPos;
  kv::kvDMNodeCollection nodes(StatData::kMaxFoundNodes);
  root->FindNodes(u"//Pages/*", nodes);
  m_state = 3;
  int32_t highest = -1;
  StatData::VisitFound(&nodes, [&](kv::kvDMNode& node) {
    int32_t number = 0;
    if (!StatData::KeyOfName(node, kPagePrefix, number)) return;
    if (number > highest) highest = number;
    LeaderboardPage& page = m_pages[number];
    // Resets the highlight and the last-page mark of an earlier load.
    page = LeaderboardPage();
    FillPage(page, node.GetFirstChild(), number, m_stamp);
    if (page.state != 3) m_state = 2;
  });
  // Runs before a found player moves the current page, so the stamp compared is that of the page
  // shown until now.
  DropStalePages();
  if (data.PlayerFound != 0) {
    const auto found = m_pages.find(static_cast<int32_t>(data.PlayerPage));
    if (found != m_pages.end()) {
      m_currentPage = data.PlayerPage;
      // Turns a zero-based position in the whole list into a row of its page: with a page size of
      // 10, position 23 would be row 3.
      found->second.highlightedRow = static_cast<int32_t>(data.PlayerPos % kPageSize);
    }
  }
  // The flag concerns the reply as a whole, so it goes to the highest page number in it.
  if (data.LastPage != 0 && m_state == 3 && highest >= 0) m_pages[highest].last = true;
  // A reply without a single page while the current one is missing (a refusal) fails: a wait for
  // the current page would never end.
  if (m_state == 3 && highest < 0 && FindCurrentPage() == nullptr) m_state = 2;
  if (m_state == 3) {
    // Posted on success alone; a failed reply shows in the state and sends no event.
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->PostEvent(m_updatedEvent, GetEventerId(), nullptr, 0);
  }
}

}  // namespace gs
