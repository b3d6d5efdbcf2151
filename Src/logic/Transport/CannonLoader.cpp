/*
 * Pairs guns with tractors and takes each pair through waiting, approach, hooking and a loading
 * delay. AddTransportPlace must have listed the tractors before Prepare pairs them with the guns;
 * OnTransportArrived then marks a tractor as there. Each Step first checks whether barrels are at
 * rest, then advances every gun that has a meeting place, and last computes coupling points, which
 * the guns use from the next step on. The flags of a StMeetingPlace hold the progress of its pair,
 * and tractors no longer needed are collected in m_listOfUnnecessaryUnitIDs. In close-arrive mode
 * the guns do not drive to the coupling point.
 */
#include <algorithm>
#include <cstddef>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Transport/TransportLoaders.h"
#include "logic/Transport/TransportSquadHelpers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// Bit of "unit_class": a towed unit faces the way its tractor faces.
constexpr int32_t kFacesTractor = 0x1000;
// A barrel this close to its mount's rest direction is at rest.
constexpr float kAtRest = 0.0001f;
// Restrictions (moving, turning, firing) while a gun is hooked.
constexpr uint32_t kHookRestrictions = 11;
constexpr uint32_t kOffTraffic = Unit::kTakesPartInTraffic | Unit::kMoving;
constexpr uint32_t kCompanyBoarding = 0x10002;
// Traffic action bits a gun already on its coupling point drops.
constexpr uint32_t kTrafficApproachBits = 0x3;
// Movement flags of a gun that drives itself to its coupling point.
constexpr uint32_t kCouplingWalkFlags = 96;
// The turns TurnGunClearOfTractor tries: steps of a tenth of pi, the last a half turn.
constexpr int32_t kTurnTries = 20;
// About 0.314 radians, or 18 degrees.
constexpr float kTurnStep = 0.1f * kPi;

bool FacesTractor(const Unit& unit) { return (unit.getPrototype()->unit_class & kFacesTractor) != 0; }

// A hooked gun rides its tractor. The hook time cannot tell: a gun may be hooked at game time 0.
bool Hooked(const Unit& gun, const Unit& tractor) { return gun.m_transportID == tractor.m_unitID; }

bool StandsAt(const Unit& unit, const Position& p) {
  return SamePlace(unit.m_position.x, unit.m_position.y, p.x, p.y) && AnglesEqual(unit.m_position.heading, p.heading);
}

// Without a grid nothing counts as crossed, so TurnGunClearOfTractor then leaves the gun in its
// own pose.
bool Crosses(const CombatState& state, const Unit& gun, common::PointT<float> a, common::PointT<float> b) {
  if (!state.m_grid) return false;
  return GridSegmentWalker(state.m_grid->GetSegmentCells())
      .walk(a.x, a.y, b.x, b.y, gun.getPrototype()->getMapLayerIndex(), 0);
}

}  // namespace

void CannonLoader::StMeetingPlace::Serialize(kv::Archive& ar) {
  ar.Member("nCorrespondingCannonID", nCorrespondingCannonID)
      .Member("nCorrespondingTransportID", nCorrespondingTransportID)
      .Member("bTransportArrived", bTransportArrived)
      .Member("bCannonHasFinishedMovement", bCannonHasFinishedMovement)
      .Member("startTime", startTime)
      .Member("positionOfPassenger", positionOfPassenger)
      .Member("bUpdated", bUpdated)
      .Member("bInitialised", bInitialised);
}

void CannonLoader::Serialize(kv::Archive& ar) {
  ar.BaseClass<TransportLoaderBase>(*this)
      .Member("m_vecMeetingPlaces", m_vecMeetingPlaces)
      .Member("m_bCloseArrive", m_bCloseArrive);
}

// A tractor that does not exist or already has passengers gets no meeting place. The order of the
// calls decides which gun each tractor will meet, and the place given here is overwritten once
// ComputeHookPosition runs.
void CannonLoader::AddTransportPlace(const Position& place, int32_t transportID) {
  const CombatState* state = GetCombatState();
  const Unit* tractor = state ? state->GetUnit(transportID) : nullptr;
  if (tractor == nullptr || !tractor->m_Passagers.empty()) return;
  StMeetingPlace added;
  added.nCorrespondingTransportID = transportID;
  added.positionOfPassenger = place;
  m_vecMeetingPlaces.push_back(added);
}

void CannonLoader::OnTransportArrived(int32_t transportID) {
  for (StMeetingPlace& place : m_vecMeetingPlaces)
    if (place.nCorrespondingTransportID == transportID) {
      place.bTransportArrived = true;
      return;
    }
}

bool CannonLoader::AnyMeetingPlaceInitialised() const {
  return std::any_of(m_vecMeetingPlaces.begin(), m_vecMeetingPlaces.end(),
                     [](const StMeetingPlace& place) { return place.bInitialised; });
}

void CannonLoader::Prepare() {
  TransportLoaderBase::Prepare();
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // Runs before the pairing, so that a unit it takes out of m_units does not use up a tractor.
  RemoveLoadedUnits();
  // The k-th gun meets the k-th tractor. A gun left over would wait for ever: it leaves the squad
  // and stays where it stands; a tractor left over has nothing to tow and goes back at once.
  auto gun = m_units.begin();
  // With three guns and two tractors the third gun is erased below; with two guns and three
  // tractors the third tractor is released here. A gun id that no longer resolves still takes its
  // place, and Step later drops it and releases the tractor.
  for (StMeetingPlace& place : m_vecMeetingPlaces) {
    if (gun == m_units.end()) {
      m_listOfUnnecessaryUnitIDs.push_back(place.nCorrespondingTransportID);
      continue;
    }
    place.nCorrespondingCannonID = *gun;
    if (state->GetUnit(*gun) != nullptr) state->SetUnitState(*gun, 0, 0);
    ++gun;
  }
  m_units.erase(gun, m_units.end());
}

// m_units is walked by iterator and erased in place, so each branch must either advance it or take
// the iterator that erase returns.
void CannonLoader::Step(CombatState& state) {
  UpdateGunReadiness(state);
  const int32_t now = state.GetTime();
  for (auto it = m_units.begin(); it != m_units.end();) {
    const int32_t g = *it;
    auto found = std::find_if(m_vecMeetingPlaces.begin(), m_vecMeetingPlaces.end(),
                              [g](const StMeetingPlace& p) { return p.nCorrespondingCannonID == g; });
    if (found == m_vecMeetingPlaces.end()) {
      ++it;
      continue;
    }
    StMeetingPlace& place = *found;
    Unit* gun = state.GetUnit(g);
    // The tractor is released because its only gun is gone, and clearing the cannon id keeps later
    // passes from looking the gun up again.
    if (gun == nullptr) {
      m_listOfUnnecessaryUnitIDs.push_back(place.nCorrespondingTransportID);
      place.nCorrespondingCannonID = -1;
      it = m_units.erase(it);
      continue;
    }
    Unit* tractor = place.nCorrespondingTransportID == -1 ? nullptr : state.GetUnit(place.nCorrespondingTransportID);
    if (tractor == nullptr) {
      // Nothing will tow this gun: it leaves the squad and stays where it stands.
      place.nCorrespondingTransportID = -1;
      place.nCorrespondingCannonID = -1;
      place.bTransportArrived = false;
      it = m_units.erase(it);
      continue;
    }
    if (!place.bTransportArrived) {
      ++it;
      continue;
    }
    if (!place.bCannonHasFinishedMovement) {
      // The gun does not drive in this mode, so it is finished as soon as its coupling point is
      // known. In the other mode it is finished when moveUnit answers false.
      if (m_bCloseArrive) {
        place.bCannonHasFinishedMovement = place.bUpdated;
      } else {
        const Position goal = state.m_trafficCtrlr->getUnitData(g).finalDest;
        place.bCannonHasFinishedMovement =
            !moveUnit(g, goal.heading, {goal.x, goal.y}, now, getUnitMovementFlags(g), false);
      }
    }
    // The Hooked test keeps Hook from running again on the following steps, while the loading time
    // passes.
    if (place.bCannonHasFinishedMovement && !Hooked(*gun, *tractor) &&
        gun->m_StateID == UnitPrototype::getWaitingForTransportStateIndex(gun->getPrototype(), true))
      Hook(state, place, *gun, *tractor);
    // The comparison is strict: a gun hooked at 1000 with a loading time of 500 is still held at
    // 1500 and is let go at the first step after that.
    if (Hooked(*gun, *tractor) && TimeSum(place.startTime, m_LoadingTime) < now) {
      m_listOfUnnecessaryUnitIDs.push_back(place.nCorrespondingTransportID);
      place.bTransportArrived = false;
      place.startTime = 0;
      it = m_units.erase(it);
      continue;
    }
    ++it;
  }
  UpdateHookPositions(state);
}

// Expects a gun in its waiting state that is not yet hooked. The changeover time depends on the
// gun's present state, so it is read before SetUnitState changes that state.
void CannonLoader::Hook(CombatState& state, StMeetingPlace& place, Unit& gun, Unit& tractor) {
  const UnitPrototype* prototype = gun.getPrototype();
  const int32_t inTransport = UnitPrototype::getInTransportStateIndex(prototype, true);
  m_bAnyUnitLoaded = true;
  // Zero means not yet set. The first gun hooked fixes the loading time, and the guns hooked after
  // it use the same value.
  if (m_LoadingTime == 0)
    m_LoadingTime = prototype->getStateChangeoverTime(static_cast<uint32_t>(gun.m_StateID),
                                                      static_cast<uint32_t>(inTransport));
  gun.restrictFor(kHookRestrictions, m_LoadingTime);
  tractor.restrictFor(kHookRestrictions, m_LoadingTime);
  tractor.addPassenger(gun.m_unitID, false);
  // Both bits must be set for the company to count as boarding, so a company with only 0x2 is
  // still changed, while later guns find it done.
  if (Company* company = state.GetCompany(gun.m_companyID);
      company != nullptr && (company->m_companyState & kCompanyBoarding) != kCompanyBoarding)
    company->ChangeState(kCompanyBoarding, 0);
  const Position& at = place.positionOfPassenger;
  if (StandsAt(gun, at)) {
    state.m_trafficCtrlr->getUnitData(gun.m_unitID).actionFlags &= ~kTrafficApproachBits;
  } else {
    state.PlaceUnit(gun.m_unitID, at.x, at.y, at.heading, 0, true);
    // PlaceUnit must come first, since the turning starts from the gun's stored position and
    // heading.
    TurnGunClearOfTractor(state, gun.m_unitID, {tractor.m_position.x, tractor.m_position.y});
  }
  state.SetUnitState(gun.m_unitID, inTransport, 0);
  Unit* hooked = state.GetUnit(gun.m_unitID);
  hooked->clearFlags(kOffTraffic);
  auto* loading = new dsp::cmd::TransportLoading();
  loading->m_nTrailedLogicalUnitID = gun.m_unitID;
  loading->m_nTransportLogicalUnitID = tractor.m_unitID;
  loading->m_rTransportDistance = tractor.getPrototype()->coupling_distance;
  loading->m_rPasengerDistance = prototype->coupling_distance;
  const bool front = FacesTractor(*hooked);
  // For a gun standing at its computed coupling point the vector runs from tractor to gun in both
  // cases. With the tractor heading 0, a gun that faces its way has heading 0 and gets pi added;
  // the other kind already has a heading of a half turn. Both give (-1, 0).
  const float ideal = hooked->m_position.heading + (front ? kPi : 0.0f);
  loading->m_rIdealPassengerVector[0] = FloatCos(ideal);
  loading->m_rIdealPassengerVector[1] = FloatSin(ideal);
  loading->m_bFrontTransport = front;
  loading->m_bEntryPassenger = false;
  // Every field is filled in before the push, and the command is not touched here afterwards.
  dsp::CmdQueue::getInstance()->PushLocked(loading);
  place.startTime = state.GetTime();
}

// A gun that is not ready is simply tested again at the next step. Once bInitialised is set the
// place is skipped, so the new state is requested only once.
void CannonLoader::UpdateGunReadiness(CombatState& state) {
  for (StMeetingPlace& place : m_vecMeetingPlaces) {
    if (place.bInitialised) continue;
    const Unit* gun = place.nCorrespondingCannonID == -1 ? nullptr : state.GetUnit(place.nCorrespondingCannonID);
    if (gun == nullptr || gun->m_WeaponsData.empty()) continue;
    const UnitPrototype* prototype = gun->getPrototype();
    const auto& mounts = prototype->getDefaultStateInfo().m_weapons;
    // The slot is the first mount's weaponID; a missing mount or a negative id gives slot 0. A
    // slot beyond the gun's weapon data leaves the gun not ready.
    const size_t slot = mounts.empty() ? 0 : static_cast<size_t>(std::max(mounts.front().weaponID, 0));
    if (slot >= gun->m_WeaponsData.size()) continue;
    // hAngle is the barrel's turn away from its mount's rest direction.
    if (FloatAbs(WrapAngle(gun->m_WeaponsData[slot].hAngle, kPi)) >= kAtRest) continue;
    place.bInitialised = true;
    const int32_t next = m_bCloseArrive ? UnitPrototype::getWaitingForTransportStateIndex(prototype, true)
                                        : UnitPrototype::getMaxMovingFirepowerStateIndex(prototype, true);
    state.SetUnitState(gun->m_unitID, next, 0);
  }
}

void CannonLoader::UpdateHookPositions(CombatState& state) {
  for (size_t i = 0; i < m_vecMeetingPlaces.size(); ++i) {
    const StMeetingPlace& place = m_vecMeetingPlaces[i];
    // bUpdated makes this happen once per pair: the coupling point comes from the tractor's pose
    // at that moment and does not follow it later.
    if (place.bInitialised && place.bTransportArrived && !place.bUpdated) ComputeHookPosition(state, i);
  }
}

void CannonLoader::ComputeHookPosition(CombatState& state, size_t index) {
  if (index >= m_vecMeetingPlaces.size()) return;
  StMeetingPlace& place = m_vecMeetingPlaces[index];
  if (place.nCorrespondingTransportID == -1) return;
  const Unit* tractor = state.GetUnit(place.nCorrespondingTransportID);
  if (tractor == nullptr) {
    place.nCorrespondingTransportID = -1;
    place.bTransportArrived = false;
    return;
  }
  if (place.nCorrespondingCannonID == -1) return;
  const Unit* gun = state.GetUnit(place.nCorrespondingCannonID);
  if (gun == nullptr) {
    // Removing from m_units is possible here because Step calls this only after its own walk over
    // the list has ended.
    m_units.remove(place.nCorrespondingCannonID);
    place.nCorrespondingCannonID = -1;
    return;
  }
  const Position& t = tractor->m_position;
  // The gun is set behind the tractor by the sum of both coupling distances. A tractor at (100,
  // 50) with heading 0 and distances 3 and 2 gives a bar of 5 and the point (95, 50).
  const float bar = tractor->getPrototype()->coupling_distance + gun->getPrototype()->coupling_distance;
  const float heading = FacesTractor(*gun) ? t.heading : WrapAngle(t.heading - kPi, kPi);
  place.positionOfPassenger = {t.x - bar * FloatCos(t.heading), t.y - bar * FloatSin(t.heading), heading};
  place.bUpdated = true;
  // Close-arrive guns stop here: they get no destination, and Hook places them on the point
  // directly.
  if (m_bCloseArrive) return;
  state.SetUnitState(gun->m_unitID, UnitPrototype::getFastestStateIndex(gun->getPrototype(), true), 0);
  state.m_trafficCtrlr->resetUnitDestination(gun->m_unitID, place.positionOfPassenger, 0);
  setUnitMovementFlags(gun->m_unitID, kCouplingWalkFlags, 0);
}

void TurnGunClearOfTractor(CombatState& state, int32_t gunID, common::PointT<float> tractor) {
  const Unit* gun = state.GetUnit(gunID);
  if (gun == nullptr) return;
  const float r = gun->getPrototype()->coupling_distance;
  const float theta = gun->m_position.heading;
  // The pivot lies one coupling distance behind the gun, and every candidate pose turns about it.
  // With r = 2, a gun at (10, 0) heading 0 has its pivot at (8, 0), and a half turn brings it to
  // (6, 0).
  const common::PointT<float> pivot{gun->m_position.x - r * FloatCos(theta), gun->m_position.y - r * FloatSin(theta)};
  common::PointT<float> candidate{gun->m_position.x, gun->m_position.y};
  float heading = theta;
  // Try 0 is the gun's own pose; tries 1 .. 19 are tested, the last (a half turn) is taken as it is.
  int32_t tries = 0;
  while (tries < kTurnTries && Crosses(state, *gun, candidate, tractor)) {
    ++tries;
    // The integer division pairs the tries: 1 and 2 turn by -18 and +18 degrees, 3 and 4 by -36
    // and +36, so the smallest turn that clears the tractor wins.
    const float step = kTurnStep * static_cast<float>((tries + 1) / 2);
    heading = WrapAngle(tries % 2 == 1 ? theta - step : theta + step, kPi);
    candidate = {pivot.x + r * FloatCos(heading), pivot.y + r * FloatSin(heading)};
  }
  // The gun is moved only once, after the search; when its own pose is already clear it is not
  // placed again.
  if (tries > 0) state.PlaceUnit(gunID, candidate.x, candidate.y, heading, 0, true);
}

}  // namespace logic::squad
