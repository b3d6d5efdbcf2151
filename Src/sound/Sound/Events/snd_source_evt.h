#pragma once
// snd_evt::_snd_source: a sounding thing that plays the records of works in numbered playback
// slots (each with at most one live FMOD event and a copy of the last record applied to it) and
// plays records once without a slot. Its active flag, set from outside, decides whether its
// slots may play; while it is false records are only stored, and resume starts them.
// Rules: main thread only; the event callback runs from within the FMOD calls made on it. The
// fields active .. orientation are set directly by supervisors and owners: whoever changes
// active calls resume (now true) or suspend (now false).
#include <map>
#include <memory>

#include "platform/FMOD/FmodEvent.h"
#include "sound/Sound/Events/snd_prototype_evt.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_system;
class _snd_supervisor;
class _snd_source;

// One slot of a source: what plays in it and the last record applied to it.
struct _snd_playback {
  _snd_source* source = nullptr;
  FMOD::Event* event = nullptr;  // the live instance; null when nothing plays
  _snd_work_record record;
};

class _snd_source : public kv::UsingClassFactory<_snd_source> {
 public:
  static constexpr const char* kTypeName = "class snd_evt::_snd_source";

  _snd_source() = default;
  virtual ~_snd_source();
  _snd_source(const _snd_source&) = delete;
  _snd_source& operator=(const _snd_source&) = delete;

  // Releases, stores the system and the index and looks the prototype up by name; true.
  virtual bool initialize(_snd_system* system, int system_index, const char16_t* prototype_name);
  // Stops and deletes every slot, leaves the system's and the supervisor's tables, resets.
  virtual void release();
  // Stores the position and orientation given (not null); the flag is for derived sources.
  virtual void set_position(const FMOD_VECTOR* position, const FMOD_VECTOR* orientation, bool reset);
  // Applies one record: index -1 plays once, 0 or more uses that slot; below -1 is refused.
  virtual bool apply(const _snd_work_record* record);
  // Moves the live events of every slot to the source's 3D attributes.
  virtual void update(float now);
  virtual void on_system_enable();
  virtual void on_system_disable();
  // Applies the stored record of every slot, in slot order.
  virtual void resume();
  // Keeps the values the live events reached (never below value_to) and stops every slot.
  virtual void suspend();
  // The event callback's notifications; their answers go back to FMOD.
  virtual FMOD_RESULT on_event_stolen(FMOD::Event* event, _snd_playback* playback, void* param1, void* param2);
  virtual FMOD_RESULT on_event_started(FMOD::Event* event, _snd_playback* playback, void* param1, void* param2);
  virtual FMOD_RESULT on_event_finished(FMOD::Event* event, _snd_playback* playback, void* param1, void* param2);
  // The source's 3D attributes, pause, mute, volume and pitch on an event before it starts.
  virtual bool prepare_event(FMOD::Event* event);

  // Each record of the work in order; false at the first that fails (or a node without one).
  bool apply(const _snd_work* work);
  // Stops the slot's event; with erase the slot and its record go too.
  void stop(int slot, bool erase);
  void stop_all(bool erase);
  // False without a live event in the slot or when FMOD fails; else whether it plays channels.
  bool is_playing(int slot, bool* playing);
  // How audible an instance of the slot's record would be at the source with its value_to values.
  bool get_audibility(int slot, float* audibility);
  // Stores the entry in the slot's record and sets it on the live event, when there is one.
  bool set_parameter(int slot, int parameter, const _snd_work_parameter& entry);
  // The slot forms of the wrappers: false without the slot or a live event in it.
  bool snd_get_parameter(int slot, int parameter, float* value);
  bool snd_key_off(int slot, int parameter);
  // Leaves the current supervisor's table and enters the new one's (null: none); true.
  bool set_supervisor(_snd_supervisor* supervisor);

  _snd_system* system() const { return m_system; }
  int system_index() const { return m_systemIndex; }
  _snd_prototype* prototype() const { return m_prototype; }
  const kv::kvString& prototype_name() const { return m_prototypeName; }
  _snd_supervisor* supervisor() const { return m_supervisor; }
  // The slot's playback, or null.
  _snd_playback* playback(int slot) const;
  const std::map<int, std::unique_ptr<_snd_playback>>& slots() const { return m_slots; }

  bool active = false;
  bool paused = false;
  bool muted = false;
  float volume = 1.0f;
  float pitch = 0.0f;
  FMOD_VECTOR position{};
  FMOD_VECTOR velocity{};
  FMOD_VECTOR orientation{};

 private:
  static FMOD_RESULT event_callback(FMOD::Event* event, FMOD_EVENT_CALLBACKTYPE type, void* param1, void* param2,
                                    void* userdata);
  bool play_once(const _snd_work_record& record);
  _snd_playback& slot_for(int slot);
  // Looks the prototype up by the stored name (null when missing or without a system).
  _snd_prototype* lookup_prototype() const;

  _snd_system* m_system = nullptr;
  int m_systemIndex = -1;
  kv::kvString m_prototypeName;
  _snd_prototype* m_prototype = nullptr;
  _snd_supervisor* m_supervisor = nullptr;
  std::map<int, std::unique_ptr<_snd_playback>> m_slots;
};

}  // namespace snd_evt
