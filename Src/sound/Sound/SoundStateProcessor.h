#pragma once
// SoundStateProcessor: the sound state of one unit, owned by the unit's 3D source. The display's
// commands build a pending state word and commit it; a commit that changes the word lets the
// processor of the unit's kind turn the change into works (on_state_changed), and a committed
// weapon word plays the weapon's work (on_weapon_event). Named values ("race", "danger") are
// what the display attaches to the unit; the close-up chatter reads them with the applied word.
// This class holds the state and does nothing on a change: the kinds of unit add that.
// Rules: main thread only.
#include <cstdint>
#include <map>
#include <unordered_map>

#include "zorez/Data/Variant.h"
#include "zorez/Text/kvString.h"

class SoundSourceBase;

class SoundStateProcessor {
 public:
  // Bits of the state word.
  static constexpr uint32_t kStateIndexMask = 0x7;
  static constexpr uint32_t kPostureMask = 0x18;
  static constexpr int kPostureShift = 3;
  static constexpr uint32_t kInTransport = 0x200000;
  static constexpr uint32_t kInFortification = 0x400000;
  static constexpr uint32_t kFiring = 0x800000;
  static constexpr uint32_t kDestroyed = 0x1000000;
  static constexpr uint32_t kBurning = 0x4000000;
  static constexpr uint32_t kMountRotating = 0x8000000;
  static constexpr uint32_t kIdleRequest = 0x10000000;
  static constexpr uint32_t kMoving = 0x80000000u;

  explicit SoundStateProcessor(SoundSourceBase* source) : m_source(source), m_values(100) {}
  virtual ~SoundStateProcessor() = default;
  SoundStateProcessor(const SoundStateProcessor&) = delete;
  SoundStateProcessor& operator=(const SoundStateProcessor&) = delete;

  // The word changed at a commit (pending differs from applied); nothing here.
  virtual void on_state_changed() {}
  // A weapon word was committed; nothing here.
  virtual void on_weapon_event(int) {}

  // pending = (pending AND NOT clear) OR set.
  void set_state(uint32_t set, uint32_t clear, bool commit);
  void set_posture(int posture, bool commit);
  void set_state_index(int index, bool commit);
  // When pending differs from applied, on_state_changed; then applied = pending.
  void commit();
  // The weapon slot's word, made with 0 on first use.
  uint32_t& weapon_state(int weapon);
  // With commit, on_weapon_event and the word back to 0.
  void set_weapon_state(int weapon, uint32_t set, uint32_t clear, bool commit);
  void set_value(const kv::kvString& name, const Variant& value);
  // The named value, or null.
  const Variant* value(const kv::kvString& name) const;
  float value_float(const kv::kvString& name, float fallback) const;
  kv::kvString value_text(const kv::kvString& name) const;

  SoundSourceBase* source() const { return m_source; }
  uint32_t applied() const { return m_applied; }
  uint32_t pending() const { return m_pending; }

 protected:
  uint32_t m_applied = 0;
  uint32_t m_pending = 0;

 private:
  SoundSourceBase* m_source;
  std::map<int, uint32_t> m_weapons;
  std::unordered_map<kv::kvString, Variant> m_values;
};
