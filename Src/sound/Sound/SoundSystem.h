#pragma once
// SoundSystem: the program's sound service ("SoundSystem"), the one instance of the sound event
// layer. It reads the user's sound settings and the sound data under "/root/preferences/sounds",
// makes the master supervisor, the parent supervisors, the company templates, the prototypes and
// the four default sources (mob, ambient, music, gui), loads the event projects and the category
// tree while enabled, runs the timed updates from the engine's frame-move event and keeps the
// sound state of a saved game (the mission project and the music).
// The application, a layer below, reaches it as app::GuiSoundPlayer, the display and the scenes as
// dsp::DisplaySound (the units' 3D sources, the categories, the scene, ambient and music sources,
// the mission project), the logic's saved games as logic::SavedSoundPart.
// Rules:
// - Main thread only (start-up, the options screen's restart, the frame handler, saved games).
// - Sound never stops the program: every sound failure leaves Initialize true with sound off.
// - With the reinitialize flag (a restart that applies new settings) the sources, supervisors,
//   the company supervisor map and the closeuppers stay (their layers are made again from the
//   data); templates and prototypes are read again.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/GuiSoundPlayer.h"
#include "dsp/Entities/DisplaySound.h"
#include "logic/Game/SavedSoundPart.h"
#include "sound/Sound/Events/snd_pause_evt.h"
#include "sound/Sound/Events/snd_prototype_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "sound/Sound/SoundEvents.h"
#include "sound/Sound/SoundVoiceChat.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Data/Variant.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
class Archive;
}  // namespace kv

struct crvMat34;
namespace crv {
struct AppEffectRecord;
}
namespace FMOD {
class Channel;
class Sound;
class EventProject;
class EventCategory;
}  // namespace FMOD

// The categories of sound prototypes, as the data's sections give them.
enum SOUND_PROTOTYPE_CATEGORIES : int {
  SOUND_PROTOTYPE_UNITS = 0,
  SOUND_PROTOTYPE_OBJECTS = 1,
  SOUND_PROTOTYPE_WEAPONS = 2,
  SOUND_PROTOTYPE_AMBIENT = 3,
  SOUND_PROTOTYPE_MUSIC = 4,
  SOUND_PROTOTYPE_GUI = 5,
  SOUND_PROTOTYPE_MOB = 6,
};

// The prototype of a unit: its works and the prototypes of its weapons by weapon index (not
// owned; the sound system owns every prototype).
class SoundUnitPrototype : public snd_evt::_snd_prototype {
 public:
  ~SoundUnitPrototype() override { m_weapons.clear(); }
  bool initialize(snd_evt::_snd_system* system, const char16_t* name, int category, int logic_reference) override {
    m_weapons.clear();
    return _snd_prototype::initialize(system, name, category, logic_reference);
  }
  void release() override {
    m_weapons.clear();
    _snd_prototype::release();
  }
  // The weapon prototype under a weapon index, or null.
  snd_evt::_snd_prototype* weapon(int index) const {
    const auto found = m_weapons.find(index);
    return found == m_weapons.end() ? nullptr : found->second;
  }
  void set_weapon(int index, snd_evt::_snd_prototype* prototype) { m_weapons[index] = prototype; }
  const std::map<int, snd_evt::_snd_prototype*>& weapons() const { return m_weapons; }

 private:
  std::map<int, snd_evt::_snd_prototype*> m_weapons;
};

class SoundSystem : public snd_evt::_snd_system,
                    public kv::kvConsoleCommandProvider,
                    public kv::SubsystemImpl<SoundSystem>,
                    public app::GuiSoundPlayer,
                    public dsp::DisplaySound,
                    public logic::SavedSoundPart {
 public:
  static constexpr const char* kTypeName = "SoundSystem";

  // What a company node of the data gives the supervisors made for logic companies.
  struct CompanyTemplate {
    kv::kvString class_name;
    snd_evt::_snd_supervisor* parent = nullptr;  // a named parent supervisor, not owned
    int max_playbacks = -1;
    int min_playbacks = 0;
    float min_audibility = 0.0f;
    kv::kvString closeupper_name;
  };

  SoundSystem();
  ~SoundSystem() override;

  // Prerequisite: the application main process. False only when that fails; without sound data
  // or a device the program runs on without sound.
  bool Initialize() override;
  bool Shutdown() override;
  // The restart that applies new settings (the options screen's): disabled and shut down
  // keeping the sources, initialised again with the stored device, channels and mix, then
  // enabled when asked, the music that played started again. False when a step fails (sound
  // stays off).
  bool Restart(bool enableAfter);

  // Whether sound is on.
  bool IsEnabled() const { return is_enabled(); }
  // The interface sound: the work of that name of the "gui" prototype on the gui source.
  void PlayGuiSound(const char16_t* name) override;
  // The skin's wave files: the sound layer's one-shot wave player, which plays on the system with
  // output (none while sound is off) and gives up while its last wave still sounds.
  void PlayWaveFile(const char16_t* path) override;

  // The four hooks of the event layer.
  bool on_initialize(bool reinitialize) override;
  bool on_shutdown(bool reinitialize) override;
  bool on_enable(bool reinitialize) override;
  bool on_disable(bool reinitialize) override;
  void update_system(float now) override;
  // The first listener follows the camera; its velocity comes from how far the camera moved.
  void update_listener(float now) override;
  void update_sources(float now) override;

  // The engine's effect actions of the application type: type 0 starts the FMOD event named by
  // the first text at the effect's place; other types are not the sound system's.
  static void effect_sound_hook(const crv::AppEffectRecord& record);

  // Sound data (the loaders return false to stop the start-up).
  bool load_closeuppers();
  bool load_parent_supervisors();
  bool load_company_templates();
  bool load_prototypes();
  bool pvt_load_closeupper(kv::kvDMNode* node);
  bool pvt_load_supervisor(kv::kvDMNode* node);
  bool pvt_load_company(kv::kvDMNode* node);
  bool pvt_load_prototype(kv::kvDMNode* node, SOUND_PROTOTYPE_CATEGORIES category);
  bool pvt_load_projects();
  bool pvt_load_project(const kv::kvString& file, bool preload);
  FMOD::EventProject* pvt_load_fmod_project(const kv::kvString& file, bool preload);
  void pvt_unload_projects();
  void unload_project(const kv::kvString& name);
  void release_project(FMOD::EventProject* project);
  bool pvt_load_categories(FMOD::EventCategory* parent);
  bool pvt_load_category(FMOD::EventCategory* category);

  snd_evt::_snd_supervisor* find_supervisor(const kv::kvString& name) const;
  // A supervisor for a logic company, from the template of the company's name or "(default)";
  // null when neither exists.
  snd_evt::_snd_supervisor* create_company_supervisor(const kv::kvString& company_name);
  // Enters the supervisor for the company; false for a null supervisor or a company that has one.
  bool register_company_supervisor(int company_id, snd_evt::_snd_supervisor* supervisor) {
    return supervisor != nullptr && m_companySupervisors.emplace(company_id, supervisor).second;
  }
  snd_evt::_snd_supervisor* company_supervisor(int company_id) const;

  // The mission's sound project: stops everything on the mob source, unloads the previous one
  // and loads this one. False (the stored name unchanged) when it does not load; an empty name
  // loads nothing, quietly.
  bool load_mission_project(const kv::kvString& name);
  // The music switch: another name becomes the current music and its work of the music
  // prototype plays on the music source; the current name does nothing (true); an empty name
  // lets the current music go on, starting it again when it has ended. False when nothing was
  // started (no music source, no such work, or music still playing for an empty name).
  bool PlayMusic(const kv::kvString& name) override;
  // The movies' tracks (SoundTracks.cpp): 2D voices of the low-level system outside the
  // categories, a streamed file or a sound made of the samples; all stop when sound goes off.
  int32_t PlayTrackFile(const kv::kvString& path, bool looped) override;
  int32_t PlayTrackSamples(const int16_t* samples, size_t count, int32_t channels, int32_t rate, float volume,
                           bool looped) override;
  void StopTrack(int32_t id) override;
  bool IsTrackPlaying(int32_t id) const;
  // The pause overlay's holds: the category's pause counter (made on first use) and the group.
  void ChangeCategoryPause(const char16_t* category, bool up) override;
  void SetPauseGroupPaused(bool paused) override { m_pauseGroup.SetPausedAll(paused, true); }
  // The events the pause overlay pauses while the game is paused.
  snd_evt::SoundEventGroup& pause_group() { return m_pauseGroup; }

  // What the display and the scenes ask (dsp::DisplaySound). Sources are named by their index in
  // the event layer's source table; "ready" is the enabled flag.
  bool IsSoundEnabled() const override { return is_enabled(); }
  // The company's supervisor (made from its template or "(default)" and entered on first need),
  // then a source of the sound prototype of that name under it; -1 without such a prototype.
  int32_t CreateUnitSource(int32_t companyID, const kv::kvString& companyName, const kv::kvString& soundName) override;
  bool IsSource(int32_t id) const override { return source_at(id) != nullptr; }
  void DeleteSource(int32_t id) override;
  // Position and forward axis, the displacement started again.
  void PlaceSource(int32_t id, const crvVec3& position, const crvVec3& direction) override;
  void PlaySourceWork(int32_t id, const char16_t* work) override;
  void PlayPrototypeWorks(int32_t id, const kv::kvString& prototype) override;
  // Named values of a unit's sound live in its state processor, which the unit sources bring;
  // a source without one (a class other than the five unit sources) keeps none.
  void SetSourceText(int32_t id, const char16_t* name, const kv::kvString& value) override;
  // The display's calls on the unit source's state processor (null without one); the object
  // stays valid while the sound system lives and always reaches the source's current processor.
  dsp::SoundStateObject* GetSoundState(int32_t id) override;
  bool GetCategoryVolume(const char16_t* category, float& volume) override;
  void SetCategoryVolume(const char16_t* category, float volume) override;
  bool ChangeCategoryMute(const char16_t* category, bool mute) override;
  // The scene source is the mob source: each entry is a record (event, slot, stop when the second
  // value is not 0), applied in order.
  void PlaySceneSound(const std::vector<dsp::SceneSoundWork>& works) override;
  bool IsSceneSoundPlaying() override;
  // 1 while the slot's event plays, 0 once it has ended; false without an event in the slot.
  bool GetSceneSoundState(int32_t entry, float& value) override;
  void StopSceneSound() override;
  void PlayWeaponSound(const kv::kvString& weapon, const char16_t* sound, const crvVec3& point) override;
  bool PlayEventAt(const kv::kvString& event, const crvVec3& point) override;
  bool LoadMOBSoundProject(const kv::kvString& name) override { return load_mission_project(name); }
  // Slot 1 of the ambient source is the terrain, slot 0 the cannonade.
  void EnableAmbient(bool terrain, bool cannonade) override;

  // The console command "snd" (registered by on_initialize, removed by on_shutdown): state,
  // figures, switching and the categories' settings. True when the command ran, error lines
  // included; false for a malformed line.
  bool Execute(const kv::kvConsoleArgs& arguments) override { return ExecuteConsoleCommand(arguments); }
  bool ExecuteConsoleCommand(const kv::kvConsoleArgs& arguments);
  // Voice chat: the chat's settings from these and the user's record device (the buffers hold 2
  // seconds, the clock is the wall clock), then the chat initialized with the playback event
  // kVoicePlaybackEvent. The chat's update runs with the system's, and it is enabled and
  // disabled with sound; a restart that applies new settings starts it again as it was.
  static constexpr const char16_t* kVoicePlaybackEvent = u"voicechat/playbacks/playback_event";
  bool start_voice_chat(bool keep, int codec_mode, int quality, float playback_delay);
  SoundVoiceChat& voice_chat() { return m_voiceChat; }

  // The interface's order voices ("/root/preferences/sounds/voices/prototype", each a prototype
  // named as its event: "move_<voice>"); present while sound is on, else null.
  SoundEvents* interface_voices() { return is_enabled() ? &m_interfaceVoices : nullptr; }

  // The sound state of a saved game: the mission project name, then the music name.
  void Serialize(kv::Archive& ar) override;

  const std::map<kv::kvString, CompanyTemplate>& company_templates() const { return m_companyTemplates; }
  snd_evt::_snd_source* ambient() const { return m_ambient; }
  snd_evt::_snd_source* music() const { return m_music; }
  snd_evt::_snd_source* gui() const { return m_gui; }
  snd_evt::_snd_source* mob() const { return m_mob; }
  const kv::kvString& mission_project() const { return m_missionProject; }
  const kv::kvString& music_name() const { return m_musicName; }
  bool has_frame_handler() const { return m_frameHandler != nullptr; }

 protected:
  // A user setting ("settings/sound/..."): the profile's value, or the default without a profile.
  virtual Variant ReadSetting(const kv::kvString& path, const Variant& fallback) const;
  // The camera's transformation; false (out unchanged) while there is no engine.
  virtual bool CameraTransformation(crvMat34& out) const;

 private:
  class _snd_frame_handler;
  class UnitSoundState;

  void register_console_command();
  void unregister_console_command();
  bool music_playing() const;
  bool trigger_music(const kv::kvString& name);
  // on_enable's steps; on_enable undoes them when one fails.
  bool enable_steps(bool reinitialize);
  // What on_shutdown deletes; `keep` leaves the sources, supervisors and closeuppers.
  void release_loaded(bool keep);
  // Switches the source on (active, resume) when it is off.
  static void switch_on(snd_evt::_snd_source* source);
  // The live source under the index, or null (negative, beyond the table, or free).
  snd_evt::_snd_source* source_at(int32_t id) const;
  snd_evt::_snd_category* category_named(const char16_t* name);
  // Whether anything of the source plays (the scan stops at the first event that does).
  static bool any_playing(snd_evt::_snd_source* source);

  std::unique_ptr<_snd_frame_handler> m_frameHandler;
  std::map<kv::kvString, CompanyTemplate> m_companyTemplates;
  std::map<int, snd_evt::_snd_supervisor*> m_companySupervisors;
  // The display's state objects by source index (SoundSystem.cpp).
  std::map<int32_t, std::unique_ptr<UnitSoundState>> m_unitStates;
  snd_evt::_snd_source* m_ambient = nullptr;
  snd_evt::_snd_source* m_music = nullptr;
  snd_evt::_snd_source* m_gui = nullptr;
  std::map<kv::kvString, snd_evt::SoundPauseCounter> m_pauseCounters;
  snd_evt::SoundEventGroup m_pauseGroup;
  snd_evt::_snd_source* m_mob = nullptr;
  kv::kvString m_missionProject;
  kv::kvString m_missionProjectKey;  // the loaded mission project's own name
  kv::kvString m_musicName;
  // The closeuppers the sound data named so far in the current load.
  std::vector<snd_evt::_snd_closeupper*> m_closeuppersLoaded;
  SoundVoiceSettings m_voiceSettings;
  SoundVoiceChat m_voiceChat;
  SoundEvents m_interfaceVoices{this};
  bool m_voiceStarted = false;        // start_voice_chat succeeded
  bool m_voiceEnablePending = false;  // the chat is enabled at the first update once sound is on
  struct Track {
    FMOD::Sound* sound = nullptr;
    FMOD::Channel* channel = nullptr;
  };
  int32_t play_track(FMOD::Sound* sound, float volume);
  void stop_tracks();
  std::map<int32_t, Track> m_tracks;
  int32_t m_nextTrack = 0;
};
