#include "sound/Sound/SoundStateProcessor.h"

void SoundStateProcessor::set_state(uint32_t set, uint32_t clear, bool commit_now) {
  m_pending = (m_pending & ~clear) | set;
  if (commit_now) commit();
}

void SoundStateProcessor::set_posture(int posture, bool commit_now) {
  m_pending = (m_pending & ~kPostureMask) | ((static_cast<uint32_t>(posture) & 3u) << kPostureShift);
  if (commit_now) commit();
}

void SoundStateProcessor::set_state_index(int index, bool commit_now) {
  m_pending = (m_pending & ~kStateIndexMask) | (static_cast<uint32_t>(index) & kStateIndexMask);
  if (commit_now) commit();
}

void SoundStateProcessor::commit() {
  // The kind's reaction may change the pending word (a one-shot bit cleared after use).
  if (m_pending != m_applied) on_state_changed();
  m_applied = m_pending;
}

uint32_t& SoundStateProcessor::weapon_state(int weapon) { return m_weapons[weapon]; }

void SoundStateProcessor::set_weapon_state(int weapon, uint32_t set, uint32_t clear, bool commit_now) {
  uint32_t& word = weapon_state(weapon);
  word = (word & ~clear) | set;
  if (!commit_now) return;
  on_weapon_event(weapon);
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
