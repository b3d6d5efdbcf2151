#pragma once
// logic::LTracker: an aircraft's reference to its place in the flight that carries it: the air
// tracker of its aircraft mover (not owned) and its member index in the formation. The aircraft
// (logic::AirStrikeUnit) owns it; the aircraft mover gives a new one to each of its aircraft when
// the flight starts. When the aircraft is shot down it asks where it may come down
// (GetFallSector) and how long the fall to a chosen point takes (computeFall).
// Created by class name through kv::PatternFactory<logic::LTracker> ("LTracker") when a saved
// state is loaded; the archive then points it at the tracker the mover restored.
// Rules: logic thread only. Destroyed through its virtual destructor.
#include <cstdint>

#include "logic/Core/PointT.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace dsp {
class AircraftFallData;
class TrajectoryAirTracker;
}  // namespace dsp

namespace logic {

// Where a shot-down aircraft may come down: a sector around the point below it.
struct FallArea {
  float nearDistance = 0.0f;  // nearest distance from the origin
  float farDistance = 0.0f;   // farthest distance from the origin
  float heading = 0.0f;       // the sector's middle direction, radians
  float width = 0.0f;         // the sector's angular width, radians
  common::PointT<float> origin;  // the aircraft's point on the ground
};

class LTracker : public kv::UsingClassFactory<LTracker> {
 public:
  static constexpr const char* kTypeName = "class logic::LTracker";

  LTracker() = default;
  LTracker(dsp::TrajectoryAirTracker* tracker, int32_t formationID)
      : m_pTracker(tracker), m_iFormationID(formationID) {}
  virtual ~LTracker() = default;
  LTracker(const LTracker&) = delete;
  LTracker& operator=(const LTracker&) = delete;

  // "Cross(m_pTracker)", "m_iFormationID".
  virtual void Serialize(kv::Archive& ar);
  // The tracker's strike sector of the member: where the aircraft may fall from where it flies
  // now. Without a tracker a sector of one point at the map's origin.
  virtual FallArea GetFallSector() const;
  // The time in whole ms the aircraft needs to fall from its flight to the point, as the tracker
  // plans it; fills fallData with the velocity at the end of its dive. 0 (and no direction)
  // without a tracker.
  virtual int32_t computeFall(const common::PointT<float>& point, dsp::AircraftFallData& fallData) const;

  dsp::TrajectoryAirTracker* m_pTracker = nullptr;  // the mover's tracker
  int32_t m_iFormationID = -1;                      // the aircraft's place in its formation
};

}  // namespace logic
