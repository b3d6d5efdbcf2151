/*
 * Fills the four sound factories with name-to-class pairs, so that code holding only a class name
 * can create the matching object. RegisterSoundClasses is the way in; it runs RegisterAll, which
 * makes one Register call per name and folds the answers into one flag. A refused name is logged
 * and turns the flag false, while the remaining names are still offered. The factories are the
 * shared state, so this has to run before the first object is created by name.
 */
#include "sound/Sound/SoundClassRegistrations.h"

#include "sound/Sound/Events/snd_closeup_evt.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_supervisor_evt.h"
#include "sound/Sound/SoundCloseupLayers.h"
#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundSupervisor3D.h"
#include "sound/Sound/SoundUnitSources.h"
#include "zorez/Log/kvLog.h"

namespace snd_evt {

namespace {

template <class Base, class T>
bool Register(const char* name) {
  // Base picks the factory and T the class it makes; the template keyword is needed because the
  // factory's type depends on Base.
  if (kv::PatternFactory<Base>::getInstance().template Register<T>(name)) return true;
  kv::kvLog::ErrorA("snd_evt::RegisterSoundClasses: the name %s is taken", name);
  return false;
}

// The base classes under their namespaced names, the game's classes under their own names and the
// aliases the sound data gives them.
bool RegisterAll() {
  bool all = Register<_snd_source, _snd_source>("snd_evt::source");
  // Register has to stand left of &&: with all in front, the first refusal would short-circuit and
  // leave the later names unregistered.
  all = Register<_snd_source, SoundSourceBase>("SoundSourceBase") && all;
  all = Register<_snd_source, SoundSource3DSpot>("SoundSource3DSpot") && all;
  all = Register<_snd_source, SoundSource3DInfantry>("source_infantry_class") && all;
  all = Register<_snd_source, SoundSource3DTank>("source_tank_class") && all;
  all = Register<_snd_source, SoundSource3DVehicle>("source_vehicle_class") && all;
  all = Register<_snd_source, SoundSource3DArtillery>("source_artillery_class") && all;
  all = Register<_snd_source, SoundSource3DAircraft>("source_aircraft_class") && all;
  for (const char* name : {"SoundSource2D", "source_music_class", "source_gui_class", "source_mob_class"})
    all = Register<_snd_source, SoundSource2D>(name) && all;
  for (const char* name : {"SoundSource2DAmbient", "source_ambient_class"})
    all = Register<_snd_source, SoundSource2DAmbient>(name) && all;
  all = Register<_snd_supervisor, _snd_supervisor>("snd_evt::supervisor") && all;
  for (const char* name : {"SoundSupervisor3D", "supervisor_tank_class", "supervisor_vehicle_class",
                           "supervisor_infantry_class", "supervisor_artillery_class", "supervisor_aircraft_class"})
    all = Register<_snd_supervisor, SoundSupervisor3D>(name) && all;
  all = Register<_snd_supervisor, _snd_master_supervisor>("master") && all;
  // Every generator name makes the same class: a generator is what its layers make it.
  for (const char* name : {"snd_evt::closeupper", "SoundCloseupper", "closeupper_infantry", "closeupper_artillery"})
    all = Register<_snd_closeupper, _snd_closeupper>(name) && all;
  all = Register<_snd_closeup_layer, _snd_closeup_layer>("snd_evt::closeup_layer") && all;
  all = Register<_snd_closeup_layer, SoundCloseupLayer>("SoundCloseupLayer") && all;
  all = Register<_snd_closeup_layer, InfantryCloseupLayer>("closeup_layer_infantry") && all;
  all = Register<_snd_closeup_layer, ArtilleryCloseupLayer>("closeup_layer_artillery") && all;
  return all;
}

}  // namespace

bool RegisterSoundClasses() {
  // The local static is initialised by the first call alone, even when threads race for it; later
  // calls return the stored answer, so a refusal stays false.
  static const bool registered = RegisterAll();
  return registered;
}

}  // namespace snd_evt
