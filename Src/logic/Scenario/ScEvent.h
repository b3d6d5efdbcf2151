#pragma once
// logic::ScEventBasic: an event the battle posts to the scenario tracker for the mission script.
// Type 11 (ScEventNamed) is a name with four values; the multiplayer pause events are of it.
// Rules: logic thread only; the tracker owns an event once it is posted.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace logic {

class ScEventBasic {
 public:
  virtual ~ScEventBasic() = default;
  // The event's type number.
  virtual int32_t GetType() const = 0;
};

class ScEventNamed : public ScEventBasic {
 public:
  static constexpr int32_t kType = 11;

  ScEventNamed() = default;
  explicit ScEventNamed(const kv::kvString& name) : m_name(name) {}
  int32_t GetType() const override { return kType; }

  kv::kvString m_name;
  int32_t m_value1 = -1;
  int32_t m_value2 = -1;
  float m_value3 = 0.0f;
  int32_t m_value4 = 0;
};

}  // namespace logic
