#pragma once
// UIInet_Leaderboard: the Internet screen's leaderboard page ("InetLeaderboard", built by
// "Data/GUI/Outgame/Multiplayer/UILeaderboard.lua"): fifteen rows (UIInet_LeaderboardRow in
// "cntRows") of the statistics service's leaderboard, the places shown ("txtPositions"), the
// paging buttons ("btnFirstPage", "btnPrevPage", "btnNextPage", "btnLastPage"), five column
// buttons choosing the order ("btnColumn_usa", "_ger", "_rus", "_skill", "_name"; the current
// one pressed, a second click on it reverses the order, another one sorts by its column around
// the selected player), a search by nick ("edtFilter", "btnSearch", enabled while the filter is
// not empty; a search sorts by name and sends the filter alone) and "btnBack" to the main page.
// It first asks for the page that holds the own nick. Every request and move opens the waiting
// dialog "LoadingLeaderboard" (the armies table and the leaderboard's current page); once loaded
// the rows are filled, a failed or cancelled load goes back to the main page. A row's profile
// button, or a double click on the row, lays that player's full profile over the page's
// "controls_place".
// The page's places are reckoned from the page's number: a page whose places would not fit the
// place counter is not shown (logged; back to the main page).
// Rules: main thread only; the engine's lock, then the statistics service's, then the
// leaderboard's. Without the required controls (logged) the page asks for nothing.
#include <cstdint>

#include "online/Statistics/gsStatLeaderboard.h"
#include "zorez/XWin/XWinLua.h"

class UIInet_LeaderboardRow;
namespace gs {
class StatService;
}
namespace kv {
class XButton;
class XCustomListBox;
class XEdit;
class XLabel;
}

class UIInet_Leaderboard : public kv::XWinLua {
 public:
  static constexpr const char16_t* kName = u"InetLeaderboard";
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UILeaderboard.lua";
  static constexpr const char16_t* kWaitName = u"LoadingLeaderboard";
  static constexpr int32_t kRows = gs::StatLeaderboard::kPageSize;
  static constexpr int32_t kColumns = 5;
  static constexpr int32_t kNameColumn = 4;
  static constexpr int32_t kPageButtons = 4;
  // What Request asks for besides the order.
  static constexpr int32_t kWholeList = 0, kAroundNick = 1, kFiltered = 2;
  // The longest filter sent.
  static constexpr size_t kMaxFilter = 64;

  explicit UIInet_Leaderboard(kv::XWin* parent, const kv::kvString& name = kv::kvString(kName));

  kv::kvString GetClassName() const override;
  void onGUICreate() override;

  // Sets the query's nick (kAroundNick) or filter (kFiltered) from the text, or neither, sends it
  // and loads.
  void Request(int32_t mode, const kv::kvString& text);
  void LoadPage();
  void ShowPage();
  void SortBy(int32_t column);
  void UpdateColumnButtons(int32_t column);

  void OnPageButton();
  void OnColumnButton();
  void OnSearch();
  void OnFilterChanged();
  void OnDataReady();
  void OnRowDoubleClick();
  void OnBack();

  int32_t GetDataReadyEvent() const { return m_nDataReadyEvent; }
  const gs::StatLeaderboard::LeaderboardQuery& GetQuery() const { return m_query; }
  kv::XCustomListBox* GetRowsList() const { return m_pRowsList; }
  UIInet_LeaderboardRow* GetRow(int32_t index) const { return m_pRows[index]; }
  kv::XLabel* GetPositionsLabel() const { return m_pPositions; }
  kv::XEdit* GetFilterEdit() const { return m_pFilter; }
  kv::XButton* GetSearchButton() const { return m_pSearch; }
  kv::XButton* GetColumnButton(int32_t column) const { return m_pColumns[column]; }
  kv::XButton* GetPageButton(int32_t index) const { return m_pPages[index]; }

 private:
  bool Bind();
  // Fills the rows from the current page; false when there is no page to show.
  bool FillRows(gs::StatService& stats);

  int32_t m_nDataReadyEvent = -1;
  kv::XCustomListBox* m_pRowsList = nullptr;
  kv::XLabel* m_pPositions = nullptr;
  kv::XEdit* m_pFilter = nullptr;
  kv::XButton* m_pSearch = nullptr;
  kv::XButton* m_pColumns[kColumns] = {};
  kv::XButton* m_pPages[kPageButtons] = {};
  UIInet_LeaderboardRow* m_pRows[kRows] = {};
  gs::StatLeaderboard::LeaderboardQuery m_query;
  bool m_bBound = false;
};
