#pragma once
// A transport company and a passenger company of one side in a battle's state, with a task force
// that runs the transport squads as the transport task forces do: a mover made with its flag word,
// filled from the transport company, given a formation of world slots and added to the task force
// (which prepares it and steps it every period). Vehicles are parked: the traffic does not move
// them, the test puts them where it wants them. The battlefield is a 512 x 512 map whose vehicle
// layer has a clearance of 20 everywhere but in the narrow strip x 300-320, with 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Transport/PassengerInTransport.h"
#include "logic/Transport/TransportMover.h"
#include "logic/Transport/TransportTaskForces.h"
#include "logic/Units/CompanyPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Movement/LayerBytes.h"
#include "tests/logic/Tactics/TaskForceFixture.h"

namespace transport_test {

inline constexpr uint32_t kMapSide = 512;

inline Map& FieldMap() {
  static Map map = [] {
    Map m;
    m.m_width = m.m_height = kMapSide;
    m.m_masks.assign(static_cast<size_t>(kMapSide) * kMapSide, 0);
    movement_test::FillLayer(m.m_layers[2], kMapSide, kMapSide, [](uint32_t x, uint32_t) {
      return movement_test::LayerCell{-1, static_cast<int16_t>(x >= 300 && x < 320 ? 2 : 20), -1};
    });
    return m;
  }();
  return map;
}

using logic::squad::PassengerInTransport;
using logic::squad::TransportMover;

class TransportTest : public tactics_test::TaskForceTest {
 protected:
  TransportTest() {
    dsp::CmdQueue::getInstance()->Clear();
    cs.m_pMap = &FieldMap();
    passengers = NewCompany();
    Link(company, passengers);
    force = cs.m_tactics->registerTaskForce(group, std::make_unique<logic::taskforce::TransportInside>(), false);
    force->AddCompany(company);
    force->AddCompany(passengers);
    cs.GetGroup(group)->m_LastUpdateTime = 0;
    infantry.m_pPrimaryUnit = &soldier;
    truck.coupling_distance = 2.0f;
    gun.coupling_distance = 3.0f;
  }
  ~TransportTest() override {
    cs.m_tactics->removeAllTaskForces();
    cs.m_pMap = nullptr;
    dsp::CmdQueue::getInstance()->Clear();
  }

  // The transport and passenger companies name each other.
  void Link(int32_t transports, int32_t carried) {
    cs.GetCompany(transports)->m_transportCompany = carried;
    cs.GetCompany(carried)->m_transportCompany = transports;
  }
  // A parked vehicle of the company (the transport company by default).
  int32_t Vehicle(float x, float y, float heading = 0.0f, int32_t of = -1) {
    return Parked(MemberOf(of == -1 ? company : of, truck, x, y, heading));
  }
  // A parked soldier or gun of the passenger company riding in the vehicle (none: -1).
  int32_t Passenger(const logic::UnitPrototype& prototype, int32_t vehicle, float x, float y, float heading = 0.0f) {
    const int32_t id = Parked(MemberOf(passengers, prototype, x, y, heading));
    if (vehicle != -1) U(vehicle).addPassenger(id, (prototype.unit_class & 0xF) == 1);
    return id;
  }
  int32_t Parked(int32_t id) {
    U(id).clearFlags(logic::Unit::kTakesPartInTraffic | logic::Unit::kMoving);
    return id;
  }
  void Put(int32_t id, logic::Position pose) { U(id).m_position = pose; }
  // Puts the vehicle on the destination the traffic controller holds for it.
  void PutOnGoal(int32_t id) { Put(id, Record(id).finalDest); }
  // The mover with the flag word over the company (the transport company by default), one slot
  // per world point (facing heading), set up further by setup before the task force adds it.
  TransportMover& Drive(uint32_t flags, const std::vector<common::PointT<float>>& slots,
                        const std::function<void(TransportMover&)>& setup = {}, float heading = 0.0f, int32_t of = -1) {
    auto mover = std::make_unique<TransportMover>(flags);
    mover->setUnitsOfCompany(of == -1 ? company : of);
    mover->setShape(Formation({slots.front().x, slots.front().y, heading}, slots));
    if (setup) setup(*mover);
    return static_cast<TransportMover&>(*force->addSquad(std::move(mover)));
  }
  // The passenger squad over the passenger company, added to the task force.
  PassengerInTransport& Ride(bool inside, bool creation = false) {
    auto squad = std::make_unique<PassengerInTransport>(inside, creation);
    squad->setUnitsOfCompany(passengers);
    return static_cast<PassengerInTransport&>(*force->addSquad(std::move(squad)));
  }
  // Runs the battle on; the group counts as just re-planned every second, so that the tactics keep
  // the test's task force instead of planning their own.
  void Run(int32_t time) { RunBattle(cs, group, time); }
  static void RunBattle(logic::CombatState& battle, int32_t groupID, int32_t time) {
    for (int32_t now = battle.GetTime(); now < time;) {
      battle.GetGroup(groupID)->m_LastUpdateTime = now;
      now = std::min(now + 1000, time);
      battle.m_evaluationQueue->RunUntil(now);
    }
  }
  // The passenger company is infantry.
  void InfantryPassengers() { cs.GetCompany(passengers)->m_pPrototype = &infantry; }
  bool Dead(int32_t id) { return cs.GetUnit(id) == nullptr || cs.GetUnit(id)->m_HP <= 0; }

  // The display commands of the class queued so far (the rest are dropped).
  template <class T>
  std::vector<std::unique_ptr<T>> Take() {
    return combat_test::TakeQueued<T>();
  }

  // Lorries (class 2, radius 3, 8 per second, tow bar 2), soldiers (class 1) and guns (class 2,
  // tow bar 3).
  logic::UnitPrototype& truck = Tank();
  logic::UnitPrototype& soldier = Infantry();
  logic::UnitPrototype& gun = Prototype(2, u"Tracks", 4.0f, 1.0f, 4.0f, 1.5f, 2.0f, 3.0f);
  logic::CompanyPrototype infantry;  // of soldiers
  int32_t passengers = -1;
  logic::taskforce::TaskForce* force = nullptr;
};

}  // namespace transport_test
