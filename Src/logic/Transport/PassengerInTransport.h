#pragma once
// logic::squad::PassengerInTransport: keeps the units of a passenger company with the vehicles
// that carry them. Soldiers ride inside: every period each is put on its vehicle's position and
// heading. Towed guns ride outside: each hangs at its tractor's coupling point and trails behind
// it, never more than a quarter turn off the tractor's axis, and swings slowly while the tractor
// reverses. In creation mode the squad first puts a new company's units into its transports
// (Prepare alone, without a schedule). A passenger leaves the squad when it or its vehicle is gone
// or when its vehicle is reported arrived (OnTransportArrived).
// Created by class name through kv::PatternFactory<logic::squad::SquadBase> ("PassengerInTransport").
// Rules: logic thread only, inside the evaluation queue; m_units and m_listLastFrameInfo stay
// paired, entry by entry.
#include <cstdint>
#include <list>

#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Movement/MoverBase.h"

namespace logic {
class Company;
}  // namespace logic

namespace logic::squad {

class PassengerInTransport : public MoverBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::PassengerInTransport";
  static constexpr int32_t kRecalculationTime = 50;
  // How fast a towed gun swings while its tractor reverses, rad/s.
  static constexpr float kReverseSwing = 0.35f;

  // One passenger as seen at the last update; new records are all zero.
  struct StLastFrameInfo {
    Position transportPosition;  // the vehicle's position and heading
    common::PointT<float> passengerPoint;
    // Two unnamed values, the position first.
    void Serialize(kv::Archive& ar);
  };

  // The factory's squad: neither inside nor creating.
  PassengerInTransport() = default;
  PassengerInTransport(bool passengerInside, bool creation)
      : m_bPassengerInside(passengerInside), m_bCreation(creation) {}

  // "BaseClass" (the MoverBase part), "m_bPassengerInside", "m_RecalculationTime",
  // "m_listLastFrameInfo", "m_bCreation".
  void Serialize(kv::Archive& ar) override;
  // Moves every passenger with its vehicle.
  void Step(CombatState& state) override;
  int32_t GetPeriod() const override { return m_RecalculationTime; }
  // In creation mode boards the company into its transports; then takes each passenger off the
  // traffic, tells the display it rides and runs one step. Nothing without a battle or passengers.
  void Prepare() override;
  bool IsFinished() const override { return m_units.empty(); }
  const Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {0.0f, 0.0f}; }

  // The vehicle arrived where its passengers get off: they (and passengers already gone) leave
  // the squad. Without a battle every passenger leaves.
  void OnTransportArrived(int32_t transportID);

  int32_t m_RecalculationTime = kRecalculationTime;  // the period, game ms
  std::list<StLastFrameInfo> m_listLastFrameInfo;    // one per entry of m_units
  bool m_bPassengerInside = false;                   // the passengers are infantry, riding inside
  bool m_bCreation = false;                          // the company is being created in its transports

 private:
  // Creation mode: each vehicle in order takes its share of the company's units in order.
  void boardCompany(CombatState& state, const Company& passengers, const Company& transports);
};

}  // namespace logic::squad
