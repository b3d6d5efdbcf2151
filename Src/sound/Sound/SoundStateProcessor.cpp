/*
 * Turns changes of a unit's state into works applied to its sound source. Setters edit the pending
 * word; a commit compares it with the applied word, runs the kind's reaction when they differ and
 * then makes them equal. Most reactions look for bits that differ between the two words, so
 * repeating a state starts nothing. Weapon words have no applied copy: a committed one goes to the
 * kind's weapon reaction and is then reset.
 */
#include "sound/Sound/SoundStateProcessor.h"

#include "logic/Units/Prototypes.h"
#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundSystem.h"

void SoundStateProcessor::set_state(uint32_t set, uint32_t clear, bool commit_now) {
  // Clearing comes first, so a bit named in both masks ends up set.
  m_pending = (m_pending & ~clear) | set;
  if (commit_now) commit();
}

void SoundStateProcessor::set_posture(int posture, bool commit_now) {
  // Only two bits are kept: posture 1 is stored as 0x8, and 5 would count as 1.
  m_pending = (m_pending & ~kPostureMask) | ((static_cast<uint32_t>(posture) & 3u) << kPostureShift);
  if (commit_now) commit();
}

void SoundStateProcessor::set_state_index(int index, bool commit_now) {
  m_pending = (m_pending & ~kStateIndexMask) | (static_cast<uint32_t>(index) & kStateIndexMask);
  if (commit_now) commit();
}

// Only the net change counts: a bit set and cleared again between two commits starts nothing.
void SoundStateProcessor::commit() {
  // The kind's reaction may change the pending word (a one-shot bit cleared after use).
  if (m_pending != m_applied) on_state_changed();
  // Copied after the reaction, which needs the old word to see what changed; copying also takes in
  // the bits the reaction cleared, so a later idle request counts as a change again.
  m_applied = m_pending;
}

uint32_t& SoundStateProcessor::weapon_state(int weapon) { return m_weapons[weapon]; }

void SoundStateProcessor::set_weapon_state(int weapon, uint32_t set, uint32_t clear, bool commit_now) {
  uint32_t& word = weapon_state(weapon);
  word = (word & ~clear) | set;
  // Without a commit the bits stay in the word and add up until a later call commits them
  // together.
  if (!commit_now) return;
  on_weapon_event(weapon);
  // Without this reset a fire bit would survive and play again at the weapon's next commit.
  weapon_state(weapon) = 0;
}

void SoundStateProcessor::set_value(const kv::kvString& name, const Variant& value) { m_values[name] = value; }

const Variant* SoundStateProcessor::value(const kv::kvString& name) const {
  const auto found = m_values.find(name);
  return found == m_values.end() ? nullptr : &found->second;
}

float SoundStateProcessor::value_float(const kv::kvString& name, float fallback) const {
  const Variant* found = value(name);
  return found != nullptr ? found->toFloat() : fallback;
}

kv::kvString SoundStateProcessor::value_text(const kv::kvString& name) const {
  const Variant* found = value(name);
  return found != nullptr ? found->toWString() : kv::kvString();
}

// ---- what the kinds share ---------------------------------------------------------------------

void SoundStateProcessor::apply_work(const char16_t* name) const {
  snd_evt::_snd_prototype* prototype = m_source != nullptr ? m_source->prototype() : nullptr;
  // A missing work makes apply false, which says nothing here.
  if (prototype != nullptr) m_source->apply(prototype->find_work(name));
}

void SoundStateProcessor::apply_switch(uint32_t bit, const char16_t* on, const char16_t* off) const {
  if (turned_on(bit)) {
    apply_work(on);
  } else if (turned_off(bit)) {
    apply_work(off);
  }
}

// Kinds call this first, since it also rules out a null source for the steps after it. The
// destroyed bit is tested as it stands, not as a change, so any later change while it is set
// applies "death" again.
bool SoundStateProcessor::change_ends_here() const {
  if (m_source == nullptr) return true;
  if ((m_pending & kDestroyed) == 0) return false;
  apply_work(u"death");
  return true;
}

void SoundStateProcessor::take_idle_request() {
  if ((m_pending & kIdleRequest) == 0) return;
  apply_work(u"idle");
  // Cleared also without a prototype: the request is one-shot.
  m_pending &= ~kIdleRequest;
}

void SoundStateProcessor::apply_weapon_work(int weapon, uint32_t bit, const char16_t* name) {
  if ((weapon_state(weapon) & bit) == 0 || m_source == nullptr) return;
  // The cast gives null both for a missing prototype and for one that is not a unit's, so one test
  // covers both.
  const auto* unit = dynamic_cast<const SoundUnitPrototype*>(m_source->prototype());
  snd_evt::_snd_prototype* prototype = unit != nullptr ? unit->weapon(weapon) : nullptr;
  // The weapon's records play in the unit source's own slots.
  if (prototype != nullptr) m_source->apply(prototype->find_work(name));
}

// ---- the kinds --------------------------------------------------------------------------------

void InfantryStateProcessor::on_state_changed() {
  if (change_ends_here()) return;
  const bool crouched = ((m_pending & kPostureMask) >> kPostureShift) == 1;
  // The posture only picks the variant: a change between standing and crouching without a change
  // of the moving bit plays nothing.
  apply_switch(kMoving, crouched ? u"stand_move_crouch" : u"stand_move", crouched ? u"move_stand_crouch" : u"move_stand");
  take_idle_request();
}

void InfantryStateProcessor::on_weapon_event(int weapon) { apply_weapon_work(weapon, kWeaponFire, u"fire"); }

void TankStateProcessor::on_state_changed() {
  if (change_ends_here()) return;
  apply_switch(kMoving, u"stand_move", u"move_stand");
  apply_switch(kMountRotating, u"start_wrotate", u"stop_wrotate");
  apply_switch(kBurning, u"damages_burn", u"damages_none");
}

void TankStateProcessor::on_weapon_event(int weapon) { apply_weapon_work(weapon, kWeaponFire, u"fire"); }

void VehicleStateProcessor::on_state_changed() {
  if (change_ends_here()) return;
  apply_switch(kMoving, u"stand_move", u"move_stand");
  apply_switch(kBurning, u"damages_burn", u"damages_none");
}

void VehicleStateProcessor::on_weapon_event(int weapon) { apply_weapon_work(weapon, kWeaponFire, u"fire"); }

// Needs a source, which on_state_changed has made sure of through change_ends_here.
void ArtilleryStateProcessor::apply_transition() const {
  snd_evt::_snd_prototype* prototype = source()->prototype();
  if (prototype == nullptr || ((m_pending ^ m_applied) & kStateIndexMask) == 0) return;
  // The sound prototype holds the id of the logic unit prototype of its name (-1: the dummy's).
  const logic::UnitPrototype* unit = logic::GetUnitPrototypeByID(static_cast<uint32_t>(prototype->logic_reference()));
  const size_t from = m_applied & kStateIndexMask;
  const size_t to = m_pending & kStateIndexMask;
  // An index the prototype has no state for names no transition.
  if (unit == nullptr || from >= unit->m_states.size() || to >= unit->m_states.size()) return;
  // The old state comes first: going from index 2, named "Up", to index 0, named "Down", asks for
  // the work "up_down".
  kv::kvString name = unit->m_states[from].name + u"_" + unit->m_states[to].name;
  apply_work(name.MakeLower().c_str());
}

// One commit may apply several works, the transition before the movement and mount ones.
void ArtilleryStateProcessor::on_state_changed() {
  if (change_ends_here()) return;
  apply_transition();
  apply_switch(kMoving, u"stand_move", u"move_stand");
  apply_switch(kMountRotating, u"start_wrotate", u"stop_wrotate");
  take_idle_request();
}

// The bits are independent and taken in this order: a word of 0xC0000000 applies "load" and then
// "fire".
void ArtilleryStateProcessor::on_weapon_event(int weapon) {
  apply_weapon_work(weapon, kWeaponLoad, u"load");
  apply_weapon_work(weapon, kWeaponFire, u"fire");
  apply_weapon_work(weapon, kWeaponUnload, u"unload");
}

void AircraftStateProcessor::on_state_changed() {
  if (change_ends_here()) return;
  // The applied word starts at 0, so a new aircraft committed with posture 0 plays nothing;
  // "stand_move" comes only on a return to 0.
  if (((m_pending ^ m_applied) & kPostureMask) == 0) return;
  // The moving bit means nothing in the air: the posture is the flight.
  static constexpr const char16_t* kWorks[4] = {u"stand_move", u"move_diving", u"move_ascending", u"move_dying"};
  // Two bits give an index from 0 to 3, which fits the table: a posture field of 0x10 shifts to 2,
  // "move_ascending".
  apply_work(kWorks[(m_pending & kPostureMask) >> kPostureShift]);
}

void AircraftStateProcessor::on_weapon_event(int weapon) { apply_weapon_work(weapon, kWeaponFire, u"fire"); }
