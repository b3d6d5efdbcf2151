#pragma once
// dsp::DisplaySound: what the display asks of the sound system for its units' 3D sounds. The sound
// system (registered as "SoundSystem", a layer above) implements it; while the registered one does
// not, or is disabled, the display is silent. Sources are named by their id in the sound system's
// table; a state object carries a unit source's state word, its applied copy and one word per
// weapon.
// Rules: main thread.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Math/crvVec.h"
#include "zorez/Text/kvString.h"

namespace dsp {

// The state object of a unit's 3D sound source. The unit's sound calls are SetState (the word
// := (word AND NOT clear) OR set; posture and state index are bits of it), Commit and
// SetWeaponState; a sound system overrides them to reach its own state of the unit. By default
// they keep the words below: a commit that changed the word is notified and becomes the applied
// one, a committed weapon word is triggered and goes back to 0.
class SoundStateObject {
 public:
  virtual ~SoundStateObject() = default;
  virtual void SetState(uint32_t set, uint32_t clear, bool commit);
  virtual void Commit();
  virtual void SetWeaponState(int32_t weapon, uint32_t set, uint32_t clear, bool commit);
  // Makes the sound system react to the current word.
  virtual void Notify() {}
  // Plays the weapon's state word.
  virtual void TriggerWeapon(int32_t /*weapon*/, uint32_t /*word*/) {}
  // A named parameter of the source ("danger").
  virtual void SetParameter(const char16_t* name, float value) = 0;

  uint32_t current = 0;
  uint32_t applied = 0;
  std::map<int32_t, uint32_t> weapons;
};

// One entry of the work list the scene sound source plays: a sound's name and two values.
struct SceneSoundWork {
  std::u16string name;
  float first = 0.0f;
  float second = 0.0f;
};

class DisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";

  virtual ~DisplaySound() = default;
  // The registered sound system when it offers these operations and is enabled, else null.
  static DisplaySound* Find();

  virtual bool IsSoundEnabled() const = 0;
  // A new 3D source for a unit of the company, attached to the company's supervisor (found, or
  // made from the company's name, falling back to the "(default)" description, and registered for
  // the company); -1 when no source is made.
  virtual int32_t CreateUnitSource(int32_t companyID, const kv::kvString& companyName,
                                   const kv::kvString& soundName) = 0;
  // Whether the id names a source in use.
  virtual bool IsSource(int32_t id) const = 0;
  virtual void DeleteSource(int32_t id) = 0;
  virtual void PlaceSource(int32_t id, const crvVec3& position, const crvVec3& direction) = 0;
  // Plays the source prototype's work of that name; nothing without a prototype.
  virtual void PlaySourceWork(int32_t id, const char16_t* work) = 0;
  // Plays every work of the sound prototype of that name (not the source's own) through the
  // source; nothing without either.
  virtual void PlayPrototypeWorks(int32_t /*id*/, const kv::kvString& /*prototype*/) {}
  // Sets a sound parameter of the source from text ("race").
  virtual void SetSourceText(int32_t id, const char16_t* name, const kv::kvString& value) = 0;
  // The source's state object, or null.
  virtual SoundStateObject* GetSoundState(int32_t id) = 0;

  // The volume of a sound category ("game", "ambient", "music", "effects", "master"); false when
  // the system has no such category. A sound system without categories has none.
  virtual bool GetCategoryVolume(const char16_t* /*category*/, float& /*volume*/) { return false; }
  virtual void SetCategoryVolume(const char16_t* /*category*/, float /*volume*/) {}
  // The scene sound source: plays a work list, tells whether any of its events plays, reports the
  // state value of an entry (false when it has none) and stops.
  virtual void PlaySceneSound(const std::vector<SceneSoundWork>& /*works*/) {}
  virtual bool IsSceneSoundPlaying() { return false; }
  virtual bool GetSceneSoundState(int32_t /*entry*/, float& /*value*/) { return false; }
  virtual void StopSceneSound() {}

  // One more (mute) or one fewer (unmute, never below none) silence request of a category; the
  // category is silent while any is open. False without such a category.
  virtual bool ChangeCategoryMute(const char16_t* /*category*/, bool /*mute*/) { return false; }
  // The weapon's sound of that name (the work of the weapon's sound prototype) once at the point
  // (x, height, y); nothing when either is missing.
  virtual void PlayWeaponSound(const kv::kvString& /*weapon*/, const char16_t* /*sound*/, const crvVec3& /*point*/) {}
  // An event ("project/group/event") once at the point.
  virtual bool PlayEventAt(const kv::kvString& /*event*/, const crvVec3& /*point*/) { return false; }
  // The mission's sound project: the previous one is unloaded first; false when it does not
  // load (the previous name stays).
  virtual bool LoadMOBSoundProject(const kv::kvString& /*name*/) { return false; }
  // The music switch: another name starts that music, the current one goes on, an empty one
  // starts the current music again once it has ended. False when nothing was started.
  virtual bool PlayMusic(const kv::kvString& /*name*/) { return false; }
  // The battlefield ambience of a scene: on with the terrain or the cannonade, off with neither;
  // the cannonade starts when it does not play; each part is muted when it is not asked for.
  virtual void EnableAmbient(bool /*terrain*/, bool /*cannonade*/) {}
  // A scene's end: every event playing in the category stops; the ambient source stops all its
  // sounds and is switched off; every source of the table is deleted.
  virtual void StopCategoryEvents(const char16_t* /*category*/) {}
  virtual void StopAmbientSource() {}
  virtual void DeleteAllSources() {}
};

}  // namespace dsp
