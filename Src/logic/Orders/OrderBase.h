#pragma once
// logic::order::OrderBase: the base of a group's orders, kept in the group's order queue; the front
// order is the group's current one. Only what the group's queue needs is here yet: the start time,
// the type id, cloning and the serializer. logic::order::Default (type id 0) is the order a new
// group starts with. An order keeps the layout its group's companies take; it is not archived yet
// (the orders' own archive forms come with the orders subsystem). Orders are created by class name through kv::PatternFactory<OrderBase>.
// Rules: logic thread only; a queue owns its orders.
#include <cstdint>
#include <memory>

#include "logic/Orders/Layout.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic::order {

class OrderBase : public kv::UsingClassFactory<OrderBase> {
 public:
  static constexpr const char* kTypeName = "class logic::order::OrderBase";

  OrderBase() = default;
  virtual ~OrderBase() = default;
  OrderBase(const OrderBase&) = delete;
  OrderBase& operator=(const OrderBase&) = delete;

  // The order's kind, the key by which the order rules tell orders apart.
  virtual int32_t getTypeId() const = 0;
  // A new copy of the order, its layout included.
  virtual std::unique_ptr<OrderBase> clone() const = 0;
  // The shape the order holds for the company; null when none.
  virtual const Shape* getShape(int32_t companyID) const { return m_layout.getShape(companyID); }
  // Gives the order a copy of the layout (the whole formation with replace, else only the
  // companies' shapes it names).
  virtual void setLayout(const Layout& layout, bool replace);
  const Layout& getLayout() const { return m_layout; }
  // "m_StartTime"; derived orders archive this part first.
  virtual void Serialize(kv::Archive& ar) { ar.Member("m_StartTime", m_StartTime); }

  int32_t m_StartTime = 0;  // game ms when the group took the order

 protected:
  Layout m_layout;
};

// The order of a group with nothing to do.
class Default : public OrderBase {
 public:
  static constexpr const char* kTypeName = "class logic::order::Default";
  int32_t getTypeId() const override { return 0; }
  std::unique_ptr<OrderBase> clone() const override;
  void Serialize(kv::Archive& ar) override;
};

}  // namespace logic::order
