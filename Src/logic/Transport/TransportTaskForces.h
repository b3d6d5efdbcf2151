#pragma once
// The transport task forces that the order rules create: TransportLoading boards a passenger
// company into its transport company at the transport's formation shape, TransportInside keeps a
// boarded company with its vehicles, and TransportUnloading sets the passengers down at the
// order's destination. Their squads, steps and saved forms come with the transport subsystem;
// until then each holds what the rules give it and its companies.
// Rules: logic thread only; companies are named by id.
#include <cstdint>
#include <memory>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/Position.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/TaskForce.h"

namespace logic::taskforce {

class TransportLoading : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::TransportLoading";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<TransportLoading>(); }
  // The transport company's formation at the boarding place (a copy of the order's shape).
  std::unique_ptr<Shape> m_pTransportDestination;
};

class TransportInside : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::TransportInside";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<TransportInside>(); }
};

class TransportUnloading : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::TransportUnloading";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<TransportUnloading>(); }
  int32_t m_nPassengerCompanyID = -1;       // the company to set down; -1 none
  Position m_rDestinationLayoutPosition{};  // the destination's reference point and angle
};

}  // namespace logic::taskforce
