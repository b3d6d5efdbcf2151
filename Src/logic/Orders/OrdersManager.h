#pragma once
// logic::order::OrdersManager: a group's order queue, front first; the front is the group's
// current order. The queue owns its orders. Groups keep it never empty: removing the last order
// (popOrder) leaves a Default that holds the finished order's formation.
// Rules: logic thread only; no virtual operations (the archive records the type name).
#include <cstddef>
#include <list>
#include <memory>

#include "logic/Orders/OrderBase.h"
#include "zorez/Archive/Archive.h"

namespace logic::order {

class OrdersManager {
 public:
  static constexpr const char* kTypeName = "class logic::order::OrdersManager";

  OrdersManager() = default;
  OrdersManager(const OrdersManager&) = delete;
  OrdersManager& operator=(const OrdersManager&) = delete;

  // Appends the order at the back, unless the last queued order absorbs it (it is then deleted).
  // Null is ignored.
  void append(std::unique_ptr<OrderBase> order);
  // Puts the order before the current one, which stays queued behind it. Null is ignored.
  void pushFront(std::unique_ptr<OrderBase> order);
  // Removes and deletes the current order. When that empties the queue, a Default holding the
  // removed order's destination in both layouts takes its place (start time 0). Nothing on an
  // empty queue.
  void popOrder();
  // Deletes every order.
  void clear() { m_Orders.clear(); }
  // Deletes the current order and puts the given one in its place (the tactics layer's initialised
  // copy). Null is ignored; on an empty queue the order becomes the only one.
  void replaceCurrent(std::unique_ptr<OrderBase> order);
  // Empties this queue, then appends a clone of each of source's orders in order (no absorbing).
  void copyFrom(const OrdersManager& source);
  // Empties this queue, then takes over source's orders in order, leaving source empty.
  void takeFrom(OrdersManager& source);

  // The current (front) and the last (back) order; null when empty.
  OrderBase* front() const { return m_Orders.empty() ? nullptr : m_Orders.front().get(); }
  OrderBase* back() const { return m_Orders.empty() ? nullptr : m_Orders.back().get(); }
  size_t size() const { return m_Orders.size(); }
  bool empty() const { return m_Orders.empty(); }
  // The orders front first.
  const std::list<std::unique_ptr<OrderBase>>& orders() const { return m_Orders; }

  // "m_Orders": the owned orders in queue order, each as a polymorphic object created through the
  // order factory; loading replaces the queued orders. A stored order that cannot be created
  // fails the load and is left out, so the queue never holds a missing order.
  void Serialize(kv::Archive& ar);

 private:
  std::list<std::unique_ptr<OrderBase>> m_Orders;
};

}  // namespace logic::order
