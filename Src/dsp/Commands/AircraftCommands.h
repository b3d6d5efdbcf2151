#pragma once
// The logic's side of a shot-down aircraft's display: where it comes down, how long the fall
// takes and the direction of its final dive. The logic fills dsp::CmdAircraft2Death and pushes it;
// the display hands it to the aircraft's flight command, which flies the fall.
#include <cstdint>

#include "dsp/Commands/UnitCommands.h"
#include "zorez/Archive/Archive.h"

namespace dsp {

// How a falling aircraft moves as its trajectory tracker computed it: the direction of the dive
// at the crash point (x, y, z; x and z horizontal, y up; any length).
class AircraftFallData {
 public:
  static constexpr const char* kTypeName = "class dsp::AircraftFallData";

  AircraftFallData() = default;
  AircraftFallData(const AircraftFallData&) = default;
  AircraftFallData& operator=(const AircraftFallData&) = default;
  virtual ~AircraftFallData() = default;

  // The three floats as one value, "m_vDirection".
  virtual void Serialize(kv::Archive& ar);

  float m_vDirection[3] = {0.0f, 0.0f, 0.0f};
};

// A destroyed aircraft falls to a point of the ground in a given time.
class CmdAircraft2Death : public cmd::DestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdAircraft2Death";

  // The destruction defaults and no fall (a loaded command fills the rest).
  CmdAircraft2Death() = default;
  // The unit falls to (x, z) of the ground in fallTime seconds along the fall data. The height of
  // the crash point stays 0 here: the display lifts it onto its terrain.
  CmdAircraft2Death(int32_t unitID, float x, float z, float fallTime, const AircraftFallData& fallData);

  // A new default command, not a copy: the logic fills the clone.
  CmdBase* Clone() const override { return new CmdAircraft2Death(); }
  // "BaseClass<DestroyBase>(*this)", "m_fFallTime", "m_vFallPoint", "m_FallData".
  void Serialize(kv::Archive& ar) override;

  float m_fFallTime = 0.0f;                      // seconds
  float m_vFallPoint[3] = {0.0f, 0.0f, 0.0f};   // x, height, z
  AircraftFallData m_FallData;
};

}  // namespace dsp
