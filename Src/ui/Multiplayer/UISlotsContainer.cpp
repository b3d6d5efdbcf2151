/*
 * Keeps the seating of a multiplayer stage in a fixed set of rows, of which the current layout
 * uses the first ones. On the host a change is written as a stage key first and shown in the row
 * afterwards; elsewhere the same calls become commands and leave the rows alone until a refresh.
 * setLayout sets the team sizes, moves players into range and goes on to refreshFromStage, which
 * matches stage players to rows and passes to onSlotsChanged, where the counts go out. Until
 * createSlots has made the rows, the layout counts as empty, because its size is capped by them.
 */
#include "ui/Multiplayer/UISlotsContainer.h"

#include <algorithm>
#include <set>

#include "logic/Game/CombatParams.h"
#include "online/Online/gsEngine.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/UIMultiplayerGame.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XLabel.h"

namespace {

UISlotsContainer* s_current = nullptr;

constexpr int32_t kRowCount = 4;  // rows that exist: the greatest layout, 2 x 2

kv::kvString Decimal(int32_t n) { return kv::kvString::Format(u"%d", n); }

// A row number written after a prefix or alone: digits only, else -1.
int32_t RowNumber(std::u16string_view text) {
  // Accepts "0" to "99", so the parse cannot overflow; "-1", "2x" and an empty text give -1.
  // Whether such a row exists is left to LayoutRow.
  if (text.empty() || text.size() > 2) return -1;
  for (char16_t c : text)
    if (c < u'0' || c > u'9') return -1;
  return kv::ParseLeadingInt32(text);
}

}  // namespace

UISlotsContainer::UISlotsContainer(kv::XWin* parent, const kv::kvString& name) : kv::XContainer(parent, name) {
  s_current = this;
}

UISlotsContainer::~UISlotsContainer() {
  // A newer container may already have registered itself, and its entry must survive the end of
  // the older one.
  if (s_current == this) s_current = nullptr;
}

UISlotsContainer* UISlotsContainer::GetCurrent() { return s_current; }

// With this default the container acts as a client: moves, statuses and races go out as requests,
// and the count updates return at once.
bool UISlotsContainer::isHost() { return false; }
bool UISlotsContainer::publishPlayerCount(int32_t /*count*/) { return false; }
bool UISlotsContainer::publishMaxPlayers(int32_t /*count*/) { return false; }

kv::kvString UISlotsContainer::getLocalPlayerId() {
  gs::Engine* engine = gs::Engine::Instance();
  return engine != nullptr ? engine->GetUniqueId() : kv::kvString();
}

logic::COMBAT_PARAMS* UISlotsContainer::getCombatParams() {
  UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance();
  // The pointer leads into the screen object, so it is good only while that screen lives and is
  // fetched anew for each check.
  return screen != nullptr ? &screen->m_CombatParams : nullptr;
}

void UISlotsContainer::onGUICreate() {
  createSlots();
  kv::XContainer::onGUICreate();
}

void UISlotsContainer::createSlots() {
  const int32_t n = std::min(GetMaxSlotCount(), kRowCount);
  DestroyChildren();
  // The list holds bare pointers to the child windows just destroyed, so it is emptied before
  // anything can look up a row. The published bits go too, since the new rows must be compared
  // with the stage again.
  m_vSlots.clear();
  m_nStatusesPublished = 0;
  m_vSlots.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    UISlotInfo* row = createSlot(kv::kvString::Format(u"slot%d", i));
    if (row == nullptr) continue;
    m_vSlots.push_back(row);
    row->setPlayer(kv::kvString());
    row->setPosition(i);
    SetWindowShown(row->GetBackground(), i % 2 == 1);
    // Rows stay hidden until setLayout shows those that belong to the layout.
    SetWindowShown(row, false);
  }
}

UISlotInfo* UISlotsContainer::GetSlot(int32_t row) const {
  return row >= 0 && row < static_cast<int32_t>(m_vSlots.size()) ? m_vSlots[static_cast<size_t>(row)] : nullptr;
}

// GetSlot reaches every created row, this one only those in use: after 2 x 1, row 3 is still found
// by GetSlot but is null here.
UISlotInfo* UISlotsContainer::LayoutRow(int32_t row) const { return row < getRowCount() ? GetSlot(row) : nullptr; }

int32_t UISlotsContainer::getRowCount() const {
  return std::min(m_nTeams * m_nPlayersPerTeam, static_cast<int32_t>(m_vSlots.size()));
}

void UISlotsContainer::setLayout(int32_t teams, int32_t playersPerTeam) {
  m_nTeams = std::max(teams, 0);
  m_nPlayersPerTeam = std::max(playersPerTeam, 0);
  if (isHost()) {
    // The flag falls only after a successful move, so a host without an id or a free row is tried
    // again at the next layout. Once seated, the host is not placed by this step again.
    if (m_bPlaceHostFirst) {
      const kv::kvString self = getLocalPlayerId();
      for (int32_t row : candidateRows(self, false, false)) {
        if (movePlayer(self, row, false)) {
          m_bPlaceHostFirst = false;
          break;
        }
      }
    }
    // Players left outside a smaller layout move to any row of it that holds no player.
    for (int32_t r = getRowCount(); r < static_cast<int32_t>(m_vSlots.size()); ++r) {
      UISlotInfo* row = GetSlot(r);
      if (!row->hasPlayer()) continue;
      const kv::kvString player = row->getPlayer();
      // The wide search also offers computer and closed rows; movePlayer then writes the player's
      // old status over theirs. Going from 2 x 2 to 2 x 1, a player in row 3 tries row 0, then row
      // 1.
      for (int32_t target : candidateRows(player, true, false))
        if (movePlayer(player, target, false)) break;
    }
  }
  const int32_t rows = getRowCount();
  for (int32_t r = 0; r < static_cast<int32_t>(m_vSlots.size()); ++r) {
    UISlotInfo* row = GetSlot(r);
    SetWindowShown(row, r < rows);
    // In a 2 x 2 layout row 1 is team 0, member 1 and gets the bottom separator, while row 2 is
    // team 1, member 0 and gets the top one. The outer edges get none. The test for zero keeps an
    // empty layout from dividing by it.
    const int32_t team = m_nPlayersPerTeam > 0 ? r / m_nPlayersPerTeam : 0;
    const int32_t member = m_nPlayersPerTeam > 0 ? r % m_nPlayersPerTeam : 0;
    SetWindowShown(row->GetSeparatorTop(), r < rows && team > 0 && member == 0);
    SetWindowShown(row->GetSeparatorBottom(),
                   r < rows && team < m_nTeams - 1 && member == m_nPlayersPerTeam - 1);
  }
  refreshFromStage();
}

std::vector<int32_t> UISlotsContainer::candidateRows(const kv::kvString& playerId, bool wide, bool excludeOwn) {
  std::vector<int32_t> rows;
  if (playerId.empty()) return rows;
  for (int32_t r = 0; r < getRowCount(); ++r) {
    const UISlotInfo* row = GetSlot(r);
    // The narrow search wants rows that are entirely free, the wide one only rows without a
    // player. Rows come out in ascending order, so callers that take the first success fill the
    // lowest row.
    const bool listed = wide ? !row->hasPlayer() : !row->isTaken();
    if (listed || (!excludeOwn && row->getPlayer() == playerId)) rows.push_back(r);
  }
  return rows;
}

UISlotInfo* UISlotsContainer::findRowByPlayer(const kv::kvString& playerId) {
  // An empty id is nobody: it would match every empty row.
  if (playerId.empty()) return nullptr;
  for (UISlotInfo* row : m_vSlots)
    if (row->getPlayer() == playerId) return row;
  return nullptr;
}

// Forced moves serve swapRows: they skip the occupant and pending-exchange checks and leave the
// old row as it is, because the caller fills it itself. True means moved on the host, but only
// requested on a client or when the target holds another player.
bool UISlotsContainer::movePlayer(const kv::kvString& playerId, int32_t row, bool forced) {
  UISlotInfo* target = LayoutRow(row);
  if (target == nullptr || row < 0 || playerId.empty()) return false;
  // The player id is not part of the message; the host moves whoever sent the command.
  if (!isHost()) return sendCommand(nullptr, kv::kvString(kRequestRow), Decimal(row));
  UISlotInfo* old = findRowByPlayer(playerId);
  if (!forced) {
    if (target->hasPlayer() && target != old) {
      // Another player's row: its occupant is offered an exchange.
      if (old == nullptr || old->getPosition() < 0) return false;
      return requestSwap(old->getPosition(), row);
    }
    if (isSwapping(row) || (old != nullptr && isSwapping(old->getPosition()))) return false;
  }
  // The key goes first, so a failed write leaves the local rows matching the stage.
  if (!setStageKey(playerId, kv::kvString(kRowKey), Decimal(row))) return false;
  target->setPlayer(playerId);
  // Status and race are read from the old row and must be carried over before it is emptied. For a
  // move onto the player's own row there is nothing to carry or clear.
  if (old != nullptr && old != target && !forced) {
    setRowStatus(row, old->getStatus());
    setRowRace(row, old->getRaceName());
    if (old->getPosition() >= 0) old->setPlayer(kv::kvString());
  }
  return true;
}

bool UISlotsContainer::setRowStatus(int32_t row, int32_t status) {
  UISlotInfo* slot = GetSlot(row);
  // kSlotStatusNone marks a status the stage does not know, so it is refused as a value to
  // publish.
  if (slot == nullptr || status < 0 || status >= kSlotStatusNone) return false;
  if (!isHost()) return sendCommand(nullptr, kv::kvString::Format(u"%s%d", kRequestStatus, row), Decimal(status));
  if (!setStageKey(kv::kvString(), kv::kvString::Format(u"%s%d", kStatusKey, row), Decimal(status))) return false;
  slot->setStatus(status, false);
  // A status can turn a row into a computer or close it, which changes both published counts.
  updatePlayerCount();
  updateMaxPlayers();
  return true;
}

bool UISlotsContainer::setRowRace(int32_t row, const kv::kvString& race) {
  UISlotInfo* slot = GetSlot(row);
  if (slot == nullptr || race.empty()) return false;
  if (!isHost()) return sendCommand(nullptr, kv::kvString::Format(u"%s%d", kRequestRace, row), race);
  if (!setStageKey(kv::kvString(), kv::kvString::Format(u"%s%d", kRaceKey, row), race)) return false;
  slot->setRace(race, false);
  return true;
}

bool UISlotsContainer::swapRows(int32_t rowA, int32_t rowB) {
  if (!isHost()) return false;
  UISlotInfo* a = GetSlot(rowA);
  UISlotInfo* b = GetSlot(rowB);
  if (a == nullptr || b == nullptr) return false;
  // Everything is copied up front because the first move overwrites row B. With A in row 0 and B
  // in row 2, both rows hold A after the first move, and B can then be seated in row 0 only from
  // the copy.
  const kv::kvString playerA = a->getPlayer(), playerB = b->getPlayer();
  const kv::kvString raceA = playerA.empty() ? kv::kvString() : a->getRaceName();
  const kv::kvString raceB = playerB.empty() ? kv::kvString() : b->getRaceName();
  if (playerA.empty() || playerB.empty() || raceA.empty() || raceB.empty()) return false;
  const bool movedA = movePlayer(playerA, rowB, true);
  if (movedA) setRowRace(rowB, raceA);
  const bool movedB = movePlayer(playerB, rowA, true);
  if (movedB) setRowRace(rowA, raceB);
  return movedA && movedB;
}

void UISlotsContainer::onStageCommand(const kv::kvString& sender, const kv::kvString& command,
                                      const kv::kvString& params) {
  if (sender.empty() || command.empty()) return;
  if (isHost()) {
    const std::u16string_view name(command);
    const std::u16string_view raceCommand(kRequestRace);
    // The row is part of the command name here, as in "RRace1", hence the prefix test; "RCbt"
    // carries its row in the parameters.
    if (name.starts_with(raceCommand)) {
      // Only the row's own player chooses its race.
      const int32_t r = RowNumber(name.substr(raceCommand.size()));
      UISlotInfo* row = LayoutRow(r);
      if (r >= 0 && row != nullptr && row->getPlayer() == sender) setRowRace(r, params);
      return;
    }
    if (command == kRequestRow) {
      // A seated player asks for another row; computer and closed rows are not to be had.
      const int32_t r = RowNumber(params);
      UISlotInfo* row = LayoutRow(r);
      // If another player sits in the wanted row, movePlayer turns the request into an offer to
      // exchange.
      if (r >= 0 && row != nullptr && !row->isAI() && !row->isClosed() && findRowByPlayer(sender) != nullptr)
        movePlayer(sender, r, false);
      return;
    }
    // Status requests end here without effect, so the host alone decides which rows are open,
    // closed or computers.
    if (name.starts_with(std::u16string_view(kRequestStatus))) return;
    if (SlotsSwapHost::handleCommand(sender, command, params)) return;
  }
  // The host is a player as well, so commands its host side does not handle go on to its client
  // side.
  SlotsSwapClient::handleCommand(sender, command, params);
}

// A player is removed when no free row accepts the move, which includes rows refused because of a
// pending exchange or a failed key write.
void UISlotsContainer::placeNewPlayer(const kv::kvString& playerId) {
  if (!isHost() || playerId.empty()) return;
  for (int32_t row : candidateRows(playerId, false, false))
    if (movePlayer(playerId, row, false)) return;
  kickPlayer(playerId, kv::kvString(kRoomFull));
}

void UISlotsContainer::refreshFromStage() {
  const int32_t rows = getRowCount();
  if (rows <= 0) return;
  std::vector<StagePlayerEntry> players;
  if (!collectStagePlayers(players)) return;
  const bool host = isHost();
  if (host) publishUnknownStatuses();
  for (int32_t r = 0; r < rows; ++r) {
    UISlotInfo* row = GetSlot(r);
    auto match = std::find_if(players.begin(), players.end(), [&](const StagePlayerEntry& entry) {
      // The host trusts its own rows and only checks that their players are still on the stage; a
      // client takes the row from the published entry. Rows without a match are emptied, and an
      // entry with row -1 matches none.
      return host ? (!row->getPlayer().empty() && entry.playerId == row->getPlayer()) : entry.row == r;
    });
    if (match == players.end()) {
      row->setPlayer(kv::kvString());
      continue;
    }
    if (host) {
      row->refresh();
    } else {
      row->setPlayer(match->playerId);
    }
    // A used entry is taken out, so it cannot fill a second row.
    players.erase(match);
  }
  onSlotsChanged();
}

void UISlotsContainer::publishUnknownStatuses() {
  // The rows' status lists are filled without a change event, so nothing else writes a row's
  // first status; the copies that join read it from the stage.
  for (int32_t r = 0; r < static_cast<int32_t>(m_vSlots.size()) && r < 32; ++r) {
    const uint32_t bit = 1u << r;
    if ((m_nStatusesPublished & bit) != 0) continue;
    UISlotInfo* row = GetSlot(r);
    if (row->getRemoteStatus() != kSlotStatusNone) {
      m_nStatusesPublished |= bit;
      continue;
    }
    // Marked first: a stage that answers a key at once refreshes the rows again from inside.
    m_nStatusesPublished |= bit;
    // A failed write clears the bit again, so the next refresh retries.
    if (!setRowStatus(r, row->getStatus())) m_nStatusesPublished &= ~bit;
  }
}

void UISlotsContainer::onSlotsChanged() {
  if (!isHost()) return;
  for (UISlotInfo* row : m_vSlots) {
    const int32_t position = row->getPosition();
    if (!row->hasPlayer() && isSwapping(position)) cancelRow(position);
  }
  updatePlayerCount();
  updateMaxPlayers();
}

int32_t UISlotsContainer::countPlayers() const {
  int32_t n = 0;
  for (int32_t r = 0; r < getRowCount(); ++r) n += GetSlot(r)->hasPlayer() ? 1 : 0;
  return n;
}

int32_t UISlotsContainer::countAI() const {
  int32_t n = 0;
  for (int32_t r = 0; r < getRowCount(); ++r) n += GetSlot(r)->isAI() ? 1 : 0;
  return n;
}

int32_t UISlotsContainer::countClosed() const {
  int32_t n = 0;
  for (int32_t r = 0; r < getRowCount(); ++r) n += GetSlot(r)->isClosed() ? 1 : 0;
  return n;
}

int32_t UISlotsContainer::countTaken() const {
  int32_t n = 0;
  for (int32_t r = 0; r < getRowCount(); ++r) n += GetSlot(r)->isTaken() ? 1 : 0;
  return n;
}

void UISlotsContainer::updatePlayerCount() {
  if (!isHost()) return;
  const int32_t n = countPlayers() + countAI();
  // Only a successful publish is remembered; after a failure the difference remains and the next
  // call tries again.
  if (n != m_nPublishedPlayers && publishPlayerCount(n)) m_nPublishedPlayers = n;
}

void UISlotsContainer::updateMaxPlayers() {
  if (!isHost() || getRowCount() <= 0) return;
  // Closed rows do not count as usable: four rows with one closed give 3.
  const int32_t m = getRowCount() - countClosed();
  if (m != m_nPublishedMax && publishMaxPlayers(m)) m_nPublishedMax = m;
}

bool UISlotsContainer::canStart() {
  const int32_t rows = getRowCount();
  // No layout yet: nobody sits anywhere.
  if (rows <= 0) return false;
  if (isHost()) {
    // Taken includes computers and closed rows, so this only demands that no row is still free.
    if (countTaken() != rows) return false;
    std::set<int32_t> teams;
    for (int32_t r = 0; r < rows; ++r) {
      const UISlotInfo* row = GetSlot(r);
      // In 2 x 2, participants in rows 0 and 1 are both team 0 and cannot start, while rows 0 and
      // 2 give teams 0 and 1. The divisor is not zero here because rows is positive.
      if (row->hasPlayer() || row->isAI()) teams.insert(r / m_nPlayersPerTeam);
    }
    if (teams.size() < 2) return false;
  }
  const logic::COMBAT_PARAMS* params = getCombatParams();
  if (params == nullptr) return false;
  for (int32_t r = 0; r < rows; ++r) {
    const UISlotInfo* row = GetSlot(r);
    // Both host and client need the battle data to have caught up with the seating: a combatant
    // for each player, a race for each participant.
    if (row->hasPlayer() && !params->combatants.contains(r)) return false;
    if ((row->hasPlayer() || row->isAI()) && !params->races.contains(r)) return false;
  }
  return true;
}

const char16_t* UISlotsContainer::getRowPlayer(int32_t row) {
  UISlotInfo* slot = row >= 0 ? LayoutRow(row) : nullptr;
  return slot != nullptr ? slot->getPlayer().c_str() : nullptr;
}

const char16_t* UISlotsContainer::getRowNick(int32_t row) {
  UISlotInfo* slot = row >= 0 ? LayoutRow(row) : nullptr;
  if (slot == nullptr) return nullptr;
  // A row without a nick label gives an empty text; null is kept for a row outside the layout.
  return slot->GetNickLabel() != nullptr ? slot->GetNickLabel()->GetText().c_str() : u"";
}

int32_t UISlotsContainer::getPlayerRow(const kv::kvString& uid) {
  UISlotInfo* row = findRowByPlayer(uid);
  return row != nullptr ? row->getPosition() : -1;
}
