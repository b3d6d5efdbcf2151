#pragma once
// The transport orders: TransportLoading (the group's infantry and guns get into vehicles) and
// TransportUnloading (they get out in a given formation). When one becomes the group's current
// order, initialize finds every transportable company of the group a transport company (the one
// it travelled in last when that still has enough vehicles, else a new one brought in from the
// nearest reinforcement point), joins it to the group, pairs the two and writes the shapes the
// vehicles wait at into this order and into the group's later orders. The transport rules and
// task forces read those shapes.
// A company is transportable when its unit prototype's unit_class bits 0xF00 are 0x100 (infantry
// and guns); a transport company carries company state bit 4.
// Rules: logic thread only; an order owns its layouts.
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Orders/OrderBase.h"

namespace logic {
class Company;
class CompanyPrototype;
}  // namespace logic

namespace logic::order {

// Get into transports. "BaseClass<OrderBase>(*this)", "m_CreationTransportPosition".
class TransportLoading : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::TransportLoading";
  // Infantry soldiers one vehicle carries.
  static constexpr int32_t kSoldiersPerVehicle = 8;
  // New vehicles stand this far (map units) along the route from the company.
  static constexpr float kArrivalDistance = 150.0f;

  TransportLoading() = default;
  int32_t getTypeId() const override { return kOrderTransportLoading; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new TransportLoading(*this)); }
  void Serialize(kv::Archive& ar) override;
  // Pairs every transportable company of the group with a transport company (found or created)
  // and attaches it; 1 when any transport was attached (the groups changed), else 0.
  int32_t initialize(int32_t groupID) override;

  // Whether the company's unit class marks it as carried by transports.
  static bool isTransportable(const Company& company);
  // The vehicles the company needs: 0 without a prototype; ceil(n / 8) for infantry, else n.
  static int32_t calcTransportCount(const CompanyPrototype* prototype, int32_t unitCount);
  // The company prototype's own "transport_company", else (with a warning) the race's default.
  // Null when neither names a known company prototype.
  static const CompanyPrototype* getTransportCompanyPrototype(const CompanyPrototype* prototype, int32_t raceIndex);
  // The transport company the carried company last travelled in when it has at least `needed`
  // live vehicles; those are shown at once and, unless it last carried this company, its surplus
  // empty vehicles are destroyed. Null otherwise.
  static Company* findTransport(Company& carried, int32_t needed);
  // A new transport company for the carried company, its vehicles faded in: at the creation shape
  // for a company being created (state 0x400), else along the route to the nearest reinforcement
  // point, facing the company. Null when the company is not transportable, has no usable
  // transport prototype or the creation fails.
  static Company* createTransportCompany(Company& carried, const Shape* creationShape);
  // Gives the transport its waiting shape in this order, moves it into the carried company's
  // group and gives it a shape in each later order that has one for the carried company. False
  // when the carried company has no group.
  bool attachTransport(Company& transport, Company& carried, bool isNew);
  // Where the transport's vehicles wait for the carried company, at a point they can stand on.
  static std::unique_ptr<Shape> makeLoadingShape(const Company& transport, const Company& carried);

  const Layout& getCreationTransportPosition() const { return m_CreationTransportPosition; }
  // Under company id 0: the shape at which new vehicles appear (reinforcements by vehicle).
  Layout m_CreationTransportPosition;

 protected:
  TransportLoading(const TransportLoading&) = default;
};

// Get out of the transports in m_UnloadDestination. "BaseClass<TransportLoading>(*this)",
// "m_UnloadDestination", "m_StartFlags".
class TransportUnloading : public TransportLoading {
 public:
  static constexpr const char* kTypeName = "class logic::order::TransportUnloading";

  TransportUnloading() = default;
  int32_t getTypeId() const override { return kOrderTransportUnloading; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new TransportUnloading(*this)); }
  void Serialize(kv::Archive& ar) override;
  // The anchor of the company's shape: from the destination once initialised, else from
  // m_UnloadDestination; empty without a shape.
  std::list<common::PointT<float>> getWaypoints(int32_t companyID) const override;
  // Loads first when an unload formation is given; records the group's companies in
  // m_StartFlags and gives each carried company its unload shape and its transport the shape it
  // waits at.
  int32_t initialize(int32_t groupID) override;

  // The shape at which the carried company's transport waits while it gets out at `unloadShape`;
  // null when the company, the shape or the transport is missing.
  std::unique_ptr<Shape> makeUnloadShape(const Company& carried, const Shape* unloadShape) const;

  // False for a company not in the map.
  bool getStartFlag(int32_t companyID) const;
  // Sets a recorded company's flag to false; never adds one.
  void clearStartFlag(int32_t companyID);

  Layout m_UnloadDestination;             // one shape per carried company (and, once initialised, transport)
  std::map<int32_t, bool> m_StartFlags;   // the group's companies at initialisation

 protected:
  TransportUnloading(const TransportUnloading&) = default;
};

}  // namespace logic::order
