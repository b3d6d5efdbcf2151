/*
 * Keeps a battle's fortifications, the table of which unit has which position, and the maps from
 * companies and map entities to houses. Position references carry a fortification's index in the
 * vector, while houses are matched to their loaded units by id, so the two kinds of number must
 * not be mixed. Units queued in m_UnregisteredUnitIDs lose their reference in Update, which then
 * compares each house's loaded units with its firepoint company. Loading ends with
 * bindFortifications, which ties positions to the map and turns modifier names into indices.
 * Lookups fall back to shared empty objects, so results can be chained without null checks unless
 * a pointer is returned.
 */
#include "logic/Fortification/LFortificationManager.h"

#include <algorithm>
#include <utility>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FortificationCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Core/PointT.h"
#include "engine/Math/FloatMath.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr float kSamePlace = 0.025f;
// What a vehicle driving into a fortification does to the units ahead of it.
constexpr int32_t kVehicleDangerValue = 100;
constexpr int32_t kVehicleDangerSize = 1;
constexpr float kVehicleReachFactor = 5.0f;  // times the vehicle prototype's base size
constexpr float kVehicleWidthMargin = 2.0f;  // added to the vehicle prototype's spacing

// The name is registered on the first call and the id kept in a function-local static, so Start
// and OnMessage compare the same value without registering again.
int32_t CompanyRemoveMessage() {
  static const int32_t id = RegisterLogicMessageName(u"CS::Company::Remove");
  return id;
}

int32_t UnitRemoveMessage() {
  static const int32_t id = RegisterLogicMessageName(u"CS::Unit::Remove");
  return id;
}

// The angle wrapped once into [-pi, pi].
float WrapOnce(float angle) {
  // A single turn is enough only for input within three pi of zero; a larger angle would come back
  // still out of range.
  if (angle > kPi) return angle - kTwoPi;
  if (angle < -kPi) return angle + kTwoPi;
  return angle;
}

// The direction from `from` to the unit relative to the heading, within [-pi, pi].
float RelativeBearing(float fromX, float fromY, const Position& unit, float heading) {
  // The heading must itself lie in [-pi, pi]. The difference then stays within two pi and one more
  // wrap suffices: a direction of 3.0 and a heading of -3.0 give 6.0, which wraps to about -0.283.
  return WrapOnce(WrapOnce(FloatAtan2(unit.y - fromY, unit.x - fromX)) - heading);
}

}  // namespace

// The fields are filled before the push because the command is not touched again afterwards. A
// house shown free is sent with company -1.
void LFortificationManager::pushHouseState(bool occupied, int32_t entityID, int32_t companyID) {
  auto* command = new dsp::cmd::UpdateFortState();
  command->m_bOccupied = occupied;
  command->m_nMELogicID = entityID;
  command->m_CompanyID = companyID;
  dsp::CmdQueue::getInstance()->PushLocked(command);
}

// --- lifecycle ---------------------------------------------------------------------------------

LFortificationManager::LFortificationManager(CombatState* battle) : m_battle(battle) {}

LFortificationManager::~LFortificationManager() { clear(); }

CombatState* LFortificationManager::GetCombatState() const {
  return m_battle != nullptr ? m_battle : GetCurrentCombatState();
}

void LFortificationManager::clear() {
  // The house maps point into the fortifications: they go with them.
  m_DecorationFortHouse.clear();
  // Only the containers are emptied: m_nGenericFortID, m_PrimaryCompanyID and the cache file name
  // keep their values. No display command is pushed, so the display is not told that the houses
  // are gone.
  m_FirePointlCompanyFortHouse.clear();
  m_SimpleCompanyFort.clear();
  m_UnregisteredUnitIDs.clear();
  m_conFortifications.clear();
  m_vecUnitIDsForTeleportation.clear();
  m_conPosReferences.Clear();
  m_vecTemp.clear();
  m_vecAllModifierNames.clear();
  m_mapVectorPrototypeIDs.Clear();
}

void LFortificationManager::Start() {
  SubscribeTo(CompanyRemoveMessage());
  SubscribeTo(UnitRemoveMessage());
  CombatState* state = GetCombatState();
  // Without a combat state the subscriptions above still stand, but no repeater is queued and
  // Update is not driven from here.
  if (state == nullptr) return;
  auto repeater = std::make_unique<eval::Repeater<LFortificationManager>>(this);
  repeater->Init(-1, 0, -1);
  // The queue takes ownership of the repeater, which was built with this manager's address.
  state->m_evaluationQueue->Add(std::move(repeater));
}

// The message brings only its id, not which company or unit was removed, so both handlers search
// their tables for entries whose owner no longer exists.
void LFortificationManager::OnMessage(int32_t id) {
  if (id == CompanyRemoveMessage())
    onCompanyRemoved();
  else if (id == UnitRemoveMessage())
    purgeDeadReferences();
}

void LFortificationManager::Update() {
  // Released references go before the houses are examined; otherwise a house whose last occupant
  // has just left could still count as occupied for one more period. A unit listed twice does no
  // harm, since the second pass finds no reference.
  for (const int32_t unitID : m_UnregisteredUnitIDs) processUnregisteredUnit(unitID);
  m_UnregisteredUnitIDs.clear();

  for (size_t i = 0; i < m_conFortifications.size(); ++i) {
    if (m_conFortifications[i]->getType() != 1) continue;
    auto* house = dynamic_cast<LFortificationHouse*>(m_conFortifications[i].get());
    if (house == nullptr) continue;
    const bool occupied = !getLoadedUnits(house->m_nFortID).empty();
    // Only a mismatch between occupants and firepoint company leads to action; a house that
    // already agrees is left alone. Because the test is repeated each period, a firepoint company
    // that could not be made is tried again.
    if (house->m_nFirepointCompanyID == -1 && occupied)
      addFirepointCompany(*house);
    else if (house->m_nFirepointCompanyID != -1 && !occupied)
      removeFirepointCompany(*house);
  }
}

void LFortificationManager::processUnregisteredUnit(int32_t unitID) {
  const StPositionRef* ref = m_conPosReferences.Find(unitID);
  if (ref == nullptr) return;
  // Copied before the release, because ref points into the container the entry is about to leave.
  const int32_t companyID = ref->nCompanyID;
  m_conPosReferences.Release(unitID);
  const CombatState* state = GetCombatState();
  for (auto it = m_conPosReferences.begin(); it != m_conPosReferences.end(); ++it) {
    const Unit* unit = state != nullptr ? state->GetUnit(it.id()) : nullptr;
    // A living unit counts for the company it belongs to now; the company recorded in the
    // reference serves only for units that no longer exist.
    const int32_t company = unit != nullptr ? unit->m_companyID : it.value().nCompanyID;
    if (company == companyID) return;  // the company still holds a place
  }
  // Reached when no remaining reference belongs to the company, whether loaded or still on the
  // way, and in whichever fortification. If company 7 holds places with units 3 and 5, releasing 3
  // changes nothing for the house; releasing 5 as well shows it free.
  resetHouseOfCompany(companyID);
}

void LFortificationManager::onCompanyRemoved() {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (auto it = m_SimpleCompanyFort.begin(); it != m_SimpleCompanyFort.end();) {
    if (state->GetCompany(it->first) != nullptr) {
      ++it;
      continue;
    }
    resetHouseOfCompany(it->first);
    purgeDeadReferences();
    // The reset erased the entry the iterator stood on, so the scan starts over. It still ends,
    // because the map has lost an entry before each restart.
    it = m_SimpleCompanyFort.begin();
  }
}

// --- lookups -----------------------------------------------------------------------------------

const LFortification& LFortificationManager::getFortification(int32_t number) const {
  // The sign is tested before the cast, since -1 as a size_t would be a huge index. The usual
  // "none" value -1 therefore leads to the empty fortification.
  if (number < 0 || static_cast<size_t>(number) >= m_conFortifications.size()) return EmptyFortification();
  return *m_conFortifications[static_cast<size_t>(number)];
}

LFortification* LFortificationManager::findFortification(int32_t fortID) const {
  const int32_t number = findFortificationIndex(fortID);
  return number < 0 ? nullptr : m_conFortifications[static_cast<size_t>(number)].get();
}

// With duplicate ids the lowest index wins. Asking for -1 finds the first fortification that has
// no id yet.
int32_t LFortificationManager::findFortificationIndex(int32_t fortID) const {
  for (size_t i = 0; i < m_conFortifications.size(); ++i)
    if (m_conFortifications[i]->m_nFortID == fortID) return static_cast<int32_t>(i);
  return -1;
}

int32_t LFortificationManager::findNearestFortification(const common::PointT<float>& point) const {
  int32_t best = -1;
  float bestDistance = 0.0f;
  for (size_t i = 0; i < m_conFortifications.size(); ++i) {
    const Position& centre = m_conFortifications[i]->m_Centre;
    const float dx = centre.x - point.x;
    const float dy = centre.y - point.y;
    const float distance = dx * dx + dy * dy;
    // Squared distances order the same way as real ones, so no root is needed: offsets (3, 4) give
    // 25 and beat (1, 5) with 26. The strict comparison keeps the earlier fortification on a tie.
    if (best == -1 || distance < bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

int32_t LFortificationManager::findNearestFortificationId(const common::PointT<float>& point) const {
  const int32_t number = findNearestFortification(point);
  return number < 0 ? -1 : m_conFortifications[static_cast<size_t>(number)]->m_nFortID;
}

const LFortification* LFortificationManager::getUnitFortification(int32_t unitID) const {
  const StPositionRef* ref = m_conPosReferences.Find(unitID);
  // A unit still walking to its place has a reference but is not loaded, and gets null here,
  // whereas getUnitPosition and getUnitEntryPoint already answer for it.
  if (ref == nullptr || !ref->bLoaded) return nullptr;
  // A loaded reference with a bad number yields the address of the shared empty fortification, not
  // null.
  return &getFortification(ref->nFortNumberInVector);
}

const LFortPosition& LFortificationManager::getUnitPosition(int32_t unitID, int32_t which) const {
  const StPositionRef* ref = m_conPosReferences.Find(unitID);
  if (ref == nullptr) return EmptyFortPosition();
  const LFortification& fortification = getFortification(ref->nFortNumberInVector);
  const LFortPosition& inner = fortification.getPosition(ref->nPosNumberInVector, LFortification::kInner);
  if (which == LFortification::kInner) return inner;
  // The door is reached through the inner position, which stores its door's index; the reference
  // itself names only the inner one.
  if (which == LFortification::kDoor) return fortification.getPosition(inner.m_nDoorIndex, LFortification::kDoor);
  return EmptyFortPosition();
}

const LFortPosition& LFortificationManager::getUnitEntryPoint(int32_t unitID) const {
  const StPositionRef* ref = m_conPosReferences.Find(unitID);
  if (ref == nullptr) return EmptyFortPosition();
  const LFortification& fortification = getFortification(ref->nFortNumberInVector);
  const LFortPosition& inner = fortification.getPosition(ref->nPosNumberInVector, LFortification::kInner);
  if (fortification.hasDoor(inner.m_nDoorIndex)) return fortification.getPosition(inner.m_nDoorIndex, LFortification::kDoor);
  return inner;
}

bool LFortificationManager::canUnitAct(int32_t unitID) const {
  const LFortPosition& position = getUnitPosition(unitID, LFortification::kInner);
  if (position.m_nKind == -1 || position.m_nMapEntityID == -1) return true;
  // Must come before the grid lookup, because this value is a marker for a destroyed entity and
  // not an entity id.
  if (position.m_nMapEntityID == kDestroyedMapEntity) return false;
  CombatState* state = GetCombatState();
  if (state == nullptr || !state->m_grid) return true;
  return (state->m_grid->getMapEntityData(position.m_nMapEntityID).entityProperties & kEntityFortDisableActivity) == 0;
}

bool LFortificationManager::isUnitOnPosition(int32_t unitID) const {
  // Without this test a unit with no reference would be measured against the coordinates of the
  // shared empty position.
  if (m_conPosReferences.Find(unitID) == nullptr) return false;
  const CombatState* state = GetCombatState();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return false;
  const Position& place = getUnitPosition(unitID, LFortification::kInner).m_Position;
  return FloatAbs(unit->m_position.y - place.y) + FloatAbs(unit->m_position.x - place.x) < kSamePlace;
}

const LFortification* LFortificationManager::getCompanyAnyFortification(int32_t companyID) const {
  const CombatState* state = GetCombatState();
  const Company* company = state != nullptr ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return nullptr;
  for (const int32_t unitID : company->m_units) {
    const StPositionRef* ref = m_conPosReferences.Find(unitID);
    if (ref == nullptr) continue;
    const bool outOfRange = ref->nFortNumberInVector < 0 ||
                            static_cast<size_t>(ref->nFortNumberInVector) >= m_conFortifications.size();
    // Units on the way to a valid fortification are skipped, so with unit 11 walking and unit 12
    // loaded the answer comes from 12. A reference with a bad number ends the search instead: the
    // result is null, or the empty fortification if it is marked loaded.
    if (ref->bLoaded || outOfRange) return getUnitFortification(unitID);
  }
  return nullptr;
}

const LFortificationHouse* LFortificationManager::getCompanyFortification(int32_t companyID) const {
  const LFortification* fortification = getCompanyAnyFortification(companyID);
  if (fortification == nullptr || fortification->getType() != 1) return nullptr;
  return dynamic_cast<const LFortificationHouse*>(fortification);
}

int32_t LFortificationManager::getHouseCompany(int32_t fortID) const {
  for (const auto& [companyID, house] : m_SimpleCompanyFort)
    if (house && house->m_nFortID == fortID) return companyID;
  return -1;
}

// --- combat-state hooks ------------------------------------------------------------------------

void LFortificationManager::onMapEntityDamaged(int32_t entityID, int32_t /*attackerCombatantID*/) {
  CombatState* state = GetCombatState();
  auto found = m_DecorationFortHouse.find(entityID);
  // Damage to an entity on which no house is recorded is ignored.
  if (state == nullptr || found == m_DecorationFortHouse.end() || !found->second) return;
  found->second->checkFirepoints(*state);
}

void LFortificationManager::onVehicleHitFortification(int32_t unitID, int32_t entityID) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  int32_t number = -1;
  for (size_t i = 0; i < m_conFortifications.size() && number < 0; ++i) {
    const std::list<int32_t>& ids = m_conFortifications[i]->m_listMapEntityIDs;
    if (std::find(ids.begin(), ids.end(), entityID) != ids.end()) number = static_cast<int32_t>(i);
  }
  const Unit* vehicle = state->GetUnit(unitID);
  if (number < 0 || vehicle == nullptr || !state->m_stateController) return;

  const Position& v = vehicle->m_position;
  const float heading = FloatAtan2(vehicle->m_moveVector[1], vehicle->m_moveVector[0]);
  const float width = vehicle->getPrototypeSpacing() + kVehicleWidthMargin;
  // Half the width is laid off at right angles to the heading, giving a left and a right edge
  // point level with the vehicle's centre. With heading 0 they are (x, y + width / 2) and (x, y -
  // width / 2).
  const float ox = width * FloatSin(heading) * 0.5f;
  const float oy = width * FloatCos(heading) * 0.5f;
  const float leftX = v.x - ox, leftY = v.y + oy;
  const float rightX = v.x + ox, rightY = v.y - oy;
  const float reach = kVehicleReachFactor * vehicle->getPrototype()->radius;

  for (auto it = m_conPosReferences.begin(); it != m_conPosReferences.end(); ++it) {
    if (it.value().nFortNumberInVector != number) continue;
    const Unit* unit = state->GetUnit(it.id());
    if (unit == nullptr) continue;
    const Position& u = unit->m_position;
    const float dx = v.x - u.x, dy = v.y - u.y;
    // Units that have a reference but are not standing at their place are passed over, as are
    // those beyond the reach.
    if (dx * dx + dy * dy > reach * reach || !isUnitOnPosition(it.id())) continue;
    const float alpha = RelativeBearing(leftX, leftY, u, heading);
    const float beta = RelativeBearing(rightX, rightY, u, heading);
    // Ahead and between the edges means to the right of the left edge's line and to the left of
    // the right edge's line. For a vehicle at the origin with heading 0 and width 4, a unit at (5,
    // 1) has alpha about -0.20 and beta about 0.54 and is alarmed; at (5, 3) alpha is about +0.20
    // and it is not.
    if (alpha >= -kPi / 2.0f && alpha <= 0.0f && beta >= 0.0f && beta <= kPi / 2.0f)
      state->m_stateController->addDangerAt(kVehicleDangerValue, kVehicleDangerSize, common::PointT<float>{u.x, u.y}, false);
  }
}


// --- other services ----------------------------------------------------------------------------

std::vector<bool> LFortificationManager::usedFortIDs() const {
  std::vector<bool> used(static_cast<size_t>(kFortIdLimit), false);
  for (const auto& fortification : m_conFortifications) {
    const int32_t id = fortification->m_nFortID;
    // Fortifications with id -1 or an id past the limit mark nothing.
    if (id >= 0 && id < kFortIdLimit) used[static_cast<size_t>(id)] = true;
  }
  return used;
}

// Nothing is reserved: a second call gives the same id until a fortification carries it. With 0, 1
// and 3 in use the answer is 2.
int32_t LFortificationManager::nextFreeFortID() const {
  const std::vector<bool> used = usedFortIDs();
  const auto free = std::find(used.begin(), used.end(), false);
  return static_cast<int32_t>(free - used.begin());  // kFortIdLimit when all are taken
}

void LFortificationManager::assignFreeFortIDs() {
  std::vector<bool> used = usedFortIDs();
  // The cursor only moves forward, since no id becomes free during the pass. Fortifications with
  // ids 0, -1, 2, -1 end up with 0, 1, 2, 3.
  size_t next = 0;
  for (const auto& fortification : m_conFortifications) {
    if (fortification->m_nFortID != -1) continue;
    while (next < used.size() && used[next]) ++next;
    if (next == used.size()) {
      // The cache reader bounds the count, so this is a manager filled past the range by hand.
      kv::kvLog::ErrorA("LFortificationManager::assignFreeFortIDs: no free id left below %d", kFortIdLimit);
      return;
    }
    used[next] = true;
    fortification->m_nFortID = static_cast<int32_t>(next);
  }
}

void LFortificationManager::bindFortifications() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // Rebuilt from all fortifications, so those bound by an earlier load are gathered and bound
  // again along with the new ones.
  m_vecAllModifierNames.clear();
  for (const auto& fortification : m_conFortifications) {
    fortification->collectModifierNames(m_vecAllModifierNames);
    fortification->bindToMap(*state);
  }
  // The position modifiers: registered by name when missing, then applied once with no target,
  // which is how fortification modifiers fill m_mapVectorPrototypeIDs.
  for (const kv::kvString& name : m_vecAllModifierNames)
    if (modifier::GetModifierIndexByName(name) < 0) modifier::RegisterModifierByName(name.c_str());
  for (const auto& fortification : m_conFortifications) {
    // Needs every name registered, hence the separate loop, and must precede the loop below, which
    // reads the indices it resolves.
    fortification->resolveModifierNames();
    for (const LFortPosition& position : fortification->m_vecPositions)
      for (const int32_t index : position.m_vecModifierIndices)
        modifier::ApplyModifierByIndex(index, *state, -1, modifier::MT_FORTIFICATION, 1);
  }
}

void LFortificationManager::pushInitialHouseStates() {
  for (const auto& [entityID, house] : m_DecorationFortHouse) pushHouseState(false, entityID, -1);
}

void LFortificationManager::resetHouseOfCompany(int32_t companyID) {
  auto found = m_SimpleCompanyFort.find(companyID);
  if (found == m_SimpleCompanyFort.end()) return;
  // Pushed before the erase because the entity is read from the entry. A company without an entry
  // causes no command at all; its units' position references are not touched.
  pushHouseState(false, found->second ? found->second->getFirstMapEntity() : -1, -1);
  m_SimpleCompanyFort.erase(found);
}

void LFortificationManager::setModifierPrototypes(int32_t modifierIndex, const std::vector<int32_t>& prototypeIDs) {
  // The first entry stays, so a modifier shared by several positions can be applied repeatedly
  // without its list changing. An empty list also makes an entry, which differs from having none.
  if (modifierIndex < 0 || m_mapVectorPrototypeIDs.IsPresent(modifierIndex)) return;
  m_mapVectorPrototypeIDs.InsertAt(modifierIndex, PrototypeIdList{std::list<int32_t>(prototypeIDs.begin(), prototypeIDs.end())});
}

// Members must have their entries first: one without an entry adds nothing, and the group's stored
// list is not extended later. Duplicates stay, so members with {10, 11} and {11} give {10, 11,
// 11}.
void LFortificationManager::setGroupModifierPrototypes(int32_t modifierIndex, const std::vector<int32_t>& memberIndices) {
  if (modifierIndex < 0 || m_mapVectorPrototypeIDs.IsPresent(modifierIndex)) return;
  PrototypeIdList all;
  for (const int32_t member : memberIndices)
    if (const PrototypeIdList* entry = m_mapVectorPrototypeIDs.Find(member))
      all.ids.insert(all.ids.end(), entry->ids.begin(), entry->ids.end());
  m_mapVectorPrototypeIDs.InsertAt(modifierIndex, std::move(all));
}

const std::list<int32_t>* LFortificationManager::getModifierPrototypes(int32_t modifierIndex) const {
  const PrototypeIdList* entry = m_mapVectorPrototypeIDs.Find(modifierIndex);
  // Points into the table rather than at a copy.
  return entry != nullptr ? &entry->ids : nullptr;
}

int32_t LFortificationManager::addFortification(std::unique_ptr<LFortification> fortification) {
  if (!fortification) return -1;
  // Appending leaves existing numbers valid, and growth of the vector does not move the
  // fortifications themselves. No id is assigned and no map binding is done here.
  m_conFortifications.push_back(std::move(fortification));
  return static_cast<int32_t>(m_conFortifications.size()) - 1;
}

void LFortificationManager::setPositionRef(int32_t unitID, const StPositionRef& ref) {
  // The numbers in the reference are stored unchecked; lookups deal with bad ones. The company's
  // house entry is not changed.
  m_conPosReferences.InsertAt(unitID, ref);
}

}  // namespace logic
