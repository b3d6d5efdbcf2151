/*
 * Runs the game's sound on top of FMOD's event system. Starting up has two stages: initializing
 * reads settings and builds closeuppers, supervisors, company templates, prototypes and the four
 * standing sources from the data tree, and enabling loads the event projects, then the categories,
 * then hooks into the engine's frames. From there the frame event drives the listener, the sources
 * and FMOD, while the display and the scenes address sources by their index in the source table. A
 * restart passes a flag down through the teardown, so that what other objects still name survives
 * and the rest is rebuilt.
 */
#include "sound/Sound/SoundSystem.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Hooks/AppTime.h"
#include "app/Main/MainProcess.h"
#include "app/Profile/Profile.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/EffectsFactory.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodEvent.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/Events/snd_closeup_evt.h"
#include "sound/Sound/Events/snd_common_evt.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_supervisor_evt.h"
#include "sound/Sound/SoundCloseupLayers.h"
#include "sound/Sound/SoundDataValues.h"
#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundStateProcessor.h"
#include "zorez/Archive/Archive.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

using snd_evt::snd_narrow;
using snd_evt::snd_report;

static_assert(std::string_view(SoundSystem::kTypeName) == app::GuiSoundPlayer::kTypeName,
              "the application finds the sound system under the name of its interface");

namespace {

// Music streams are the largest sound files; a file beyond this is refused, not read.
constexpr uint32_t kMaxSoundFileBytes = 64u << 20;
constexpr const char16_t* kSystemNode = u"/root/preferences/sounds/system";
constexpr const char16_t* kProjectsNode = u"/root/preferences/sounds/system/projects";

// Gives null both when the data manager does not exist and when the path leads nowhere, so callers
// need one check only.
kv::kvDMNode* DataNode(std::u16string_view path) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  return data != nullptr ? data->GetNode(path) : nullptr;
}

// Without a data manager the list is empty, which makes the loaders that loop over it succeed with
// nothing loaded.
std::vector<kv::kvDMNode*> DataNodes(std::u16string_view path) {
  std::vector<kv::kvDMNode*> out;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return out;
  kv::kvDMNodeCollection found;
  data->FindNodes(path, found);
  for (kv::kvDMNode* node : found) out.push_back(node);
  return out;
}

// A null node, a missing attribute and an empty one all read as an empty string. The loaders below
// therefore refuse an empty name or class_name just as they refuse an absent one.
kv::kvString Attribute(kv::kvDMNode* node, std::u16string_view name) {
  const kv::kvString* text = node != nullptr ? node->GetAttribute(name) : nullptr;
  return text != nullptr ? *text : kv::kvString();
}

using snd_data::ChildInt;
using snd_data::ChildReal;

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The voice chat's clock: the wall clock, which any thread may read.
float VoiceClock() { return GetTimeSeconds(true); }

}  // namespace

// The engine's frame-move event (4) runs the timed update with the real total time.
class SoundSystem::_snd_frame_handler : public crvEventHandler {
 public:
  // The system owns its handler through m_frameHandler and drops it in on_disable, so the
  // reference does not outlive the system.
  explicit _snd_frame_handler(SoundSystem& system) : m_system(system) {}
  void handleEvent(int32_t kind, int32_t, void*) override {
    if (kind != 4) return;
    // The engine makes its effects factory after the sound system is enabled and again with
    // each scene; the hook goes into whichever factory is there (a pointer store).
    corvidEngSetEffectCallback(&SoundSystem::effect_sound_hook);
    m_system.update(corvidEngGetRealTotalTime());
  }

 private:
  SoundSystem& m_system;
};

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem() {
  logic::ClearSavedSoundPart(this);
  // The event layer's destructor no longer reaches this class's hooks.
  disable(false);
  shutdown(false);
}

// The fallback answers for a missing profile as well as for a missing value, so settings can be
// read before any profile exists.
Variant SoundSystem::ReadSetting(const kv::kvString& path, const Variant& fallback) const {
  const app::Profile* profile = app::Profile::Instance();
  return profile != nullptr ? profile->GetValue(path, fallback) : fallback;
}

// Returns false only when the main process requirement is not met. A sound system that cannot
// start is logged and reported as success, so the application carries on silently. The log sink
// and the file reader are set before initialize, which needs them for its own messages and files.
bool SoundSystem::Initialize() {
  if (!kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), "SoundSystem::Initialize",
                                      "app::MainProcess")) {
    return false;
  }
  // The sound layer sits below the log: its records (bad sound files, devices that do not open)
  // reach it through this sink.
  platform::fmod::SetLogSink([](std::string_view record) { kv::kvLog::WarningA("%s", std::string(record).c_str()); });
  const kv::kvCommandLine& commandLine = kv::kvCommandLine::Instance();
  // Event projects, sounds and music come through the resource manager (the packages).
  platform::fmod::SetFileReader([](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
    return kv::ReadResourceBytes(name, bytes, error, kMaxSoundFileBytes);
  });
  // Saved games carry the sound state from now on, with sound or without.
  logic::SetSavedSoundPart(this);
  // A refused capture file is logged and start-up goes on without a capture.
  const bool capture = commandLine.HasOption("soundcapture");
  if (capture && !platform::fmod::SetSoundCapture(commandLine.GetOption("soundcapture").AsString().ToUtf8())) {
    kv::kvLog::ErrorA("%s: -soundcapture: the file is refused", "SoundSystem::Initialize");
  }
  const bool initialized = initialize(false);
  // The capture is taken by the system at its creation.
  if (capture) platform::fmod::SetSoundCapture("");
  if (!initialized) {
    shutdown(false);
    kv::kvLog::Message(u"%S: sound is off", "SoundSystem::Initialize");
    return true;
  }
  // This query only decides whether a log line is written; the no-sound output is accepted and the
  // start goes on.
  FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
  if (low_level_system() != nullptr && low_level_system()->getOutput(&output) == FMOD_OK &&
      output == FMOD_OUTPUTTYPE_NOSOUND) {
    kv::kvLog::Message(u"%S: no sound device; sound runs on the no-sound output", "SoundSystem::Initialize");
  }
  // A failed enable does not fail Initialize either: the system stays initialized, and a later
  // Restart can try again.
  if (settings.enabled && !enable(false)) disable(false);
  return true;
}

// The saved-game part and the file reader are withdrawn first. If disable fails, shutdown is not
// attempted and the caller gets false.
bool SoundSystem::Shutdown() {
  logic::ClearSavedSoundPart(this);
  platform::fmod::SetFileReader({});
  if (!disable(false)) return false;
  return shutdown(false);
}

// The true passed to each step tells the hooks to keep sources, supervisors, closeuppers and the
// mission project's name. The chain stops at the first step that fails and leaves the system in
// the state reached so far. Music that does not start again does not make the restart fail.
bool SoundSystem::Restart(bool enableAfter) {
  if (!disable(true) || !shutdown(true) || !initialize(true)) return false;
  if (!enableAfter) return true;
  if (!enable(true)) return false;
  // The music's events went with the old system: the current music starts again.
  PlayMusic(kv::kvString());
  return true;
}

// The name is looked up among the works of the gui source's prototype; an unknown name is ignored
// without a message.
void SoundSystem::PlayGuiSound(const char16_t* name) {
  if (name == nullptr || m_gui == nullptr || !is_enabled()) return;
  snd_evt::_snd_prototype* prototype = m_gui->prototype();
  if (snd_evt::_snd_work* work = prototype != nullptr ? prototype->find_work(name) : nullptr) m_gui->apply(work);
}

// The skin's wave files (button clicks and the like) play once through the layer's own output.
void SoundSystem::PlayWaveFile(const char16_t* path) {
  if (path == nullptr || path[0] == 0) return;
  (void)platform::fmod::PlayWaveFile(kv::kvString(path).ToNarrow());
}

// The flag guards against a second resume of a source already on. It is the same flag
// SoundSupervisor3D sets and clears, so the two agree on which sources are running.
void SoundSystem::switch_on(snd_evt::_snd_source* source) {
  if (source == nullptr || source->active) return;
  source->active = true;
  source->resume();
}

// Settings are taken from the profile first, then from the data tree, then from the constants
// given here. Without the system node in the data nothing is touched and the start fails.
bool SoundSystem::on_initialize(bool reinitialize) {
  kv::kvDMNode* system = DataNode(kSystemNode);
  if (system == nullptr) return false;
  settings.enabled = ReadSetting(u"settings/sound/enabled", Variant::fromInt(1)).toInt() != 0;
  settings.driver = ReadSetting(u"settings/sound/device_id", Variant::fromInt(0)).toInt();
  settings.record_device = ReadSetting(u"settings/sound/voice/record_device_id", Variant::fromInt(0)).toInt();
  // No memory pool is given; the three callbacks are filled in instead, since FMOD takes its
  // memory from one or the other.
  settings.memory_pool = nullptr;
  settings.pool_length = 0;
  settings.allocate = &memory_allocate;
  settings.reallocate = &memory_reallocate;
  settings.release = &memory_release;
  const int channels =
      ReadSetting(u"settings/sound/channels", Variant::fromInt(ChildInt(system, u"channels", 3000))).toInt();
  // Integer division rounds down to whole thousands before the clamp: 2999 becomes 2000, 500
  // becomes 1000 and 5000 becomes 3000.
  settings.channels = Clamp(channels / 1000, 1, 3) * 1000;
  const int mixed =
      ReadSetting(u"settings/sound/channels_mix", Variant::fromInt(ChildInt(system, u"channels_mixed", 32))).toInt();
  // The same rounding in steps of 32: 50 becomes 32, 70 becomes 64, and anything from 96 up
  // becomes 96.
  settings.software_channels = Clamp(mixed / 32, 1, 3) * 32;
  settings.system_period = ChildReal(system, u"update_system", 0.0f);
  settings.listener_period = ChildReal(system, u"update_listener", 0.0f);
  settings.sources_period = ChildReal(system, u"update_sources", 0.0f);

  // The order matters. Company templates look up their parents among the supervisors by name, so
  // the supervisors are loaded before them. The master is made only when absent, because a restart
  // keeps the old one.
  const auto loaded = [this] {
    if (!load_closeuppers()) return false;
    if (master_supervisor() == nullptr) set_master_supervisor(create_supervisor("master", nullptr, u"master"));
    return load_parent_supervisors() && load_company_templates() && load_prototypes();
  };
  if (!loaded()) {
    // Nothing of a failed start may stay: a later start would meet stale prototypes and
    // templates pointing at supervisors that are gone. A failed restart keeps, as the shutdown
    // before it did, the sources, supervisors and generators the display's unit entities still
    // name: deleting them would leave those entities pointing at freed sources.
    release_loaded(reinitialize);
    return false;
  }
  // A source that survived a restart is kept as it is, since its pointer is still set. If
  // create_source gives null, switch_on ignores it.
  const auto make = [this](snd_evt::_snd_source*& source, const char16_t* prototype, bool on) {
    if (source != nullptr) return;
    source = create_source(prototype);
    if (on) switch_on(source);
  };
  make(m_mob, u"mob", true);
  make(m_ambient, u"ambient", false);  // on once a saved game or a mission switches it on
  make(m_music, u"music", true);
  make(m_gui, u"gui", true);
  register_console_command();
  return true;
}

// Success only marks the voice chat for enabling; update_system does it later. Failure calls the
// on_disable hook directly, so that hook must cope with a system that is only partly enabled.
bool SoundSystem::on_enable(bool reinitialize) {
  if (enable_steps(reinitialize)) {
    // A restart released the chat keeping its speakers: it starts again on the new system. Its
    // playbacks find their event only once sound is on, so the chat is enabled at the next update.
    if (reinitialize && m_voiceStarted)
      m_voiceStarted = m_voiceChat.initialize(this, kVoicePlaybackEvent, &m_voiceSettings, true);
    m_voiceEnablePending = true;
    return true;
  }
  // The event layer's disable does nothing for a system that never became enabled: what this
  // enable loaded (projects, categories) is released here, or it would stay for good.
  on_disable(reinitialize);
  return false;
}

// Projects load before categories because FMOD learns its categories from the loaded projects. An
// early false leaves whatever was loaded in place; on_enable does the clean-up.
bool SoundSystem::enable_steps(bool reinitialize) {
  // The options screen enables after its restart whether the initialize succeeded or not: a
  // system that never made its event system stays off.
  if (event_system() == nullptr) return false;
  if (!pvt_load_projects()) return false;
  if (reinitialize) {
    // The name is copied before the member is cleared, since the load needs it. The member is set
    // again only by a successful load, and a mission project that fails to load does not stop the
    // enable.
    const kv::kvString project = m_missionProject;
    m_missionProject.clear();
    load_mission_project(project);
  }
  FMOD::EventCategory* master = nullptr;
  if (const FMOD_RESULT r = event_system()->getCategory("master", &master); r != FMOD_OK || master == nullptr) {
    snd_report(r, u"Fail on FMOD::EventSystem::getCategory('master')!");
    return false;
  }
  // Loading the master category walks down through its children, so the one call fills the whole
  // table used by the loop below.
  if (!pvt_load_category(master)) return false;
  for (const auto& [name, category] : categories()) {
    if (category == nullptr) continue;
    // A category named music reads settings/sound/categories/music/enabled and the volume beside
    // it. The setting says enabled while the call wants muted, hence the comparison with 0;
    // without a setting the category is audible at volume 1.0. Failures here are reported and the
    // loop goes on.
    const kv::kvString prefix = u"settings/sound/categories/" + name + u"/";
    const bool mute = ReadSetting(prefix + u"enabled", Variant::fromInt(1)).toInt() == 0;
    if (!category->set_muted(mute)) {
      snd_report(FMOD_OK, u"Fail on snd_evt::_snd_category('%s')::set_muted('%s')!", name.c_str(),
                 mute ? u"true" : u"false");
    }
    const float volume = ReadSetting(prefix + u"volume", Variant::fromFloat(1.0f)).toFloat();
    if (category->category() == nullptr || category->category()->setVolume(volume) != FMOD_OK) {
      snd_report(FMOD_OK, u"Fail on snd_evt::_snd_category('%s')::set_volume('%.02f')!", name.c_str(),
                 static_cast<double>(volume));
    }
  }
  // The handler and the effect hook come last, so an enable that failed earlier has neither of
  // them in place.
  m_frameHandler = std::make_unique<_snd_frame_handler>(*this);
  corvidEngSetEffectCallback(&SoundSystem::effect_sound_hook);
  return true;
}

// The sources of new calls go first: the voice chat, the frame handler and the effect hook. Then
// the gui and scene sounds stop, and the categories are deleted before the projects that FMOD took
// them from are unloaded.
bool SoundSystem::on_disable(bool reinitialize) {
  stop_tracks();
  m_voiceEnablePending = false;
  m_voiceChat.disable();
  m_frameHandler.reset();
  corvidEngSetEffectCallback(nullptr);
  if (m_gui != nullptr) m_gui->stop_all(true);
  if (m_mob != nullptr) m_mob->stop_all(true);
  // Deleting a category removes its own table entry, so the loop takes the first entry afresh each
  // time instead of holding an iterator. A null entry has no destructor to remove it and must be
  // erased here, or the loop would not end.
  while (!categories().empty()) {
    snd_evt::_snd_category* category = categories().begin()->second;
    if (category == nullptr) {
      categories().erase(categories().begin());
      continue;
    }
    delete category;  // leaves the table
  }
  pvt_unload_projects();
  // A restart keeps the mission project's name, because enable_steps uses it to load the project
  // again.
  if (!reinitialize) m_missionProject.clear();
  m_missionProjectKey.clear();  // every project is unloaded
  return true;
}

// m_voiceStarted outlives a restart, as on_enable reads it to decide whether the chat must be
// started again. The chat is released before the loaded data goes.
bool SoundSystem::on_shutdown(bool reinitialize) {
  unregister_console_command();
  // The chat's sounds and events belong to the system that goes now.
  m_voiceChat.release(reinitialize);
  if (!reinitialize) m_voiceStarted = false;
  release_loaded(reinitialize);
  return true;
}

// With keep set, only prototypes and company templates go; sources, supervisors and closeuppers
// stay. Without it everything loaded is deleted. on_initialize also calls this after a failed
// load, so any part may still be empty.
void SoundSystem::release_loaded(bool keep) {
  if (!keep) {
    // The loop runs over a copy because each deleted source leaves the table, which would upset an
    // iteration over the table itself.
    for (snd_evt::_snd_source* source : std::vector<snd_evt::_snd_source*>(sources())) delete source;
    // These tables hold plain pointers to supervisors and states that refer to processors of the
    // sources, so they are emptied before the supervisors are deleted.
    m_companySupervisors.clear();
    m_unitStates.clear();
    if (snd_evt::_snd_supervisor* master = master_supervisor()) {
      set_master_supervisor(nullptr);
      delete master;
    }
    // The entry is erased before its supervisor is deleted, so the table does not hold a freed
    // pointer while a destructor runs.
    while (!supervisors().empty()) {
      snd_evt::_snd_supervisor* supervisor = supervisors().begin()->second;
      supervisors().erase(supervisors().begin());
      delete supervisor;
    }
    // Out of the map before it goes (its destructor would leave the map itself).
    while (!closeuppers().empty()) {
      snd_evt::_snd_closeupper* closeupper = closeuppers().begin()->second;
      closeuppers().erase(closeuppers().begin());
      delete closeupper;
    }
    // These four named sources deleted above. Set to null, they let on_initialize make new ones.
    m_ambient = m_music = m_gui = m_mob = nullptr;
  }
  // The pointers are gathered first and both maps emptied, so no lookup can reach a prototype
  // while the prototypes are being deleted.
  std::vector<snd_evt::_snd_prototype*> prototypes;
  for (const auto& [name, prototype] : this->prototypes()) prototypes.push_back(prototype);
  this->prototypes().clear();
  prototypes_by_category().clear();
  for (snd_evt::_snd_prototype* prototype : prototypes) delete prototype;
  // Templates hold raw pointers to their parent supervisors and are read again by each initialize.
  // Left in place, their names would count as duplicates and the old entries would win.
  m_companyTemplates.clear();
}

// The flag is cleared before the attempt, so enabling is tried once and not at every update. The
// chat is updated ahead of FMOD's event system, so its changes take part in the same FMOD update.
void SoundSystem::update_system(float) {
  if (m_voiceEnablePending) {
    m_voiceEnablePending = false;
    m_voiceChat.enable();
  }
  m_voiceChat.update();
  if (event_system() != nullptr) event_system()->update();
}

// The device is read from the profile again, so a changed microphone counts without a restart;
// settings.record_device is only the fallback. The settings live in a member because on_enable
// passes them once more when it starts the chat after a restart, and m_voiceStarted records
// whether that is wanted.
bool SoundSystem::start_voice_chat(bool keep, int codec_mode, int quality, float playback_delay) {
  m_voiceSettings.record_driver =
      ReadSetting(u"settings/sound/voice/record_device_id", Variant::fromInt(settings.record_device)).toInt();
  m_voiceSettings.codec_mode = codec_mode;
  m_voiceSettings.quality = quality;
  m_voiceSettings.buffer_length = 2.0f;
  m_voiceSettings.playback_delay = playback_delay;
  m_voiceSettings.clock = &VoiceClock;
  m_voiceStarted = m_voiceChat.initialize(this, kVoicePlaybackEvent, &m_voiceSettings, keep);
  return m_voiceStarted;
}

// When the engine has no main object the camera is not asked for and out keeps what the caller put
// there. update_listener relies on this and ignores the result.
bool SoundSystem::CameraTransformation(crvMat34& out) const {
  return corvidEngGetMain() != nullptr && corvidEngGetCameraTransformation(out) != nullptr;
}

// The camera's z axis serves as forward and its y axis as up. The attributes are set before the
// listener's own update, so that update works with the current camera.
void SoundSystem::update_listener(float now) {
  crvMat34 camera;  // identity until the engine gives one
  CameraTransformation(camera);
  snd_evt::_snd_listener* listener = get_listener(0);
  if (listener == nullptr) return;
  const FMOD_VECTOR position{camera.translation.x, camera.translation.y, camera.translation.z};
  const FMOD_VECTOR forward{camera.z.x, camera.z.y, camera.z.z};
  const FMOD_VECTOR up{camera.y.x, camera.y.y, camera.y.z};
  listener->set_attributes(&position, &forward, &up, false);
  listener->update(now);
}

void SoundSystem::update_sources(float now) {
  // Every unit's source goes to its item, as it stands now: a source that jumped with its unit
  // starts its displacement again there, so it gets no velocity from the jump.
  if (const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Active()) {
    dispatcher->ForEachUnitEntity([this](const dsp::UnitEntity& entity) {
      // An entity without a source, with an index outside the table, or without an item or a
      // transform is passed over. The item is asked for only when there is a source to move.
      snd_evt::_snd_source* source = source_at(entity.m_soundSourceID);
      dsp::BaseController* item = source != nullptr ? entity.GetItemController() : nullptr;
      const crvMat34* transform = item != nullptr ? item->GetTransform() : nullptr;
      if (transform == nullptr) return;
      const FMOD_VECTOR position{transform->translation.x, transform->translation.y, transform->translation.z};
      const FMOD_VECTOR forward{transform->z.x, transform->z.y, transform->z.z};
      source->set_position(&position, &forward, true);
    });
  }
  // Then the supervisors, the sources and the closeuppers.
  _snd_system::update_sources(now);
}

// A plain function pointer is handed to the engine, so the system is found through Instance(),
// which is checked for null.
void SoundSystem::effect_sound_hook(const crv::AppEffectRecord& record) {
  if (record.appEffectType != 0) return;
  SoundSystem* sound = Instance();
  if (sound == nullptr || record.param1 == nullptr) return;
  FMOD::Event* event = sound->get_fmod_event(record.param1, false, true);
  if (event == nullptr) return;
  const FMOD_VECTOR position{record.position.x, record.position.y, record.position.z};
  // The position is set before the start, so the event is not heard from a wrong place first. If
  // the position is refused, the event is not started.
  if (event->set3DAttributes(&position, nullptr, nullptr) == FMOD_OK) event->start();
}

// ---- sound data -----------------------------------------------------------------------------

bool SoundSystem::load_closeuppers() {
  // This list belongs to one load only. It is emptied before and after, on failure too, so that
  // the next load sees closeuppers kept by a restart as not yet loaded and replaces their layers.
  m_closeuppersLoaded.clear();
  bool ok = true;
  for (kv::kvDMNode* node : DataNodes(u"/root/preferences/sounds/closeuppers/closeupper")) {
    if (!pvt_load_closeupper(node)) {
      ok = false;
      break;
    }
  }
  m_closeuppersLoaded.clear();
  return ok;
}

// One bad supervisor ends the loop and fails the initialize as a whole. No supervisors in the data
// counts as success.
bool SoundSystem::load_parent_supervisors() {
  for (kv::kvDMNode* node : DataNodes(u"/root/preferences/sounds/parent_supervisors/supervisor"))
    if (!pvt_load_supervisor(node)) return false;
  return true;
}

// Only templates are stored here. The supervisors themselves are made by create_company_supervisor
// when a company gets its first unit source.
bool SoundSystem::load_company_templates() {
  for (kv::kvDMNode* node : DataNodes(u"/root/preferences/sounds/company_supervisors/company"))
    if (!pvt_load_company(node)) return false;
  return true;
}

// A closeupper without a name or class stops the whole load, while a faulty layer is merely left
// out and the closeupper still counts as loaded.
bool SoundSystem::pvt_load_closeupper(kv::kvDMNode* node) {
  const kv::kvString name = Attribute(node, u"name");
  if (name.empty()) {
    snd_report(FMOD_OK, u"Can't create a closeupper with no name!");
    return false;
  }
  const kv::kvString className = Attribute(node, u"class_name");
  if (className.empty()) {
    snd_report(FMOD_OK, u"Can't create a closeupper with no class_name!");
    return false;
  }
  snd_evt::_snd_closeupper* closeupper = create_closeupper(snd_narrow(className).c_str(), name.c_str());
  if (closeupper == nullptr) return false;
  // Named a second time in the data, a closeupper keeps the layers of its first entry and the
  // new ones follow them. One kept from before this load (a restart keeps them) gets its layers
  // afresh: appending to the old ones would double its chatter at every restart.
  if (std::find(m_closeuppersLoaded.begin(), m_closeuppersLoaded.end(), closeupper) == m_closeuppersLoaded.end()) {
    closeupper->clear_layers(true);
    m_closeuppersLoaded.push_back(closeupper);
  }
  for (kv::kvDMNode* layer = node->GetChild(u"layer"); layer != nullptr; layer = layer->GetNextSibling()) {
    const kv::kvString layerClass = Attribute(layer, u"class_name");
    if (layerClass.empty()) {
      snd_report(FMOD_OK, u"Can't create a closeup layer with no class_name!");
      continue;
    }
    // A layer of a class without settings of its own (the bare base) cannot serve the data.
    std::unique_ptr<snd_evt::_snd_closeup_layer> made(create_closeup_layer(snd_narrow(layerClass).c_str()));
    // The layer belongs to made until add_layer takes it, so each continue also deletes a rejected
    // one. The chained test makes sure that initialize has succeeded before load runs.
    auto* loadable = dynamic_cast<SoundCloseupLayer*>(made.get());
    if (loadable == nullptr || !loadable->initialize(this) || !loadable->load(layer)) continue;
    closeupper->add_layer(std::move(made));
  }
  return true;
}

// A supervisor that already exists under the name is reused and given the limits of this node.
// That is how a restart refreshes the supervisors it kept without making doubles; it also means
// that of two nodes with one name the later sets the limits.
bool SoundSystem::pvt_load_supervisor(kv::kvDMNode* node) {
  const kv::kvString name = Attribute(node, u"name");
  if (name.empty()) {
    snd_report(FMOD_OK, u"Can't create a supervisor with no name!");
    return false;
  }
  const kv::kvString className = Attribute(node, u"class_name");
  if (className.empty()) {
    snd_report(FMOD_OK, u"Can't create a supervisor with no class_name!");
    return false;
  }
  snd_evt::_snd_supervisor* supervisor = find_supervisor(name);
  if (supervisor == nullptr) supervisor = create_supervisor(snd_narrow(className).c_str(), nullptr, name.c_str());
  if (supervisor == nullptr) return false;
  // The default of -1 means no practical limit, as the supervisors cast it to unsigned and get
  // 4294967295. The default of 0 for min_playbacks leaves a supervisor with extra demand only.
  supervisor->max_playbacks = ChildInt(node, u"max_playbacks", -1);
  supervisor->min_playbacks = ChildInt(node, u"min_playbacks", 0);
  supervisor->min_audibility = ChildReal(node, u"min_audibility", 0.0f);
  supervisor->closeupper_name = Attribute(node, u"closeupper");
  return true;
}

// A repeated name keeps the first template and is no error. A missing class or an unknown parent
// fails the load, so a stored template has a class name and a parent that existed when it was
// read.
bool SoundSystem::pvt_load_company(kv::kvDMNode* node) {
  const kv::kvString name = Attribute(node, u"name");
  if (name.empty()) {
    snd_report(FMOD_OK, u"Can't create a company with no name!");
    return false;
  }
  if (m_companyTemplates.count(name) != 0) {
    snd_report(FMOD_OK, u"Company with the name '%s' already exists!", name.c_str());
    return true;
  }
  const kv::kvString className = Attribute(node, u"class_name");
  if (className.empty()) {
    snd_report(FMOD_OK, u"Can't create a company with no class_name!");
    return false;
  }
  const kv::kvString parentName = Attribute(node, u"parent");
  snd_evt::_snd_supervisor* parent = find_supervisor(parentName);
  if (parent == nullptr) {
    snd_report(FMOD_OK, u"Can't find a parent supervisor with the name '%s' for the company!", parentName.c_str());
    return false;
  }
  CompanyTemplate entry;
  entry.class_name = className;
  entry.parent = parent;
  entry.max_playbacks = ChildInt(node, u"max_playbacks", -1);
  entry.min_playbacks = ChildInt(node, u"min_playbacks", 0);
  entry.min_audibility = ChildReal(node, u"min_audibility", 0.0f);
  entry.closeupper_name = Attribute(node, u"closeupper");
  // A company without a closeupper of its own takes the one its parent has at this moment; the
  // name is copied, not looked up again later.
  if (entry.closeupper_name.empty()) entry.closeupper_name = parent->closeupper_name;
  m_companyTemplates.emplace(name, std::move(entry));
  return true;
}

// The sections are read in the order listed, and weapons must stay ahead of units:
// pvt_load_prototype looks for a unit's weapon prototypes among those already loaded and leaves
// out any it does not find.
bool SoundSystem::load_prototypes() {
  static constexpr struct {
    const char16_t* path;
    SOUND_PROTOTYPE_CATEGORIES category;
  } kSections[] = {
      {u"/root/preferences/sounds/weapons/prototype", SOUND_PROTOTYPE_WEAPONS},
      {u"/root/preferences/sounds/units/prototype", SOUND_PROTOTYPE_UNITS},
      {u"/root/preferences/sounds/objects/prototype", SOUND_PROTOTYPE_OBJECTS},
      {u"/root/preferences/sounds/voices/prototype", SOUND_PROTOTYPE_GUI},
  };
  for (const auto& section : kSections) {
    for (kv::kvDMNode* node : DataNodes(section.path))
      if (!pvt_load_prototype(node, section.category)) return false;
  }
  static constexpr struct {
    const char16_t* path;
    SOUND_PROTOTYPE_CATEGORIES category;
  } kDefaults[] = {
      {u"/root/preferences/sounds/prototype[@name='mob']", SOUND_PROTOTYPE_MOB},
      {u"/root/preferences/sounds/prototype[@name='ambient']", SOUND_PROTOTYPE_AMBIENT},
      {u"/root/preferences/sounds/prototype[@name='music']", SOUND_PROTOTYPE_MUSIC},
      {u"/root/preferences/sounds/prototype[@name='gui']", SOUND_PROTOTYPE_GUI},
  };
  // Only the first node found for each name is used, and a name missing from the data is no error.
  for (const auto& entry : kDefaults) {
    const std::vector<kv::kvDMNode*> nodes = DataNodes(entry.path);
    if (!nodes.empty() && !pvt_load_prototype(nodes.front(), entry.category)) return false;
  }
  return true;
}

namespace {

// The works under a prototype node, each with its records.
void LoadWorks(kv::kvDMNode* node, snd_evt::_snd_prototype& prototype) {
  kv::kvDMNodeCollection works;
  node->FindNodes(u"//work", works);
  for (kv::kvDMNode* workNode : works) {
    const kv::kvString name = Attribute(workNode, u"name");
    if (name.empty()) {
      snd_report(FMOD_OK, u"Can't create a work with no name!");
      continue;
    }
    if (prototype.find_work(name.c_str()) != nullptr) {
      snd_report(FMOD_OK, u"Work with the name '%s' already exists!", name.c_str());
      continue;
    }
    // The type is an optional number, with -1 for none. A number already in use is reported, but
    // the work is still added and can be found by its name.
    const int id = ChildInt(workNode, u"type", -1);
    if (id != -1 && prototype.find_work_by_id(id) != nullptr)
      snd_report(FMOD_OK, u"Work with the id '%d' already exists!", id);
    auto work = std::make_unique<snd_evt::_snd_work>();
    for (kv::kvDMNode* record = workNode->GetChild(u"record"); record != nullptr; record = record->GetNextSibling()) {
      const int slot = ChildInt(record, u"tag", -1);
      // A stop record names no event, and any parameters under it are not read.
      if (record->GetChild(u"stop") != nullptr) {
        work->add_record(kv::kvString(), slot, true);
        continue;
      }
      snd_evt::_snd_work_record* entry = work->add_record(Attribute(record, u"event"), slot, false);
      kv::kvDMNodeCollection parameters;
      record->FindNodes(u"parameter", parameters);
      for (kv::kvDMNode* parameter : parameters) {
        snd_evt::_snd_work_parameter value;
        if (parameter->GetChild(u"keyoff") != nullptr) {
          value.keyoff = true;
        } else {
          value.value = ChildReal(parameter, u"value", 0.0f);
          // An upper value that is not given equals the lower one, so a value of 0.5 alone yields
          // 0.5 for both.
          value.value_to = ChildReal(parameter, u"value_to", value.value);
        }
        entry->set_parameter(ChildInt(parameter, u"index", 0), value);  // a negative index is dropped
      }
    }
    if (work->records().empty()) {
      snd_report(FMOD_OK, u"Work with name '%s' contains no records!", name.c_str());
      continue;
    }
    snd_evt::_snd_work* held = work.get();
    // The prototype owns the work once add_work accepts it. The unique pointer lets go only after
    // that, so a refused work is deleted by the continue.
    if (!prototype.add_work(name.c_str(), held)) continue;
    work.release();
    if (id != -1) prototype.add_work_by_id(id, held);
  }
}

}  // namespace

// A name already loaded keeps its first prototype and returns true, so duplicates do not stop the
// load. The id links a prototype to the game logic's own numbering and stays -1 when the logic
// knows no such unit or weapon, or when the category has no such link.
bool SoundSystem::pvt_load_prototype(kv::kvDMNode* node, SOUND_PROTOTYPE_CATEGORIES category) {
  const kv::kvString name = Attribute(node, u"name");
  if (name.empty()) {
    snd_report(FMOD_OK, u"Can't create a prototype with no name!");
    return false;
  }
  if (prototypes().count(name) != 0) {
    snd_report(FMOD_OK, u"Prototype with the name '%s' already exists!", name.c_str());
    return true;
  }
  const kv::kvString className = Attribute(node, u"class_name");
  snd_evt::_snd_prototype* prototype = nullptr;
  int id = -1;
  if (category == SOUND_PROTOTYPE_UNITS) {
    auto* unit = new SoundUnitPrototype();
    prototype = unit;
    if (const logic::UnitPrototype* logicUnit = logic::GetUnitPrototype(name, false)) {
      id = logicUnit->prototypeID;
      unit->initialize(this, name.c_str(), category, id);
      unit->set_class_name(className);
      for (const logic::UnitStateInfo& state : logicUnit->m_states) {
        for (const logic::WeaponSetInfo& mount : state.m_weapons) {
          // find is used rather than the index operator, which would enter a null prototype under
          // the weapon's name. Mounts with a negative weaponID are skipped.
          const auto found = prototypes().find(mount.prototype);
          if (found != prototypes().end() && found->second != nullptr && mount.weaponID >= 0)
            unit->set_weapon(mount.weaponID, found->second);
        }
      }
    }
  } else {
    prototype = new snd_evt::_snd_prototype();
    if (category == SOUND_PROTOTYPE_WEAPONS) {
      if (const logic::UnitWeaponInfo* weapon = logic::GetWeaponPrototype(name)) id = weapon->prototypeID;
    }
    prototype->initialize(this, name.c_str(), category, id);
    prototype->set_class_name(className);
  }
  LoadWorks(node, *prototype);
  // From here the table owns the prototype; release_loaded deletes it.
  prototypes()[name] = prototype;
  // The category gets its map even when the prototype has no id. If two prototypes of a category
  // share an id, emplace keeps the first.
  std::map<int, snd_evt::_snd_prototype*>& index = prototypes_by_category()[category];
  if (id != -1) index.emplace(id, prototype);
  return true;
}

// ---- projects -------------------------------------------------------------------------------

bool SoundSystem::pvt_load_projects() {
  // Only a refused media path makes this fail. A project that does not load is reported inside
  // pvt_load_project, its result is ignored and the next one is tried.
  kv::kvDMNode* projects = DataNode(kProjectsNode);
  if (projects == nullptr) {
    // Sound data without projects plays nothing, but sound stays on.
    snd_report(FMOD_OK, u"No one project to load!");
    return true;
  }
  const std::string path = snd_narrow(Attribute(projects, u"path"));
  // The path must be set before any project loads, because FMOD looks for the project files
  // relative to it.
  if (const FMOD_RESULT r = event_system()->setMediaPath(path.c_str()); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventSystem::setMediaPath('%S')!", path.c_str());
    return false;
  }
  kv::kvDMNode* project = projects->GetChild(u"project");
  if (project == nullptr) {
    snd_report(FMOD_OK, u"No one project to load!");
    return true;
  }
  // Preloading is asked for by the exact text 1; any other value leaves it off.
  for (; project != nullptr; project = project->GetNextSibling())
    pvt_load_project(Attribute(project, u"name"), Attribute(project, u"preload") == u"1");
  return true;
}

// The caller gets a loaded project to look after, or null with nothing left behind: when the
// groups cannot be counted, the project is released here.
FMOD::EventProject* SoundSystem::pvt_load_fmod_project(const kv::kvString& file, bool preload) {
  const std::string name = snd_narrow(file);
  FMOD::EventProject* project = nullptr;
  if (const FMOD_RESULT r = event_system()->load(name.c_str(), nullptr, &project); r != FMOD_OK || !project) {
    snd_report(r, u"Fail on FMOD::EventSystem::load('%S')!", name.c_str());
    return nullptr;
  }
  if (!preload) return project;
  int groups = 0;
  if (const FMOD_RESULT r = project->getNumGroups(&groups); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventProject::getNumGroups()!");
    release_project(project);
    return nullptr;
  }
  // With preload, each top-level group brings in its sound data now instead of at first use. A
  // group that fails is reported and skipped, and the project is still returned.
  for (int i = 0; i < groups; ++i) {
    FMOD::EventGroup* group = nullptr;
    if (const FMOD_RESULT r = project->getGroupByIndex(i, true, &group); r != FMOD_OK || !group) {
      snd_report(r, u"Fail on FMOD::EventProject::getGroupByIndex(%d)!", i);
      continue;
    }
    if (const FMOD_RESULT r = group->loadEventData(); r != FMOD_OK)
      snd_report(r, u"Fail on FMOD::EventGroup::loadEventData()!");
  }
  return project;
}

// Loads a base file and then its numbered parts into one project record, so that unload_project
// releases them together. The result depends on the base alone; trouble with a part ends the parts
// but leaves what has been loaded in use.
bool SoundSystem::pvt_load_project(const kv::kvString& name, bool preload) {
  // The projects of the interface language replace the base language's.
  kv::kvString file = name;
  app::LocalizePath(file);
  FMOD::EventProject* base = pvt_load_fmod_project(file, preload);
  if (base == nullptr) return false;
  FMOD_EVENT_PROJECTINFO info;
  if (const FMOD_RESULT r = base->getInfo(&info); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventProject::getInfo()!");
    release_project(base);
    return false;
  }
  // The record is filed under the name stored inside the project, which may differ from the file's
  // name. Files whose projects carry the same name share one record.
  snd_evt::_snd_project_record& record = projects()[kv::kvString::FromUtf8(info.name)];
  record.projects.push_back(base);
  const std::u16string& text = file;
  // The part number goes in front of the extension: sounds.fev splits into sounds and .fev, and
  // its first part is sounds_p01.fev. A name without a dot gets the suffix at its end.
  const size_t dot = text.rfind(u'.');
  const kv::kvString stem(dot == std::u16string::npos ? text : text.substr(0, dot));
  const kv::kvString extension(dot == std::u16string::npos ? std::u16string() : text.substr(dot));
  for (int k = 1; k <= 98; ++k) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "_p%02d", k);
    const kv::kvString partSuffix = kv::kvString::FromUtf8(suffix);
    kv::kvString partFile = stem + partSuffix + extension;
    app::LocalizePath(partFile);
    // The first missing part ends the parts quietly: parts are optional and numbered from 1.
    if (!platform::fmod::EventMediaFileExists(event_system(), snd_narrow(partFile).c_str())) break;
    FMOD::EventProject* part = pvt_load_fmod_project(partFile, preload);
    if (part == nullptr) break;
    // The part enters the record before its events are read, so it is released with the record
    // even if the reading breaks off.
    record.projects.push_back(part);
    int events = 0;
    if (const FMOD_RESULT r = part->getNumEvents(&events); r != FMOD_OK) {
      snd_report(r, u"Fail on FMOD::EventProject::getNumEvents()!");
      break;
    }
    for (int i = 0; i < events; ++i) {
      FMOD::Event* event = nullptr;
      // FMOD_EVENT_INFOONLY fetches a description of the event without taking a playable instance
      // from its pool.
      if (const FMOD_RESULT r = part->getEventByProjectID(i, FMOD_EVENT_INFOONLY, &event); r != FMOD_OK || !event) {
        snd_report(r, u"Fail on FMOD::EventProject::getEventByProjectID()!");
        continue;
      }
      char* eventName = nullptr;
      if (const FMOD_RESULT r = event->getInfo(nullptr, &eventName, nullptr); r != FMOD_OK || !eventName) {
        snd_report(r, u"Fail on FMOD::Event::getInfo()!");
        continue;
      }
      // The path is built from the inside out by putting each group in front: event shot in group
      // tank in group units becomes units/tank/shot. The walk ends when there is no further parent
      // or FMOD reports an error.
      std::string path = eventName;
      FMOD::EventGroup* group = nullptr;
      event->getParentGroup(&group);
      while (group != nullptr) {
        char* groupName = nullptr;
        if (group->getInfo(nullptr, &groupName) == FMOD_OK && groupName) path = std::string(groupName) + "/" + path;
        FMOD::EventGroup* parent = nullptr;
        if (group->getParentGroup(&parent) != FMOD_OK) break;
        group = parent;
      }
      // The index tells which part holds an event, for example units/tank/shot in _p01. If a later
      // part has the same path, its suffix replaces the earlier one.
      record.event_index[kv::kvString::FromUtf8(path)] = partSuffix;
    }
  }
  return true;
}

// Events are stopped first, then the groups' data is freed, and the project goes last, since its
// groups can be reached only while it exists.
void SoundSystem::release_project(FMOD::EventProject* project) {
  if (project == nullptr) return;
  project->stopAllEvents(true);
  int groups = 0;
  if (project->getNumGroups(&groups) == FMOD_OK) {
    for (int i = 0; i < groups; ++i) {
      FMOD::EventGroup* group = nullptr;
      if (project->getGroupByIndex(i, true, &group) == FMOD_OK && group) group->freeEventData(nullptr, true);
    }
  }
  project->release();
}

// The list is copied and the record erased before anything is released, so the table does not
// offer a project that is going. The name may be the table's own key, as pvt_unload_projects
// passes it, so it must not be used after the erase. An unknown name does nothing.
void SoundSystem::unload_project(const kv::kvString& name) {
  const auto found = projects().find(name);
  if (found == projects().end()) return;
  const std::vector<FMOD::EventProject*> list = found->second.projects;
  projects().erase(found);
  for (FMOD::EventProject* project : list) release_project(project);
}

void SoundSystem::pvt_unload_projects() {
  while (!projects().empty()) unload_project(projects().begin()->first);
  // Without an event system there is nothing further to unload. This is the case when on_disable
  // runs after an enable that found none.
  if (event_system() == nullptr) return;
  if (const FMOD_RESULT r = event_system()->unload(); r != FMOD_OK) snd_report(r, u"Fail on FMOD::EventSystem::unload()!");
}

// ---- categories -----------------------------------------------------------------------------

bool SoundSystem::pvt_load_categories(FMOD::EventCategory* parent) {
  // A null parent stands for the top level of the event system. This function and
  // pvt_load_category call each other to walk down the tree, and one failing child fails the whole
  // walk.
  int count = 0;
  const FMOD_RESULT counted = parent != nullptr ? parent->getNumCategories(&count) : event_system()->getNumCategories(&count);
  if (counted != FMOD_OK) {
    snd_report(counted, parent != nullptr ? u"Fail on FMOD::EventCategory::getNumCategories()!"
                                          : u"Fail on FMOD::EventSystem::getNumCategories()!");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    FMOD::EventCategory* child = nullptr;
    const FMOD_RESULT r = parent != nullptr ? parent->getCategoryByIndex(i, &child)
                                            : event_system()->getCategoryByIndex(i, &child);
    if (r != FMOD_OK || child == nullptr) {
      snd_report(r, parent != nullptr ? u"Fail on FMOD::EventCategory::getCategoryByIndex(%d)!"
                                      : u"Fail on FMOD::EventSystem::getCategoryByIndex(%d)!",
                 i);
      return false;
    }
    if (!pvt_load_category(child)) return false;
  }
  return true;
}

// A category enters the table before its children are loaded. If a child then fails, the entries
// made so far stay there until on_disable deletes them. A name already present returns true at
// once, without going through its children again.
bool SoundSystem::pvt_load_category(FMOD::EventCategory* fmodCategory) {
  char* rawName = nullptr;
  if (const FMOD_RESULT r = fmodCategory->getInfo(nullptr, &rawName); r != FMOD_OK || !rawName) {
    snd_report(r, u"Fail on FMOD::EventCategory::getInfo()!");
    return false;
  }
  const kv::kvString name = kv::kvString::FromUtf8(rawName);
  if (categories().count(name) != 0) return true;
  auto category = std::make_unique<snd_evt::_snd_category>();
  float threshold = 0.0f, attack = 50.0f, release = 50.0f, gainmakeup = 0.0f;
  FMOD::DSP* compressor = nullptr;
  kv::kvDMNode* data =
      DataNode(u"/root/preferences/sounds/system/categories/category[@name='" + name + u"']");
  // A compressor is made only when the data has a node for it. Each value missing from the node
  // keeps the default set above.
  if (kv::kvDMNode* node = data != nullptr ? data->GetChild(u"compressor") : nullptr) {
    if (const FMOD_RESULT r = low_level_system()->createDSPByType(FMOD_DSP_TYPE_COMPRESSOR, &compressor);
        r != FMOD_OK || compressor == nullptr) {
      snd_report(r, u"Fail on FMOD::System::createDSPByType(FMOD_DSP_TYPE_COMPRESSOR)!");
      return false;
    }
    threshold = ChildReal(node, u"threshold", threshold);
    attack = ChildReal(node, u"attack", attack);
    release = ChildReal(node, u"release", release);
    gainmakeup = ChildReal(node, u"gainmakeup", gainmakeup);
  }
  if (!category->initialize(this, name.c_str(), fmodCategory)) {
    snd_report(FMOD_OK, u"Fail on snd_evt::_snd_category::initialize(this, '%s', false)!", name.c_str());
    // Until set_compressor succeeds the DSP belongs to this function, so both failures before that
    // point release it. Afterwards it is left to the category.
    if (compressor != nullptr) compressor->release();
    return false;
  }
  if (compressor != nullptr) {
    if (!category->set_compressor(compressor)) {
      compressor->release();
      return false;
    }
    if (!category->set_compressor_params(threshold, attack, release, gainmakeup)) return false;
  }
  categories()[name] = category.release();
  return pvt_load_categories(fmodCategory);
}

// ---- supervisors ----------------------------------------------------------------------------

snd_evt::_snd_supervisor* SoundSystem::find_supervisor(const kv::kvString& name) const {
  const auto& named = const_cast<SoundSystem*>(this)->supervisors();
  const auto found = named.find(name);
  return found == named.end() ? nullptr : found->second;
}

// A company without a template of its own uses the one named (default), and without that either
// the result is null. Each call makes a new supervisor with an empty name, so it is up to the
// caller to register it under the company's id and not to ask twice.
snd_evt::_snd_supervisor* SoundSystem::create_company_supervisor(const kv::kvString& company_name) {
  auto found = m_companyTemplates.find(company_name);
  if (found == m_companyTemplates.end()) found = m_companyTemplates.find(u"(default)");
  if (found == m_companyTemplates.end()) return nullptr;
  const CompanyTemplate& entry = found->second;
  snd_evt::_snd_supervisor* supervisor = create_supervisor(snd_narrow(entry.class_name).c_str(), entry.parent, u"");
  if (supervisor == nullptr) return nullptr;
  supervisor->max_playbacks = entry.max_playbacks;
  supervisor->min_playbacks = entry.min_playbacks;
  supervisor->min_audibility = entry.min_audibility;
  supervisor->closeupper_name = entry.closeupper_name;
  return supervisor;
}

// Null means that no supervisor has been registered for this company yet; CreateUnitSource then
// makes one.
snd_evt::_snd_supervisor* SoundSystem::company_supervisor(int company_id) const {
  const auto found = m_companySupervisors.find(company_id);
  return found == m_companySupervisors.end() ? nullptr : found->second;
}

// ---- mission project, music and saved games -------------------------------------------------

bool SoundSystem::load_mission_project(const kv::kvString& name) {
  // The scene source is silenced before the old project goes, as its sounds may come from there.
  // An empty key means there is no mission project to unload.
  if (m_mob != nullptr) m_mob->stop_all(true);
  if (!m_missionProjectKey.empty()) unload_project(m_missionProjectKey);
  m_missionProjectKey.clear();
  // No name, or no event system: nothing to load, quietly.
  if (name.empty() || event_system() == nullptr) return false;
  // The keys are noted beforehand so that the new one can be told apart. If the table held only
  // base and now holds base and m01, the key is m01, whatever the file was called.
  std::vector<kv::kvString> before;
  for (const auto& [key, record] : projects()) before.push_back(key);
  if (!pvt_load_project(name, false)) return false;
  m_missionProject = name;
  // The data names the project's file; the map knows it by the project's own name.
  for (const auto& [key, record] : projects())
    if (std::find(before.begin(), before.end(), key) == before.end()) m_missionProjectKey = key;
  return true;
}

// False covers a missing source, prototype or work as well as a work that could not be applied. An
// empty name is not looked up.
bool SoundSystem::trigger_music(const kv::kvString& name) {
  if (m_music == nullptr) return false;
  snd_evt::_snd_prototype* prototype = m_music->prototype();
  snd_evt::_snd_work* work = prototype != nullptr && !name.empty() ? prototype->find_work(name.c_str()) : nullptr;
  return work != nullptr && m_music->apply(work);
}

bool SoundSystem::PlayMusic(const kv::kvString& name) {
  if (name.empty()) {
    // The current music goes on: started again once it has ended.
    if (m_music == nullptr || music_playing()) return false;
    return trigger_music(m_musicName);
  }
  // Asking for the current music again is a success and does not start it over.
  if (name == m_musicName) return true;
  // The name is remembered before the attempt, even if the work cannot be played now. It is what
  // gets saved, and a later call with an empty name tries it again.
  m_musicName = name;
  return trigger_music(name);
}

// Both directions handle the mission project first and the music second, and that order must stay
// the same. Saving works on copies of the two names and leaves the rest of the system alone;
// loading also switches the ambient source on and starts its cannonade.
void SoundSystem::Serialize(kv::Archive& ar) {
  if (ar.IsSaving()) {
    kv::kvString project = m_missionProject, music = m_musicName;
    if (!ar.Failed()) ar.Member("m_missionProject", project);
    if (!ar.Failed()) ar.Member("m_music", music);
    return;
  }
  if (m_ambient != nullptr) {
    switch_on(m_ambient);
    snd_evt::_snd_prototype* prototype = m_ambient->prototype();
    if (snd_evt::_snd_work* work = prototype != nullptr ? prototype->find_work(u"cannonade_start") : nullptr)
      m_ambient->apply(work);
  }
  // A mission project loaded now stays: its name is forgotten before the saved one loads.
  m_missionProject.clear();
  m_missionProjectKey.clear();
  // Without this, PlayMusic would take a saved name equal to the current one as already playing
  // and start nothing.
  m_musicName.clear();
  kv::kvString project, music;
  if (!ar.Failed()) ar.Member("m_missionProject", project);
  // A value from a failed archive is not used; the empty name stands for no project, and likewise
  // below for no music. The project is loaded before the music is started.
  if (ar.Failed()) project.clear();
  load_mission_project(project);
  if (!ar.Failed()) ar.Member("m_music", music);
  if (ar.Failed()) music.clear();
  PlayMusic(music);
}

// ---- the display's and the scenes' sound -----------------------------------------------------

snd_evt::_snd_source* SoundSystem::source_at(int32_t id) const {
  // The id is an index into the source table. Negative ids, such as the -1 of a failed
  // CreateUnitSource, and ids past the end give null, so the calls below do nothing for them.
  if (id < 0 || static_cast<size_t>(id) >= sources().size()) return nullptr;
  return sources()[static_cast<size_t>(id)];
}

int32_t SoundSystem::CreateUnitSource(int32_t companyID, const kv::kvString& companyName,
                                      const kv::kvString& soundName) {
  // Returns the source's index in the table, or -1 when sound is off or the source cannot be made.
  // The first unit of a company brings its supervisor into being and later units share it.
  if (!is_enabled()) return -1;
  snd_evt::_snd_supervisor* supervisor = company_supervisor(companyID);
  if (supervisor == nullptr) {
    supervisor = create_company_supervisor(companyName);
    // Entered once; a company without a template is given no supervisor.
    if (supervisor != nullptr && !register_company_supervisor(companyID, supervisor)) supervisor = nullptr;
  }
  snd_evt::_snd_source* source = create_source(soundName.c_str());
  if (source == nullptr) return -1;
  // The supervisor may be null here; the source is created all the same.
  source->set_supervisor(supervisor);
  return source->system_index();
}

// Deleting null does nothing, so an id without a source is harmless. The state object given out
// for this id by GetSoundState is destroyed too and must not be used afterwards.
void SoundSystem::DeleteSource(int32_t id) {
  delete source_at(id);  // leaves the table and its supervisor
  m_unitStates.erase(id);
}

// The true is the same flag that update_sources passes, so moving a source this way gives it no
// velocity from the jump.
void SoundSystem::PlaceSource(int32_t id, const crvVec3& position, const crvVec3& direction) {
  snd_evt::_snd_source* source = source_at(id);
  if (source == nullptr) return;
  const FMOD_VECTOR at{position.x, position.y, position.z};
  const FMOD_VECTOR forward{direction.x, direction.y, direction.z};
  source->set_position(&at, &forward, true);
}

// Looks the work up in the source's own prototype. A missing source, prototype, name or work means
// that nothing is played.
void SoundSystem::PlaySourceWork(int32_t id, const char16_t* work) {
  snd_evt::_snd_source* source = source_at(id);
  snd_evt::_snd_prototype* prototype = source != nullptr ? source->prototype() : nullptr;
  if (snd_evt::_snd_work* found = prototype != nullptr && work != nullptr ? prototype->find_work(work) : nullptr)
    source->apply(found);
}

// The works come from the prototype named in the call, not from the one the source was made with,
// and all of them are applied to the source one after the other.
void SoundSystem::PlayPrototypeWorks(int32_t id, const kv::kvString& prototype) {
  snd_evt::_snd_source* source = source_at(id);
  snd_evt::_snd_prototype* found = source != nullptr ? find_prototype(prototype.c_str()) : nullptr;
  if (found == nullptr) return;
  for (const auto& [name, work] : found->works()) source->apply(work);
}

namespace {

// Casting a null source gives null, and so does a source of another class, such as one without a
// state processor. Callers need only check the result.
SoundStateProcessor* ProcessorOf(snd_evt::_snd_source* source) {
  auto* unit = dynamic_cast<SoundSourceBase*>(source);
  return unit != nullptr ? unit->get_state_processor() : nullptr;
}

}  // namespace

// The display's sound calls on a unit, passed to the processor of the unit's source.
class SoundSystem::UnitSoundState : public dsp::SoundStateObject {
 public:
  void SetState(uint32_t set, uint32_t clear, bool commit) override { processor->set_state(set, clear, commit); }
  void Commit() override { processor->commit(); }
  void SetWeaponState(int32_t weapon, uint32_t set, uint32_t clear, bool commit) override {
    // Weapon slots are numbered from 0.
    if (weapon >= 0) processor->set_weapon_state(weapon, set, clear, commit);
  }
  void SetParameter(const char16_t* name, float value) override {
    if (name != nullptr) processor->set_value(name, Variant::fromFloat(value));
  }

  // Not owned, and renewed by each GetSoundState call. The methods use it unchecked, so the object
  // should be fetched again for each use and not kept.
  SoundStateProcessor* processor = nullptr;
};

// Text goes straight to the processor as a wide string; the state object above passes on numbers
// only.
void SoundSystem::SetSourceText(int32_t id, const char16_t* name, const kv::kvString& value) {
  SoundStateProcessor* processor = ProcessorOf(source_at(id));
  if (processor != nullptr && name != nullptr) processor->set_value(name, Variant::fromWString(value));
}

// One object per id is made at the first call and used again later. The system owns it, and it
// lasts until DeleteSource or a full release.
dsp::SoundStateObject* SoundSystem::GetSoundState(int32_t id) {
  SoundStateProcessor* processor = ProcessorOf(source_at(id));
  if (processor == nullptr) return nullptr;
  std::unique_ptr<UnitSoundState>& state = m_unitStates[id];
  if (!state) state = std::make_unique<UnitSoundState>();
  // A source index is used again after a delete behind the display's back, and a source's
  // processor is made anew by each initialize: the processor is looked up at every call.
  state->processor = processor;
  return state.get();
}

// The table is filled when sound is enabled and emptied when it is disabled, so while sound is off
// the lookup gives null and the category calls below have no effect.
snd_evt::_snd_category* SoundSystem::category_named(const char16_t* name) {
  if (name == nullptr) return nullptr;
  const auto found = categories().find(kv::kvString(name));
  return found == categories().end() ? nullptr : found->second;
}

void SoundSystem::ChangeCategoryPause(const char16_t* category, bool up) {
  snd_evt::_snd_category* found = category_named(category);
  if (found == nullptr) return;
  // Counters are kept by name and not by pointer, since category objects are deleted at each
  // disable. The first use of a name creates its counter.
  snd_evt::SoundPauseCounter& counter = m_pauseCounters[kv::kvString(category)];
  // The category may have been made again (a restart with new settings): the count carries over.
  counter.set_category(found);
  counter.Change(up);
}

// The volume is read into a local first, so the caller's variable changes only when the result is
// true.
bool SoundSystem::GetCategoryVolume(const char16_t* category, float& volume) {
  snd_evt::_snd_category* found = category_named(category);
  float value = 0.0f;
  if (found == nullptr || !found->get_volume(&value)) return false;
  volume = value;
  return true;
}

void SoundSystem::SetCategoryVolume(const char16_t* category, float volume) {
  if (snd_evt::_snd_category* found = category_named(category)) found->set_volume(volume);
}

bool SoundSystem::ChangeCategoryMute(const char16_t* category, bool mute) {
  snd_evt::_snd_category* found = category_named(category);
  return found != nullptr && found->set_muted(mute);
}

// A slot whose state cannot be read counts as silent, and so does a null source.
bool SoundSystem::any_playing(snd_evt::_snd_source* source) {
  if (source == nullptr) return false;
  for (const auto& [slot, playback] : source->slots()) {
    bool playing = false;
    if (source->is_playing(slot, &playing) && playing) return true;
  }
  return false;
}

bool SoundSystem::music_playing() const { return any_playing(m_music); }

void SoundSystem::PlaySceneSound(const std::vector<dsp::SceneSoundWork>& works) {
  // The work is put together for this one call. Each entry gives an event name, its slot number
  // and a stop flag, which any value other than 0 sets. An entry with first 2 and second 0 plays
  // its event in slot 2.
  if (m_mob == nullptr || !is_enabled()) return;
  snd_evt::_snd_work work;
  for (const dsp::SceneSoundWork& entry : works)
    work.add_record(kv::kvString(entry.name), static_cast<int>(entry.first), entry.second != 0.0f);
  m_mob->apply(&work);
}

bool SoundSystem::IsSceneSoundPlaying() { return any_playing(m_mob); }

// The entry is the slot number that PlaySceneSound took from first. The value becomes 1 for
// playing and 0 for silent; when the result is false it is left as it was.
bool SoundSystem::GetSceneSoundState(int32_t entry, float& value) {
  bool playing = false;
  if (m_mob == nullptr || !m_mob->is_playing(entry, &playing)) return false;
  value = playing ? 1.0f : 0.0f;
  return true;
}

void SoundSystem::StopSceneSound() {
  if (m_mob != nullptr) m_mob->stop_all(true);
}

// No source takes part: the work is applied by the system itself at the given point, so the sound
// does not follow the weapon. An unknown weapon or sound name plays nothing.
void SoundSystem::PlayWeaponSound(const kv::kvString& weapon, const char16_t* sound, const crvVec3& point) {
  snd_evt::_snd_prototype* prototype = find_prototype(weapon.c_str());
  snd_evt::_snd_work* work = prototype != nullptr && sound != nullptr ? prototype->find_work(sound) : nullptr;
  if (work == nullptr) return;
  const FMOD_VECTOR at{point.x, point.y, point.z};
  apply(work, &at, nullptr, nullptr);
}

// Wraps the event in a work with a single record and no fixed slot, -1, as the loader does for a
// record without a tag. An empty name is refused before a record is made.
bool SoundSystem::PlayEventAt(const kv::kvString& event, const crvVec3& point) {
  if (event.empty()) return false;
  snd_evt::_snd_work work;
  work.add_record(event, -1, false);
  const FMOD_VECTOR at{point.x, point.y, point.z};
  return apply(&work, &at, nullptr, nullptr);
}

// The terrain sound is in slot 1 and the cannonade in slot 0 of the one ambient source. The source
// runs if either is wanted, and the unwanted one is muted: with terrain alone, slot 1 is heard and
// slot 0 is not. With neither, the source is suspended.
void SoundSystem::EnableAmbient(bool terrain, bool cannonade) {
  snd_evt::_snd_source* ambient = m_ambient;
  if (ambient == nullptr || !is_enabled()) return;
  if (terrain || cannonade) {
    switch_on(ambient);
  } else if (ambient->active) {
    ambient->active = false;
    ambient->suspend();
  }
  const auto mute = [ambient](int slot, bool muted) {
    // A slot that has no playback yet, or whose playback has no event, is left alone.
    if (snd_evt::_snd_playback* playback = ambient->playback(slot); playback != nullptr && playback->event != nullptr)
      snd_evt::snd_set_muted(playback->event, muted);
  };
  mute(1, !terrain);
  if (cannonade) {
    bool playing = false;
    // The start work is applied only when slot 0 is silent, so repeated calls do not start the
    // cannonade over.
    if (!ambient->is_playing(0, &playing) || !playing) {
      snd_evt::_snd_prototype* prototype = ambient->prototype();
      if (snd_evt::_snd_work* work = prototype != nullptr ? prototype->find_work(u"cannonade_start") : nullptr)
        ambient->apply(work);
    }
  }
  // This comes after the start, because the playback it sets may have been made only just now.
  mute(0, !cannonade);
}
