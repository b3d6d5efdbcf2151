// Occupancy planning: which unit of the companies ordered into a fortification takes which inner
// position, and which stand outside in a formation around it. Every list order and tie here
// decides who goes where on every client: groups in the order of their first live units, places
// in position order before the surround slots, units matched by the deterministic assignment.
#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/AssignmentSolver.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic {

namespace {

// This bounds the sum of the x and y offsets, not the straight-line distance: offsets of 0.01 and
// 0.01 (sum 0.02) count as standing there, 0.01 and 0.02 (sum 0.03) do not.
constexpr float kSamePlace = 0.025f;

bool StandsOn(const Unit& unit, const LFortPosition& position) {
  return FloatAbs(unit.m_position.x - position.m_Position.x) + FloatAbs(unit.m_position.y - position.m_Position.y) <
         kSamePlace;
}

// Dereferences the unit's prototype without a check, so callers pass only units that GetUnit has
// just returned.
int32_t PrototypeOf(const Unit& unit) { return unit.getPrototype()->prototypeID; }

// Moves the first existing unit's prototype group out of units into group (units that no longer
// exist are dropped on the way); the group's prototype id, -1 when no unit is left.
int32_t TakePrototypeGroup(const CombatState& state, std::list<int32_t>& units, std::list<int32_t>& group) {
  // Both lists keep their relative order, which fixes the order of planning. With units 7 and 9 of
  // one prototype and 8 of another, the list 7, 8, 9 yields the group 7, 9 and leaves 8 for the
  // next call. An empty group therefore means that units is empty too.
  group.clear();
  int32_t prototype = -1;
  for (auto it = units.begin(); it != units.end();) {
    const Unit* unit = state.GetUnit(*it);
    if (unit == nullptr) {
      it = units.erase(it);
      continue;
    }
    if (prototype == -1) prototype = PrototypeOf(*unit);
    if (PrototypeOf(*unit) != prototype) {
      ++it;
      continue;
    }
    group.push_back(*it);
    it = units.erase(it);
  }
  return prototype;
}

// The companies ordered by their squared distance, by the planner's own pass procedure: its
// exchanges decide which of two equally near companies plans first.
void SortByDistance(std::vector<std::pair<int32_t, float>>& companies) {
  const size_t n = companies.size();
  // Each pass brings the smallest remaining distance to k and carries the largest to end - 1, so n
  // / 2 passes are enough. The exchange with k jumps over the entries between, which makes the
  // sort unstable: A5, B5, C1 becomes C1, B5, A5, with B now ahead of A. A library sort could
  // order equal distances differently and so change who plans first.
  for (size_t k = 0; k < n / 2; ++k) {
    const size_t end = n - k;
    for (size_t w = k + 1; w < end; ++w) {
      if (companies[w].second < companies[k].second) std::swap(companies[w], companies[k]);
      if (companies[w].second < companies[w - 1].second) std::swap(companies[w], companies[w - 1]);
    }
  }
}

}  // namespace

// With mode -1 this only counts. Any other mode also fills m_vecTemp with one entry per position:
// the occupant's unit ID, kDestroyedMapEntity, or -1 for a free one. An unknown number returns -1
// and a fortification without positions returns 0; when filling, both leave m_vecTemp empty, so no
// entries of an earlier call survive. Counting is not read-only, because references of units that
// no longer exist are erased on the way.
int32_t LFortificationManager::countFreePositions(int32_t number, int32_t mode) {
  const bool fill = mode != -1;
  if (fill) m_vecTemp.clear();
  if (number < 0 || static_cast<size_t>(number) >= m_conFortifications.size()) return -1;
  const LFortification& fortification = *m_conFortifications[static_cast<size_t>(number)];
  const std::vector<LFortPosition>& positions = fortification.m_vecPositions;
  if (positions.empty()) return 0;
  if (fill) {
    m_nLastFortNumber = number;
    m_vecTemp.assign(positions.size(), -1);
  }
  const CombatState* state = GetCombatState();
  int32_t occupied = 0;
  for (auto it = m_conPosReferences.begin(); it != m_conPosReferences.end();) {
    const StPositionRef& ref = it.value();
    // References to other fortifications are passed over before the check for a living unit, so
    // dead ones among them stay in the table.
    if (ref.nFortNumberInVector != number) {
      ++it;
      continue;
    }
    if (state == nullptr || state->GetUnit(it.id()) == nullptr) {
      it = m_conPosReferences.Erase(it);
      continue;
    }
    // A reference without a position (-1) belongs to the fortification but takes up no place.
    if (ref.nPosNumberInVector >= 0) {
      // A type 1 fortification counts as having no room as soon as one existing unit holds a
      // position in it. The emptied m_vecTemp makes planPositions find no free position there
      // either.
      if (fortification.getType() == 1) {
        m_vecTemp.clear();
        return 0;
      }
      if (fill && static_cast<size_t>(ref.nPosNumberInVector) < m_vecTemp.size())
        m_vecTemp[static_cast<size_t>(ref.nPosNumberInVector)] = it.id();
      ++occupied;
    }
    ++it;
  }
  for (size_t i = 0; i < positions.size(); ++i) {
    if (positions[i].m_nMapEntityID != kDestroyedMapEntity) continue;
    if (fill) m_vecTemp[i] = kDestroyedMapEntity;
    ++occupied;
  }
  // Destroyed positions are subtracted like occupied ones: 6 positions with 2 living occupants and
  // 1 other position destroyed give 6 - 3 = 3.
  return static_cast<int32_t>(positions.size()) - occupied;
}

// Adds only the directly linked fortifications; links of links are not followed. Mode -1 keeps
// m_vecTemp from being refilled for each of them.
int32_t LFortificationManager::countFreePositionsInGroup(int32_t number) {
  int32_t free = countFreePositions(number, -1);
  for (const int32_t linked : getFortification(number).m_vecLinkedFortNumbers) free += countFreePositions(linked, -1);
  return free;
}

// Compares numbers instead of checking each position: 10 living units and 6 positions are full
// when exactly 4 units stand on no position, since 10 - 6 = 4. With fewer units than positions the
// difference is negative and the answer is false. It looks at where units stand now, not at their
// references.
bool LFortificationManager::isFortificationFull(const std::list<int32_t>& units, int32_t number) const {
  const std::vector<LFortPosition>& positions = getFortification(number).m_vecPositions;
  if (positions.empty()) return false;
  const CombatState* state = GetCombatState();
  int32_t outside = 0;
  for (const int32_t unitID : units) {
    const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
    if (unit == nullptr) continue;
    const bool on = std::any_of(positions.begin(), positions.end(),
                                [unit](const LFortPosition& position) { return StandsOn(*unit, position); });
    if (!on) ++outside;
  }
  return static_cast<int32_t>(units.size()) - static_cast<int32_t>(positions.size()) == outside;
}

// A position without modifiers admits every prototype with a non-negative ID. Otherwise one
// modifier whose prototype list contains the unit's ID is enough; the modifiers need not all
// agree.
bool LFortificationManager::canUnitTypeUsePosition(int32_t prototypeID, const LFortPosition& position) const {
  if (prototypeID < 0) return false;
  if (position.m_vecModifierIndices.empty()) return true;
  // The prototype registered under the name of the one with that id.
  const UnitPrototype* byID = GetUnitPrototypeByID(static_cast<uint32_t>(prototypeID));
  const UnitPrototype* named = byID != GetDummyUnitPrototype() ? GetUnitPrototype(byID->name, true) : byID;
  const int32_t id = named != nullptr ? named->prototypeID : prototypeID;
  for (const int32_t modifier : position.m_vecModifierIndices) {
    const std::list<int32_t>* admitted = getModifierPrototypes(modifier);
    if (admitted != nullptr && std::find(admitted->begin(), admitted->end(), id) != admitted->end()) return true;
  }
  return false;
}

// The first unit whose company can be found decides the formation's prototype and its spacing
// radius, even if units of other companies follow in the list. A null result is a normal outcome:
// planPositions then goes on without surround slots.
std::unique_ptr<Shape> LFortificationManager::makeSurroundShape(const std::list<int32_t>& units, int32_t count,
                                                                int32_t number) const {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return nullptr;
  const Company* company = nullptr;
  for (const int32_t unitID : units) {
    const Unit* unit = state->GetUnit(unitID);
    company = unit != nullptr ? state->GetCompany(unit->m_companyID) : nullptr;
    if (company != nullptr) break;
  }
  if (company == nullptr) return nullptr;
  std::unique_ptr<Shape> shape =
      rule::LayoutManager::CreateShapeForMode(company->GetPrototype()->prototypeID, static_cast<uint32_t>(std::max(count, 0)),
                                              company->getUnitPrototype()->radius, rule::LayoutManager::kModeDefault);
  if (!shape) return nullptr;
  const LFortification& fortification = getFortification(number);
  Position anchor = fortification.m_Centre;
  // A type 1 fortification gets its formation at the door point nearest to the company's centre,
  // the others around their own centre.
  if (fortification.getType() == 1) {
    const Position centre = company->GetCenterAndDirection();
    anchor = fortification.nearestDoorPoint(centre.x, centre.y);
  }
  shape->setPosition(anchor);
  return shape;
}

// On entry group and others together are the units to match, and the first pairs.size() entries of
// places must correspond to pairs index by index; any places after them are surround slots. On
// return group holds the units given a position, others those given a surround slot, and places
// and pairs only what nobody took, still in step.
void LFortificationManager::assignUnitsToPlaces(std::list<int32_t>& group, std::list<int32_t>& others,
                                                std::list<Place>& places, std::list<PositionPair>& pairs) {
  std::vector<int32_t> units(group.begin(), group.end());
  units.insert(units.end(), others.begin(), others.end());
  group.clear();
  others.clear();
  const CombatState* state = GetCombatState();
  if (units.empty() || places.empty() || state == nullptr) return;

  const std::vector<Place> pool(places.begin(), places.end());
  const std::vector<PositionPair> positions(pairs.begin(), pairs.end());
  const auto left = static_cast<int32_t>(units.size());
  const auto right = static_cast<int32_t>(pool.size());
  AssignmentGraph graph(left, right);
  for (int32_t i = 0; i < left; ++i) {
    const Unit* unit = state->GetUnit(units[static_cast<size_t>(i)]);
    // A unit that cannot be found is measured from the origin instead of being skipped, so the
    // graph's left indices stay equal to the indices in units.
    const float x = unit != nullptr ? unit->m_position.x : 0.0f;
    const float y = unit != nullptr ? unit->m_position.y : 0.0f;
    for (int32_t j = 0; j < right; ++j) {
      const Place& place = pool[static_cast<size_t>(j)];
      graph.addEdge(i, j, AssignmentPairCost(place.x - x, place.y - y));
    }
  }
  AssignmentWorkspace workspace;
  AssignmentSolver(graph).solve(workspace);

  const auto onPositions = static_cast<int32_t>(positions.size());
  std::vector<bool> taken(pool.size(), false);
  std::vector<int32_t> extraOccupant(pool.size(), -1);  // by place index
  for (int32_t i = 0; i < left; ++i) {
    // Places are numbered after the units in the match. With 3 units, a match of 5 is place 2; a
    // value below 3 gives a negative j, and that unit gets nothing.
    const int32_t j = workspace.match[static_cast<size_t>(i)] - left;
    if (j < 0 || j >= right) continue;
    const int32_t unitID = units[static_cast<size_t>(i)];
    taken[static_cast<size_t>(j)] = true;
    if (j >= onPositions) {
      // Surround units are stored by place and read out afterwards, so others comes out in slot
      // order rather than in the order the units were listed.
      extraOccupant[static_cast<size_t>(j)] = unitID;
      continue;
    }
    group.push_back(unitID);
    const PositionPair& pair = positions[static_cast<size_t>(j)];
    const Unit* unit = state->GetUnit(unitID);
    StPositionRef ref;
    ref.nFortNumberInVector = pair.fortNumber;
    ref.nPosNumberInVector = pair.position;
    ref.nFortID = getFortification(pair.fortNumber).m_nFortID;
    ref.nCompanyID = unit != nullptr ? unit->m_companyID : -1;
    // The reference is written while planning, before the unit has arrived. From here on
    // countFreePositions treats the position as taken, which keeps the next company planned from
    // getting it as well.
    m_conPosReferences.InsertAt(unitID, ref);
  }
  for (const int32_t unitID : extraOccupant)
    if (unitID != -1) others.push_back(unitID);

  places.clear();
  pairs.clear();
  for (int32_t j = 0; j < right; ++j) {
    if (taken[static_cast<size_t>(j)]) continue;
    places.push_back(pool[static_cast<size_t>(j)]);
    if (j < onPositions) pairs.push_back(positions[static_cast<size_t>(j)]);
  }
}

// Gathers the free places, works out how many surround slots are needed, then assigns one
// prototype group after another. The list units is used up and ends empty; the results are in
// placed (inner positions) and extra (surround slots). shape is replaced only when a surround
// formation is actually made, otherwise the caller's value stays.
void LFortificationManager::planPositions(int32_t number, int32_t owner, std::list<int32_t>& units,
                                          std::list<int32_t>& placed, std::list<int32_t>& extra,
                                          std::unique_ptr<Shape>& shape) {
  placed.clear();
  extra.clear();
  const CombatState* state = GetCombatState();
  if (state == nullptr || owner == -1) {  // -1 would count without filling m_vecTemp
    units.clear();
    return;
  }
  const LFortification& fortification = getFortification(number);
  const bool full = isFortificationFull(units, number);

  // The free positions, each a pair and a place: its door while the units walk in from outside,
  // the position itself once they fill the fortification.
  countFreePositions(number, owner);
  // pairs and pool are parallel: entry i of pairs describes entry i of pool, and surround slots
  // are only ever added behind them. Every splice below has to preserve this.
  std::list<PositionPair> pairs;
  std::list<Place> pool;
  for (size_t e = 0; e < m_vecTemp.size(); ++e) {
    if (m_vecTemp[e] != -1) continue;
    const LFortPosition& inner = fortification.getPosition(static_cast<int32_t>(e), LFortification::kInner);
    const bool atDoor = inner.m_nDoorIndex > -1 && fortification.hasDoor(inner.m_nDoorIndex) && !full;
    const Position& at =
        atDoor ? fortification.getPosition(inner.m_nDoorIndex, LFortification::kDoor).m_Position : inner.m_Position;
    pairs.push_back({number, static_cast<int32_t>(e)});
    pool.push_back({at.x, at.y});
  }
  const auto usable = [&](int32_t prototype, const PositionPair& pair) {
    return canUnitTypeUsePosition(prototype, getFortification(pair.fortNumber).getPosition(pair.position, LFortification::kInner));
  };

  // A dry run on copies: how many units no position can take.
  {
    std::list<int32_t> remaining = units;
    std::list<PositionPair> free = pairs;
    int32_t shortfall = 0;
    std::list<int32_t> group;
    while (!remaining.empty()) {
      const int32_t prototype = TakePrototypeGroup(*state, remaining, group);
      if (group.empty()) break;
      std::list<PositionPair> theirs;
      for (auto it = free.begin(); it != free.end();) {
        auto next = std::next(it);
        if (usable(prototype, *it)) theirs.splice(theirs.end(), free, it);
        it = next;
      }
      // Example: 8 units with 5 usable positions give s = 3, so 3 units need a surround slot. With
      // 2 units and 4 usable positions s is -2, and two positions go back to free for the groups
      // that follow.
      const int32_t s = static_cast<int32_t>(group.size()) - static_cast<int32_t>(theirs.size());
      if (s > 0) shortfall += s;
      if (s < 0) free.splice(free.end(), theirs, theirs.begin(), std::next(theirs.begin(), -s));
    }
    if (shortfall > 0) {
      // If no formation can be made, the pool holds positions only, and a group larger than its
      // usable positions is left out further down.
      if (std::unique_ptr<Shape> surround = makeSurroundShape(units, shortfall, number)) {
        for (int32_t slot = 0; slot < shortfall; ++slot) {
          const Position at = surround->getUnitPosition(slot);
          pool.push_back({at.x, at.y});
        }
        shape = std::move(surround);
      }
    }
  }

  std::list<int32_t> group;
  while (!units.empty()) {
    const int32_t prototype = TakePrototypeGroup(*state, units, group);
    if (group.empty()) break;
    std::list<Place> places;
    std::list<PositionPair> theirs;
    auto place = pool.begin();
    for (auto pair = pairs.begin(); pair != pairs.end();) {
      // Both successors are fetched before the splice, because a spliced node carries its iterator
      // into the other list. The two iterators advance together, so when pairs runs out, place
      // stands on the first surround slot.
      auto nextPlace = std::next(place);
      auto nextPair = std::next(pair);
      if (usable(prototype, *pair)) {
        places.splice(places.end(), pool, place);
        theirs.splice(theirs.end(), pairs, pair);
      }
      place = nextPlace;
      pair = nextPair;
    }
    // Surround slots only make up what is missing: 8 units with 5 usable positions take 3 slots,
    // while 4 units with 5 positions take none and the solver chooses among all five.
    while (places.size() < group.size() && place != pool.end()) {
      auto next = std::next(place);
      places.splice(places.end(), pool, place);
      place = next;
    }
    if (group.size() > places.size()) continue;  // left out; its places are not given back

    std::list<int32_t> onExtra;
    assignUnitsToPlaces(group, onExtra, places, theirs);
    placed.insert(placed.end(), group.begin(), group.end());
    extra.insert(extra.end(), onExtra.begin(), onExtra.end());
    // What is left are position places: back after the pool's remaining position places.
    pool.splice(std::next(pool.begin(), static_cast<std::ptrdiff_t>(pairs.size())), places);
    // This must come after the pool splice, which uses pairs.size() as its insertion point.
    // Growing pairs first would push the returned places in among the surround slots and break the
    // match between the two lists.
    pairs.splice(pairs.end(), theirs);
  }
}

// On return units holds only those that received an inner position; units sent to surround slots
// are dropped from it, and the formation is discarded. If no unit exists or the first one has no
// combatant, the list is left as it was.
void LFortificationManager::occupyWithUnits(std::list<int32_t>& units, int32_t number) {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const Unit* first = nullptr;
  for (const int32_t unitID : units)
    if ((first = state->GetUnit(unitID)) != nullptr) break;
  if (first == nullptr || first->getCombatantId() == -1) return;
  std::list<int32_t> placed;
  std::list<int32_t> extra;
  std::unique_ptr<Shape> shape;
  planPositions(number, first->getCombatantId(), units, placed, extra, shape);
  units = std::move(placed);
}

// A true result means that living units were found, whether already inside or still to be planned,
// not that any of them got a place. With a bad number or no combat state it returns false and
// leaves the outputs untouched.
bool LFortificationManager::occupyWithCompanies(int32_t number, const std::list<int32_t>& companies,
                                                std::list<int32_t>& companiesOut, std::list<int32_t>& placed,
                                                std::list<int32_t>& extra, std::unique_ptr<Shape>& shape) {
  const CombatState* state = GetCombatState();
  if (state == nullptr || number < 0 || static_cast<size_t>(number) >= m_conFortifications.size()) return false;
  // Has to run before any counting: countFreePositions would erase the references of dead units
  // without queuing their IDs in m_UnregisteredUnitIDs, which releaseUnit does.
  purgeDeadReferences();
  companiesOut.clear();
  placed.clear();
  extra.clear();
  shape.reset();

  std::list<int32_t> all;
  int32_t owner = -1;
  bool haveOwner = false;
  for (const int32_t companyID : companies) {
    const Company* company = state->GetCompany(companyID);
    if (company == nullptr) continue;
    if (!haveOwner) {
      owner = company->m_combatantID;
      haveOwner = true;
    }
    all.insert(all.end(), company->m_units.begin(), company->m_units.end());
  }

  bool result = false;
  std::list<int32_t> inside;
  for (auto it = all.begin(); it != all.end();) {
    if (state->GetUnit(*it) == nullptr) {
      it = all.erase(it);
      continue;
    }
    StPositionRef* ref = m_conPosReferences.Find(*it);
    // Units that already hold a position in this fortification keep it and take no part in the
    // planning.
    if (ref != nullptr && ref->nFortNumberInVector == number && ref->nPosNumberInVector != -1) {
      inside.push_back(*it);
      it = all.erase(it);
      result = true;
      continue;
    }
    if (ref != nullptr) {
      // A reference to another fortification is blanked at once, so the position there counts as
      // free even if the unit gets no new one here.
      ref->nFortNumberInVector = -1;
      ref->nPosNumberInVector = -1;
    }
    ++it;
  }

  if (!all.empty()) {
    result = true;
    const Position& fort = m_conFortifications[static_cast<size_t>(number)]->m_Centre;
    std::vector<std::pair<int32_t, float>> byDistance;
    for (const int32_t companyID : companies) {
      const Company* company = state->GetCompany(companyID);
      if (company == nullptr) continue;
      const Position centre = company->GetCenterAndDirection();
      const float dx = centre.x - fort.x;
      const float dy = centre.y - fort.y;
      byDistance.emplace_back(companyID, dx * dx + dy * dy);
    }
    // The nearest company plans first and picks from all free positions; later ones see only what
    // its references leave over. Squared distances suffice because only their order matters.
    SortByDistance(byDistance);
    for (const auto& [companyID, distance] : byDistance) {
      std::list<int32_t> units;
      // The search in all filters out units that are dead or already inside.
      for (const int32_t unitID : state->GetCompany(companyID)->m_units)
        if (std::find(all.begin(), all.end(), unitID) != all.end()) units.push_back(unitID);
      std::list<int32_t> companyPlaced;
      std::list<int32_t> companyExtra;
      planPositions(number, owner, units, companyPlaced, companyExtra, shape);
      placed.insert(placed.end(), companyPlaced.begin(), companyPlaced.end());
      extra.insert(extra.end(), companyExtra.begin(), companyExtra.end());
    }
  }
  // Units already inside come last, so companiesOut names the companies of newly placed units
  // first.
  placed.insert(placed.end(), inside.begin(), inside.end());

  for (const int32_t unitID : placed) {
    if (companiesOut.size() >= companies.size()) break;
    const Unit* unit = state->GetUnit(unitID);
    if (unit == nullptr) continue;
    const bool listed = std::find(companies.begin(), companies.end(), unit->m_companyID) != companies.end();
    const bool known = std::find(companiesOut.begin(), companiesOut.end(), unit->m_companyID) != companiesOut.end();
    if (listed && !known) companiesOut.push_back(unit->m_companyID);
  }
  return result;
}

}  // namespace logic
