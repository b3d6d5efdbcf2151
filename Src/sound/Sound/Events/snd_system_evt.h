#pragma once
// snd_evt::_snd_system: the sound event system over FMOD. It starts and stops FMOD, switches
// sound on and off at run time, keeps the registries the sound system is made of (projects,
// categories, prototypes, close-up generators, supervisors and sources), finds events by name or
// id, plays works once at a position, creates sources, supervisors and close-up generators by
// class name and runs the periodic updates. The game's sound service derives from it and fills
// its hooks.
// Rules:
// - Main thread only; FMOD's event callbacks arrive on it from within the calls made here.
// - Not initialized, initialized and disabled, initialized and enabled: while disabled every
//   lookup answers null or 0 and every query false, without a report.
// - The registries do not own what they hold; each object leaves them when it is released.
//   Walked registries keep a stable order (by name, sources by index), so updates repeat.
// - Every FMOD failure is reported through snd_report_error and becomes false, null or 0.
#include <array>
#include <map>
#include <vector>

#include "platform/FMOD/FmodEvent.h"
#include "sound/Sound/Events/snd_category_evt.h"
#include "sound/Sound/Events/snd_common_evt.h"
#include "sound/Sound/Events/snd_prototype_evt.h"
#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_source;
class _snd_supervisor;
class _snd_closeupper;
class _snd_closeup_layer;

// A loaded event project: the FMOD projects that make it up (the base and its parts) and which
// part holds each event path inside it (the part's suffix, "_p02"; empty for the base).
struct _snd_project_record {
  std::vector<FMOD::EventProject*> projects;
  std::map<kv::kvString, kv::kvString> event_index;
};

class _snd_system {
 public:
  // The event system must report this version or a later one.
  static constexpr unsigned int kRequiredVersion = 0x00042401;
  static constexpr int kListenerCount = 4;

  // Shared by the class: filled before initialize, read by initialize, update and the figures.
  struct _snd_settings {
    bool enabled = false;
    int channels = 3000;
    int software_channels = 32;
    int driver = 0;
    int record_device = 0;
    void* memory_pool = nullptr;
    int pool_length = 0;
    FMOD_MEMORY_ALLOCCALLBACK allocate = nullptr;
    FMOD_MEMORY_REALLOCCALLBACK reallocate = nullptr;
    FMOD_MEMORY_FREECALLBACK release = nullptr;
    float system_period = 0.0f;
    float listener_period = 0.0f;
    float sources_period = 0.0f;
  };
  static _snd_settings settings;

  // The memory hooks the sound service installs: the program's allocator, the type ignored.
  static void* memory_allocate(unsigned int size, FMOD_MEMORY_TYPE type);
  static void* memory_reallocate(void* block, unsigned int size, FMOD_MEMORY_TYPE type);
  static void memory_release(void* block, FMOD_MEMORY_TYPE type);

  // Registers the sound classes in their factories (once for the program).
  _snd_system();
  // Disables and shuts down (the hooks of a derived class are no longer called by then), then
  // empties the registries.
  virtual ~_snd_system();
  _snd_system(const _snd_system&) = delete;
  _snd_system& operator=(const _snd_system&) = delete;

  // The hooks: true in the base. The flag is handed through from the operation of that name.
  virtual bool on_initialize(bool reinitialize);
  virtual bool on_shutdown(bool reinitialize);
  virtual bool on_enable(bool reinitialize);
  virtual bool on_disable(bool reinitialize);
  // Figures; false while disabled or when FMOD fails.
  virtual bool get_memory_usage(int* current, int* maximum);
  virtual bool get_cpu_usage(float* dsp, float* stream, float* update, float* total);
  virtual bool get_channel_usage(int* channels, int* software_channels, int* playing);
  virtual bool get_mixer_usage(float* block_ms, float* total_ms, float* latency_ms);
  virtual bool set_listener_attributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                       const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
  virtual bool get_listener_attributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                       FMOD_VECTOR* forward, FMOD_VECTOR* up);
  // The periodic steps (absolute time in seconds).
  virtual void update_system(float now);
  virtual void update_listener(float now);
  virtual void update_sources(float now);

  bool initialize(bool reinitialize);
  bool shutdown(bool reinitialize);
  bool enable(bool reinitialize);
  bool disable(bool reinitialize);
  // The timed update: listener, sources and system, each on its own period.
  void update(float now);

  FMOD::Event* get_fmod_event(unsigned int system_id, bool info_only);
  FMOD::Event* get_fmod_event(const char16_t* name, bool info_only, bool resolve);
  // 0 while disabled, 0xFFFFFFFF when the event is not found.
  unsigned int get_fmod_event_id(const char16_t* name, bool resolve);
  // "project/path" becomes "project_pNN/path" when the project's index puts the path in a part.
  void resolve_event_path(kv::kvString& path) const;

  bool get_fmod_reverb(const char16_t* preset, FMOD_REVERB_PROPERTIES& properties);
  bool set_fmod_reverb(const char16_t* preset);
  bool set_fmod_reverb(FMOD_REVERB_PROPERTIES* properties);

  // Plays every record of a work once at a position; a record without an event ends the work.
  bool apply(_snd_work* work, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
             const FMOD_VECTOR* orientation);

  // Creation by class name (an unknown one gives the base class); the system keeps sources in
  // its table, supervisors and generators under their names.
  _snd_source* create_source(const char16_t* prototype_name);
  _snd_source* create_source_by_class(const char* class_name);
  _snd_supervisor* create_supervisor(const char* class_name, _snd_supervisor* parent, const char16_t* name);
  _snd_closeupper* create_closeupper(const char* class_name, const char16_t* name);
  _snd_closeup_layer* create_closeup_layer(const char* class_name);

  _snd_prototype* find_prototype(const char16_t* name) const;
  // Listeners 0 to 3; null for any other index.
  _snd_listener* get_listener(int index);

  // Registry removal, called by the objects' own release.
  void remove_category(const char16_t* name);
  // Removes the entry of that name (only when it holds `supervisor`, unless that is null).
  void remove_supervisor(const char16_t* name, _snd_supervisor* supervisor = nullptr);
  void remove_prototype(_snd_prototype* prototype);
  void remove_source(int system_index);
  void enable_sources();
  void disable_sources();

  // Which speakers of a mode play, at the layout's positions; false for a mode without a layout.
  bool set_speaker_positions(FMOD_SPEAKERMODE mode);

  bool is_initialized() const { return m_initialized; }
  bool is_enabled() const { return m_enabled; }
  FMOD::EventSystem* event_system() const { return m_eventSystem; }
  FMOD::System* low_level_system() const { return m_system; }

  // The registries, read and filled by the loading and by the objects' owners.
  std::map<kv::kvString, _snd_project_record>& projects() { return m_projects; }
  const std::map<kv::kvString, _snd_project_record>& projects() const { return m_projects; }
  std::map<kv::kvString, _snd_category*>& categories() { return m_categories; }
  std::map<kv::kvString, _snd_prototype*>& prototypes() { return m_prototypes; }
  std::map<int, std::map<int, _snd_prototype*>>& prototypes_by_category() { return m_prototypesByCategory; }
  std::map<kv::kvString, _snd_closeupper*>& closeuppers() { return m_closeuppers; }
  std::map<kv::kvString, _snd_supervisor*>& supervisors() { return m_supervisors; }
  const std::vector<_snd_source*>& sources() const { return m_sources; }
  _snd_supervisor* master_supervisor() const { return m_masterSupervisor; }
  void set_master_supervisor(_snd_supervisor* master) { m_masterSupervisor = master; }

 private:
  bool initialize_steps();
  int reserve_source_index();

  FMOD::EventSystem* m_eventSystem = nullptr;
  FMOD::System* m_system = nullptr;
  bool m_initialized = false;
  bool m_enabled = false;
  float m_lastSystemUpdate = 0.0f;
  float m_lastListenerUpdate = 0.0f;
  float m_lastSourcesUpdate = 0.0f;
  std::array<_snd_listener, kListenerCount> m_listeners;
  std::map<kv::kvString, _snd_project_record> m_projects;
  std::map<kv::kvString, _snd_category*> m_categories;
  std::map<kv::kvString, _snd_prototype*> m_prototypes;
  std::map<int, std::map<int, _snd_prototype*>> m_prototypesByCategory;
  std::map<kv::kvString, _snd_closeupper*> m_closeuppers;
  _snd_supervisor* m_masterSupervisor = nullptr;
  std::map<kv::kvString, _snd_supervisor*> m_supervisors;
  std::vector<_snd_source*> m_sources;  // by system index; null entries are free
  std::vector<int> m_freeSources;
};

}  // namespace snd_evt
