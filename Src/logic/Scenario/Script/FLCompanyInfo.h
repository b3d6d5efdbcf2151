#pragma once
// logic::FLCompanyInfo: what the battle keeps of one formation-layout company, a company a
// mission script shows in a scripted scene with display-only units: its units, the trajectories
// it plays and when, and where its trajectory is placed. The mission script helper owns the
// records and saves them as owned objects, created by the names "logic::FLCompanyInfo" and
// "class logic::FLCompanyInfo".
// Rules: logic thread only; a plain record, saved with the helper.
#include <cstdint>
#include <vector>

#include "logic/Core/Position.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace logic {

class FLCompanyInfo : public kv::UsingClassFactory<FLCompanyInfo> {
 public:
  static constexpr const char* kTypeName = "class logic::FLCompanyInfo";
  // Game time and interval value that means none.
  static constexpr int32_t kNoTime = 2147483647;
  // The map coordinate of a trajectory that is not placed: it keeps the position of its file.
  static constexpr float kNotPlaced = -10000.0f;

  virtual ~FLCompanyInfo() = default;
  // Named members: "m_flCompanyID", "m_flLinkToCompanyID", "m_units", "m_traj",
  // "m_StartMoveTime", "m_DeathTime", "m_LinkTime", "m_position", "m_prototype" (the three
  // times in this order, not in declaration order).
  virtual void Serialize(kv::Archive& ar);

  // Whether the position is the "not placed" mark: |x + 10000| + |y + 10000| < 0.025.
  bool IsPlaced() const;

  int32_t m_flCompanyID = -1;         // the key in the helper's map
  int32_t m_flLinkToCompanyID = -1;   // FL company whose trajectory this one is attached to
  std::vector<int32_t> m_units;       // FL unit ids in formation-slot order
  std::vector<kv::kvString> m_traj;   // trajectories played one after the other
  int32_t m_StartMoveTime = kNoTime;  // game time the first trajectory starts
  int32_t m_LinkTime = kNoTime;       // after m_StartMoveTime: the attachment's release
  int32_t m_DeathTime = kNoTime;      // game time the record is dropped after
  Position m_position{kNotPlaced, kNotPlaced, 0.0f};
  kv::kvString m_prototype;           // company prototype name
};

}  // namespace logic
