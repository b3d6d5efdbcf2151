/*
 * Keeps orders in a list of owned pointers, worked on from the front and extended at the back. The
 * methods that are handed an order ignore null, and loading strips null entries, because append
 * calls absorb on the last order and copyFrom calls clone on each one unchecked. When popOrder
 * takes the last order, it queues a Default in its place.
 */
#include "logic/Orders/OrdersManager.h"

#include "logic/Orders/BasicOrders.h"

namespace logic::order {

void OrdersManager::append(std::unique_ptr<OrderBase> order) {
  if (!order) return;
  if (!m_Orders.empty() && m_Orders.back()->absorb(*order)) return;  // the newer order is deleted
  m_Orders.push_back(std::move(order));
}

void OrdersManager::pushFront(std::unique_ptr<OrderBase> order) {
  if (order) m_Orders.push_front(std::move(order));
}

void OrdersManager::popOrder() {
  if (m_Orders.empty()) return;
  // Held in a local because its destination is still read after it has left the list.
  std::unique_ptr<OrderBase> removed = std::move(m_Orders.front());
  m_Orders.pop_front();
  if (m_Orders.empty()) {
    // The group keeps the formation it was sent to.
    auto rest = std::make_unique<Default>();
    rest->setLayout(removed->getDestination(), true);
    append(std::move(rest));
  }
}

void OrdersManager::replaceCurrent(std::unique_ptr<OrderBase> order) {
  if (!order) return;
  if (m_Orders.empty())
    m_Orders.push_back(std::move(order));
  else
    m_Orders.front() = std::move(order);
}

void OrdersManager::copyFrom(const OrdersManager& source) {
  // Without this, the clear below would delete the very orders that are to be cloned.
  if (&source == this) return;
  m_Orders.clear();
  for (const auto& order : source.m_Orders) m_Orders.push_back(order->clone());
}

void OrdersManager::takeFrom(OrdersManager& source) {
  if (&source == this) return;
  m_Orders.clear();
  m_Orders.splice(m_Orders.end(), source.m_Orders);
}

void OrdersManager::Serialize(kv::Archive& ar) {
  if (ar.IsLoading()) m_Orders.clear();
  ar.Member("m_Orders", m_Orders);
  if (!ar.IsLoading()) return;
  const size_t before = m_Orders.size();
  // Failed creations load as null; the drop in size reveals them.
  m_Orders.remove(nullptr);
  if (m_Orders.size() != before && !ar.Failed())
    ar.MarkFailed("OrdersManager::Serialize", "a stored order could not be created");
}

}  // namespace logic::order
