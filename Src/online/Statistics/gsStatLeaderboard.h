#pragma once
// gs::StatLeaderboard: the statistics service's ranking list, fetched page by page (15 rows a
// page) from "/action/get_leaderboard2", which needs no login. It keeps the pages around the one
// the player looks at: a move asks in one request for the missing neighbours of the new current
// page (at most three pages), and nothing when both came with the same reply as that page.
// - Each request is stamped with the wall-clock time it was sent; a reply carries its request's
//   stamp back and is ignored unless it is the newest one, so of two quick requests only the
//   second one's reply counts, whatever order they arrive in.
// - A reply drops the pages filled by older replies than the current page's; a search by nick
//   moves to the page of the player found and highlights the player's row.
// - State: 0 never asked, 1 request pending, 2 failed (or being built, or a reply without any
//   page while there is no current page), 3 ready. It reports no error text of its own; a request that cannot be made
//   fails at once (the service says why).
// Rules: every operation takes the leaderboard's lock except FindCurrentPage, whose caller holds
// it; callers hold the online engine's and the service's locks first. The reply handler runs on
// event queue 0 and takes only this lock.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/Process/gsLocable.h"
#include "online/Statistics/gsStatData.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}  // namespace kv

namespace gs {

class StatLeaderboard : public Locable, public virtual kv::kvEventer {
 public:
  static constexpr int32_t kPageSize = 15;
  static constexpr int32_t kNoRow = 15;

  struct LeaderboardQuery {
    uint32_t startPage = 0;
    int32_t pageCount = 2;
    int32_t pageSize = kPageSize;
    int32_t sortColumn = 3;  // 0, 1, 2 the armies, 3 skill, 4 name
    kv::kvString filter;
    bool invert = false;
    kv::kvString nick;  // a player to look for
  };
  struct LeaderboardPage {
    std::vector<StatData::LeaderboardRecord> rows;
    bool last = false;
    int32_t state = 0;  // 0 new, 2 being filled or failed, 3 filled
    float stamp = -1.0f;
    int32_t pageNumber = 0;
    int32_t highlightedRow = kNoRow;
    // The row of an index, or null at or beyond the rows.
    const StatData::LeaderboardRecord* GetRow(int32_t index) const;
  };

  // Makes a POST request for a path (-1 when none can be made) and reads the wall clock.
  using RequestMaker = std::function<int32_t(const char16_t* path)>;
  using Clock = std::function<double()>;

  StatLeaderboard(RequestMaker makeRequest, Clock clock);
  ~StatLeaderboard() override;

  // The text sent as "sortby" for a sort column.
  static kv::kvString SortKey(int32_t sortColumn);

  // Empties the pages, goes to page 0 and sends the query; false when it could not be sent.
  bool Request(const LeaderboardQuery& query);
  void NextPage();
  void PreviousPage();
  void FirstPage();
  void LastPage();
  bool HasNextPage();
  bool HasPreviousPage();
  // The current page, or null; the caller holds the lock.
  const LeaderboardPage* FindCurrentPage() const;

  // Reads the root of a loaded reply to the newest request into the pages (the reply handler's
  // work once the reply is accepted).
  void ReadReply(kv::kvDMNode& root);

  // Read under the lock.
  int32_t GetState() const { return m_state; }
  uint32_t GetCurrentPage() const { return m_currentPage; }
  uint32_t GetTotalPositions() const { return m_totalPositions; }
  const std::map<int32_t, LeaderboardPage>& GetPages() const { return m_pages; }
  const LeaderboardQuery& GetQuery() const { return m_query; }

 private:
  bool SendRequest();
  void Refresh();
  void ClearHighlight();
  bool IsPresent(int32_t page, float stamp) const;
  void OnLeaderboardResponse();
  static void FillPage(LeaderboardPage& page, kv::kvDMNode* firstRow, int32_t pageNumber, float stamp);
  void DropStalePages();

  int32_t m_updatedEvent = -1;
  int32_t m_state = 0;
  LeaderboardQuery m_query;
  uint32_t m_currentPage = 0;
  uint32_t m_totalPositions = 0;
  std::map<int32_t, LeaderboardPage> m_pages;
  float m_stamp = 0.0f;
  RequestMaker m_makeRequest;
  Clock m_clock;
};

}  // namespace gs
