#pragma once
// logic::Group: one or more companies of one combatant under one queue of orders, owned by the
// combat state's group table, which gives it its id. Commands push orders into the queue; the
// tactics layer re-plans the group from its current (front) order and finishes that order once
// every company has completed it. The queue is never empty: a new group holds a Default order,
// and finishing the last order leaves a Default in the finished order's formation.
// Rules: logic thread only. A group is built while a combat state exists (its first order is
// stamped with the state's time).
#include <cstdint>
#include <list>
#include <memory>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/Position.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/OrdersManager.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class AbsoluteShape;

class Group : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::Group";
  // m_LastUpdateTime's value for "re-plan at the next tactics step".
  static constexpr int32_t kReplanNow = 2147483647;

  // Id -1, re-planning due, no companies; a Default order appended as by appendOrder.
  Group();
  virtual ~Group() = default;
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  // The front and the back of the queue (never null while the queue keeps its rule).
  order::OrderBase* currentOrder() const { return m_Orders.front(); }
  order::OrderBase* lastOrder() const { return m_Orders.back(); }
  // False for an empty queue or one holding only a Default order.
  bool hasActiveOrder() const;

  // How commands give orders. The order's takeOver sees the queue's last order; an order that is
  // not prolonged, or any order given while the group only holds its Default, clears the queue
  // first (and marks the group for re-planning); then the order is appended as by appendOrder.
  // Null is ignored.
  void pushOrder(std::unique_ptr<order::OrderBase> order);
  // Stamps the order with the current game time, appends it (the last order may absorb it), marks
  // the group for re-planning and raises "CS::Group::OrderChange". Null changes nothing.
  void appendOrder(std::unique_ptr<order::OrderBase> order);
  // Stamps the order and puts it before the current one, which resumes when it is finished; marks
  // the group for re-planning. Raises no message. Null is ignored.
  void insertOrderInFront(std::unique_ptr<order::OrderBase> order);
  // Removes the current order (a Default in its formation follows the last one), marks the group
  // for re-planning and raises "CS::Group::OrderChange".
  void finishCurrentOrder();
  // m_LastUpdateTime = now: the group was re-planned.
  void touch();
  // m_LastUpdateTime = kReplanNow.
  void resetUpdateTime() { m_LastUpdateTime = kReplanNow; }

  // Moves the company into this group: nothing when the company does not exist; otherwise it
  // leaves its present group (which is marked for re-planning), its id is appended here (a
  // company already here moves to the end), its m_groupID becomes this group's and this group is
  // marked for re-planning. A group left empty stays.
  void addCompany(int32_t companyID);
  // Clears the company's m_groupID (when it exists) and unlinks the first node with the id.
  void removeCompany(int32_t companyID);
  // The m_combatantID of the first company, -1 for an empty group or a missing company.
  int32_t getCombatantId() const;
  // Fills the layout with where the companies stand now: the reference at the mean of their
  // centres, facing their circular mean direction (the first company's direction when those
  // cancel out), and each company's units as an absolute shape under its id. An empty group
  // leaves the layout cleared.
  void buildLayout(Layout& layout) const;

  // "m_groupID", "m_LastUpdateTime", "m_Orders", "m_companies". A stored group without orders
  // fails the load.
  void Serialize(kv::Archive& ar);

  int32_t m_groupID = -1;                 // set by the group table
  int32_t m_LastUpdateTime = kReplanNow;  // game ms of the last re-planning
  order::OrdersManager m_Orders;
  std::list<int32_t> m_companies;         // in the order they joined
};

// The company's units where they stand, as a new absolute shape: anchored at `anchor`, or at the
// company's centre and direction without one; one point per unit in m_units order (headings
// wrapped into [-pi, pi)), the unit count and, as margin, the largest unit radius. A company that
// does not exist gives an empty shape at the anchor (the origin without one).
std::unique_ptr<AbsoluteShape> MakeCompanyAbsoluteShape(int32_t companyID, const Position* anchor = nullptr);

}  // namespace logic
