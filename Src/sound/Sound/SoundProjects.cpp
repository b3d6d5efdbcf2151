/*
 * Looks up an interface sound by name in the "gui" project and feeds its entries to the event
 * processor until one is refused.
 */
#include "sound/Sound/SoundProjects.h"

#include <utility>

namespace snd_evt {

void _snd_project::add_prototype(const kv::kvString& name, _snd_prototype prototype) {
  m_prototypes[name] = std::move(prototype);
}

const _snd_prototype* _snd_project::find_prototype(const kv::kvString& name) const {
  const auto found = m_prototypes.find(name);
  // The pointer leads into the map: adding other names leaves it valid, while replacing this name
  // changes what it shows.
  return found == m_prototypes.end() ? nullptr : &found->second;
}

bool PlaySoundEvent(_snd_event_processor& processor, const _snd_prototype& prototype) {
  for (const _snd_event_entry& entry : prototype.entries) {
    if (!processor.play(entry)) return false;
  }
  return true;
}

bool PlayGuiSound(bool enabled, _snd_event_processor* processor, const _snd_projects& projects,
                  const char16_t* name) {
  if (name == nullptr || !enabled || processor == nullptr) return false;
  const auto project = projects.find(kv::kvString(u"gui"));
  if (project == projects.end()) return false;
  const _snd_prototype* prototype = project->second.find_prototype(kv::kvString(name));
  if (prototype == nullptr) return false;
  // The result is dropped: once the prototype is found the answer is true, even if an entry is
  // refused.
  PlaySoundEvent(*processor, *prototype);
  return true;
}

}  // namespace snd_evt
