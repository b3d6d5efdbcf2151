#pragma once
// logic::order::OrderBase: what a company group is to do, kept in the group's order queue (the
// front order is the group's current one). An order carries the formation its companies are to
// take (m_Destination), the formation shown to the player (m_VisualizationLayout, clones of the
// same shapes), the set of companies that have completed it, and its type id, by which the order
// rules, the tactics layer and the interface tell orders apart. Orders are created by class name
// through kv::PatternFactory<OrderBase> and archived as owned objects: a derived class writes its
// base part as "BaseClass<OrderBase>(*this)" and then its own members.
// The registration "OrderBase" itself creates nothing, so a stored order whose class resolves to
// it (an unknown class falls back to the base) fails the load.
// Rules: logic thread only; a queue owns its orders and an order owns its two layouts.
#include <cstdint>
#include <list>
#include <memory>
#include <set>

#include "logic/Core/PointT.h"
#include "logic/Orders/Layout.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace logic::order {

// The type ids of the order classes; 1 and 8 belong to no class. The values are fixed: saved
// games, the order rules and the interface know them.
enum OrderTypeId : int32_t {
  kOrderDefault = 0,
  kOrderCancelActivity = 2,
  kOrderMovement = 3,
  kOrderAttack = 4,
  kOrderAttackGround = 5,
  kOrderTransportLoading = 6,
  kOrderTransportUnloading = 7,
  kOrderNeutral = 9,
  kOrderAirstrike = 10,
  kOrderFortificationOccupy = 11,
  kOrderAntiaircraftMode = 12,
  kOrderFortificationLeave = 13,
  kOrderRotate = 14,
  kOrderParashute = 15,
  kOrderIdle = 16,
  kOrderParashuteLanded = 17,
  kOrderParashuteDeliveryFirstStage = 18,
  kOrderParashuteDeliverySecondStage = 19,
  kOrderFirepointSupport = 20,
};

// A target marker of an order: a point, a unit, or neither.
struct WaypointTarget {
  float x = -10000.0f;  // -10000, -10000: no point
  float y = -10000.0f;
  int32_t unitID = -1;  // -1: no unit
  bool operator==(const WaypointTarget&) const = default;
};

// What the interface draws for a queued order, asked per company of the group.
class WaypointsInfo {
 public:
  virtual ~WaypointsInfo() = default;
  // The points the company passes, in order; the base has none.
  virtual std::list<common::PointT<float>> getWaypoints(int32_t companyID) const;
  // The companies the company is to attack; the base has none.
  virtual std::list<int32_t> getTargetCompanies(int32_t companyID) const;
  // The company's target marker; the base has no point and no unit.
  virtual WaypointTarget getTarget(int32_t companyID) const;
};

class OrderBase : public kv::UsingClassFactory<OrderBase>, public WaypointsInfo {
 public:
  static constexpr const char* kTypeName = "class logic::order::OrderBase";

  OrderBase() = default;
  ~OrderBase() override = default;
  OrderBase& operator=(const OrderBase&) = delete;

  // Called while the order is queued, with the queue's last order (null for an empty queue).
  virtual void takeOver(const OrderBase* last);
  // "m_Modifiers", "m_Destination", "m_CompleteCompanies", "m_StartTime", "m_prolonged",
  // "m_initialized", "m_VisualizationLayout".
  virtual void Serialize(kv::Archive& ar);
  // A new, equal and independent order of the same class (layouts deep-copied).
  virtual std::unique_ptr<OrderBase> clone() const = 0;
  // Whether this order, the queue's last, swallows the newer one appended behind it (the queue
  // then deletes the newer one). The base never does.
  virtual bool absorb(const OrderBase& newer);
  // Prepares the current order for the group once; 1 when the set of groups changed. The base
  // sets m_initialized and answers 0.
  virtual int32_t initialize(int32_t groupID);
  virtual int32_t getTypeId() const = 0;
  // The company's shape in the destination layout, or a shared default rectangle kept until exit
  // (never null, never owned by the caller).
  const Shape& getCompanyShape(int32_t companyID) const;
  const Layout& getDestination() const { return m_Destination; }
  const Layout& getVisualizationLayout() const { return m_VisualizationLayout; }
  // Deep-copies the layout into the destination and, with both, into the visualisation layout.
  void setLayout(const Layout& layout, bool both);
  // With a shape: it becomes the company's destination shape and a clone of it the shown one.
  // Without: the company's shape leaves both layouts.
  virtual void setCompanyShape(int32_t companyID, std::unique_ptr<Shape> shape);
  // The class's fixed type name ("class logic::order::Movement").
  kv::kvString getName() const;
  // The developer's one-line description: the class name and the type id ("%s (type %d)").
  virtual kv::kvString getDebugDescription() const;

  // Marks the company complete or not; the id -1 is ignored.
  void setCompanyComplete(int32_t companyID, bool complete);
  bool isCompanyComplete(int32_t companyID) const { return m_CompleteCompanies.count(companyID) != 0; }
  const std::set<int32_t>& getCompleteCompanies() const { return m_CompleteCompanies; }

  bool m_initialized = false;
  // True: queued behind the group's current orders; false: pushing it clears the group's queue.
  bool m_prolonged = false;
  // Bit 0: the task force ignores enemies; bit 1: the companies ignore the group's common speed.
  int32_t m_Modifiers = 0;
  int32_t m_StartTime = 0;  // game ms at which the group queued the order

 protected:
  // Copies every field, both layouts deep.
  OrderBase(const OrderBase&) = default;
  // Shows the formation of the order this one follows: copies its visualisation layout; without
  // one keeps its own.
  void showFormationOf(const OrderBase* last);

  Layout m_Destination;
  std::set<int32_t> m_CompleteCompanies;
  Layout m_VisualizationLayout;
};

}  // namespace logic::order
