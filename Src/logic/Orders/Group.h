#pragma once
// logic::Group: one or more companies of one combatant under one queue of orders, owned by the
// combat state's group table, which gives it its id. The queue (logic::order::OrdersManager) is
// never empty: a new group holds a Default order. Only the group operations the combat state calls
// are here yet; pushing, absorbing and finishing orders come with the orders subsystem.
// Rules: logic thread only. A group is built while a combat state exists (its first order is
// stamped with the state's time).
#include <cstdint>
#include <list>
#include <memory>

#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Orders/BasicOrders.h"
#include "zorez/Archive/Archive.h"

namespace logic {

namespace order {

// A group's order queue, front first; owns its orders.
class OrdersManager {
 public:
  static constexpr const char* kTypeName = "class logic::order::OrdersManager";
  // Appends the order at the back (the orders subsystem adds absorbing); null is ignored.
  void append(std::unique_ptr<OrderBase> order) {
    if (order) m_Orders.push_back(std::move(order));
  }
  // The front order, null when empty.
  OrderBase* front() const { return m_Orders.empty() ? nullptr : m_Orders.front().get(); }
  size_t size() const { return m_Orders.size(); }
  // Empties this queue, then appends a clone of each of source's orders in order.
  void copyFrom(const OrdersManager& source) {
    if (&source == this) return;
    m_Orders.clear();
    for (const auto& order : source.m_Orders) m_Orders.push_back(order->clone());
  }
  // Empties this queue, then moves source's orders into it in order, leaving source empty.
  void takeOver(OrdersManager& source) {
    if (&source == this) return;
    m_Orders.clear();
    m_Orders.splice(m_Orders.end(), source.m_Orders);
  }
  // The orders front first.
  const std::list<std::unique_ptr<OrderBase>>& orders() const { return m_Orders; }
  // "m_Orders": the owned orders in queue order; loading replaces them. A stored order that
  // cannot be created fails the load and is left out, so the queue never holds a missing order.
  void Serialize(kv::Archive& ar);

 private:
  std::list<std::unique_ptr<OrderBase>> m_Orders;
};

}  // namespace order

class Group : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::Group";

  // Id -1, re-planning due, no companies; a Default order appended as by appendOrder.
  Group();
  virtual ~Group() = default;
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  // Stamps the order with the current game time, appends it, marks the group for re-planning and
  // raises "CS::Group::OrderChange". Null changes nothing.
  void appendOrder(std::unique_ptr<order::OrderBase> order);
  // The front of the queue.
  order::OrderBase* currentOrder() const { return m_Orders.front(); }
  // Moves the company into this group: nothing when the company does not exist; otherwise it
  // leaves its present group (which is marked for re-planning), its id is appended here, its
  // m_groupID becomes this group's and this group is marked for re-planning.
  void addCompany(int32_t companyID);
  // Clears the company's m_groupID (when it exists) and unlinks the first node with the id.
  void removeCompany(int32_t companyID);
  // The m_combatantID of the first company, -1 for an empty group.
  int32_t getCombatantId() const;
  // "m_groupID", "m_LastUpdateTime", "m_Orders", "m_companies". A stored group without orders
  // fails the load.
  void Serialize(kv::Archive& ar);

  int32_t m_groupID = -1;                  // set by the group table
  int32_t m_LastUpdateTime = 2147483647;   // 2147483647: re-plan at the next tactics step
  order::OrdersManager m_Orders;
  std::list<int32_t> m_companies;          // in the order they joined
};

}  // namespace logic
