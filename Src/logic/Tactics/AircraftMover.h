#pragma once
// logic::squad::AircraftMover: flies the aircraft of one plane company along an air trajectory.
// Its task force sets the strike data (company prototype, strike point, time to the strike,
// approach heading, random or first trajectory) and adds it; Prepare then reads the company's
// flight preferences ("preferences/aircrafts/trajectories", the item of the company prototype),
// binds an air tracker so that the formation passes the strike point after the given time, gives
// each aircraft its LTracker and formation place, and posts the flight's display commands. Every
// 100 ms Step advances the tracker, moves each aircraft to its place, applies the "weapons" texts
// of the key points it passed and, for pursuing aircraft, steers the flight's anchor toward a
// nearby enemy. When the flight is over (or never started) the aircraft are removed from the
// battle.
// Created by class name through kv::PatternFactory<logic::squad::SquadBase> ("AircraftMover").
// Rules: logic thread only, inside the evaluation queue; units by id, looked up at each use; the
// maps are ordered by id, so every walk is the same on every client. The mover owns its tracker;
// the aircraft's LTrackers point into it.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "logic/Core/PointT.h"
#include "logic/Movement/MoverBase.h"

namespace dsp {
class TrajectoryAirTracker;
}  // namespace dsp

namespace logic {
class AirStrikeUnit;
class Unit;
}  // namespace logic

namespace logic::squad {

class AircraftMover : public MoverBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::AircraftMover";
  static constexpr int32_t kPeriod = 100;
  // m_TimeToStrike of this value takes the item's "target_time" instead.
  static constexpr int32_t kTimeFromPreferences = 1000000;
  // The item's "target_time" when it has none, seconds.
  static constexpr float kDefaultTargetTime = 10.0f;
  // At most this many trajectory nodes of an item are considered.
  static constexpr int32_t kMaxTrajectories = 2048;

  // How one weapon of an aircraft is used, as the trajectory's key points switched it.
  struct WeaponUsageInfo {
    // "offset", "isActive", "priority".
    void Serialize(kv::Archive& ar);

    int32_t offset = 0;      // distance of the aim point ahead of the aircraft, along its heading
    int32_t isActive = -1;   // 1 on; 0 switched off, not yet applied; -1 nothing to do
    float priority = 0.75f;  // in the entry of weapon 0 only: the aircraft's priority
  };

  // One aircraft's place in the flight.
  struct StSquadUnitInfo {
    // "pathID", "timeDelay", "weapons".
    void Serialize(kv::Archive& ar);

    int32_t pathID = -1;     // member index in the trajectory's formation
    int32_t timeDelay = 0;   // kept in saved games; unused
    std::map<int32_t, WeaponUsageInfo> weapons;  // by the unit's weapon index
  };

  AircraftMover();
  // Removes the aircraft left and deletes the tracker.
  ~AircraftMover() override;

  // "BaseClass<MoverBase>(*this)", "ProtoID(m_prototypeID)", "m_rAirstrikeBasePoint",
  // "m_TimeToStrike", "m_rArriveDirection", "m_PreviousTime", "m_pTr", "m_mapUnitInfo",
  // "m_usageWeaponInfo", "m_targetForAssault", "m_isRandomTrajectory".
  void Serialize(kv::Archive& ar) override;
  void Step(CombatState&) override;
  int32_t GetPeriod() const override { return kPeriod; }
  // Starts the flight.
  void Prepare() override;
  // True once the unit list is empty.
  bool IsFinished() const override { return m_units.empty(); }
  const Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {0.0f, 0.0f}; }

  // Applies one "weapons" text of a key point to an aircraft's weapon switches: items separated
  // by ";", each "name_index: value"; "weapon" on/off/other, "offset", "priority ...".
  static void ApplyWeaponsText(std::u16string_view text, std::map<int32_t, WeaponUsageInfo>& weapons);

  const dsp::TrajectoryAirTracker* getTracker() const { return m_pTr.get(); }

  int32_t m_prototypeID = -1;                       // the plane company's prototype
  common::PointT<float> m_rAirstrikeBasePoint{0.0f, 0.0f};  // the strike point
  int32_t m_TimeToStrike = 0;                       // ms from Prepare to the strike
  float m_rArriveDirection = 0.0f;                  // approach heading, radians
  int32_t m_PreviousTime = 0;                       // game ms of the previous Step
  std::unique_ptr<dsp::TrajectoryAirTracker> m_pTr; // the flight's tracker; none until Prepare
  std::map<int32_t, StSquadUnitInfo> m_mapUnitInfo; // by aircraft unit id
  std::map<int32_t, WeaponUsageInfo> m_usageWeaponInfo;  // kept in saved games; always empty
  // Aircraft id -> the unit it pursues (-1 none); pursued unit id -> how many aircraft pursue it.
  std::map<int32_t, int32_t> m_targetForAssault;
  bool m_isRandomTrajectory = false;

 protected:
  // A new, unbound air tracker for the flight.
  virtual std::unique_ptr<dsp::TrajectoryAirTracker> CreateTracker() const;
  // The per-aircraft step after the unit has been moved: its weapon switches and aim points.
  virtual void UpdateAircraft(Unit& unit);
  // Applies the "weapons" texts of the key points the aircraft's member passed in the last
  // advance to its weapon switches (inserting its entry when absent), and answers the entry.
  StSquadUnitInfo& ApplyPassedKeyPoints(int32_t unitID);
  // Damages every aircraft still held to death (no wreck, no immortality), then forgets the
  // formation places. The unit list keeps the ids.
  void DestroyAircraft();
  // Steers a pursuing aircraft's anchor toward its target, choosing one when it has none.
  void UpdatePursuit(AirStrikeUnit& aircraft);
};

}  // namespace logic::squad
