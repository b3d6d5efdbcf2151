/*
 * Holds the default bookkeeping of the state words and the lookup that hides a disabled sound
 * system.
 */
#include "dsp/Entities/DisplaySound.h"

#include "zorez/Subsystem/SubsystemRegistry.h"

namespace dsp {

void SoundStateObject::SetState(uint32_t set, uint32_t clear, bool commit) {
  // Clear goes first, so a bit in both masks ends up set: 6 with clear 2 and set 3 gives 7.
  current = (current & ~clear) | set;
  if (commit) Commit();
}

void SoundStateObject::Commit() {
  // Notify runs while applied still holds the old word.
  if (current != applied) Notify();
  applied = current;
}

void SoundStateObject::SetWeaponState(int32_t weapon, uint32_t set, uint32_t clear, bool commit) {
  uint32_t& word = weapons[weapon];
  word = (word & ~clear) | set;
  if (!commit) return;
  TriggerWeapon(weapon, word);
  weapons[weapon] = 0;
}

DisplaySound* DisplaySound::Find() {
  DisplaySound* sound = kv::SubsystemRegistry::Find<DisplaySound>();
  return sound != nullptr && sound->IsSoundEnabled() ? sound : nullptr;
}

}  // namespace dsp
