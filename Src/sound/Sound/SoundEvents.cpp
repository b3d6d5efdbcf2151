/*
 * Plays a named prototype by applying its works one after another.
 */
#include "sound/Sound/SoundEvents.h"

#include "sound/Sound/Events/snd_prototype_evt.h"

bool SoundEvents::Trigger(const char16_t* name) {
  if (m_system == nullptr || name == nullptr || !m_system->is_enabled()) return false;
  snd_evt::_snd_prototype* prototype = m_system->find_prototype(name);
  if (prototype == nullptr || prototype->works().empty()) return false;
  bool accepted = true;
  for (const auto& [workName, work] : prototype->works()) {
    // The call stands left of && so that a refused work does not keep later ones from playing.
    accepted = m_system->apply(work, nullptr, nullptr, nullptr) && accepted;
  }
  return accepted;
}
