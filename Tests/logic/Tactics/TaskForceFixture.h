#pragma once
// Companies of one side in one group of a battle's state, with formations for them, the way the
// order rules hand task forces their companies and destination layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/OrderBase.h"
#include "tests/logic/Movement/MoverFixture.h"

namespace tactics_test {

class TaskForceTest : public movement_test::MoverTest {
 protected:
  TaskForceTest() {
    group = cs.AddGroup(std::make_unique<logic::Group>(), -1);
    cs.GetGroup(group)->addCompany(company);
  }
  // A new company of the side in the group.
  int32_t NewCompany() {
    const int32_t id = cs.AddCompany(std::make_unique<logic::Company>(), side, -1);
    cs.GetGroup(group)->addCompany(id);
    return id;
  }
  // A unit of the company at the pose, taking part in traffic.
  int32_t MemberOf(int32_t companyID, const logic::UnitPrototype& prototype, float x, float y, float heading = 0.0f) {
    return movement_test::AddCompanyMember(cs, prototype, {x, y, heading}, companyID);
  }
  // Puts into the layout, for the company, a formation at (x, y) facing +x with its units side by
  // side 6 apart.
  void Place(logic::Layout& layout, int32_t companyID, float x, float y) {
    std::vector<common::PointT<float>> slots;
    const size_t n = cs.GetCompany(companyID)->m_units.size();
    for (size_t i = 0; i < n; ++i) slots.push_back({x, y + 6.0f * static_cast<float>(i)});
    layout.setShape(companyID, movement_test::Formation({x, y, 0.0f}, slots));
  }
  // Makes the order the group's only, current one.
  logic::order::OrderBase& Give(std::unique_ptr<logic::order::OrderBase> order) {
    logic::Group& g = *cs.GetGroup(group);
    g.m_Orders.clear();
    logic::order::OrderBase& given = *order;
    g.m_Orders.append(std::move(order));
    return given;
  }
  logic::order::OrderBase& Current() { return *cs.GetGroup(group)->currentOrder(); }
  // Puts the unit where the traffic controller sends it.
  void Arrive(int32_t unitID) {
    const logic::Position& dest = Record(unitID).finalDest;
    U(unitID).m_position = dest;
  }

  int32_t group = -1;
};

}  // namespace tactics_test
