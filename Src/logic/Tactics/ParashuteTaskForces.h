#pragma once
// The paratroop task forces:
// - ParashuteDelivery ("ParashuteDelivery"): the flight of the delivery's first stage. Start gives
//   each plane company whose group is on the first stage a ParashuteDeliveryMover set from that
//   order and drops the other companies (so one planned for the second stage holds none); each
//   Step marks complete the companies whose planes passed the drop point, which ends the stage.
// - Parashute ("Parashute"): the drop itself. The second delivery stage has already put the
//   paratroopers at their landing places under their parachutes; Start schedules each one's jump
//   (the plane passes over the places in the order of their distance along its heading) and fall,
//   turns him to a random heading and posts a dsp::Paratrooper that shows it; Step lands each one
//   when his time has passed and, with the last landing, gives the companies back their own
//   prototypes and completes their paratrooper order.
// The timing comes from the console variables "parachute_plane_V", "parachute_falling_time" and
// "parachute_falling_percent", read when a drop starts: a running drop keeps its schedule.
// Rules: logic thread only; units and companies are named by id and looked up at each use.
#include <cstdint>
#include <map>
#include <memory>

#include "logic/Tactics/AirstrikeTaskForce.h"
#include "logic/Tactics/TaskForce.h"
#include "zorez/Text/kvString.h"

namespace logic::taskforce {

class ParashuteDelivery : public Airstrike {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::ParashuteDelivery";

  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<ParashuteDelivery>(); }
  // The air-strike part as "BaseClass".
  void Serialize(kv::Archive& ar) override;
  // One delivery mover per company on the first stage, in list order; the others are dropped.
  void Start() override;
  void Step(CombatState&) override { UpdateOrderCompletion(); }
  // Marks complete, in its first-stage order, every company whose planes passed the drop point.
  void UpdateOrderCompletion() override;
};

class Parashute : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Parashute";
  // How long a landed paratrooper may not move, fire, change state or idle.
  static constexpr int32_t kLandingRestrictionMs = 4000;

  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Parashute>(); }
  // "BaseClass<TaskForce>(*this)", then without names: m_ProtoName, m_landingTimes, m_startTime,
  // m_planeCompanyID, m_combatantID.
  void Serialize(kv::Archive& ar) override;
  // Schedules the jumps of every company's units and posts their display commands, then records
  // the start time. Nothing without companies or without the plane's company and its first unit;
  // a company whose group is not on a paratrooper order ends the scheduling there, and the start
  // time stays 0.
  void Start() override;
  // Lands every paratrooper whose time has passed; in the step that lands the last one, converts
  // the companies and completes their order.
  void Step(CombatState& state) override;

  kv::kvString m_ProtoName;                   // the paratroop company prototype; kept, not used
  std::map<int32_t, int32_t> m_landingTimes;  // unit id -> ms after m_startTime, until he lands
  int32_t m_startTime = 0;                    // game ms of Start
  int32_t m_planeCompanyID = -1;              // the company of the plane that carries them
  int32_t m_combatantID = -1;                 // who ordered the drop

 private:
  void LandCompanies(CombatState& state);
};

}  // namespace logic::taskforce
