#pragma once
// The sound classes in their factories (kv::PatternFactory of snd_evt::_snd_source,
// _snd_supervisor, _snd_closeupper and _snd_closeup_layer): each class under the names the sound
// data uses for it and its own type name. A name the data gives that is not here yields the base
// class of its factory.
// Rules: runs once; every sound event system calls it at construction, so the names are there
// before anything is created by class name.

namespace snd_evt {

// Registers the sound classes (once); false when a name was refused (logged).
bool RegisterSoundClasses();

}  // namespace snd_evt
