#pragma once
// The sound core's projects as the interface sound reads them: a project holds named prototypes,
// a prototype a list of event entries, and the event processor plays one entry at a time.
// Rules: main thread only. A project owns its prototypes; the processor is not owned.
#include <map>
#include <vector>

#include "zorez/Text/kvString.h"

namespace snd_evt {

// One entry of a prototype's list: the name of the sound event it starts.
struct _snd_event_entry {
  kv::kvString event;
};

// A named sound: its entries, played in list order.
struct _snd_prototype {
  std::vector<_snd_event_entry> entries;
};

// A sound project ("gui" holds the interface sounds): prototypes by name.
class _snd_project {
 public:
  // Adds or replaces a prototype.
  void add_prototype(const kv::kvString& name, _snd_prototype prototype);
  // The prototype of that name, or null.
  const _snd_prototype* find_prototype(const kv::kvString& name) const;

 private:
  std::map<kv::kvString, _snd_prototype> m_prototypes;
};

// The sound projects of a sound system, by name.
using _snd_projects = std::map<kv::kvString, _snd_project>;

// The sound system's event processor: plays the entries of prototypes.
class _snd_event_processor {
 public:
  virtual ~_snd_event_processor() = default;
  // Plays one entry; false refuses it.
  virtual bool play(const _snd_event_entry& entry) = 0;
};

// Hands every entry of the prototype to the processor in list order and stops at the first one it
// refuses; false when one was refused.
bool PlaySoundEvent(_snd_event_processor& processor, const _snd_prototype& prototype);

// The interface sound: nothing for a null name, while sound is disabled or without an event
// processor; otherwise the prototype `name` of the project "gui" is played (PlaySoundEvent). A
// missing project or prototype plays nothing. True when something was handed to the processor.
bool PlayGuiSound(bool enabled, _snd_event_processor* processor, const _snd_projects& projects,
                  const char16_t* name);

}  // namespace snd_evt
