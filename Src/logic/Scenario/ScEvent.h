#pragma once
// logic::ScEventBasic: an event the battle posts to the scenario tracker for the mission script.
// Type 11 (ScEventNamed) is a name with four values; the multiplayer pause events are of it.
// Type 14 (ScEvent<14>) is a chat line and the combatant it came from.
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

// The events known by their type number alone.
template <int32_t Type>
class ScEvent;

template <>
class ScEvent<14> : public ScEventBasic {
 public:
  static constexpr int32_t kType = 14;

  ScEvent() = default;
  ScEvent(const kv::kvString& text, int32_t combatantID) : m_text(text), m_combatantID(combatantID) {}
  int32_t GetType() const override { return kType; }

  kv::kvString m_text;
  int32_t m_combatantID = -1;
};

}  // namespace logic
