#pragma once
// The orders without a plan of their own beyond the base fields: the group's resting order
// Default, the halt order CancelActivity, the hold order Idle, the turn order Rotate and the order
// of fortifications' technical companies, Neutral. What a group does under each is decided by the
// order rule and task force chosen for its type id.
// CancelActivity, Idle and Rotate show the formation of the order they follow: taking over the
// queue's last order copies its visualisation layout.
// Rules: logic thread only.
#include <cstdint>
#include <memory>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Orders/OrderBase.h"

namespace logic::order {

// The group's resting order. Archived at class version 2 as "BaseClass<OrderBase>(*this)";
// version-1 records hold the base members directly.
class Default : public OrderBase {
 public:
  static constexpr const char* kTypeName = "class logic::order::Default";
  static constexpr int32_t kArchiveVersion = 2;
  Default() = default;
  int32_t getTypeId() const override { return kOrderDefault; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Default(*this)); }
  void Serialize(kv::Archive& ar) override;

 protected:
  Default(const Default&) = default;
};

// Stop where you stand. Archived as the base members directly, without a base-class node.
class CancelActivity : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::CancelActivity";
  CancelActivity() = default;
  int32_t getTypeId() const override { return kOrderCancelActivity; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new CancelActivity(*this)); }
  // Shows the last order's formation: copies its visualisation layout; without one keeps its own.
  void takeOver(const OrderBase* last) override;
  void Serialize(kv::Archive& ar) override { OrderBase::Serialize(ar); }

 protected:
  CancelActivity(const CancelActivity&) = default;
};

// The order of a fortification's technical company; it never finishes.
class Neutral : public OrderBase {
 public:
  static constexpr const char* kTypeName = "class logic::order::Neutral";
  Neutral() = default;
  int32_t getTypeId() const override { return kOrderNeutral; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Neutral(*this)); }
  void Serialize(kv::Archive& ar) override { ar.BaseClass<OrderBase>(*this); }

 protected:
  Neutral(const Neutral&) = default;
};

// Turn the group's companies to a heading. "BaseClass<OrderBase>(*this)", "m_fDirection".
class Rotate : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::Rotate";
  Rotate() = default;
  int32_t getTypeId() const override { return kOrderRotate; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Rotate(*this)); }
  // As CancelActivity's.
  void takeOver(const OrderBase* last) override;
  void Serialize(kv::Archive& ar) override;

  float m_fDirection = 0.0f;  // radians

 protected:
  Rotate(const Rotate&) = default;
};

// Hold until released. "BaseClass<OrderBase>(*this)", "m_eStatus".
class Idle : public CancelActivity {
 public:
  static constexpr const char* kTypeName = "class logic::order::Idle";
  static constexpr int32_t kHolding = 0;
  static constexpr int32_t kReleased = 1;
  Idle() = default;
  int32_t getTypeId() const override { return kOrderIdle; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Idle(*this)); }
  void Serialize(kv::Archive& ar) override;

  // kHolding while the group holds; kReleased once the hold is released (its task force then
  // completes the companies).
  int32_t m_eStatus = kHolding;

 protected:
  Idle(const Idle&) = default;
};

}  // namespace logic::order
