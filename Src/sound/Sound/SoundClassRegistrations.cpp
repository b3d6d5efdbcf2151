#include "sound/Sound/SoundClassRegistrations.h"

#include "sound/Sound/Events/snd_closeup_evt.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_supervisor_evt.h"
#include "zorez/Log/kvLog.h"

namespace snd_evt {

namespace {

template <class Base, class T>
bool Register(const char* name) {
  if (kv::PatternFactory<Base>::getInstance().template Register<T>(name)) return true;
  kv::kvLog::ErrorA("snd_evt::RegisterSoundClasses: the name %s is taken", name);
  return false;
}

// The base classes under their namespaced names; the game's sound classes add their rows here.
bool RegisterAll() {
  bool all = Register<_snd_source, _snd_source>("snd_evt::source");
  all = Register<_snd_supervisor, _snd_supervisor>("snd_evt::supervisor") && all;
  all = Register<_snd_closeupper, _snd_closeupper>("snd_evt::closeupper") && all;
  all = Register<_snd_closeup_layer, _snd_closeup_layer>("snd_evt::closeup_layer") && all;
  return all;
}

}  // namespace

bool RegisterSoundClasses() {
  static const bool registered = RegisterAll();
  return registered;
}

}  // namespace snd_evt
