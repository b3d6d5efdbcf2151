/*
 * Takes a squad's guns off their tractors and hands the tractors back. Prepare sorts the guns into
 * those standing free and those in tow, and startUnhooking queues a towed gun once its tractor is
 * in place. Step then carries it on: unhookGun changes its state and records an exit stream, a
 * later step releases it from the tractor, and m_GoingUnitIDs holds it until its last move is
 * done. Unit IDs, not pointers, are kept between steps, since units may vanish in between.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Transport/TransportLoaders.h"
#include "logic/Transport/TransportUnloaders.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// A gun may be unhooked once its state may change again.
constexpr uint32_t kStateChangeRestriction = Unit::kRestrictStateChange;
// An unhooked gun is held entirely while it changes into its deployed state; its tractor may not
// move, fire or idle for kTractorHold ms.
constexpr uint32_t kAllRestrictions = 15;
constexpr uint32_t kTractorRestrictions = 11;
constexpr int32_t kTractorHold = 6000;
// Guns stand on the passability layer of light vehicles and guns.
constexpr int32_t kGunLayer = 2;
// A mobile gun counts as near a point within this squared distance.
constexpr float kNearQuad = 5.0f;
constexpr uint32_t kQueueRecompute = TrafficController::kRecomputeFinalDest;

bool Contains(const std::list<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// Guns in m_waitingForUnloading are already cleared from their place's passenger list, so without
// this list a loaded squad would not know which guns still wait to be unhooked.
void CannonUnloader::Serialize(kv::Archive& ar) {
  ar.BaseClass<TransportUnloaderBase>(*this).Member("m_waitingForUnloading", m_waitingForUnloading);
}

// A gun with m_transportID -1 is deployed at once and goes straight to m_GoingUnitIDs. A towed one
// is written into its tractor's place and normally waits there for OnTransportArrived.
void CannonUnloader::Prepare() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  std::vector<Position> places;
  assignFreePositions(m_units, places);
  TrafficController& traffic = *state->m_trafficCtrlr;
  size_t next = 0;
  for (auto it = m_units.begin(); it != m_units.end();) {
    const int32_t id = *it;
    Unit* gun = state->GetUnit(id);
    if (gun == nullptr) {
      // places is read in step with m_units, so a missing gun takes its entry with it and next
      // stays put. With guns 7, 8, 9 and 8 gone, places[1] is erased and gun 9 reads what was
      // places[2].
      if (next < places.size()) places.erase(places.begin() + static_cast<std::ptrdiff_t>(next));
      it = m_units.erase(it);
      continue;
    }
    const Position place = next < places.size() ? places[next] : Position{};
    ++next;
    // Moves on before the gun is handled, because startUnhooking may remove it from m_units;
    // std::list keeps the other iterators valid.
    ++it;
    if (gun->m_transportID == -1) {
      // Outside any tractor: it deploys where it stands.
      state->SetUnitState(id, UnitPrototype::getMaxFirepowerStateIndex(gun->getPrototype(), true), 0);
      traffic.getUnitData(id).fdfFlags |= kQueueRecompute;
      setOutside(*state->GetUnit(id));
      m_GoingUnitIDs.push_back({id, 0});
      continue;
    }
    const int32_t tractor = gun->m_transportID;
    StUnloadingPlace* towing = findPlace(tractor);
    if (towing == nullptr) continue;
    StPassengerInfo record;
    record.nPassengerUnitID = id;
    record.passengerUnitDestination = place;
    towing->listPassengersInfo.push_back(record);
    // No arrival is waited for in this case. startUnhooking may drop the place, so towing must not
    // be used after the call.
    if (m_bLastCompanyStateWasLoadingInTransport) {
      towing->bTransportArrived = true;
      startUnhooking(tractor);
    }
  }
  // A tractor without a gun goes back at the first step.
  for (StUnloadingPlace& place : m_listOfUnloadingPlaces)
    if (place.listPassengersInfo.empty()) place.bTransportArrived = true;
}

void CannonUnloader::OnTransportArrived(int32_t tractorID) {
  // In the first case Prepare has already started the unhooking. A second start would find the
  // passenger list cleared, take -1 as the gun and drop a place still in use.
  if (m_bLastCompanyStateWasLoadingInTransport || GetCombatState() == nullptr) return;
  StUnloadingPlace* place = findPlace(tractorID);
  if (place == nullptr) return;
  place->bTransportArrived = true;
  startUnhooking(tractorID);
}

// Queues the gun if both units still exist. Otherwise a recorded gun leaves the squad, the place
// is dropped and a surviving tractor is listed as unnecessary.
void CannonUnloader::startUnhooking(int32_t tractorID) {
  const CombatState* state = GetCombatState();
  StUnloadingPlace* place = state != nullptr ? findPlace(tractorID) : nullptr;
  if (place == nullptr) return;
  const int32_t gunID = place->listPassengersInfo.empty() ? -1 : place->listPassengersInfo.front().nPassengerUnitID;
  const bool tractorExists = state->GetUnit(tractorID) != nullptr;
  if (state->GetUnit(gunID) != nullptr && tractorExists) {
    m_waitingForUnloading.push_back(gunID);
    place->listPassengersInfo.clear();
    return;
  }
  if (gunID != -1) m_units.remove(gunID);
  dropPlace(tractorID);
  if (tractorExists) m_listOfUnnecessaryTransportIDs.push_back(tractorID);
}

// point is input and output: kept on true, overwritten with the gun's own position on false.
// Offsets of 2 and 1 give 4 + 1 = 5 and are near, 2 and 2 give 8 and are not. A state without
// velocity fails at any distance.
bool CannonUnloader::isMobileNear(const Unit& gun, common::PointT<float>& point) {
  const float dx = gun.m_position.x - point.x, dy = gun.m_position.y - point.y;
  if (gun.getPrototype()->getState(gun.m_StateID).velocity > 0.0f && dx * dx + dy * dy <= kNearQuad) return true;
  point = {gun.m_position.x, gun.m_position.y};
  return false;
}

// The gun stays the tractor's passenger here; the exit stream added at the end tells Step to
// release it later.
void CannonUnloader::unhookGun(Unit& gun, Unit& tractor) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t gunID = gun.m_unitID, tractorID = tractor.m_unitID;
  common::PointT<float> at{gun.m_position.x, gun.m_position.y};
  const float heading = gun.m_position.heading;
  const UnitPrototype* prototype = gun.getPrototype();
  // at is the gun's own position, so the distance is 0 and velocity alone decides: a gun that can
  // move in its present state gets its fastest state, another the one with most firepower.
  const int32_t target = isMobileNear(gun, at) ? UnitPrototype::getFastestStateIndex(prototype, true)
                                               : UnitPrototype::getMaxFirepowerStateIndex(prototype, true);
  // Every gun of the squad is held as long as the first one's changeover took.
  if (m_UnloadingTime == 0)
    m_UnloadingTime = prototype->getStateChangeoverTime(static_cast<uint32_t>(gun.m_StateID), static_cast<uint32_t>(target));
  gun.restrictFor(kAllRestrictions, m_UnloadingTime);
  tractor.restrictFor(kTractorRestrictions, kTractorHold);
  state->SetUnitState(gunID, target, 0);
  gun.changeState(target);

  const common::PointT<float> found =
      state->FindPassablePoint(kGunLayer, at.x, at.y, prototype->radius, CombatState::kNoToward, CombatState::kNoToward);
  if (SamePlace(found.x, found.y, at.x, at.y)) state->PlaceUnit(gunID, found.x, found.y, heading, 0, false);

  // Fetched again so that the command carries the position after any placement. m_transportID
  // still names the tractor, as the release comes later.
  const Unit& placed = *state->GetUnit(gunID);
  auto* leaving = new dsp::cmd::TransportLeaving();
  leaving->m_nTrailedLogicalUnitID = gunID;
  leaving->m_nTransportLogicalUnitID = placed.m_transportID;
  leaving->m_PassengerPosition[0] = placed.m_position.x;
  leaving->m_PassengerPosition[1] = placed.m_position.y;
  leaving->m_PassengerPosition[2] = placed.m_position.heading;
  leaving->m_bInfantry = false;
  dsp::CmdQueue::getInstance()->PushLocked(leaving);

  StUnloadingPlace* place = findPlace(tractorID);
  if (place == nullptr) return;
  StUnloadingStream exit;
  exit.appearancePosision = {found.x, found.y, heading};
  exit.processingPassenger.nPassengerUnitID = gunID;
  exit.processingPassenger.passengerUnitDestination = exit.appearancePosision;
  exit.bUnloadingIsGoing = true;
  exit.unloadingStartTime = state->GetTime();
  place->listOfUnloadingStreams.push_back(exit);
}

void CannonUnloader::Step(CombatState& state) {
  const int32_t now = state.GetTime();
  // Runs before the walk over the places, so a gun unhooked here already has its exit stream
  // there. A null tractor covers a lost gun, a gun no longer in tow and a lost tractor.
  for (auto it = m_waitingForUnloading.begin(); it != m_waitingForUnloading.end();) {
    Unit* gun = state.GetUnit(*it);
    Unit* tractor = gun != nullptr ? state.GetUnit(gun->m_transportID) : nullptr;
    if (tractor == nullptr) {
      m_units.remove(*it);
      it = m_waitingForUnloading.erase(it);
    } else if (gun->isUnrestricted(kStateChangeRestriction)) {
      unhookGun(*gun, *tractor);
      it = m_waitingForUnloading.erase(it);
    } else {
      ++it;
    }
  }

  for (auto it = m_listOfUnloadingPlaces.begin(); it != m_listOfUnloadingPlaces.end();) {
    StUnloadingPlace& place = *it;
    Unit* tractor = state.GetUnit(place.nCorrespondingTransportID);
    // The place is kept while the tractor is on its way or its front passenger still waits to be
    // unhooked. A lost tractor skips the wait and the place is closed in this step.
    if (tractor != nullptr &&
        (!place.bTransportArrived ||
         (!tractor->m_Passagers.empty() && Contains(m_waitingForUnloading, tractor->m_Passagers.front())))) {
      ++it;
      continue;
    }
    const StUnloadingStream* exit = place.listOfUnloadingStreams.empty() ? nullptr : &place.listOfUnloadingStreams.front();
    Unit* gun = exit != nullptr ? state.GetUnit(exit->processingPassenger.nPassengerUnitID) : nullptr;
    if (tractor != nullptr) {
      if (gun != nullptr) {
        // Released in a step after the one that unhooked it, never in the same. The exit point
        // exists only once the gun is unhooked, so a gun unhooked at game time 0 is released too.
        if (!(exit->unloadingStartTime < now)) {
          ++it;
          continue;
        }
        const int32_t gunID = gun->m_unitID;
        // The gun must be out of the tractor before it is turned and sent off. Its goal combines
        // the position after the turn with the heading stored at unhooking.
        tractor->removePassenger(gunID, true);
        setOutside(*state.GetUnit(gunID));
        TurnGunClearOfTractor(state, gunID, {tractor->m_position.x, tractor->m_position.y});
        const Unit& turned = *state.GetUnit(gunID);
        const Position final{turned.m_position.x, turned.m_position.y,
                             exit->processingPassenger.passengerUnitDestination.heading};
        state.m_trafficCtrlr->setUnitDestination(gunID, final, kQueueRecompute, {final.x, final.y});
        m_GoingUnitIDs.push_back({gunID, 0});
      }
      handBack(*tractor);
    }
    // The gun is in the passenger list if unhooking had not started and in the exit stream if it
    // had, so both are checked. exit points into the place and has to be read before the erase.
    if (!place.listPassengersInfo.empty()) m_units.remove(place.listPassengersInfo.front().nPassengerUnitID);
    if (exit != nullptr) m_units.remove(exit->processingPassenger.nPassengerUnitID);
    it = m_listOfUnloadingPlaces.erase(it);
  }

  TrafficController& traffic = *state.m_trafficCtrlr;
  for (auto it = m_GoingUnitIDs.begin(); it != m_GoingUnitIDs.end();) {
    // A true result from moveUnit keeps the gun for the next step; a finished or missing gun is
    // dropped.
    if (state.GetUnit(it->nUnitID) != nullptr) {
      const Position goal = traffic.getUnitData(it->nUnitID).finalDest;
      if (moveUnit(it->nUnitID, goal.heading, {goal.x, goal.y}, now, 0, false)) {
        ++it;
        continue;
      }
    }
    it = m_GoingUnitIDs.erase(it);
  }
}

}  // namespace logic::squad
