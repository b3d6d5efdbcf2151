#include "logic/Orders/OrderBase.h"

#include "logic/Combat/LogicClassRegistrations.h"

namespace logic::order {

std::unique_ptr<OrderBase> Default::clone() const {
  auto copy = std::make_unique<Default>();
  copy->m_StartTime = m_StartTime;
  return copy;
}

void Default::Serialize(kv::Archive& ar) {
  (void)LogicClassesRegistered();
  ar.BaseClass<OrderBase>(*this);
}

}  // namespace logic::order
