#pragma once
// The orders that tie a group to the map's fortifications: FortificationOccupy sends the group's
// company into the fortification of that number in the manager's list, FortificationLeave takes it
// out again, and FirepointSupport is the standing order of the company that mans the windows of
// the house with that id.
// Rules: logic thread only.
#include <cstdint>
#include <list>
#include <memory>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Orders/OrderBase.h"

namespace logic::order {

// Occupy fortification m_nFortNumber (-1: the one nearest the destination, chosen when the order
// is initialised). "BaseClass<OrderBase>(*this)", "m_nFortNumber".
class FortificationOccupy : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::FortificationOccupy";
  FortificationOccupy() = default;
  int32_t getTypeId() const override { return kOrderFortificationOccupy; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new FortificationOccupy(*this)); }
  void Serialize(kv::Archive& ar) override;
  // The fortification's position when the manager has a record for the number; else none.
  std::list<common::PointT<float>> getWaypoints(int32_t companyID) const override;
  // Marks the order initialised. When the group's first company is still in its initial state
  // (bit 0x400), picks the nearest fortification if none is named, moves the destination onto
  // the fortification and gives the company its default formation shape there. Always 0.
  int32_t initialize(int32_t groupID) override;

  int32_t m_nFortNumber = -1;

 protected:
  FortificationOccupy(const FortificationOccupy&) = default;
};

// Leave the fortification for the shapes of the destination. "BaseClass<OrderBase>(*this)".
class FortificationLeave : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::FortificationLeave";
  FortificationLeave() = default;
  int32_t getTypeId() const override { return kOrderFortificationLeave; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new FortificationLeave(*this)); }
  void Serialize(kv::Archive& ar) override { ar.BaseClass<OrderBase>(*this); }

 protected:
  FortificationLeave(const FortificationLeave&) = default;
};

// The standing order of a firing point's company. "BaseClass<OrderBase>(*this)", "m_nFortNumber".
class FirepointSupport : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::FirepointSupport";
  FirepointSupport() = default;
  int32_t getTypeId() const override { return kOrderFirepointSupport; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new FirepointSupport(*this)); }
  void Serialize(kv::Archive& ar) override;

  int32_t m_nFortNumber = -1;  // the id of the house whose firepoints the company mans

 protected:
  FirepointSupport(const FirepointSupport&) = default;
};

}  // namespace logic::order
