#include "logic/Orders/OrderBase.h"

#include "logic/Combat/LogicClassRegistrations.h"

namespace logic::order {

void OrderBase::setLayout(const Layout& layout, bool replace) {
  if (replace) {
    m_layout = layout;
    return;
  }
  for (int32_t id : layout.getCompanyIds()) m_layout.setShape(id, layout.getShape(id)->clone());
}

std::unique_ptr<OrderBase> Default::clone() const {
  auto copy = std::make_unique<Default>();
  copy->m_StartTime = m_StartTime;
  copy->m_layout = m_layout;
  return copy;
}

void Default::Serialize(kv::Archive& ar) {
  (void)LogicClassesRegistered();
  ar.BaseClass<OrderBase>(*this);
}

}  // namespace logic::order
