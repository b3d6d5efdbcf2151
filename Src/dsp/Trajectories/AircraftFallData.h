#pragma once
// dsp::AircraftFallData: how a falling aircraft moves as its air tracker planned the fall: the
// velocity at the end of its dive (x, y, z; x and z horizontal, y up). The tracker fills it; the
// aircraft's death display command carries it.
#include "zorez/Archive/Archive.h"

namespace dsp {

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

}  // namespace dsp
