/*
 * Runs the leaderboard page as a loop: a user action changes m_query or moves the service's
 * current page, LoadPage() opens a waiting dialog over two jobs, and the dialog's event returns
 * through OnDataReady() to ShowPage() and FillRows(). Request() sends m_query, while paging moves
 * the board inside the service and leaves m_query alone. A non-null m_pRowsList is the sign that
 * Bind() succeeded, so operations that need the controls test it first. Work on the service goes
 * through ReadStats() callbacks; dialogs and page changes follow once the callback has returned.
 */
#include "ui/Multiplayer/UIInet_Leaderboard.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "app/Localization/Localization.h"
#include "online/Online/gsStatJobs.h"
#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/StatReads.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInet_LeaderboardRow.h"
#include "ui/Multiplayer/WaitOutcome.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/Placeholder.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"

namespace {

// The order must match kFirst to kLast below: Bind() stores the index as the button's tag, and
// OnPageButton() and FillRows() choose by it.
constexpr const char16_t* kPageButtonNames[UIInet_Leaderboard::kPageButtons] = {u"btnFirstPage", u"btnPrevPage",
                                                                                 u"btnNextPage", u"btnLastPage"};
constexpr int32_t kFirst = 0, kPrevious = 1, kNext = 2, kLast = 3;

UIInetGame* InetScreen() { return dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance()); }

// ModifyFlags takes the bits to set and then the bits to clear, so exactly one of the two
// arguments carries kDisabled.
void Enable(kv::XWin* window, bool enabled) {
  window->ModifyFlags(enabled ? 0u : kv::XWin::kDisabled, enabled ? kv::XWin::kDisabled : 0u);
}

// The cast makes the argument match %llu where uint64_t is another type than unsigned long long.
kv::kvString Decimal(uint64_t value) { return kv::kvString::Format(u"%llu", static_cast<unsigned long long>(value)); }

}  // namespace

UIInet_Leaderboard::UIInet_Leaderboard(kv::XWin* parent, const kv::kvString& name) : kv::XWinLua(parent, name) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    // Registered before the UI is built, because onGUICreate() already sends the first request and
    // LoadPage() hands this id to the dialog. Without an event manager the id stays -1.
    m_nDataReadyEvent =
        events->RegisterEvent(kv::kvString::Format(u"%s.%s", GetEventerName().c_str(), u"LeaderboardDataReady"), GetEventerId());
    events->AddListener(m_nDataReadyEvent, GetEventerId(), this, &UIInet_Leaderboard::OnDataReady, GetEventQueue());
  }
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

kv::kvString UIInet_Leaderboard::GetClassName() const { return kv::kvString(u"UIInet_Leaderboard"); }

void UIInet_Leaderboard::onGUICreate() {
  kv::XWinLua::onGUICreate();
  if (m_bBound) return;
  // Set before binding, so a second creation call neither wires the buttons twice nor retries a
  // failed Bind().
  m_bBound = true;
  // Wired ahead of Bind(), so a page whose required controls are missing can still be left.
  ListenToNamedControl(*this, u"btnBack", u"OnClick", this, &UIInet_Leaderboard::OnBack);
  if (!Bind()) return;
  UpdateColumnButtons(m_query.sortColumn);
  OnFilterChanged();
  kv::kvString nick;
  ReadStats([&](gs::Engine&, gs::StatService& stats) { nick = stats.GetOwnNick(); });
  Request(kAroundNick, nick);
}

bool UIInet_Leaderboard::Bind() {
  ChildBinder bind(*this);
  kv::XCustomListBox* rows = nullptr;
  bind.Bind(rows, u"cntRows");
  bind.Bind(m_pPositions, u"txtPositions");
  bind.Bind(m_pFilter, u"edtFilter");
  bind.Bind(m_pSearch, u"btnSearch");
  // rows is dereferenced just below, so the required controls have to be checked here.
  if (!bind.Complete()) return false;
  for (UIInet_LeaderboardRow*& row : m_pRows) {
    row = new UIInet_LeaderboardRow(rows);
    rows->AddItem(row, 0);
  }
  ListenToControl(m_pFilter, u"OnChange", this, &UIInet_Leaderboard::OnFilterChanged);
  ListenToControl(m_pSearch, u"OnClick", this, &UIInet_Leaderboard::OnSearch);
  ListenToControl(rows, u"OnDblClick", this, &UIInet_Leaderboard::OnRowDoubleClick);
  for (int32_t i = 0; i < kPageButtons; ++i) {
    if (!bind.Bind(m_pPages[i], kPageButtonNames[i])) return false;
    m_pPages[i]->SetTag(i);
    ListenToControl(m_pPages[i], u"OnClick", this, &UIInet_Leaderboard::OnPageButton);
  }
  for (int32_t column = 0; column < kColumns; ++column) {
    // The name is built from the service's sort key, so column numbers, keys and the script's
    // control names have to agree; kNameColumn, for instance, must give btnColumn_name.
    const kv::kvString name = kv::kvString(u"btnColumn_") + gs::StatLeaderboard::SortKey(column);
    if (!bind.Bind(m_pColumns[column], name.c_str())) return false;
    m_pColumns[column]->SetTag(column);
    ListenToControl(m_pColumns[column], u"OnClick", this, &UIInet_Leaderboard::OnColumnButton);
  }
  // The list last: its pointer tells the other operations that the page is bound.
  m_pRowsList = rows;
  return true;
}

void UIInet_Leaderboard::Request(int32_t mode, const kv::kvString& text) {
  if (m_pRowsList == nullptr) return;
  const bool asked = ReadStats([&](gs::Engine&, gs::StatService& stats) {
    // Both texts are cleared first because m_query lives on between requests: after a search, a
    // click on a column must not send the old filter along with a nick. Sort column and direction
    // are kept. kWholeList leaves both empty, and a filter of 70 characters is cut to its first
    // 64.
    m_query.nick.clear();
    m_query.filter.clear();
    if (mode == kAroundNick) m_query.nick = text;
    if (mode == kFiltered) m_query.filter = text.substr(0, kMaxFilter);
    stats.GetLeaderboard().Request(m_query);
  });
  if (asked) LoadPage();
}

void UIInet_Leaderboard::LoadPage() {
  // FillRows() needs both tables, so they are loaded together under one dialog. Neither the batch
  // nor the dialog is kept here; the result comes back through m_nDataReadyEvent.
  auto* batch = new gs::JobBatch();
  batch->AddJob(new gs::JobStatGetArmies());
  batch->AddJob(new gs::JobStatCheckLeaderboardData());
  new UIWaiting(this, kv::kvString(kWaitName), batch, true, m_nDataReadyEvent);
}

void UIInet_Leaderboard::OnDataReady() {
  // A payload without a success entry reads as 0 and counts as a failure.
  if (CurrentEventPayload(GetEventQueue()).GetInt(u"success", 0) != 0) {
    ShowPage();
    return;
  }
  OnBack();
}

void UIInet_Leaderboard::ShowPage() {
  if (m_pRowsList == nullptr) return;
  bool shown = true;
  // Two different outcomes: when ReadStats() itself fails the page stays as it is, whereas a page
  // that FillRows() refuses leads back to the main page.
  if (!ReadStats([&](gs::Engine&, gs::StatService& stats) { shown = FillRows(stats); })) return;
  if (!shown) OnBack();
}

bool UIInet_Leaderboard::FillRows(gs::StatService& stats) {
  gs::StatLeaderboard& board = stats.GetLeaderboard();
  gs::LocableGuard pages(board);
  const gs::StatData::ArmiesScopeData* armies = nullptr;
  const int32_t armiesState = stats.RequestArmiesData(&armies, false);
  const gs::StatLeaderboard::LeaderboardPage* page = board.FindCurrentPage();
  if (armiesState != 3 || armies == nullptr || page == nullptr || page->state != 3) return false;
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(page->rows.size()), kRows);
  // Places are counted in 32 bits: a page number from the server that leaves that range (or
  // is negative) has no places to show.
  const int64_t first = static_cast<int64_t>(page->pageNumber) * kRows;
  // first is computed in 64 bits, so the product cannot overflow before this test. With fifteen
  // rows a page, page 2 starts at 30 and shows places 31 to 45, or 31 to 37 with seven rows. Page
  // 286331152 is the last one accepted, as 4294967280 + 15 is exactly the 32-bit maximum.
  if (page->pageNumber < 0 || first + kRows > std::numeric_limits<uint32_t>::max()) {
    kv::kvLog::Error(u"Leaderboard: page %d has no places", page->pageNumber);
    return false;
  }
  m_pPositions->SetText(kv::FillPlaceholdersInOrder(app::Localize(kv::kvString(u"INET_LEADERBOARD_POSITION")),
                                                    {Decimal(static_cast<uint64_t>(first) + 1),
                                                     Decimal(static_cast<uint64_t>(first + count))}));
  // Runs over all row widgets, not just the filled ones, so that rows left from a fuller page are
  // hidden on a short one.
  for (int32_t i = 0; i < kRows; ++i) {
    const bool filled = i < count;
    if (filled) m_pRows[i]->Fill(static_cast<uint32_t>(first + i), page->GetRow(i), armies);
    m_pRows[i]->ModifyFlags(filled ? kv::XWin::kVisible : 0u, filled ? 0u : kv::XWin::kVisible);
  }
  const auto rows = static_cast<uint32_t>(count);
  // The cast turns a negative highlightedRow, such as -1, into a huge number, so one comparison
  // rejects both ends. Without a highlight the old selection stays if it lies on a filled row;
  // otherwise it moves to the last filled one, for example from 12 to 6 with seven rows, or to 0
  // on an empty page.
  if (static_cast<uint32_t>(page->highlightedRow) < rows) {
    m_pRowsList->SetSelected(page->highlightedRow, true);
  } else if (static_cast<uint32_t>(m_pRowsList->GetSelected()) >= rows) {
    m_pRowsList->SetSelected(count > 0 ? count - 1 : 0, true);
  }
  const bool before = board.HasPreviousPage(), after = board.HasNextPage();
  Enable(m_pPages[kFirst], before);
  Enable(m_pPages[kPrevious], before);
  Enable(m_pPages[kNext], after);
  Enable(m_pPages[kLast], after);
  return true;
}

void UIInet_Leaderboard::OnPageButton() {
  if (m_pRowsList == nullptr) return;
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  if (sender == nullptr) return;
  // Stays false when the callback does not run, the move is refused or the tag is unknown, so no
  // dialog opens for a page that did not change.
  bool moved = false;
  ReadStats([&](gs::Engine&, gs::StatService& stats) {
    gs::StatLeaderboard& board = stats.GetLeaderboard();
    const int32_t tag = sender->GetTag();
    // Only the moves the buttons' enabling allows.
    if ((tag == kFirst || tag == kPrevious) && !board.HasPreviousPage()) return;
    if ((tag == kNext || tag == kLast) && !board.HasNextPage()) return;
    moved = true;
    if (tag == kFirst) {
      board.FirstPage();
    } else if (tag == kPrevious) {
      board.PreviousPage();
    } else if (tag == kNext) {
      board.NextPage();
    } else if (tag == kLast) {
      board.LastPage();
    } else {
      moved = false;
    }
  });
  if (moved) LoadPage();
}

void UIInet_Leaderboard::OnColumnButton() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  if (sender != nullptr && sender->GetTag() >= 0 && sender->GetTag() < kColumns) SortBy(sender->GetTag());
}

void UIInet_Leaderboard::SortBy(int32_t column) {
  if (m_pRowsList == nullptr || column < 0 || column >= kColumns) return;
  UpdateColumnButtons(column);
  // Clicking column 3 while it is current flips invert; clicking 4 next makes it the sort column
  // with invert false, and a second click on 4 sets invert to true.
  if (column == m_query.sortColumn) {
    m_query.invert = !m_query.invert;
  } else {
    m_query.sortColumn = column;
    m_query.invert = false;
  }
  const int32_t selected = m_pRowsList->GetSelected();
  if (selected >= 0 && selected < kRows) {
    Request(kAroundNick, m_pRows[selected]->GetNick());
  } else {
    Request(kWholeList, kv::kvString());
  }
}

void UIInet_Leaderboard::OnSearch() {
  if (m_pRowsList == nullptr) return;
  // The order is set outright rather than through SortBy(), so a repeated search does not reverse
  // it as a repeated click on the name column would.
  m_query.sortColumn = kNameColumn;
  m_query.invert = false;
  UpdateColumnButtons(kNameColumn);
  Request(kFiltered, m_pFilter->GetText());
}

void UIInet_Leaderboard::OnFilterChanged() {
  if (m_pFilter != nullptr && m_pSearch != nullptr) Enable(m_pSearch, !m_pFilter->GetText().empty());
}

void UIInet_Leaderboard::UpdateColumnButtons(int32_t column) {
  const kv::kvString change = app::Localize(kv::kvString(u"INET_LEADERBOARD_SORT_CHANGE"));
  const kv::kvString sortNew = app::Localize(kv::kvString(u"INET_LEADERBOARD_SORT_NEW"));
  for (int32_t i = 0; i < kColumns; ++i) {
    if (m_pColumns[i] == nullptr) continue;
    m_pColumns[i]->SetSelected(i == column);
    m_pColumns[i]->SetHint(i == column ? change : sortNew);
  }
}

void UIInet_Leaderboard::OnRowDoubleClick() {
  if (m_pRowsList == nullptr) return;
  const int32_t selected = m_pRowsList->GetSelected();
  // The range test protects the m_pRows index; a row without a usable profile id ignores the call
  // itself.
  if (selected >= 0 && selected < kRows) m_pRows[selected]->OnShowProfile();
}

void UIInet_Leaderboard::OnBack() {
  if (UIInetGame* screen = InetScreen()) screen->ShowMainPage();
}
