#pragma once
// The paratroop orders. A drop passes through the queues of two groups:
// - ParashuteDeliveryFirstStage ("ParashuteDeliveryFirstStage", type 18): the transport aircraft
//   flies to the drop area; it only carries what the flight task force reads.
// - ParashuteDeliverySecondStage ("ParashuteDeliverySecondStage", type 19), queued behind the first:
//   its initialize creates the paratroop company under the battle's flagged combatant with every
//   soldier hanging under the parachute prototype at its drop slot, a group for it, and pushes the
//   next two orders to that group.
// - Parashute ("Parashute" and "class logic::taskforce::Parashute", type 15): the fall; it keeps
//   the unit prototype each soldier had before the parachute, so the falling task force can give
//   it back, and the paratroop company prototype.
// - ParashuteLanded ("ParashuteLanded", type 17), queued behind the fall: its initialize hands the
//   companies to the ordering combatant and sends every soldier to its landing slot.
// Rules: logic thread only. Prototypes are referenced, never owned (the prototype store keeps them).
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Orders/OrderBase.h"
#include "zorez/Text/kvString.h"

namespace logic {
class CompanyPrototype;
class UnitPrototype;
}  // namespace logic

namespace logic::order {

class ParashuteDeliveryFirstStage : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::ParashuteDeliveryFirstStage";
  ParashuteDeliveryFirstStage() = default;
  int32_t getTypeId() const override { return kOrderParashuteDeliveryFirstStage; }
  std::unique_ptr<OrderBase> clone() const override {
    return std::unique_ptr<OrderBase>(new ParashuteDeliveryFirstStage(*this));
  }
  // "BaseClass<OrderBase>(*this)", "m_prototypeID", "m_originalPoint", "m_direction",
  // "m_attackType", "m_timeToDeliver", "m_bPassedNeedPoint", "m_isRandomTrajectory".
  void Serialize(kv::Archive& ar) override;

  int32_t m_prototypeID = -1;            // the aircraft company prototype
  common::PointT<float> m_originalPoint{-10000.0f, -10000.0f};  // the drop point ordered
  float m_direction = 0.0f;              // radians: the approach
  int32_t m_attackType = -1;             // kind of delivery; the paratroop command sets 0
  int32_t m_timeToDeliver = INT32_MAX;   // game ms
  bool m_bPassedNeedPoint = false;       // set by the flight task force past the drop point
  bool m_isRandomTrajectory = false;

 protected:
  ParashuteDeliveryFirstStage(const ParashuteDeliveryFirstStage&) = default;
};

class ParashuteDeliverySecondStage : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::ParashuteDeliverySecondStage";
  // The company prototype every soldier falls under.
  static constexpr const char16_t* kParachutePrototype = u"A_X.Parachutes";

  ParashuteDeliverySecondStage() = default;
  int32_t getTypeId() const override { return kOrderParashuteDeliverySecondStage; }
  std::unique_ptr<OrderBase> clone() const override {
    return std::unique_ptr<OrderBase>(new ParashuteDeliverySecondStage(*this));
  }
  // "BaseClass<OrderBase>(*this)", "m_combatantID", "m_companyID", "m_planeCompanyID",
  // "m_position", "m_CompanyProtoName".
  void Serialize(kv::Archive& ar) override;
  // The drop: creates the paratroop company under the flagged combatant at m_position, its
  // soldiers under parachutes, its group with a Parashute and a ParashuteLanded order; 1 then.
  // 0 and nothing created for a negative m_combatantID, no flagged combatant, or a paratroop or
  // parachute prototype the store does not know.
  int32_t initialize(int32_t groupID) override;
  void setCompanyProtoName(const kv::kvString& name) { m_CompanyProtoName = name; }

  int32_t m_combatantID = -1;     // who ordered the drop
  int32_t m_companyID = -1;       // the id asked for; replaced by the one given
  int32_t m_planeCompanyID = -1;  // the aircraft company
  Position m_position{-10000.0f, -10000.0f, 0.0f};  // drop point and heading
  kv::kvString m_CompanyProtoName;  // the paratroop company prototype

 protected:
  ParashuteDeliverySecondStage(const ParashuteDeliverySecondStage&) = default;
};

class Parashute : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::Parashute";
  Parashute() = default;
  int32_t getTypeId() const override { return kOrderParashute; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Parashute(*this)); }
  // "BaseClass<OrderBase>(*this)", "m_ProtoName", "m_combatantID", "m_planeCompanyID", then the
  // map inline: "size", and per entry (ascending unit id) "key" and the prototype reference
  // "Cross(it->second)" ("Cross(proto)" when loading); last "Cross(m_companyPrototype)". A map
  // larger than the battle could hold fails the read.
  void Serialize(kv::Archive& ar) override;
  void setProtoName(const kv::kvString& name) { m_ProtoName = name; }

  kv::kvString m_ProtoName;  // the paratroop company prototype
  int32_t m_combatantID = -1;
  int32_t m_planeCompanyID = -1;
  // The unit prototype each soldier had before the parachute, by unit id.
  std::map<int32_t, const UnitPrototype*> m_unitPrototypes;
  const CompanyPrototype* m_companyPrototype = nullptr;

 protected:
  Parashute(const Parashute&) = default;
};

class ParashuteLanded : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::ParashuteLanded";
  ParashuteLanded() = default;
  int32_t getTypeId() const override { return kOrderParashuteLanded; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new ParashuteLanded(*this)); }
  // "BaseClass<OrderBase>(*this)", "m_combatantID", "m_companies".
  void Serialize(kv::Archive& ar) override;
  // Hands the companies to m_combatantID and sends each live soldier to its slot of its company's
  // shape; 1. Companies and units that no longer exist are skipped.
  int32_t initialize(int32_t groupID) override;

  int32_t m_combatantID = -1;  // who receives the companies
  std::list<int32_t> m_companies;

 protected:
  ParashuteLanded(const ParashuteLanded&) = default;
};

}  // namespace logic::order
