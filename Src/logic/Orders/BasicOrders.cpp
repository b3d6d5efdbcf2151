#include "logic/Orders/BasicOrders.h"

namespace logic::order {

void Default::Serialize(kv::Archive& ar) {
  if (ar.IsSaving()) {
    ar.BaseClass<OrderBase>(*this);
    return;
  }
  switch (ar.NodeVersion()) {
    case 0:  // records without a version count as version 1
    case 1:
      OrderBase::Serialize(ar);
      break;
    case kArchiveVersion:
      ar.BaseClass<OrderBase>(*this);
      break;
    default:  // a later version: nothing of it can be read
      break;
  }
}

void CancelActivity::takeOver(const OrderBase* last) { showFormationOf(last); }

void Rotate::takeOver(const OrderBase* last) { showFormationOf(last); }

void Rotate::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_fDirection", m_fDirection);
}

void Idle::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_eStatus", m_eStatus);
}

}  // namespace logic::order
