#pragma once
// SoundEvents: plays sound prototypes by name for an owner that is not a unit, such as the
// interface's order voices: every work of the named prototype is played once, 2D. The sound
// system owns the interface's one (SoundSystem::interface_voices).
// Rules: main thread only. An unknown name is no error: it plays nothing and reports nothing
// (which voices exist is content).
#include "sound/Sound/Events/snd_system_evt.h"

class SoundEvents {
 public:
  explicit SoundEvents(snd_evt::_snd_system* system = nullptr) : m_system(system) {}

  // Finds the sound prototype of the name and plays every record of its works; true when each
  // was accepted. False without a system, while sound is off, for a null or unknown name and for
  // a prototype without works.
  bool Trigger(const char16_t* name);

  snd_evt::_snd_system* system() const { return m_system; }

 private:
  snd_evt::_snd_system* m_system;
};
