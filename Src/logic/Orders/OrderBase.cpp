#include "logic/Orders/OrderBase.h"

namespace logic::order {

namespace {
const bool g_defaultRegistered = kv::PatternFactory<OrderBase>::getInstance().Register<Default>("Default");
}  // namespace

std::unique_ptr<OrderBase> Default::clone() const {
  auto copy = std::make_unique<Default>();
  copy->m_StartTime = m_StartTime;
  return copy;
}

void Default::Serialize(kv::Archive& ar) {
  (void)g_defaultRegistered;
  ar.BaseClass<OrderBase>(*this);
}

}  // namespace logic::order
