#include "logic/Orders/BasicOrders.h"

namespace logic::order {

namespace {

// Shows the formation of the order this one follows.
void ShowLastOrdersFormation(const OrderBase* last, Layout& shown) {
  if (last != nullptr) shown = last->getVisualizationLayout();
}

}  // namespace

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

void CancelActivity::takeOver(const OrderBase* last) { ShowLastOrdersFormation(last, m_VisualizationLayout); }

void Rotate::takeOver(const OrderBase* last) { ShowLastOrdersFormation(last, m_VisualizationLayout); }

void Rotate::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_fDirection", m_fDirection);
}

void Idle::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_eStatus", m_eStatus);
}

}  // namespace logic::order
