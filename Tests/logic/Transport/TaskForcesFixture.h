#pragma once
// The transport battle of UnloaderFixture.h with the transport task forces themselves: the
// transport company (state 0x4) and the passenger company linked both ways, neither being created,
// a group order of a kind with shapes for both, and the task force installed by the tactics layer
// (Start at once, then its steps) in place of the fixture's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Orders/TransportOrders.h"
#include "logic/Transport/TransportLoaders.h"
#include "logic/Transport/TransportTaskForces.h"
#include "tests/logic/Transport/UnloaderFixture.h"

namespace transport_test {

// The transport company (state 0x4) and the passenger company linked both ways, neither being
// created.
inline void PairForTaskForces(logic::CombatState& battle, int32_t transports, int32_t carried) {
  battle.GetCompany(transports)->m_companyState = 0x4;
  battle.GetCompany(carried)->m_companyState = 0;
  battle.GetCompany(transports)->SetTransportCompany(carried, true);
  battle.GetCompany(carried)->SetTransportCompany(transports, true);
}

class TaskForcesTest : public UnloaderTest {
 protected:
  TaskForcesTest() {
    cs.m_tactics->unregisterTaskForce(group, force, true);
    force = nullptr;
    PairForTaskForces(cs, company, passengers);
  }
  logic::Company& C(int32_t id) { return *cs.GetCompany(id); }

  // The group's current order: a loading order (or an unloading one) whose formation gives each
  // listed company the slots.
  template <class Order = logic::order::TransportLoading>
  Order& Ordered(const std::vector<std::pair<int32_t, std::vector<common::PointT<float>>>>& shapes) {
    auto order = std::make_unique<Order>();
    logic::Layout layout;
    for (const auto& [id, slots] : shapes) layout.setShape(id, Slots(slots));
    order->setLayout(layout, true);
    return static_cast<Order&>(Give(std::move(order)));
  }
  // The task force given both companies (transport first), installed and started.
  template <class T>
  T& Install(std::unique_ptr<T> taskForce, std::vector<int32_t> companies = {}, bool start = true) {
    if (companies.empty()) companies = {company, passengers};
    for (const int32_t id : companies) taskForce->AddCompany(id);
    return static_cast<T&>(*cs.m_tactics->registerTaskForce(group, std::move(taskForce), start));
  }
  logic::taskforce::TransportLoading& Load(const std::vector<common::PointT<float>>& slots) {
    auto loading = std::make_unique<logic::taskforce::TransportLoading>();
    loading->m_pTransportDestination = Slots(slots);
    return Install(std::move(loading));
  }
  // n soldiers of the passenger company standing west of (100, 100), none aboard.
  std::vector<int32_t> Soldiers(int32_t n) {
    InfantryPassengers();
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < n; ++i) ids.push_back(Passenger(soldier, -1, 80.0f - 2.0f * static_cast<float>(i % 5), 100.0f + 2.0f * static_cast<float>(i / 5)));
    return ids;
  }
  bool HasState(int32_t id, uint32_t bits) { return (C(id).m_companyState & bits) == bits; }
};

}  // namespace transport_test
