#pragma once
// The task forces of the orders that stop or suspend a group's activity:
// - CancelActivity: every company stops and holds the formation it stands in (movers only, no
//   attackers); the order completes at once.
// - Idle: the same hold; the companies complete only once the idle order is released.
// - NeutralBehaviour: does nothing and keeps the order from completing.
// Registered by their bare class names. Rules: logic thread only; companies by id.
#include <cstdint>
#include <memory>

#include "logic/Tactics/TaskForce.h"

namespace logic::taskforce {

class CancelActivity : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::CancelActivity";
  static constexpr int32_t kPeriod = 300;

  // "BaseClass<TaskForce>(*this)".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<CancelActivity>(); }
  // Every existing company gets a mover holding the shape of its present places; the group's
  // order gets the layout of those places.
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // Marks every existing company complete in its group's order.
  void UpdateOrderCompletion() override;
};

class Idle : public CancelActivity {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Idle";

  // "BaseClass<CancelActivity>(*this)".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Idle>(); }
  // Marks a company complete only while its group's order is an idle order that was released
  // (status 1); otherwise leaves the order alone.
  void UpdateOrderCompletion() override;
};

class NeutralBehaviour : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::NeutralBehaviour";

  // "BaseClass<TaskForce>(*this)".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<NeutralBehaviour>(); }
  // The step runs once.
  int32_t GetPeriod() override { return squad::SquadBase::kPeriodNever; }
  // Marks the companies not complete, in order, up to the first one that no longer exists.
  void UpdateOrderCompletion() override;
};

}  // namespace logic::taskforce
