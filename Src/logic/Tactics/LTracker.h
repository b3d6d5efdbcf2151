#pragma once
// logic::LTracker: an aircraft's reference to its place in the flight that carries it. The
// aircraft (logic::AirStrikeUnit) owns it; the aircraft mover gives a new one to each of its
// aircraft when the flight starts. When the aircraft is shot down it asks its tracker where it may
// come down (getFallArea) and how long the fall to a chosen point takes (computeFall).
// Created by class name through kv::PatternFactory<logic::LTracker> ("LTracker") when a saved
// state is loaded.
// This record is not yet bound to a flight (the display-side air tracker comes with the aircraft
// mover): it answers a fall area of one point at the map's origin and a fall of 0 ms with no
// direction.
// Rules: logic thread only. Destroyed through its virtual destructor.
#include <cstdint>

#include "logic/Combat/MapPoint.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace dsp {
class AircraftFallData;
}  // namespace dsp

namespace logic {

class Unit;

// Where a shot-down aircraft may come down: a sector around the point below it.
struct FallArea {
  float nearDistance = 0.0f;  // nearest distance from the origin
  float farDistance = 0.0f;   // farthest distance from the origin
  float heading = 0.0f;       // the sector's middle direction, radians
  float width = 0.0f;         // the sector's angular width, radians
  MapPoint origin;            // the aircraft's point on the ground
};

class LTracker : public kv::UsingClassFactory<LTracker> {
 public:
  static constexpr const char* kTypeName = "class logic::LTracker";

  LTracker() = default;
  virtual ~LTracker() = default;
  LTracker(const LTracker&) = delete;
  LTracker& operator=(const LTracker&) = delete;

  // "m_iFormationID".
  virtual void Serialize(kv::Archive& ar);
  // The sector the aircraft may fall into from where it flies now.
  virtual FallArea getFallArea() const;
  // The time in ms the aircraft needs to fall from its flight to the point; fills fallData with
  // the direction of its dive.
  virtual int32_t computeFall(const MapPoint& point, dsp::AircraftFallData& fallData) const;

  int32_t m_iFormationID = -1;  // the aircraft's place in its flight's formation
};

// Queues the display of a shot-down aircraft's fall: to the point in fallTime ms along the fall
// data, onto the crash site's wreck (map entity id and its map-entity prototype; -1 for none).
void CreateAircraftDeathCommand(const Unit& aircraft, const MapPoint& point, int32_t fallTime,
                                const dsp::AircraftFallData& fallData, int32_t wreckID, int32_t wreckPrototypeID);

}  // namespace logic
