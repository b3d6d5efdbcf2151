#pragma once
// SoundStateProcessor: the sound state of one unit, owned by the unit's 3D source. The display's
// commands build a pending state word and commit it; a commit that changes the word lets the
// processor of the unit's kind turn the change into works (on_state_changed), and a committed
// weapon word plays the weapon's work (on_weapon_event). Named values ("race", "danger") are
// what the display attaches to the unit; the close-up chatter reads them with the applied word.
// This class holds the state and does nothing on a change: the five kinds of unit below (one per
// unit source class, SoundUnitSources.h) turn a change into works of the unit's sound prototype
// and a weapon event into the weapon prototype's work, all applied to the unit's own source.
// Rules: main thread only. A work the prototype lacks is skipped silently: a unit may have no
// "idle", "damages_burn" or crouch variants.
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
  // Bits of a weapon word.
  static constexpr uint32_t kWeaponLoad = 0x80000000u;
  static constexpr uint32_t kWeaponFire = 0x40000000u;
  static constexpr uint32_t kWeaponUnload = 0x20000000u;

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
  // The work of that name of the source's prototype on the source; nothing without either.
  void apply_work(const char16_t* name) const;
  // The bit differs between pending and applied and is set (on) or clear (off) in pending.
  bool turned_on(uint32_t bit) const { return ((m_pending ^ m_applied) & bit) != 0 && (m_pending & bit) != 0; }
  bool turned_off(uint32_t bit) const { return ((m_pending ^ m_applied) & bit) != 0 && (m_pending & bit) == 0; }
  // The work on when the bit turned on, off when it turned off.
  void apply_switch(uint32_t bit, const char16_t* on, const char16_t* off) const;
  // Without a source nothing plays (true); a destroyed unit plays "death" and nothing else of the
  // change (true). False: the kind goes on.
  bool change_ends_here() const;
  // The one-shot idle request: "idle" and the bit cleared in pending.
  void take_idle_request();
  // The work of the weapon prototype the unit's sound prototype holds under the weapon index,
  // when the bit is set in the weapon's word; nothing without a prototype, table or entry.
  void apply_weapon_work(int weapon, uint32_t bit, const char16_t* name);

  uint32_t m_applied = 0;
  uint32_t m_pending = 0;

 private:
  SoundSourceBase* m_source;
  std::map<int, uint32_t> m_weapons;
  std::unordered_map<kv::kvString, Variant> m_values;
};

// The kinds of unit: what a committed change and a weapon event play (see the .cpp).
class InfantryStateProcessor : public SoundStateProcessor {
 public:
  static constexpr const char* kSourceTypeName = "class SoundSource3D<class InfantryStateProcessor>";
  using SoundStateProcessor::SoundStateProcessor;
  void on_state_changed() override;
  void on_weapon_event(int weapon) override;
};

class TankStateProcessor : public SoundStateProcessor {
 public:
  static constexpr const char* kSourceTypeName = "class SoundSource3D<class TankStateProcessor>";
  using SoundStateProcessor::SoundStateProcessor;
  void on_state_changed() override;
  void on_weapon_event(int weapon) override;
};

class VehicleStateProcessor : public SoundStateProcessor {
 public:
  static constexpr const char* kSourceTypeName = "class SoundSource3D<class VehicleStateProcessor>";
  using SoundStateProcessor::SoundStateProcessor;
  void on_state_changed() override;
  void on_weapon_event(int weapon) override;
};

class ArtilleryStateProcessor : public SoundStateProcessor {
 public:
  static constexpr const char* kSourceTypeName = "class SoundSource3D<class ArtilleryStateProcessor>";
  using SoundStateProcessor::SoundStateProcessor;
  void on_state_changed() override;
  void on_weapon_event(int weapon) override;

 private:
  // "old_new" in lower case from the logic unit prototype's state names; nothing when either
  // index has no state record there.
  void apply_transition() const;
};

class AircraftStateProcessor : public SoundStateProcessor {
 public:
  static constexpr const char* kSourceTypeName = "class SoundSource3D<class AircraftStateProcessor>";
  using SoundStateProcessor::SoundStateProcessor;
  void on_state_changed() override;
  void on_weapon_event(int weapon) override;
};
