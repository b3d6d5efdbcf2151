/*
 * Decides which state each unit takes from the state required of it and the danger at its cell.
 * Two kinds of equally sized cell tables feed this: one danger table, raised by addDangerAt and
 * faded by decay, and one visibility table per combatant, rebuilt from its units' weapon ranges.
 * Start must size the tables first. Each step fades the danger on every eighth run, rebuilds one
 * combatant's visibility, then applies the rule to the units, so exposure can be several steps
 * old. All random draws come from the battle's generator, so their number and order affect later
 * results.
 */
#include "logic/Tactics/StateController.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/kvMapVectorArchive.h"

namespace logic {

namespace {

// The combatant-state bit of combatants that get no visibility table.
constexpr int32_t kNoVisibilityState = 2;

// Callers form sums and products in 64 bits and clamp them here, because signed overflow in 32
// bits would be undefined.
int32_t SaturatedInt(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// trunc(x) as an int when x is finite and within the int range; false otherwise.
bool TruncToInt(float x, int32_t& out) {
  // Converting a float outside the int range is undefined, so the range is tested first. The bound
  // is the largest float below 2^31, and out stays untouched on failure.
  if (!IsFiniteFloat(x) || !(x > -2147483520.0f && x < 2147483520.0f)) return false;
  out = static_cast<int32_t>(x);
  return true;
}

// The cell counts of an extent: (extent - 1) / interval + 1; none for an extent below 1.
int32_t CellsOf(int32_t extent, int32_t interval) { return extent < 1 ? 0 : (extent - 1) / interval + 1; }

}  // namespace

void CellTable::resize(int32_t w, int32_t h, int32_t value) {
  // Negative sizes become an empty table. The product is formed in size_t, so two large ints do
  // not overflow, and assign discards all earlier contents.
  width = std::max(w, 0);
  height = std::max(h, 0);
  cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), value);
}

void CellTable::fill(int32_t value) { std::fill(cells.begin(), cells.end(), value); }

void CellTable::Serialize(kv::Archive& ar) {
  ar.Member("width", width).Member("height", height).Member("cells", cells);
  if (!ar.IsLoading() || ar.Failed()) return;
  // The signs are tested before the casts, since a negative size would turn into a huge size_t.
  // Later index arithmetic relies on the cell count matching the two sizes.
  if (width < 0 || height < 0 || cells.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    ar.MarkFailed("StateController::Serialize", "a table's cell count is not its width times its height");
}

void StateController::StateInfo::Serialize(kv::Archive& ar) { ar.Member("iState", iState).Member("dwFlags", dwFlags); }

StateController::StateController() {
  CombatState* state = GetCombatState();
  // Without a battle or its evaluation queue no repeater is registered, and the controller runs
  // only if something else calls step.
  if (state == nullptr || state->m_evaluationQueue == nullptr) return;
  auto repeater = std::make_unique<eval::Repeater<StateController>>(this);
  repeater->Init(-1, 0, -3);
  state->m_evaluationQueue->Add(std::move(repeater));
}

StateController::~StateController() = default;

void StateController::Start(int32_t mapWidth, int32_t mapHeight, int32_t interval) {
  // The interval is a divisor here and in the cell lookups, so it is kept at 1 or more.
  m_interval = std::max(interval, 1);
  // The division rounds up so that a partial cell at the edge is covered: with 32 per cell, an
  // extent of 96 gives 3 cells and one of 97 gives 4.
  const int32_t width = CellsOf(mapWidth, m_interval);
  const int32_t height = CellsOf(mapHeight, m_interval);
  m_tableDanger.resize(width, height, 0);
  m_currentCombatant = 0;
  m_combatantsCnt = 0;
  m_tableVisibility.Clear();
  m_visibilityWritten.clear();
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (auto it = state->m_combatants.begin(); it != state->m_combatants.end(); ++it) {
    const int32_t id = it.id();
    // Ids may have gaps, so this holds the highest id plus one, not the number of combatants; ids
    // 0 and 3 give 4.
    m_combatantsCnt = std::max(m_combatantsCnt, id + 1);
    CellTable table;
    table.resize(width, height, 0);
    m_tableVisibility.InsertAt(id, std::move(table));
  }
}

void StateController::setRequiredState(int32_t unitID, int32_t state, uint32_t flags) {
  // Looking the unit up creates its entry when there is none, which is the case step allows for
  // when it compares map sizes.
  StateInfo& info = m_mapRequiredStates[unitID];
  if (info.iState != state) {
    info.iState = state;
    CombatState* combat = GetCombatState();
    const Unit* unit = combat ? combat->GetUnit(unitID) : nullptr;
    // A changed order gives infantry a random delay, so the units of a company do not all change
    // state in the same step. Repeating the same state draws nothing and leaves the delay alone.
    if (unit != nullptr && unit->getPassabilityClass() == Unit::kInfantry) {
      int32_t& delay = delayOf(unitID);
      const int64_t due = int64_t(combat->GetTime()) + combat->RandomInt() % kInfantryDelayRange;
      // Taking the maximum means a new order can postpone the next change but never bring it
      // forward.
      delay = SaturatedInt(std::max<int64_t>(delay, due));
    }
  }
  info.dwFlags = flags;
}

void StateController::addDangerAt(int32_t value, int32_t size, const common::PointT<float>& point, bool additive) {
  // The logarithm below needs a positive value, and an empty table has no cells to raise.
  if (value <= 0 || m_tableDanger.cells.empty()) return;
  const float lnValue = FloatLog(static_cast<float>(value));
  int32_t R = 0;
  // Radius and weight grow with the logarithm of the value. Value 1 and size 3 give R = 3 + 5 + 0
  // = 8 and a weight of 6 + 20 + 0 = 26; with m_nDangerPercent at 50, A becomes 13.
  if (!TruncToInt(static_cast<float>(size) + 5.0f + 2.0f * lnValue, R) || R <= 0) return;
  int32_t weight = 0;
  if (!TruncToInt(2.0f * static_cast<float>(size) + 20.0f + 20.0f * lnValue, weight)) return;
  const int32_t A = SaturatedInt(int64_t(weight) * BattleRules::m_nDangerPercent / 100);

  int32_t left = 0, right = 0, bottom = 0, top = 0;
  const float r = static_cast<float>(R);
  if (!TruncToInt(point.x - r, left) || !TruncToInt(point.x + r, right) || !TruncToInt(point.y - r, bottom) ||
      !TruncToInt(point.y + r, top))
    return;  // off every table
  // Clamping to the table lets an area that overlaps the border fill just its inner part; when
  // nothing overlaps, the first index exceeds the last and the loops do not run.
  const int32_t x0 = std::max(left / m_interval, 0);
  const int32_t x1 = std::min(right / m_interval, m_tableDanger.width - 1);
  const int32_t y0 = std::max(bottom / m_interval, 0);
  const int32_t y1 = std::min(top / m_interval, m_tableDanger.height - 1);
  const float interval = static_cast<float>(m_interval);
  for (int32_t i = x0; i <= x1; ++i) {
    for (int32_t j = y0; j <= y1; ++j) {
      int32_t& cell = m_tableDanger.at(i, j);
      // In this mode the whole square of cells is raised to at least value, with no falloff, and
      // repeated calls do not add up.
      if (!additive) {
        cell = std::max(cell, value);
        continue;
      }
      const float cx = interval * (static_cast<float>(i) + 0.5f);
      const float cy = interval * (static_cast<float>(j) + 0.5f);
      const float d = FloatTrunc(FloatLength(cx - point.x, cy - point.y));
      // The addition falls off linearly from the point to zero at R, measured at the cell centre.
      // With R = 8, A = 13 and d = 4, f is 0.5 and the cell gains 6. The maximum keeps the corners
      // of the square, which lie beyond R, from being lowered.
      const float f = std::max(0.0f, 1.0f - d / r);
      cell = SaturatedInt(int64_t(cell) + static_cast<int32_t>(f * static_cast<float>(A)));
    }
  }
}

void StateController::step(CombatState& state) {
  // Fading on every eighth run matches the factor 8 in decay's exponent; the two must change
  // together.
  if (++m_counter % 8 == 0) decay();
  refreshVisibility(state);
  // The units come in ascending id, the order the required states are kept in, so one walk along
  // both finds each unit's entry. Entries are only ever added: where a rule has added one (the
  // count changed), or the ids do not ascend, the walk looks its place up again.
  auto required = m_mapRequiredStates.begin();
  size_t entries = m_mapRequiredStates.size();
  int32_t last = std::numeric_limits<int32_t>::min();
  for (auto it = state.m_units.begin(); it != state.m_units.end(); ++it) {
    // The walk below needs ids to compare, so empty slots are skipped before they can disturb it.
    Unit* unit = it.value();
    if (unit == nullptr) continue;
    const int32_t id = unit->m_unitID;
    if (entries != m_mapRequiredStates.size() || id < last) {
      required = m_mapRequiredStates.lower_bound(id);
      entries = m_mapRequiredStates.size();
    }
    last = id;
    while (required != m_mapRequiredStates.end() && required->first < id) ++required;
    const bool has = required != m_mapRequiredStates.end() && required->first == id;
    applyUnitRule(state, *unit, has ? &required->second : nullptr);
  }
}

void StateController::decay() {
  // m_nStatePercent is the share kept per second. At 50 percent, with eight periods lasting 2
  // seconds, the factor is 100 * 0.5^2 = 25, so a cell of 10 falls to 2. Truncation also lets
  // small values reach zero instead of lingering.
  const float kept = static_cast<float>(BattleRules::m_nStatePercent) / 100.0f;
  const float exponent = static_cast<float>(8 * GetPeriod()) / 1000.0f;
  const int32_t factor = static_cast<int32_t>(FloatTrunc(100.0f * FloatPow(kept, exponent)));
  for (int32_t& cell : m_tableDanger.cells) cell = static_cast<int32_t>(int64_t(cell) * factor / 100);
}

void StateController::refreshVisibility(CombatState& state) {
  ++m_currentCombatant;
  const int32_t width = m_tableDanger.width;
  const int32_t height = m_tableDanger.height;
  // Combatants that appeared after Start, or whose no-visibility bit has since been cleared, get
  // their table here, in the size of the danger table so that cell indexes fit both.
  for (auto it = state.m_combatants.begin(); it != state.m_combatants.end(); ++it) {
    const Combatant* combatant = it.value();
    if (combatant == nullptr || (combatant->m_combatantState & kNoVisibilityState) != 0) continue;
    if (m_tableVisibility.IsPresent(it.id())) continue;
    CellTable table;
    table.resize(width, height, 0);
    m_tableVisibility.InsertAt(it.id(), std::move(table));
    m_combatantsCnt = std::max(m_combatantsCnt, it.id() + 1);
  }
  if (m_combatantsCnt <= 0) return;

  // The next combatant with a table, wrapping around; one lap at most.
  CellTable* table = nullptr;
  // With tables for ids 0 and 2 only, a search starting at 1 finds nothing there and moves on to
  // 2; the next step starts at 3 and wraps to 0.
  for (int32_t tries = 0; tries <= m_combatantsCnt && table == nullptr; ++tries) {
    if (m_currentCombatant >= m_combatantsCnt || m_currentCombatant < 0) m_currentCombatant = 0;
    table = m_tableVisibility.Find(m_currentCombatant);
    if (table == nullptr) ++m_currentCombatant;
  }
  if (table == nullptr) return;
  // Only the cells the previous refresh wrote can be non-zero.
  const auto written = m_visibilityWritten.find(m_currentCombatant);
  // No box is recorded before the first refresh or after loading, so the whole table is cleared
  // once.
  if (written == m_visibilityWritten.end()) {
    table->fill(0);
  } else {
    // Each run fills cells of one x with ascending y, which requires at() to keep those cells
    // adjacent in memory.
    const CellBox& box = written->second;
    for (int32_t x = box.x0; x <= box.x1; ++x)
      std::fill_n(&table->at(x, box.y0), std::max(box.y1 - box.y0 + 1, 0), 0);
  }
  CellBox& box = m_visibilityWritten[m_currentCombatant];
  // The box is reset before the owner is looked up, so a combatant that no longer resolves leaves
  // a cleared table and no stale box.
  box = CellBox{};

  const Combatant* owner = state.GetCombatant(m_currentCombatant);
  if (owner == nullptr) return;
  const float interval = static_cast<float>(m_interval);
  for (int32_t companyID : owner->m_companies) {
    const Company* company = state.GetCompany(companyID);
    if (company == nullptr) continue;
    for (int32_t unitID : company->m_units) {
      const Unit* unit = state.GetUnit(unitID);
      int32_t cx = 0, cy = 0;
      if (unit == nullptr || !cellOf(unit->m_position.x, unit->m_position.y, cx, cy) || !table->inside(cx, cy)) continue;
      const float R = unit->getPrototype()->getDefaultWeaponPrototype()->max_range;
      // A range of 0 covers nothing (the level below divides by it), like a negative one.
      if (table->at(cx, cy) >= kMaxVisibility || !(R > 0.0f)) continue;
      // Beyond these offsets both mirrored cells lie off the table.
      const int32_t iLast = std::max(cx, table->width - 1 - cx);
      const int32_t jLast = std::max(cy, table->height - 1 - cy);
      // The cells within the range's square: offsets up to R / interval, where the loops stop (one
      // more against rounding).
      const float reachCells = FloatFloor(R / interval) + 1.0f;
      // The comparison is made in floats before the cast, because a very long range could exceed
      // the int range. Width plus height already reaches past every cell.
      const int32_t reach = reachCells < static_cast<float>(table->width + table->height)
                                ? static_cast<int32_t>(reachCells)
                                : table->width + table->height;
      // x1 below x0 means that no unit has extended the box yet, so it is taken from this unit
      // alone; later units only widen it.
      const bool first = box.x1 < box.x0;
      // The box must enclose every cell that add can change, because the next refresh of this
      // combatant clears nothing outside it.
      box.x0 = std::max(0, first ? cx - reach : std::min(box.x0, cx - reach));
      box.y0 = std::max(0, first ? cy - reach : std::min(box.y0, cy - reach));
      box.x1 = std::min(table->width - 1, first ? cx + reach : std::max(box.x1, cx + reach));
      box.y1 = std::min(table->height - 1, first ? cy + reach : std::max(box.y1, cy + reach));
      auto add = [table](int32_t x, int32_t y, int32_t level) {
        if (!table->inside(x, y)) return;
        int32_t& cell = table->at(x, y);
        cell = std::clamp(cell + level, 0, kMaxVisibility);
      };
      // One quadrant of offsets is walked and mirrored into the other three, so each distance is
      // computed once.
      for (int32_t i = 0; i <= iLast; ++i) {
        for (int32_t j = 0; j <= jLast; ++j) {
          const float H = interval * FloatHypot(static_cast<float>(i), static_cast<float>(j));
          if (H > R) break;
          // The level runs from 15 at the unit's cell down to 1 at full range. With an interval of
          // 10 and R = 40, an offset of 2 cells gives H = 20 and L = 1 + 7 = 8.
          const int32_t L = 1 + static_cast<int32_t>(FloatTrunc(14.0f * (R - H) / R));
          add(cx + i, cy + j, L);
          // Offsets of 0 mirror onto the same cell, and these tests keep the cells on the axes
          // from being counted twice.
          if (i != 0) add(cx - i, cy + j, L);
          if (j != 0) add(cx + i, cy - j, L);
          if (i != 0 && j != 0) add(cx - i, cy - j, L);
          if (!(interval * static_cast<float>(j + 1) <= R)) break;
        }
        if (!(interval * static_cast<float>(i + 1) <= R)) break;
      }
    }
  }
}

// Returns false for positions that are not finite or lie off the table; cx and cy may be used only
// after true.
bool StateController::cellOf(float x, float y, int32_t& cx, int32_t& cy) const {
  const float k = 1.0f / static_cast<float>(m_interval);
  return TruncToInt(x * k, cx) && TruncToInt(y * k, cy) && m_tableDanger.inside(cx, cy);
}

int32_t StateController::exposureOf(const Unit& unit) const {
  const CombatState* state = GetCombatState();
  const Combatant* owner = state ? state->GetCombatant(unit.getCombatantId()) : nullptr;
  int32_t cx = 0, cy = 0;
  if (owner == nullptr || !cellOf(unit.m_position.x, unit.m_position.y, cx, cy)) return 0;
  int32_t e = 0;
  // Coverage by several enemies adds up and is capped after each one: two tables showing 8 and 5
  // at the cell give 13, if kMaxVisibility allows it.
  for (int32_t enemy : owner->m_Enemies) {
    const CellTable* table = m_tableVisibility.Find(enemy);
    if (table != nullptr && table->inside(cx, cy)) e = std::clamp(e + table->at(cx, cy), 0, kMaxVisibility);
  }
  return e;
}

int32_t StateController::dangerLevelOf(const Unit& unit) const {
  int32_t cx = 0, cy = 0;
  if (!cellOf(unit.m_position.x, unit.m_position.y, cx, cy)) return 0;
  // The sum is formed in 64 bits because a danger cell may be saturated at the int maximum. A unit
  // off the table counts as being in no danger.
  return static_cast<int32_t>(std::min<int64_t>(kMaxDanger, int64_t(m_tableDanger.at(cx, cy)) + exposureOf(unit)));
}

void StateController::applyUnitRule(CombatState& state, Unit& unit, const StateInfo* entry) {
  if (!unit.isUnrestricted(4) || entry == nullptr) return;
  // The copy keeps the required state and flags fixed for this run, whatever changeState does to
  // the entry.
  const StateInfo info = *entry;
  // An immediate order skips the delay and the danger weighting, for infantry as well.
  if ((info.dwFlags & kFlagImmediate) != 0) {
    unit.changeState(info.iState);
    return;
  }
  const int32_t now = state.GetTime();
  int32_t& delay = delayOf(unit.m_unitID);
  if (unit.getPassabilityClass() != Unit::kInfantry) {
    // Units other than infantry take exactly the required state once their delay has passed;
    // danger plays no part.
    if (now > delay) unit.changeState(info.iState);
    return;
  }

  const int32_t level = dangerLevelOf(unit);
  const UnitPrototype& prototype = *unit.getPrototype();
  // Infantry keeps its state until the delay ends, unless the danger exceeds what that state
  // covers. With max_danger 30, a level of 40 forces a new choice at once, while 30 waits.
  if (prototype.getState(unit.m_StateID).max_danger >= level && now < delay) return;

  // Weighted choice among the visible states at least as strong as the required one.
  const UnitStateInfo& required = prototype.getState(info.iState);
  const size_t count = prototype.m_states.size();
  std::vector<int32_t> weights(count, 0);
  bool armed = false;
  int64_t sum = 0;
  for (size_t k = 0; k < count; ++k) {
    const UnitStateInfo& s = prototype.m_states[k];
    if (s.hidden != 0) continue;
    // A state counts as weaker if its danger range starts lower, or starts equally and ends lower;
    // such states keep weight 0.
    if (s.min_danger < required.min_danger || (s.min_danger == required.min_danger && s.max_danger < required.max_danger))
      continue;
    // Below a state's range only the required state gets a weight, so in low danger the unit
    // normally does as ordered. A state whose range ends below the level gets none.
    if (level < s.min_danger) {
      weights[k] = static_cast<int32_t>(k) == info.iState ? 1 : 0;
    } else if (level <= s.max_danger) {
      if (!s.m_weapons.empty()) armed = true;
      const int64_t span = int64_t(s.max_danger) - s.min_danger;
      if (span > 0) {
        // The weight peaks mid-range. For a range of 20 to 60, level 40 gives 100, level 30 gives
        // 1 + 49 = 50 and level 20 gives 1, so a state at the edge of its range stays possible.
        const int64_t offCentre = std::llabs(2 * int64_t(level) - s.max_danger - s.min_danger);
        const float share = 1.0f - static_cast<float>(offCentre) / static_cast<float>(span);
        weights[k] = 1 + static_cast<int32_t>(FloatTrunc(99.0f * share));
      }
    }
    sum += weights[k];
  }
  // Unarmed states are excluded only when an armed one covers the current level; otherwise the
  // flag has no effect.
  if ((info.dwFlags & kFlagArmed) != 0 && armed) {
    for (size_t k = 0; k < count; ++k) {
      if (!prototype.m_states[k].m_weapons.empty()) continue;
      sum -= weights[k];
      weights[k] = 0;
    }
  }
  // With nothing to choose from, state and delay stay as they are and the unit is examined again
  // on the next step.
  if (sum <= 0) return;

  // The draw falls into one state's share of the sum: weights 50, 30 and 20 with r = 65 leave 15
  // after the first, which is below 30, so index 1 is chosen.
  int64_t r = state.RandomInt() % sum;
  size_t k = 0;
  while (k < count && r >= weights[k]) r -= weights[k++];
  unit.changeState(static_cast<int32_t>(k));
  // The hold is a full kChosenStateHold plus a random part, which spreads out the next choices.
  // This draw must follow the one for the state to keep the generator's sequence.
  delay = SaturatedInt(int64_t(now) + state.RandomInt() % kChosenStateHold + kChosenStateHold);
}

const StateController::StateInfo* StateController::getRequiredState(int32_t unitID) const {
  // A plain search is used so that asking does not create an entry; null means that no state was
  // ever required of the unit.
  const auto it = m_mapRequiredStates.find(unitID);
  return it == m_mapRequiredStates.end() ? nullptr : &it->second;
}

int32_t StateController::getDelay(int32_t unitID) const {
  const auto it = m_mapDelays.find(unitID);
  return it == m_mapDelays.end() ? 0 : it->second;
}

void StateController::Serialize(kv::Archive& ar) {
  ar.Member("m_mapRequiredStates", m_mapRequiredStates)
      .Member("m_mapDelays", m_mapDelays)
      .Member("m_interval", m_interval)
      .Member("m_counter", m_counter)
      .Member("m_tableDanger", m_tableDanger)
      .Member("m_combatantsCnt", m_combatantsCnt)
      .Member("m_currentCombatant", m_currentCombatant)
      .Member("m_tableVisibility", m_tableVisibility);
  if (!ar.IsLoading()) return;
  // The boxes are not saved, and old ones would not describe the loaded tables. Dropping them
  // makes the next refresh of each table clear it whole.
  m_visibilityWritten.clear();
  if (ar.Failed()) return;
  const char* fault = nullptr;
  // This test comes first because the size comparison below divides by the interval; a recorded
  // fault skips the later tests, so the first one is reported.
  if (m_interval < 1 || m_combatantsCnt < 0) fault = "a negative cell size or combatant count";
  const CombatState* state = GetCombatState();
  const Map* map = state ? state->m_pMap : nullptr;
  // An empty danger table is accepted, as is a controller without a map to compare with. The map's
  // unsigned sizes are capped before the cast so that they cannot turn negative.
  if (fault == nullptr && map != nullptr && !m_tableDanger.cells.empty() &&
      (m_tableDanger.width != CellsOf(static_cast<int32_t>(std::min<uint32_t>(map->GetWidth(), INT32_MAX)), m_interval) ||
       m_tableDanger.height != CellsOf(static_cast<int32_t>(std::min<uint32_t>(map->GetHeight(), INT32_MAX)), m_interval)))
    fault = "the danger table does not cover the map's cells";
  for (auto it = m_tableVisibility.begin(); fault == nullptr && it != m_tableVisibility.end(); ++it)
    if (it.value().width != m_tableDanger.width || it.value().height != m_tableDanger.height)
      fault = "a visibility table differs in size from the danger table";
  // The count is one past the highest combatant with a table (they are made together); the refresh
  // searches that many ids per step, so a larger one from a file would make every step a long walk.
  int32_t tables = 0;
  for (auto it = m_tableVisibility.begin(); it != m_tableVisibility.end(); ++it) tables = std::max(tables, it.id() + 1);
  if (fault == nullptr && m_combatantsCnt > tables) fault = "a combatant count beyond the combatants' visibility tables";
  if (fault != nullptr) ar.MarkFailed("StateController::Serialize", fault);
}

}  // namespace logic
